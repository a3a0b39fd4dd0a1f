/*
 * Runs the panel for one meeting or calendar event: setTarget comes first, then start, which
 * activates the screen and so loads it. load fetches the meeting, fills the draft and then gets
 * the team's members; for an event alone it asks for the series settings. The summary, draft and
 * event settings parts read what the model holds, and updateLists refreshes them. Saving,
 * cancelling, restoring and recording each raise a flag, send their request in a coroutine and
 * then lower the flag. Those coroutines hold copies of their inputs and a QPointer, as the panel
 * can close first.
 */
#include "Features/MeetingPanel/MeetingDetailsPanelModel.h"

#include "API/APIError.h"
#include "API/AccountApi.h"
#include "API/CalendarApi.h"
#include "API/MeetingsApi.h"
#include "Features/MeetingPanel/MeetingPanelRules.h"
#include "MivraMeetingSettings/MeetingMerge.h"

#include <QCoro/QCoroTimer>
#include <chrono>

using namespace Qt::StringLiterals;
namespace Rules = MeetingPanelRules;

namespace {

// Maps the answer to a scope question: 0 is this meeting, 1 the series. Any other index, such as
// -1 or 2, gives no scope, which the callers take as a question closed without an action.
std::optional<MeetingRecurrenceScope> scopeOf(int index)
{
    if (index == 0)
        return MeetingRecurrenceScope::meeting;
    if (index == 1)
        return MeetingRecurrenceScope::series;
    return std::nullopt;
}

} // namespace

MeetingDetailsPanelModel::MeetingDetailsPanelModel(QObject *parent)
    : ScreenModel(parent), m_draft(*this), m_summary(*this, m_draft), m_eventSettings(*this)
{
    connect(this, &ScreenModel::teamChanged, this, &MeetingDetailsPanelModel::changed);
    // The parts show what the panel holds: every change of it is theirs too, and theirs the
    // panel's (the header shows the typed title, Save waits for one).
    connect(this, &MeetingDetailsPanelModel::changed, &m_summary, &PanelSummaryModel::changed);
    connect(this, &MeetingDetailsPanelModel::changed, &m_draft, &PanelDraftModel::changed);
    connect(this, &MeetingDetailsPanelModel::changed, &m_eventSettings,
            &PanelEventSettingsModel::changed);
    // The parts report through `edited`, not `changed`: the panel's `changed` already triggers
    // theirs, so wiring theirs back would recurse without end.
    connect(&m_draft, &PanelDraftModel::edited, this, &MeetingDetailsPanelModel::changed);
    connect(&m_eventSettings, &PanelEventSettingsModel::edited, this,
            &MeetingDetailsPanelModel::changed);
    // A failure in the event settings goes to the panel's own error text, so both kinds of failure
    // appear in one place.
    connect(&m_eventSettings, &PanelEventSettingsModel::failedToSave, this,
            [this](const QString &message) {
                m_error = message;
                emit changed();
            });
    connect(&m_eventSettings, &PanelEventSettingsModel::reloadRequested, this, [this] { load(); });
}

// Ignored once start has run, since a load may already be using the old target. The resolved id
// begins as the target's, but confirmTask can replace it later while the target itself stays
// unchanged.
void MeetingDetailsPanelModel::setTarget(const MeetingPanelTarget &target)
{
    if (m_started)
        return;
    m_target = target;
    m_resolvedUriId = m_target.reviewUriId;
    updateLists();
    emit changed();
}

void MeetingDetailsPanelModel::setTab(Tab tab)
{
    if (tab == m_tab)
        return;
    m_tab = tab;
    emit changed();
}

// A loaded meeting wins over the event. A target with an id but no event therefore shows Nothing
// until its meeting has arrived.
MeetingDetailsPanelModel::ShownItem MeetingDetailsPanelModel::shown() const
{
    if (m_detail)
        return ShownItem::Meeting;
    return event() ? ShownItem::Event : ShownItem::Nothing;
}

