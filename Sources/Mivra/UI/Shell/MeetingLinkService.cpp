#include "UI/Shell/MeetingLinkScheduler.h"

#include "API/APIClient.h"

namespace {

// Arguments by value: the request outlives the menu and the call that started it.
QCoro::Task<MeetingLinkScheduler::Outcome> fetchLink(QPointer<APIClient> api, bool google,
                                                     QString timeZone)
{
    MeetingLinkScheduler::Outcome outcome;
    if (!api)
        co_return outcome;
    try {
        // g++ 12 miscompiles co_await inside a conditional expression: keep them apart.
        if (google)
            outcome.link = co_await api->generateMeetURL(timeZone);
        else
            outcome.link = co_await api->generateTeamsURL(timeZone);
    } catch (const APIError &error) {
        outcome.sessionRejected = error.isAuthFailure();
    } catch (...) {
        // Network and decoding failures end silently.
    }
    co_return outcome;
}

} // namespace

MeetingLinkScheduler::Fetcher MeetingLinkScheduler::serviceFetcher(APIClient *api)
{
    QPointer<APIClient> client(api);
    return [client](bool google, QString timeZone) {
        return fetchLink(client, google, std::move(timeZone));
    };
}
