#include "App/MeetingLinks.h"

#include "API/CalendarApi.h"
#include "Auth/AuthManager.h"
#include "UI/Kit/Logic/Links.h"

#include <QTimeZone>

MeetingLinks::MeetingLinks(APIClient *api, AuthManager *auth, Opener opener, QObject *parent)
    : QObject(parent), m_api(api), m_auth(auth), m_opener(std::move(opener))
{
}

void MeetingLinks::setScheduling(bool scheduling)
{
    if (m_scheduling == scheduling)
        return;
    m_scheduling = scheduling;
    Q_EMIT schedulingChanged();
}

void MeetingLinks::schedule(bool google)
{
    if (m_scheduling)
        return;
    setScheduling(true);
    run(google, QString::fromUtf8(QTimeZone::systemTimeZoneId()), ++m_generation);
}

QCoro::Task<> MeetingLinks::run(bool google, QString timeZone, quint64 generation)
{
    QPointer<MeetingLinks> self(this);
    std::optional<QString> link;
    if (m_api) {
        try {
            // g++ 12 miscompiles co_await inside a conditional expression: keep them apart.
            if (google)
                link = co_await m_api->calendar().generateMeetURL(timeZone);
            else
                link = co_await m_api->calendar().generateTeamsURL(timeZone);
        } catch (...) {
            // Failures end silently; a refused session reaches the account manager through the
            // API client, which checks the session itself.
        }
    }
    if (!self)
        co_return;
    bool opened = false;
    // Only a web page goes to the browser; anything else the service might answer is dropped.
    const QUrl url(link.value_or(QString()));
    if (link && Kit::isWebLink(url))
        opened = m_opener && m_opener(url);
    // A newer request (after a reset) keeps its own flag.
    if (generation == m_generation)
        setScheduling(false);
    Q_EMIT finished(opened);
}