std::optional<CalendarEvent> MeetingDetailsPanelModel::event() const
{
    if (m_target.event.canConvert<CalendarEvent>())
        return m_target.event.value<CalendarEvent>();
    return std::nullopt;
}

// ---- Opening and loading

void MeetingDetailsPanelModel::start()
{
    if (m_started)
        return;
    m_started = true;
    opening(m_openingDelay);
}

QCoro::Task<void> MeetingDetailsPanelModel::opening(int delay)
{
    QPointer<MeetingDetailsPanelModel> self(this);
    // Only a meeting waits out the delay, with its spinner already turning; an event alone becomes
    // active at once.
    if (m_resolvedUriId) {
        m_loading = true;
        emit changed();
        co_await QCoro::sleepFor(std::chrono::milliseconds(delay));
        if (!self)
            co_return;
    }
    setActive(true); // loads, and again after each workspace switch
}

void MeetingDetailsPanelModel::reload()
{
    load();
}

void MeetingDetailsPanelModel::clearData()
{
    // Another workspace: nothing of the old one stays on screen.
    m_detail.reset();
    // Emptied so that the next load asks for the new team's members: fetchMembers skips its
    // request while the list holds any.
    m_members.clear();
    m_eventSettings.clear();
    updateLists();
    emit changed();
}

// Takes one of three ways: without a workspace or client it only stops the spinner; without a
// meeting id it loads the event's series settings and the members; with an id it loads the
// meeting, then the members. After each wait it asks whether its token still applies and leaves
// quietly if not.
QCoro::Task<void> MeetingDetailsPanelModel::load()
{
    QPointer<MeetingDetailsPanelModel> self(this);
    const QString teamId = activeTeamId();
    if (teamId.isEmpty() || !api()) {
        // Nothing can load without a workspace: no spinner is left turning.
        if (m_loading) {
            m_loading = false;
            emit changed();
        }
        co_return;
    }
    const Token token = beginLoad();
    // Tests the pointer before calling the member, so the check can be asked even after the panel
    // is gone.
    const std::function<bool()> applies = [self, token] { return self && self->applies(token); };
    if (!m_resolvedUriId) {
        // An event alone: the visibility of its series, if the service knows one.
        if (!m_eventSettings.hasSeries()) {
            finishLoad(token, true);
            co_return;
        }
        co_await m_eventSettings.load(teamId, applies);
        if (!applies())
            co_return;
        co_await fetchMembers(teamId, token);
        if (applies())
            finishLoad(token, false);
        co_return;
    }
    const QString uriId = *m_resolvedUriId;
    m_loading = true;
    m_error.clear();
    emit changed();
    QPointer<APIClient> client = api();
    try {
        ReviewDetail detail = co_await client->meetings().getReview(teamId, uriId);
        if (!applies())
            co_return;
        // The draft is filled first because the next line moves `detail` away. This also means
        // that each completed load, including the one after a cancel or restore, fills the draft
        // anew.
        m_draft.fill(detail);
        m_detail = std::move(detail);
        updateLists();
        emit changed();
    } catch (const MergedReviewRedirectError &redirect) {
        if (!applies())
            co_return;
        std::optional<QString> target;
        // A redirect that the merge rules reject by throwing leaves `target` empty, the same as
        // one they answer with nothing; both end in the error text below instead of a jump to
        // another meeting.
        try {
            target = MeetingMerge::canonicalRedirectURI(uriId, redirect.canonicalReviewUriId);
        } catch (const MeetingMergeRedirectError &) {
        }
        if (target) {
            // Kept in a local, and the load finished before closeRequested, because a handler of
            // that signal may destroy the panel. The replacement is then asked for only if the
            // panel is still there.
            const QString canonical = *target;
            finishLoad(token, false);
            m_loading = false;
            emit changed();
            emit closeRequested();
            if (self)
                emit replaceMeetingRequested(canonical);
            co_return;
        }
        m_error = MergedReviewRedirectError::description();
        emit changed();
    } catch (...) {
        if (!applies())
            co_return;
        handle(std::current_exception());
    }
    // Reached after a failed meeting load too, so the member names can arrive even when the
    // meeting did not. The spinner turns until both requests are over.
    co_await fetchMembers(teamId, token);
    if (!applies())
        co_return;
    finishLoad(token, false);
    m_loading = false;
    emit changed();
}

