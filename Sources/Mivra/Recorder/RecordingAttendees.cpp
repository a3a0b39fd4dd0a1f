#include "Recorder/RecordingAttendees.h"

#include "API/CalendarApi.h"

#include <cmath>
#include <limits>

namespace {

constexpr double leadInMs = 300 * 1000.0; // an event matches from 5 minutes before its start
constexpr double defaultLengthMs = 3600 * 1000.0; // an event without an end lasts an hour
constexpr qint64 eventLimit = 500;

// The chosen event's start is nearest to now; the earlier in the list wins a tie.
const CalendarEvent *nearest(const QList<const CalendarEvent *> &events, double nowMs)
{
    const CalendarEvent *best = nullptr;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const CalendarEvent *event : events) {
        const double distance = event->start ? std::abs(event->start->msecsSinceEpoch - nowMs)
                                             : std::numeric_limits<double>::infinity();
        if (!best || distance < bestDistance) {
            best = event;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

RecordingAttendees::RecordingAttendees(APIClient *api, QObject *parent)
    : QObject(parent), m_api(api)
{
}

std::optional<QString> RecordingAttendees::normalizeMeetingUrl(const QString &text)
{
    QString link = text.trimmed().toLower();
    if (link.isEmpty())
        return std::nullopt;
    if (link.startsWith(QLatin1String("https://")))
        link.remove(0, 8);
    if (link.startsWith(QLatin1String("http://")))
        link.remove(0, 7);
    if (const qsizetype query = link.indexOf(QLatin1Char('?')); query >= 0)
        link.truncate(query);
    while (link.endsWith(QLatin1Char('/')))
        link.chop(1);
    if (link.isEmpty())
        return std::nullopt;
    return link;
}

std::optional<CalendarEvent> RecordingAttendees::matchEvent(const QList<CalendarEvent> &events,
                                                            const std::optional<QString> &url,
                                                            const QDateTime &now)
{
    const double nowMs = double(now.toMSecsSinceEpoch());
    if (url && !url->isEmpty()) {
        QList<const CalendarEvent *> linked;
        for (const CalendarEvent &event : events)
            if (normalizeMeetingUrl(event.hangoutLink.value_or(QString())) == *url)
                linked.append(&event);
        // A recurring meeting shares its link: the occurrence nearest to now, however far.
        if (const CalendarEvent *event = nearest(linked, nowMs))
            return *event;
    }
    QList<const CalendarEvent *> running;
    for (const CalendarEvent &event : events) {
        if (!event.start)
            continue;
        const double start = event.start->msecsSinceEpoch;
        const double end = event.end ? event.end->msecsSinceEpoch : start + defaultLengthMs;
        if (start - leadInMs <= nowMs && nowMs <= end)
            running.append(&event);
    }
    if (const CalendarEvent *event = nearest(running, nowMs))
        return *event;
    return std::nullopt;
}

void RecordingAttendees::lookUp(const QString &callUrl, quint64 generation)
{
    lookUpTask(normalizeMeetingUrl(callUrl), generation);
}

QCoro::Task<> RecordingAttendees::lookUpTask(std::optional<QString> url, quint64 generation)
{
    QPointer<RecordingAttendees> self(this);
    QPointer<APIClient> api = m_api;
    if (!api)
        co_return;
    QList<CalendarEvent> events;
    try {
        const std::optional<bool> anyTime;
        const std::optional<qint64> limit = eventLimit;
        events = co_await api->calendar().calendarEvents(anyTime, limit);
    } catch (...) {
        co_return; // no attendees is the answer to any failure
    }
    if (!self)
        co_return;
    const std::optional<CalendarEvent> event =
        matchEvent(events, url, QDateTime::currentDateTimeUtc());
    if (!event)
        co_return;
    const QStringList roster = event->participantRoster();
    if (!roster.isEmpty())
        Q_EMIT self->found(generation, roster);
}
