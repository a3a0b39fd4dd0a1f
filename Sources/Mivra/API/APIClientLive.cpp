// A call while it is recorded: the live audio session, the live transcript and summary, and the
// finished summary.

#include "APIClient.h"

using namespace Qt::StringLiterals;

QCoro::Task<APIClient::LiveSessionData> APIClient::liveSession(QString teamId, QString reviewUriId)
{
    const Path path = teamPath(teamId, {u"reviews"_s, reviewUriId, u"live-session"_s});
    co_return co_await data<LiveSessionData>(path, "POST");
}

QCoro::Task<LiveTranscriptData> APIClient::liveTranscript(QString teamId, QString reviewUriId,
                                                          QString after)
{
    const Path path = teamPath(teamId, {u"reviews"_s, reviewUriId, u"live-transcript"_s});
    const Query query{{u"after"_s, after}};
    co_return co_await data<LiveTranscriptData>(path, "GET", query);
}

QCoro::Task<LiveSummaryData> APIClient::liveSummary(QString teamId, QString reviewUriId)
{
    const Path path = teamPath(teamId, {u"reviews"_s, reviewUriId, u"live-summary"_s});
    co_return co_await data<LiveSummaryData>(path, "GET");
}

QCoro::Task<LiveSummaryContent> APIClient::getSummary(QString teamId, QString reviewUriId)
{
    const Path path = teamPath(teamId, {u"reviews"_s, reviewUriId, u"summary"_s});
    Answer answer = co_await send(makeRequest(path, "GET"));
    co_return co_await decodeSummary(std::move(answer), path.text);
}