// Runs its request only while no members are held, so reloading in the same workspace reuses the
// list.
QCoro::Task<void> MeetingDetailsPanelModel::fetchMembers(QString teamId, Token token)
{
    if (!m_members.isEmpty() || !api())
        co_return;
    QPointer<MeetingDetailsPanelModel> self(this);
    QPointer<APIClient> client = api();
    try {
        TeamDetail team = co_await client->account().getTeamDetail(teamId);
        if (!self || !applies(token))
            co_return;
        m_members = team.users;
    } catch (...) {
        // The names and the viewer menu do without; nothing to tell.
        if (!self || !applies(token))
            co_return;
        m_members.clear();
    }
    updateLists();
    emit changed();
}

void MeetingDetailsPanelModel::handle(const std::exception_ptr &failure)
{
    // A refused session was already reported by the client, which signs the account out.
    const FailureText text = describeFailure(failure);
    // A cancelled request is no failure to show: the error text stays as it was.
    if (text.isCancelled)
        return;
    m_error = text.message;
    emit changed();
}

// To be called whenever the target, the meeting or the members change, as the parts do not rebuild
// their lists by themselves on `changed` here.
void MeetingDetailsPanelModel::updateLists()
{
    m_summary.updateColumns();
    m_draft.updateLists();
    m_eventSettings.updateLists();
}

// ---- What the parts read

QStringList MeetingDetailsPanelModel::memberIds() const
{
    QStringList ids;
    for (const TeamMemberUser &member : m_members)
        ids << member.id;
    return ids;
}

// Falls back to the id itself, so a member not in the list, or one asked for before the list has
// loaded, still gives some text.
QString MeetingDetailsPanelModel::memberName(const QString &id) const
{
    for (const TeamMemberUser &member : m_members) {
        if (member.id == id)
            return member.displayName();
    }
    return id;
}

bool MeetingDetailsPanelModel::teamRecordVideo() const
{
    const std::optional<Team> team = activeTeam();
    // Without an active team, video recording counts as on.
    return team ? team->recordVideo : true;
}

std::optional<QString> MeetingDetailsPanelModel::teamLanguage() const
{
    const std::optional<Team> team = activeTeam();
    return team ? team->language : std::nullopt;
}

// ---- The footer

bool MeetingDetailsPanelModel::showSeriesCheckbox() const
{
    return m_tab == Tab::Settings && m_resolvedUriId && m_summary.isRecurring();
}

bool MeetingDetailsPanelModel::showSave() const
{
    return m_tab == Tab::Settings && m_resolvedUriId.has_value();
}

bool MeetingDetailsPanelModel::canSave() const
{
    // A title of blanks alone blocks saving, and so does an action under way.
    return m_detail && !m_draft.title().trimmed().isEmpty() && !isBusy();
}

// ---- Saving and the meeting actions

void MeetingDetailsPanelModel::save()
{
    const QString teamId = activeTeamId();
    // One change at a time: the footer's button rests ("Saving...") while one runs.
    if (teamId.isEmpty() || !m_detail || !m_resolvedUriId || !api() || isBusy())
        return;
    const ReviewEditPayload payload = m_draft.payload(*m_detail);
    // Nothing differs from the loaded meeting, so the panel closes without a request and onChanged
    // is not called.
    if (payload.isEmpty()) {
        emit closeRequested();
        return;
    }
    m_saving = true;
    m_error.clear();
    emit changed();
    saveTask(teamId, *m_resolvedUriId, payload, m_target.onChanged);
}

