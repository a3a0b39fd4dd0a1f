/*
 * Edits a workspace's general settings as one form value and saves it without a button. A setter
 * copies m_form and hands the changed copy to edit, which raises the revision and starts the pause
 * in scheduleSave; when the pause ends, debounceFired puts the value in m_pending and queues
 * drainSaveQueue, which sends the difference to m_persisted through persistTeamSettings.
 * m_generation ties timers and running writes to one load of the form, so syncFromTeam puts them
 * out of date by raising it. The revision tells whether the form was touched while a write was on
 * its way.
 */
#include "TeamGeneralModel.h"

#include "API/APIError.h"
#include "API/AccountApi.h"
#include "SettingsRules.h"

// Without a team the result is the struct's defaults, and a field the team left empty gets the
// same default, so a missing language and "en" do not count as a change.
TeamGeneralSettings TeamGeneralSettings::of(const std::optional<Team> &team)
{
    TeamGeneralSettings settings;
    if (!team)
        return settings;
    settings.teamName = team->name;
    settings.language = team->language.value_or(QStringLiteral("en"));
    settings.recordVideo = team->recordVideo;
    settings.teamAutoJoin = team->autoJoin.value_or(false);
    settings.memberAutoJoin = team->memberAutoJoin.value_or(MemberAutoJoinMode::created);
    settings.emailRecap = team->emailRecap.value_or(true);
    return settings;
}

