#pragma once

// The people a recording expects: the calendar event the call belongs to, found by the call's
// link or else by the time. Owned by the recorder, which asks once per recording and keeps the
// answer only while that recording still runs and nobody named the attendees meanwhile.

#include "API/Models/CalendarEvent.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <optional>

class APIClient;

class RecordingAttendees : public QObject {
    Q_OBJECT

public:
    RecordingAttendees(APIClient *api, QObject *parent);

    // Asks the calendar for the event of `callUrl` (else the one running now); `found` answers
    // with its participants, tagged with `generation`. No event, no participants or a failure
    // answer nothing.
    void lookUp(const QString &callUrl, quint64 generation);

    // The comparable form of a meeting link: no scheme, query or trailing slashes, lower case.
    static std::optional<QString> normalizeMeetingUrl(const QString &text);
    static std::optional<CalendarEvent> matchEvent(const QList<CalendarEvent> &events,
                                                   const std::optional<QString> &url,
                                                   const QDateTime &now);

Q_SIGNALS:
    void found(quint64 generation, const QStringList &roster);

private:
    QCoro::Task<> lookUpTask(std::optional<QString> url, quint64 generation);

    QPointer<APIClient> m_api;
};