QCoro::Task<void> MeetingDetailsPanelModel::saveTask(QString teamId, QString uriId,
                                                     ReviewEditPayload payload,
                                                     std::function<void()> onChanged)
{
    QPointer<MeetingDetailsPanelModel> self(this);
    QPointer<APIClient> client = api();
    try {
        co_await client->meetings().editReview(teamId, uriId, payload);
        // Called before the pointer is tested: the edit has been made even if the panel closed
        // meanwhile, and the callback is the coroutine's own copy.
        if (onChanged)
            onChanged();
        if (!self)
            co_return;
        emit closeRequested();
        // A handler of closeRequested may have destroyed the panel, in which case the flag below
        // no longer exists.
        if (!self)
            co_return;
    } catch (...) {
        if (!self)
            co_return;
        // The draft stays as typed; Save sends it again.
        handle(std::current_exception());
    }
    m_saving = false;
    emit changed();
}

// One switch, two directions: a meeting that can be cancelled is cancelled, a deleted one that can
// still be restored is restored, and in other states the press does nothing. A recurring meeting
// only opens the scope question here; chooseStopScope sends the request.
void MeetingDetailsPanelModel::pressRecordSwitch()
{
    if (!m_detail || isBusy())
        return;
    if (Rules::canCancel(m_detail->status)) {
        if (m_detail->isRecurring) {
            m_showStopScope = true;
            emit changed();
        } else {
            cancelMeeting(std::nullopt);
        }
    } else if (m_detail->status == ReviewStatus::deleted && Rules::canRestore(*m_detail, now())) {
        restoreMeeting();
    }
}

void MeetingDetailsPanelModel::pressEventRecordSwitch()
{
    const auto e = event();
    // With a meeting loaded this does nothing; pressRecordSwitch acts on the meeting then.
    if (!e || m_detail || !m_eventSettings.switchEnabled())
        return;
    if (e->isRecurring) {
        m_showRecordScope = true;
        emit changed();
    } else {
        confirmRecord(std::nullopt);
    }
}

void MeetingDetailsPanelModel::chooseStopScope(int scope)
{
    // The question closes whatever the answer, before a request begins.
    m_showStopScope = false;
    emit changed();
    if (const auto chosen = scopeOf(scope))
        cancelMeeting(chosen);
}

void MeetingDetailsPanelModel::chooseRecordScope(int scope)
{
    m_showRecordScope = false;
    emit changed();
    if (const auto chosen = scopeOf(scope))
        confirmRecord(chosen);
}

void MeetingDetailsPanelModel::cancelMeeting(std::optional<MeetingRecurrenceScope> scope)
{
    const QString teamId = activeTeamId();
    if (teamId.isEmpty() || !m_detail || !m_resolvedUriId || m_cancelling || !api())
        return;
    // Stays empty when no scope was asked for, so a one-off meeting sends no series choice at all.
    // After answer 1 on a recurring meeting, the value is worked out from the series scope.
    std::optional<bool> series;
    if (scope)
        series = ::applyToSeries(*scope, m_detail->isRecurring);
    m_cancelling = true;
    m_error.clear();
    emit changed();
    stopTask(teamId, *m_resolvedUriId, series, m_target.onChanged);
}

// On success the meeting is loaded again before onChanged runs, and m_cancelling stays up through
// that reload, so a second cancel cannot start in between. After a failure neither happens and the
// error is shown.
QCoro::Task<void> MeetingDetailsPanelModel::stopTask(QString teamId, QString uriId,
                                                     std::optional<bool> series,
                                                     std::function<void()> onChanged)
{
    QPointer<MeetingDetailsPanelModel> self(this);
    QPointer<APIClient> client = api();
    try {
        co_await client->meetings().cancelReview(teamId, uriId, std::nullopt, series);
        if (self)
            co_await load();
        // Outside the pointer test on purpose of order: the cancel has gone through, so the caller
        // hears of it even when the panel closed during the wait.
        if (onChanged)
            onChanged();
    } catch (...) {
        if (self)
            handle(std::current_exception());
    }
    if (!self)
        co_return;
    m_cancelling = false;
    emit changed();
}

// Has its own flag against a second press, and no scope: a restore is sent for this one meeting
// id.
void MeetingDetailsPanelModel::restoreMeeting()
{
    const QString teamId = activeTeamId();
    if (teamId.isEmpty() || !m_resolvedUriId || m_restoring || !api())
        return;
    m_restoring = true;
    m_error.clear();
    emit changed();
    restoreTask(teamId, *m_resolvedUriId, m_target.onChanged);
}