// Works in two steps; result takes the values of a step only after its request succeeded. If the
// name and the member's mode both changed and the second request fails, the pair holds the new
// name, the old mode and the failure's text. If the first fails, the second is not sent. Without
// canEditTeam the workspace fields stay those of previous, whatever settings says.
QCoro::Task<std::pair<TeamGeneralSettings, std::optional<QString>>>
persistTeamSettings(QPointer<APIClient> api, TeamGeneralSettings settings,
                    TeamGeneralSettings previous, QString teamId, bool canEditTeam,
                    Cancellation cancellation)
{
    TeamGeneralSettings result = previous;
    const auto failed = [](const std::exception_ptr &failure) -> std::optional<QString> {
        return describeFailure(failure).message;
    };
    if (!api)
        co_return std::pair{previous, std::optional<QString>(QStringLiteral("Not connected"))};
    if (canEditTeam) {
        // The raw text is compared but the trimmed one is sent and returned: with "Sales" stored,
        // "Sales " counts as changed and comes back as "Sales", which the caller can then show.
        const bool nameChanged = settings.teamName != previous.teamName;
        const QString name = settings.teamName.trimmed();
        if (nameChanged && name.isEmpty())
            co_return std::pair{previous, std::optional<QString>(
                                              QStringLiteral("Workspace name cannot be empty."))};
        const bool languageChanged = settings.language != previous.language;
        const bool videoChanged = settings.recordVideo != previous.recordVideo;
        const bool autoJoinChanged = settings.teamAutoJoin != previous.teamAutoJoin;
        const bool recapChanged = settings.emailRecap != previous.emailRecap;
        if (nameChanged || languageChanged || videoChanged || autoJoinChanged || recapChanged) {
            // Arguments are built before the call (g++ 12 and temporaries in coroutines).
            std::optional<QString> nameArg;
            if (nameChanged)
                nameArg = name;
            std::optional<QString> languageArg;
            if (languageChanged)
                languageArg = settings.language;
            std::optional<bool> videoArg, autoJoinArg, recapArg;
            if (videoChanged)
                videoArg = settings.recordVideo;
            if (autoJoinChanged)
                autoJoinArg = settings.teamAutoJoin;
            if (recapChanged)
                recapArg = settings.emailRecap;
            std::exception_ptr failure;
            try {
                co_await api->account().patchTeam(teamId, nameArg, languageArg, videoArg,
                                                  autoJoinArg, recapArg, cancellation);
            } catch (...) {
                failure = std::current_exception();
            }
            if (failure)
                co_return std::pair{previous, failed(failure)};
            if (nameChanged)
                result.teamName = name;
            result.language = settings.language;
            result.recordVideo = settings.recordVideo;
            result.teamAutoJoin = settings.teamAutoJoin;
            result.emailRecap = settings.emailRecap;
        }
    }
    if (settings.memberAutoJoin != previous.memberAutoJoin) {
        // The client is held weakly and may have gone during the first request, so it is checked
        // again; result already holds what that request wrote.
        if (!api)
            co_return std::pair{result, std::optional<QString>(QStringLiteral("Not connected"))};
        std::exception_ptr failure;
        try {
            co_await api->account().patchMemberSettings(teamId, settings.memberAutoJoin,
                                                        cancellation);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            co_return std::pair{result, failed(failure)};
        result.memberAutoJoin = settings.memberAutoJoin;
    }
    co_return std::pair{result, std::optional<QString>()};
}

namespace {

// The unsaved edit of a workspace being left, written there; its failure is nobody's to show.
QCoro::Task<void> flushFor(QPointer<APIClient> api, QPointer<AuthManager> auth,
                           TeamGeneralSettings current, TeamGeneralSettings previous,
                           QString teamId, bool canEditTeam, Cancellation cancellation)
{
    const auto outcome =
        co_await persistTeamSettings(api, current, previous, teamId, canEditTeam, cancellation);
    // A partly failed write counts too: the first request may have gone through before the second
    // failed.
    if (outcome.first != previous && auth)
        co_await auth->refreshSession();
}

} // namespace

TeamGeneralModel::TeamGeneralModel(QObject *parent) : ScreenModel(parent)
{
    // After an account switch the first team list is the new account's: its own values show.
    connect(this, &ScreenModel::teamChanged, this, [this] {
        // The flag is taken down as it is read, so only the first teamChanged after a session's
        // end reloads the form; later ones leave an edit in progress alone.
        if (std::exchange(m_awaitingSession, false))
            syncFromTeam();
    });
}

TeamGeneralModel::~TeamGeneralModel()
{
    // The timer's callback uses this, so it must not fire once the model is gone.
    cancelDebounce();
    // The tab closes with an edit not yet written: it is written in the background, as when
    // the workspace changes, so nothing typed is lost with the view.
    if (auth() && m_loadedTeamId && m_persisted && m_form != *m_persisted)
        auth()->enqueueTeamSettingsWrite(
            *m_loadedTeamId, [api = QPointer(api()), auth = QPointer(auth()), current = m_form,
                              previous = *m_persisted, team = *m_loadedTeamId,
                              admin = m_loadedIsAdmin](Cancellation cancellation) {
                return flushFor(api, auth, current, previous, team, admin, cancellation);
            });
}

QString TeamGeneralModel::languageLabel() const
{
    return SettingsRules::languageLabel(m_form.language);
}

QString TeamGeneralModel::recordingModeLabel() const
{
    return SettingsRules::recordingModeLabel(m_form.recordVideo);
}

// Answers for the workspace active at the moment of the call; writes use m_loadedIsAdmin, the
// right held when the form was loaded.
bool TeamGeneralModel::isAdmin() const
{
    return auth() && SettingsRules::isAdmin(auth()->teams(), activeTeamId());
}

QList<Kit::Choice> TeamGeneralModel::languageOptions() const
{
    QList<Kit::Choice> out;
    for (const SettingsRules::Option &option : SettingsRules::languages())
        out.append(Kit::Choice{option.value, option.label});
    return out;
}

QList<Kit::Choice> TeamGeneralModel::recordingOptions() const
{
    QList<Kit::Choice> out;
    for (const SettingsRules::Option &option : SettingsRules::recordingModes())
        out.append(Kit::Choice{option.value, option.label});
    return out;
}

// The workspace's switch wins over the member's own mode: with teamAutoJoin on, the row is
// EveryTeamMeeting even if the mode is invited.
TeamGeneralModel::AutoJoinOption TeamGeneralModel::selectedOption() const
{
    if (m_form.teamAutoJoin)
        return AutoJoinOption::EveryTeamMeeting;
    return m_form.memberAutoJoin == MemberAutoJoinMode::invited ? AutoJoinOption::OnlyWhenInvited
                                                                : AutoJoinOption::MeetingsIOrganize;
}

// ---- edits ----

void TeamGeneralModel::setTeamName(const QString &name)
{
    if (!isAdmin())
        return;
    // Kept as typed, since trimming here would take away the space just typed before a second
    // word.
    TeamGeneralSettings next = m_form;
    next.teamName = name;
    edit(next);
}

void TeamGeneralModel::setAutoJoin(bool on)
{
    if (!isAdmin())
        return;
    TeamGeneralSettings next = m_form;
    next.teamAutoJoin = on;
    edit(next);
}

void TeamGeneralModel::setEmailRecap(bool on)
{
    if (!isAdmin())
        return;
    TeamGeneralSettings next = m_form;
    next.emailRecap = on;
    edit(next);
}

void TeamGeneralModel::selectLanguage(const QString &code)
{
    if (!isAdmin())
        return;
    TeamGeneralSettings next = m_form;
    next.language = code;
    edit(next);
}

void TeamGeneralModel::selectRecordingMode(const QString &value)
{
    if (!isAdmin())
        return;
    TeamGeneralSettings next = m_form;
    next.recordVideo = value == QStringLiteral("video");
    edit(next);
}

// Only the first row needs an admin, as it turns on a workspace field. The other two also clear
// teamAutoJoin in the form, but for a non-admin that field is not sent: if it is on in the
// workspace, the answer brings it back unless the form was edited since, while the chosen mode is
// kept.
void TeamGeneralModel::selectOption(AutoJoinOption option)
{
    TeamGeneralSettings next = m_form;
    switch (option) {
    case AutoJoinOption::EveryTeamMeeting:
        if (!isAdmin())
            return;
        next.teamAutoJoin = true;
        break;
    case AutoJoinOption::MeetingsIOrganize:
        next.teamAutoJoin = false;
        next.memberAutoJoin = MemberAutoJoinMode::created;
        break;
    case AutoJoinOption::OnlyWhenInvited:
        next.teamAutoJoin = false;
        next.memberAutoJoin = MemberAutoJoinMode::invited;
        break;
    }
    edit(next);
}

// The one way the form changes outside syncFromTeam. An equal value ends here, so a control that
// writes back the value it was just given starts no new save.
void TeamGeneralModel::edit(TeamGeneralSettings next)
{
    if (next == m_form)
        return;
    m_form = std::move(next);
    ++m_formRevision;
    emit formChanged();
    scheduleSave(m_form);
}

// Puts an answer into the form by the path of a user's edit, so it starts a pause too. The caller
// sets m_persisted first; after the pause the write loop finds the value equal to it and sends
// nothing.
void TeamGeneralModel::apply(const TeamGeneralSettings &settings)
{
    edit(settings);
}

// ---- load, schedule, write ----

void TeamGeneralModel::syncFromTeam()
{
    cancelDebounce();
    // The workspace being left keeps its unsaved edit: it is written there in the background,
    // while the session it was made in still stands.
    if (m_loadedTeamId && m_persisted && m_form != *m_persisted && !sessionLeft())
        auth()->enqueueTeamSettingsWrite(
            *m_loadedTeamId, [api = QPointer(api()), auth = QPointer(auth()), current = m_form,
                              previous = *m_persisted, team = *m_loadedTeamId,
                              admin = m_loadedIsAdmin](Cancellation cancellation) {
                return flushFor(api, auth, current, previous, team, admin, cancellation);
            });
    // A write still on its way for the earlier load fails stillFor when it returns, so its answer
    // cannot reach the values put in below.
    ++m_generation;
    m_pending.reset();
    const std::optional<Team> team = auth() ? auth()->activeTeam() : std::nullopt;
    m_persisted = TeamGeneralSettings::of(team);
    if (m_form != *m_persisted) {
        m_form = *m_persisted;
        ++m_formRevision;
        emit formChanged();
    }
    const QString active = activeTeamId();
    m_loadedTeamId = active.isEmpty() ? std::nullopt : std::optional<QString>(active);
    // Remembered with the workspace: after a switch isAdmin() answers for the new one, while an
    // unsaved edit is written with the right held in the old one.
    m_loadedIsAdmin = isAdmin();
    m_saving = false;
    m_error.reset();
    m_savedAt = {};
    emit saveStateChanged();
    followSession();
}

void TeamGeneralModel::followSession()
{
    const Cancellation session = auth() ? auth()->sessionWork() : nullptr;
    // Already watched: connecting again would run sessionEnded twice for one end.
    if (session == m_loadedSession)
        return;
    disconnect(m_sessionEnd);
    m_loadedSession = session;
    if (session)
        m_sessionEnd = connect(session.get(), &RequestCancellation::cancelled, this,
                               &TeamGeneralModel::sessionEnded);
}

void TeamGeneralModel::sessionEnded()
{
    // The edit not yet written belongs to the account left, whose writes were withdrawn with it:
    // the form shows what is saved until the next account's session is in.
    syncFromTeam();
    m_awaitingSession = true;
}

// Each edit stops the running pause and starts a new one: edits at 0, 200 and 400 ms give one
// write, queued at 900 ms with the last value.
void TeamGeneralModel::scheduleSave(const TeamGeneralSettings &settings)
{
    cancelDebounce();
    const QString team = activeTeamId();
    if (team.isEmpty() || !m_persisted)
        return;
    // A value changed back to the saved one needs no write, but only while no write runs. With
    // "en" saved and "de" being written, going back to "en" still has to be queued, because
    // m_persisted will be "de" once the answer is in.
    if (settings == *m_persisted && !m_activeSaveGeneration) {
        m_pending.reset();
        setSaving(false);
        return;
    }
    const quint64 generation = m_generation;
    m_saving = true;
    m_error.reset();
    emit saveStateChanged();
    // Kept beside the timer so that drainSaveQueue can tell whether a newer value is still waiting
    // out its pause.
    m_scheduled = settings;
    m_debounce = clock().after(
        debounceMsecs, [this, pending = Pending{settings, m_formRevision}, generation, team] {
            m_debounce.reset();
            m_scheduled.reset();
            debounceFired(pending, generation, team);
        });
}

// m_pending has room for one value, so a newer one replaces one not yet picked up. The queued job
// carries no settings: it reads m_pending when its turn comes and has nothing to send if an
// earlier loop took the value. It holds the model weakly, as it may wait longer than the model
// lives.
void TeamGeneralModel::debounceFired(Pending pending, quint64 generation, QString teamId)
{
    if (!stillFor(generation, teamId))
        return;
    m_pending = std::move(pending);
    auto write = [self = QPointer<TeamGeneralModel>(this), teamId,
                  generation](Cancellation cancellation) -> QCoro::Task<void> {
        if (self)
            co_await self->drainSaveQueue(teamId, generation, cancellation);
    };
    auth()->enqueueTeamSettingsWrite(teamId, std::move(write));
}

// The generation also rises when the same workspace is loaded again, which the id alone would
// miss.
bool TeamGeneralModel::stillFor(quint64 generation, const QString &teamId) const
{
    return m_generation == generation && !teamId.isEmpty() && activeTeamId() == teamId;
}

// Sends pending values one after another until none is left, comparing each with what the last
// answer left in m_persisted. During a co_await the model may go or turn to another workspace, so
// self and stillFor are checked before the form is touched again.
QCoro::Task<void> TeamGeneralModel::drainSaveQueue(QString teamId, quint64 generation,
                                                   Cancellation cancellation)
{
    QPointer<TeamGeneralModel> self(this);
    // The loop already running takes m_pending itself; two at once could compare with the same
    // m_persisted and send one change twice.
    if (m_activeSaveGeneration == generation)
        co_return;
    m_activeSaveGeneration = generation;
    while (stillFor(generation, teamId)) {
        if (!m_pending || !m_persisted)
            break;
        const TeamGeneralSettings pending = m_pending->settings;
        // The form still shows what is written only while nobody touched it since: an edit
        // undone and made again reads the same but is newer than this answer.
        const quint64 pendingRevision = m_pending->revision;
        const TeamGeneralSettings persisted = *m_persisted;
        // Emptied before the request, so a value found here afterwards arrived meanwhile and gets
        // the next round.
        m_pending.reset();
        if (pending == persisted)
            continue;
        const auto [saved, failure] = co_await persistTeamSettings(
            QPointer(api()), pending, persisted, teamId, m_loadedIsAdmin, cancellation);
        // Withdrawn with the session it was made in: nothing to tell, the form has moved on.
        if (!self || (cancellation && cancellation->isCancelled()))
            co_return;
        if (!stillFor(generation, teamId)) {
            // Written for a workspace no longer shown: its list learns of it, the form does not.
            if (saved != persisted && auth())
                co_await auth()->refreshSession();
            co_return;
        }
        // Taken over after a failure too, since the first of two requests may have gone through;
        // the next round then does not send that part again.
        m_persisted = saved;
        if (failure) {
            // The form goes back to what the service holds unless it was edited since. m_error is
            // set after apply, because apply reaches scheduleSave, which clears it.
            if (m_formRevision == pendingRevision)
                apply(saved);
            m_error = failure;
            emit saveStateChanged();
            continue;
        }
        if (m_formRevision == pendingRevision && saved != pending)
            apply(saved);
        m_savedAt = clock().now();
        emit saveStateChanged();
        if (auth()) {
            QPointer<AuthManager> manager = auth();
            co_await manager->refreshSession();
            if (!self)
                co_return;
        }
    }
    // Cleared only if it is still this loop's own, since a loop of a later load may have put its
    // generation here. While it is set, scheduleSave does not take its shortcut for a value
    // changed back.
    if (m_activeSaveGeneration == generation)
        m_activeSaveGeneration.reset();
    if (stillFor(generation, teamId)) {
        // An edit that arrived during the last write is written now, not dropped.
        if (m_pending && m_persisted && m_pending->settings != *m_persisted) {
            co_await drainSaveQueue(teamId, generation, cancellation);
            co_return;
        }
        m_pending.reset();
        // An edit whose pause still runs is not saved yet, unless it is what was just saved.
        if (!m_scheduled || !m_persisted || *m_scheduled == *m_persisted)
            setSaving(false);
    }
}

void TeamGeneralModel::setSaving(bool saving)
{
    if (m_saving == saving)
        return;
    m_saving = saving;
    emit saveStateChanged();
}

void TeamGeneralModel::cancelDebounce()
{
    // The value goes with its timer: one left here would keep saving on with no timer to end it.
    m_scheduled.reset();
    if (m_debounce) {
        clock().cancel(*m_debounce);
        m_debounce.reset();
    }
}
