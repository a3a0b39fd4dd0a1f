#include "Models/CalendarEventActions.h"

#include "API/APIError.h"
#include "API/CalendarApi.h"
#include "MivraMeetingSettings/MeetingSettings.h"

CalendarEventActions::CalendarEventActions(QObject *parent) : QObject(parent) {}

void CalendarEventActions::setEvents(const QList<CalendarEvent> &events)
{
    m_events = events;
    if (m_recordScopeEventId.isEmpty())
        return;
    QStringList ids;
    ids.reserve(events.size());
    for (const CalendarEvent &e : events)
        ids.append(e.id);
    // A pending series question stays only while its event is still listed.
    if (!MeetingScopeSelection::retainedEventId(m_recordScopeEventId, ids)) {
        m_recordScopeEventId.clear();
        emit stateChanged();
    }
}

std::optional<CalendarEvent> CalendarEventActions::event(const QString &id) const
{
    if (id.isEmpty())
        return std::nullopt;
    for (const CalendarEvent &e : m_events) {
        if (e.id == id)
            return e;
    }
    return std::nullopt;
}

QString CalendarEventActions::recordScopeTitle() const
{
    const std::optional<CalendarEvent> e = event(m_recordScopeEventId);
    return e ? e->displayTitle() : QString();
}

QStringList CalendarEventActions::scopeLabels()
{
    QStringList labels;
    for (MeetingRecurrenceScope scope : allMeetingRecurrenceScopes())
        labels.append(actionLabel(scope));
    return labels;
}

void CalendarEventActions::requestConfirmation(const QString &eventId)
{
    if (isConfirming() || !m_recordScopeEventId.isEmpty())
        return;
    const std::optional<CalendarEvent> e = event(eventId);
    if (!e)
        return;
    if (requiresRecurrenceActionChoice(e->isRecurring)) {
        m_recordScopeEventId = e->id;
        emit stateChanged();
        return;
    }
    confirm(eventId);
}

void CalendarEventActions::chooseScope(int scope)
{
    const QString id = m_recordScopeEventId;
    if (id.isEmpty() || scope < 0 || scope >= allMeetingRecurrenceScopes().size())
        return;
    confirm(id, scope);
    // A choice closes the question even where nothing could be sent (no active workspace).
    if (m_recordScopeEventId == id) {
        m_recordScopeEventId.clear();
        emit stateChanged();
    }
}

void CalendarEventActions::dismissScope()
{
    if (m_recordScopeEventId.isEmpty())
        return;
    m_recordScopeEventId.clear();
    emit stateChanged();
}

void CalendarEventActions::confirm(const QString &eventId, int scope)
{
    const QString teamId = m_auth ? m_auth->activeTeamId().value_or(QString()) : QString();
    const std::optional<CalendarEvent> e = event(eventId);
    if (teamId.isEmpty() || isConfirming() || !e || !m_api)
        return;
    std::optional<bool> series;
    if (scope >= 0 && scope < allMeetingRecurrenceScopes().size())
        series = applyToSeries(allMeetingRecurrenceScopes().at(scope), e->isRecurring);
    m_error.clear();
    m_failures.remove(e->id);
    m_recordScopeEventId.clear();
    m_confirmingEventId = e->id;
    emit stateChanged();
    run(*e, teamId, series);
}

QCoro::Task<void> CalendarEventActions::run(CalendarEvent event, QString teamId,
                                            std::optional<bool> applyToSeries)
{
    QPointer<CalendarEventActions> self(this);
    std::exception_ptr failure;
    try {
        const QString id = event.id;
        co_await m_api->calendar().confirmCalendarEvent(id, teamId, applyToSeries);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure && m_refresh) {
        // The request counts as running until the refreshed list shows its outcome.
        co_await m_refresh();
        if (!self)
            co_return;
    }
    m_confirmingEventId.clear();
    if (failure) {
        const FailureText text = describeFailure(failure);
        if (!text.isCancelled) {
            m_error = text.message;
            m_failures.insert(event.id, text.message);
        }
        emit stateChanged();
        if (!text.isCancelled)
            emit failed(event.id, text.message);
        co_return;
    }
    m_error.clear();
    emit stateChanged();
    emit confirmed(event.id);
}

void CalendarEventActions::recordLocally(const QString &eventId)
{
    const std::optional<CalendarEvent> e = event(eventId);
    if (!e)
        return;
    startRecorder(e->displayTitle(), e->hangoutLink.value_or(QString()), e->participantRoster());
}

void CalendarEventActions::recordUnscheduled()
{
    // A meeting on no calendar has no title, link or invitees of its own; the program's start
    // then takes those of a notetaker meeting that is live. A recording under way stays as it is:
    // the start only brings it on screen.
    if (m_recorder)
        m_recorder->prepareIfIdle({}, {}, {});
    emit startRecordingRequested();
}

void CalendarEventActions::startRecorder(const QString &title, const QString &callUrl,
                                         const QStringList &attendees)
{
    if (!m_recorder)
        return;
    // A recording under way keeps its own title, link, invitees and sound: it is only shown.
    if (m_recorder->prepareIfIdle(title, callUrl, attendees))
        m_recorder->start();
    if (m_navigator)
        m_navigator->openRecorder();
}