QCoro::Task<void> MeetingDetailsPanelModel::restoreTask(QString teamId, QString uriId,
                                                        std::function<void()> onChanged)
{
    QPointer<MeetingDetailsPanelModel> self(this);
    QPointer<APIClient> client = api();
    try {
        co_await client->meetings().restoreReview(teamId, uriId);
        // The reload brings the restored status into m_detail, which the record switch reads to
        // decide its next direction.
        if (self)
            co_await load();
        if (onChanged)
            onChanged();
    } catch (...) {
        if (self)
            handle(std::current_exception());
    }
    if (!self)
        co_return;
    m_restoring = false;
    emit changed();
}

// Works on the event, not on a meeting, so it needs no resolved id; the service may answer with
// one in confirmTask.
void MeetingDetailsPanelModel::confirmRecord(std::optional<MeetingRecurrenceScope> scope)
{
    const QString teamId = activeTeamId();
    const auto e = event();
    if (teamId.isEmpty() || !e || m_confirming || !api())
        return;
    std::optional<bool> series;
    if (scope)
        series = ::applyToSeries(*scope, e->isRecurring);
    m_confirming = true;
    m_error.clear();
    emit changed();
    confirmTask(e->id, teamId, series, m_target.onChanged);
}

QCoro::Task<void> MeetingDetailsPanelModel::confirmTask(QString eventId, QString teamId,
                                                        std::optional<bool> series,
                                                        std::function<void()> onChanged)
{
    QPointer<MeetingDetailsPanelModel> self(this);
    QPointer<APIClient> client = api();
    try {
        const std::optional<QString> uriId =
            co_await client->calendar().confirmCalendarEvent(eventId, teamId, series);
        // Unlike after a cancel or restore, the caller is told before the panel reloads. It is
        // told even when no meeting id came back.
        if (onChanged)
            onChanged();
        // Without an id there is nothing to load and the panel goes on showing the event. With
        // one, load takes the meeting way, and the detail it brings then outranks the event in
        // shown().
        if (self && uriId) {
            // The panel now shows the meeting made for the event.
            m_resolvedUriId = uriId;
            co_await load();
        }
    } catch (...) {
        if (self)
            handle(std::current_exception());
    }
    if (!self)
        co_return;
    m_confirming = false;
    emit changed();
}

// ---- Leaving the panel

void MeetingDetailsPanelModel::openMeetingPage()
{
    // A meeting not loaded yet, or a deleted one, has no page to go to from here.
    if (!m_detail || m_detail->status == ReviewStatus::deleted)
        return;
    const QString uriId = m_detail->uriId;
    emit closeRequested();
    emit openMeetingRequested(uriId);
}

void MeetingDetailsPanelModel::recordLocally()
{
    // Without a call link, or while another action runs, neither the recorder nor the panel is
    // touched.
    const std::optional<QString> link = m_summary.callLink();
    if (!link || isBusy())
        return;
    // A recording under way keeps its own title, link, invitees and sound: the program's start
    // only brings it on screen.
    if (m_recorder) {
        // An event's invitees; a meeting's are the recorder's to look up.
        const std::optional<CalendarEvent> calendarEvent = m_detail ? std::nullopt : event();
        // The title is the loaded meeting's, else the event's. The roster goes along only when no
        // meeting is loaded; otherwise the list is empty.
        m_recorder->prepareIfIdle(
            m_detail ? m_detail->displayTitle() : m_eventSettings.eventTitle(), *link,
            calendarEvent ? calendarEvent->participantRoster() : QStringList());
    }
    emit closeRequested();
    emit startRecordingRequested();
}

// The link dialog's model calls this after a merge. The meeting shown here has gone into another,
// so the panel closes and asks for that one, as load does when it meets a redirect.
void MeetingDetailsPanelModel::linkedTo(const QString &canonicalUriId)
{
    emit closeRequested();
    emit replaceMeetingRequested(canonicalUriId);
}
