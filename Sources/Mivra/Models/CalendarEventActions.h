#pragma once

// What a user does with a calendar event from a list of them (the calendar, the day's agenda, the
// meeting details): have the notetaker record it (for a recurring event first asking whether this
// meeting or the series), or record it on this computer. One notetaker request runs at a time;
// while it runs `confirmingEventId` names its event and further requests are ignored, and the
// request stays "running" until the owner's refresh after it is in. A failure is kept for its
// event (`failureFor`) until the next request for that event, and is the last `error`.
//
// The owner hands over the events it shows (`setEvents`) and, optionally, the refresh to await
// after a successful request; the request's event is looked up by id, so a list view only passes
// ids. Main thread only.

#include "API/APIClient.h"
#include "API/Models/CalendarEvent.h"
#include "Auth/AuthManager.h"
#include "Contracts/Navigator.h"
#include "Contracts/Recorder.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class CalendarEventActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A page model owns its event actions.")
    Q_PROPERTY(QString confirmingEventId READ confirmingEventId NOTIFY stateChanged)
    // A notetaker request is running (every notetaker button is disabled meanwhile).
    Q_PROPERTY(bool confirming READ isConfirming NOTIFY stateChanged)
    // The recurring event whose "this meeting or the series" choice is open; empty: none.
    Q_PROPERTY(QString recordScopeEventId READ recordScopeEventId NOTIFY stateChanged)
    Q_PROPERTY(QString recordScopeTitle READ recordScopeTitle NOTIFY stateChanged)
    // The choices' labels, in the order chooseScope() takes them.
    Q_PROPERTY(QStringList scopeLabels READ scopeLabels CONSTANT)
    // The last failure's text; cleared when a request starts or succeeds.
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
public:
    explicit CalendarEventActions(QObject *parent = nullptr);

    void setApi(APIClient *api) { m_api = api; }
    void setAuth(AuthManager *auth) { m_auth = auth; }
    void setRecorder(Recorder *recorder) { m_recorder = recorder; }
    void setNavigator(Navigator *navigator) { m_navigator = navigator; }
    // The events requests may name. A pending scope choice whose event is gone is closed.
    void setEvents(const QList<CalendarEvent> &events);
    // Awaited after a successful request, before the request counts as done.
    void setRefresh(std::function<QCoro::Task<void>()> refresh) { m_refresh = std::move(refresh); }

    QString confirmingEventId() const { return m_confirmingEventId; }
    bool isConfirming() const { return !m_confirmingEventId.isEmpty(); }
    QString recordScopeEventId() const { return m_recordScopeEventId; }
    QString recordScopeTitle() const;
    static QStringList scopeLabels();
    QString error() const { return m_error; }
    std::optional<CalendarEvent> event(const QString &id) const;

    // The notetaker button: a recurring event opens the scope choice, any other is confirmed.
    // Ignored while a request runs or a choice is open.
    Q_INVOKABLE void requestConfirmation(const QString &eventId);
    // A choice of the open scope choice: 0 this meeting, 1 this and future meetings.
    Q_INVOKABLE void chooseScope(int scope);
    Q_INVOKABLE void dismissScope();
    // Asks the service to record the event; scope -1: none (the request carries no series flag),
    // else as chooseScope(). Ignored without a workspace or while a request runs.
    Q_INVOKABLE void confirm(const QString &eventId, int scope = -1);
    // Records the event on this computer: its title, link and attendees go to the recorder, with
    // the microphone and the computer's sound, and the recorder starts and shows. A recording
    // under way is only shown, unchanged.
    Q_INVOKABLE void recordLocally(const QString &eventId);
    // Records a meeting that is on no calendar: an idle recorder is cleared of title, link and
    // attendees and set to both sounds; then `startRecordingRequested` (a busy one is untouched).
    Q_INVOKABLE void recordUnscheduled();
    Q_INVOKABLE QString failureFor(const QString &eventId) const
    {
        return m_failures.value(eventId);
    }

Q_SIGNALS:
    void stateChanged();
    // A request failed (its text is also failureFor(eventId)).
    void failed(const QString &eventId, const QString &message);
    // A request succeeded and the refresh after it is in.
    void confirmed(const QString &eventId);
    // `recordUnscheduled`: the program starts the recorder (unless busy) and shows it.
    void startRecordingRequested();

private:
    QCoro::Task<void> run(CalendarEvent event, QString teamId, std::optional<bool> applyToSeries);
    void startRecorder(const QString &title, const QString &callUrl, const QStringList &attendees);

    QPointer<APIClient> m_api;
    QPointer<AuthManager> m_auth;
    QPointer<Recorder> m_recorder;
    QPointer<Navigator> m_navigator;
    std::function<QCoro::Task<void>()> m_refresh;
    QList<CalendarEvent> m_events;
    QString m_confirmingEventId;
    QString m_recordScopeEventId;
    QString m_error;
    QHash<QString, QString> m_failures;
};
