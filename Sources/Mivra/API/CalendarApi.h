#pragma once

// Calendar: events, sync, new meeting links, confirming an event, and who may view its meeting.
// Reached as `client.calendar()` of the APIClient that sends them.

#include "API/APIClient.h"
#include "API/Models/CalendarEvent.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QStringList>
#include <optional>

class CalendarApi {
public:
    explicit CalendarApi(APIClient &client) : m_client(client) {}
    Q_DISABLE_COPY_MOVE(CalendarApi)

    struct TimeWindow {
        QDateTime start;
        QDateTime end;
    };
    // The events the service lists, a long list decoded off the window's thread: at most `limit`
    // of them (the service was asked for no more) and never more than `mostEvents`; those past
    // that are not read.
    static constexpr qint64 mostEvents = 1000;
    QCoro::Task<QList<CalendarEvent>> calendarEvents(std::optional<bool> upcoming = {},
                                                     std::optional<qint64> limit = {},
                                                     QStringList userIds = {},
                                                     std::optional<TimeWindow> window = {},
                                                     Cancellation cancellation = {});
    QCoro::Task<void> calendarSync();
    QCoro::Task<QString> generateMeetURL(QString timezone);
    QCoro::Task<QString> generateTeamsURL(QString timezone);
    // The uri id of the meeting that will record the event, when the service says.
    QCoro::Task<std::optional<QString>>
    confirmCalendarEvent(QString eventId, QString teamId, std::optional<bool> applyToSeries = {});
    QCoro::Task<EventVisibility> getCalendarEventVisibility(QString eventId, QString teamId);
    QCoro::Task<EventVisibility> setCalendarEventVisibility(QString eventId, QString teamId,
                                                            QString accessLevel,
                                                            QStringList viewerUserIds);

private:
    using Path = APIClient::Path;
    using Request = APIClient::Request;
    using Query = APIClient::Query;

    APIClient &m_client;
};
