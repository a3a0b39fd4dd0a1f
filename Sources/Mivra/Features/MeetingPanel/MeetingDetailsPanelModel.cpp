#include "Features/MeetingPanel/MeetingDetailsPanelModel.h"

#include "API/APIError.h"
#include "Features/MeetingPanel/MeetingPanelRules.h"
#include "MivraMeetingSettings/MeetingLanguages.h"

#include <QCoro/QCoroTimer>
#include <chrono>

using namespace Qt::StringLiterals;
namespace Rules = MeetingPanelRules;

namespace {

PanelPeopleModel::Row personRow(const Rules::Attendee &person)
{
    return {QString(), Rules::primaryLine(person), Rules::secondaryLine(person),
            Rules::initials(person)};
}

QVariantMap option(const QString &value, const QString &label)
{
    return {{u"value"_s, value}, {u"label"_s, label}};
}

std::optional<MeetingRecurrenceScope> scopeOf(int index)
{
    if (index == 0)
        return MeetingRecurrenceScope::meeting;
    if (index == 1)
        return MeetingRecurrenceScope::series;
    return std::nullopt;
}

} // namespace

MeetingDetailsPanelModel::MeetingDetailsPanelModel(QObject *parent) : ScreenModel(parent)
{
    connect(this, &ScreenModel::teamChanged, this, &MeetingDetailsPanelModel::changed);
}

void MeetingDetailsPanelModel::setTarget(const QVariant &target)
{
    if (m_started || !target.canConvert<MeetingPanelTarget>())
        return;
    m_target = target.value<MeetingPanelTarget>();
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
    m_applyToSeries = false;
    opening(m_openingDelay);
}

QCoro::Task<void> MeetingDetailsPanelModel::opening(int delay)
{
    QPointer<MeetingDetailsPanelModel> self(this);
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
    m_members.clear();
    m_eventVisibility = MeetingVisibility::team;
    m_eventViewerIds.clear();
    m_eventVisibilityLoaded = false;
    m_eventVisibilityFailed = false;
    updateLists();
    emit changed();
}

void MeetingDetailsPanelModel::retryEventVisibility()
{
    if (!m_eventVisibilityFailed)
        return;
    m_eventVisibilityFailed = false;
    emit changed();
    load();
}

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
    if (!m_resolvedUriId) {
        co_await loadEventVisibility(teamId, token);
        co_return;
    }
    const QString uriId = *m_resolvedUriId;
    m_loading = true;
    m_error.clear();
    emit changed();
    QPointer<APIClient> client = api();
    try {
        ReviewDetail detail = co_await client->getReview(teamId, uriId);
        if (!self || !applies(token))
            co_return;
        fillDraft(detail);
        m_detail = std::move(detail);
        updateLists();
        emit changed();
    } catch (const MergedReviewRedirectError &redirect) {
        if (!self || !applies(token))
            co_return;
        if (!redirect.canonicalReviewUriId.isEmpty() && redirect.canonicalReviewUriId != uriId) {
            const QString canonical = redirect.canonicalReviewUriId;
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
        if (!self || !applies(token))
            co_return;
        handle(std::current_exception());
    }
    co_await fetchMembers(teamId, token);
    if (!self || !applies(token))
        co_return;
    finishLoad(token, false);
    m_loading = false;
    emit changed();
}

QCoro::Task<void> MeetingDetailsPanelModel::fetchMembers(QString teamId, Token token)
{
    if (!m_members.isEmpty() || !api())
        co_return;
    QPointer<MeetingDetailsPanelModel> self(this);
    QPointer<APIClient> client = api();
    try {
        TeamDetail team = co_await client->getTeamDetail(teamId);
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

QCoro::Task<void> MeetingDetailsPanelModel::loadEventVisibility(QString teamId, Token token)
{
    QPointer<MeetingDetailsPanelModel> self(this);
    const std::optional<CalendarEvent> shownEvent = event();
    if (!shownEvent || !shownEvent->meetingKey) {
        finishLoad(token, true);
        co_return;
    }
    const QString eventId = shownEvent->id;
    QPointer<APIClient> client = api();
    try {
        EventVisibility answer = co_await client->getCalendarEventVisibility(eventId, teamId);
        if (!self || !applies(token))
            co_return;
        m_eventVisibility = meetingVisibility(answer.accessLevel);
        m_eventViewerIds = answer.viewerUserIds.value_or(QStringList());
        m_eventVisibilityLoaded = true;
        m_eventVisibilityFailed = false;
        updateLists();
        emit changed();
    } catch (...) {
        // The field stays disabled on its first value and says it could not be read; a
        // cancelled read says nothing.
        if (self && applies(token) && !describeFailure(std::current_exception()).isCancelled) {
            m_eventVisibilityFailed = true;
            emit changed();
        }
    }
    if (!self || !applies(token))
        co_return;
    co_await fetchMembers(teamId, token);
    if (self && applies(token))
        finishLoad(token, false);
}

void MeetingDetailsPanelModel::fillDraft(const ReviewDetail &detail)
{
    m_title = detail.title.value_or(QString());
    m_recordingMode = meetingRecordingMode(detail.recordVideo);
    m_language = detail.language.value_or(u"team-default"_s);
    m_style = detail.style.value_or(u"general"_s);
    m_visibility = meetingVisibility(detail.accessLevel);
    m_viewerIds.clear();
    for (const ReviewViewer &viewer : detail.viewers)
        m_viewerIds << viewer.userId;
}

void MeetingDetailsPanelModel::handle(const std::exception_ptr &failure)
{
    // A refused session was already reported by the client, which signs the account out.
    const FailureText text = describeFailure(failure);
    if (text.isCancelled)
        return;
    m_error = text.message;
    emit changed();
}

// ---- Header and details

QString MeetingDetailsPanelModel::headerTitle() const
{
    const QString typed = m_title.trimmed();
    if (!typed.isEmpty())
        return typed;
    if (m_detail)
        return m_detail->displayTitle();
    if (const auto e = event())
        return e->displayTitle();
    return u"Meeting details"_s;
}

QString MeetingDetailsPanelModel::headerMeta() const
{
    const std::optional<CalendarEvent> e = event();
    QString organizer;
    if (m_detail && m_detail->owner)
        organizer = m_detail->owner->displayName();
    else if (e && e->user)
        organizer = e->user->displayName();
    std::optional<QDateTime> date = m_detail ? m_detail->date() : std::nullopt;
    if (!date && e && e->start)
        date = e->start->date();
    return Rules::headerMeta(organizer, date);
}

QString MeetingDetailsPanelModel::reviewStatus() const
{
    if (m_detail)
        return rawValue(m_detail->status);
    // An event shows the status of the meeting it has, if any.
    const auto e = event();
    return e ? e->reviewStatus.value_or(QString()) : QString();
}

QString MeetingDetailsPanelModel::eventBadgeText() const
{
    return eventRecordingOn() ? u"Recording on"_s : u"Not recording"_s;
}

bool MeetingDetailsPanelModel::eventRecordingOn() const
{
    const auto e = event();
    return e && e->confirmed.value_or(false) && e->reviewStatus != u"deleted";
}

bool MeetingDetailsPanelModel::isRecurringMeeting() const
{
    if (m_detail)
        return m_detail->isRecurring;
    const auto e = event();
    return e && e->isRecurring;
}

QString MeetingDetailsPanelModel::overviewText() const
{
    if (m_detail)
        return m_detail->overviewText().value_or(QString());
    if (const auto e = event())
        return e->description.value_or(QString()).trimmed();
    return QString();
}

QString MeetingDetailsPanelModel::dateText() const
{
    if (m_detail)
        return Rules::dateText(m_detail->date());
    const auto e = event();
    if (e && e->start)
        return Rules::dateText(e->start->date());
    return Rules::dateText(std::nullopt);
}

std::optional<QString> MeetingDetailsPanelModel::callLink() const
{
    if (m_detail)
        return m_detail->callUrl;
    if (const auto e = event())
        return e->hangoutLink;
    return std::nullopt;
}

QString MeetingDetailsPanelModel::linkLabel() const
{
    return Rules::meetingLinkLabel(callLink().value_or(QString()));
}

QString MeetingDetailsPanelModel::linkUrl() const
{
    return Rules::openableLink(callLink());
}

namespace {
PanelActionRow gadget(const Rules::ActionRow &row)
{
    return {row.shown, row.title, row.caption, row.switchOn, row.enabled};
}
} // namespace

PanelActionRow MeetingDetailsPanelModel::notesRow() const
{
    return m_detail ? gadget(Rules::notesRow(m_detail->status)) : PanelActionRow();
}

PanelActionRow MeetingDetailsPanelModel::recordRow() const
{
    if (m_detail)
        return gadget(
            Rules::recordRow(m_detail->status, Rules::canRestore(*m_detail, now()), isBusy()));
    if (const auto e = event())
        return gadget(Rules::eventRecordRow(e->hangoutLink.has_value(),
                                            Rules::eventIsPast(*e, now()), isBusy()));
    return {};
}

PanelActionRow MeetingDetailsPanelModel::recordLocallyRow() const
{
    if (shown() == ShownItem::Nothing || !callLink())
        return {};
    return gadget(Rules::recordLocallyRow(isBusy()));
}

void MeetingDetailsPanelModel::updateLists()
{
    QList<Rules::Attendee> invited;
    QList<Rules::Attendee> attended;
    std::optional<Rules::Attendee> host;
    if (m_detail) {
        if (m_detail->calendarInfo)
            invited = Rules::invitedFrom(m_detail->calendarInfo->attendees);
        attended = Rules::attendedFrom(m_detail->transcriptSpeakers);
        if (m_detail->owner)
            host = Rules::Attendee{m_detail->owner->displayName(), m_detail->owner->email, {}};
    } else if (const auto e = event()) {
        invited = Rules::invitedFrom(e->attendees.value_or(QList<CalendarEventAttendee>()));
        if (e->user)
            host = Rules::Attendee{e->user->displayName(), e->user->email, {}};
    }
    const QList<Rules::Column> columns = Rules::participantColumns(invited, attended, host);
    m_columnTitles.clear();
    QList<PanelPeopleModel::Row> rows[2];
    for (int i = 0; i < columns.size() && i < 2; ++i) {
        m_columnTitles << columns[i].title;
        for (const Rules::Attendee &person : columns[i].people)
            rows[i] << personRow(person);
    }
    m_firstColumn.setRows(rows[0]);
    m_secondColumn.setRows(rows[1]);

    QList<PanelPeopleModel::Row> participants;
    if (m_detail) {
        for (const ReviewParticipant &p : m_detail->participants)
            participants << PanelPeopleModel::Row{
                p.userId, p.displayName() + u" — "_s + p.reasonLabel(), QString(), QString()};
    }
    m_participants.setRows(participants);

    QList<PanelPeopleModel::Row> viewers;
    for (const QString &id : m_viewerIds) {
        QString name = memberName(id);
        if (m_detail) {
            for (const ReviewViewer &viewer : m_detail->viewers) {
                if (viewer.userId == id) {
                    name = viewer.displayName();
                    break;
                }
            }
        }
        viewers << PanelPeopleModel::Row{id, name, QString(), QString()};
    }
    m_viewers.setRows(viewers);

    QList<PanelPeopleModel::Row> eventViewers;
    for (const QString &id : m_eventViewerIds)
        eventViewers << PanelPeopleModel::Row{id, memberName(id), QString(), QString()};
    m_eventViewers.setRows(eventViewers);
}

QString MeetingDetailsPanelModel::memberName(const QString &id) const
{
    for (const TeamMemberUser &member : m_members) {
        if (member.id == id)
            return member.displayName();
    }
    return id;
}

// ---- Settings draft

void MeetingDetailsPanelModel::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit changed();
}

void MeetingDetailsPanelModel::setRecordingMode(const QString &raw)
{
    const auto mode = meetingRecordingModeFromRawValue(raw);
    if (!mode || *mode == m_recordingMode)
        return;
    m_recordingMode = *mode;
    emit changed();
}

void MeetingDetailsPanelModel::setLanguage(const QString &code)
{
    if (code == m_language)
        return;
    m_language = code;
    emit changed();
}

void MeetingDetailsPanelModel::setStyle(const QString &style)
{
    if (style == m_style)
        return;
    m_style = style;
    emit changed();
}

void MeetingDetailsPanelModel::setVisibility(const QString &raw)
{
    const auto visibility = meetingVisibilityFromRawValue(raw);
    if (!visibility || *visibility == m_visibility)
        return;
    m_visibility = *visibility;
    emit changed();
}

void MeetingDetailsPanelModel::setApplyToSeries(bool on)
{
    if (on == m_applyToSeries)
        return;
    m_applyToSeries = on;
    emit changed();
}

bool MeetingDetailsPanelModel::teamRecordVideo() const
{
    const std::optional<Team> team = activeTeam();
    return team ? team->recordVideo : true;
}

std::optional<QString> MeetingDetailsPanelModel::teamLanguage() const
{
    const std::optional<Team> team = activeTeam();
    return team ? team->language : std::nullopt;
}

QVariantList MeetingDetailsPanelModel::recordingOptions() const
{
    QVariantList options;
    for (MeetingRecordingMode mode : allMeetingRecordingModes())
        options << option(rawValue(mode), label(mode, teamRecordVideo()));
    return options;
}

QVariantList MeetingDetailsPanelModel::languageOptions() const
{
    QVariantList options{
        option(u"team-default"_s, Rules::languageLabel(u"team-default"_s, teamLanguage()))};
    for (const MeetingLanguages::Language &language : MeetingLanguages::all())
        options << option(language.code, language.label);
    return options;
}

QVariantList MeetingDetailsPanelModel::styleOptions() const
{
    QVariantList options;
    for (const MeetingSummaryStyles::Option &style : MeetingSummaryStyles::all())
        options << option(style.value, style.label);
    return options;
}

QVariantList MeetingDetailsPanelModel::visibilityOptions() const
{
    QVariantList options;
    for (MeetingVisibility visibility : allMeetingVisibilities())
        options << option(rawValue(visibility), Rules::visibilityOptionText(visibility));
    return options;
}

QString MeetingDetailsPanelModel::recordingLabel() const
{
    return label(m_recordingMode, teamRecordVideo());
}

QString MeetingDetailsPanelModel::languageLabel() const
{
    return Rules::languageLabel(m_language, teamLanguage());
}

QString MeetingDetailsPanelModel::styleLabel() const
{
    return Rules::styleLabel(m_style);
}

QString MeetingDetailsPanelModel::visibilityLabel() const
{
    return Rules::visibilityOptionText(m_visibility);
}

bool MeetingDetailsPanelModel::isScheduled() const
{
    return m_detail && m_detail->status == ReviewStatus::scheduled;
}

bool MeetingDetailsPanelModel::canChangeStyle() const
{
    return m_detail && Rules::canChangeStyle(m_detail->status);
}

bool MeetingDetailsPanelModel::canManagePrivacy() const
{
    return !m_detail || m_detail->canManagePrivacy;
}

QVariantList MeetingDetailsPanelModel::selectableMembers() const
{
    QStringList memberIds;
    for (const TeamMemberUser &member : m_members)
        memberIds << member.id;
    QStringList participantIds;
    if (m_detail) {
        for (const ReviewParticipant &p : m_detail->participants)
            participantIds << p.userId;
    }
    QVariantList options;
    for (const QString &id :
         MeetingViewerSelection::selectable(memberIds, participantIds, m_viewerIds))
        options << option(id, memberName(id));
    return options;
}

QString MeetingDetailsPanelModel::linkBlockedReason() const
{
    return Rules::linkBlockedReason(m_detail ? &*m_detail : nullptr).value_or(QString());
}

bool MeetingDetailsPanelModel::showSeriesCheckbox() const
{
    return m_tab == Tab::Settings && m_resolvedUriId && isRecurringMeeting();
}

bool MeetingDetailsPanelModel::showSave() const
{
    return m_tab == Tab::Settings && m_resolvedUriId.has_value();
}

bool MeetingDetailsPanelModel::canSave() const
{
    return m_detail && !m_title.trimmed().isEmpty() && !isBusy();
}

void MeetingDetailsPanelModel::addViewer(const QString &id)
{
    if (id.isEmpty() || !canManagePrivacy() || editLocked())
        return;
    m_viewerIds << id;
    updateLists();
    emit changed();
}

void MeetingDetailsPanelModel::removeViewer(const QString &id)
{
    if (!canManagePrivacy() || editLocked() || !m_viewerIds.removeAll(id))
        return;
    updateLists();
    emit changed();
}

// ---- Event settings

QString MeetingDetailsPanelModel::eventTitle() const
{
    const auto e = event();
    return e ? e->displayTitle() : QString();
}

QString MeetingDetailsPanelModel::teamRecordingLabel() const
{
    return label(MeetingRecordingMode::teamDefault, teamRecordVideo());
}

QString MeetingDetailsPanelModel::teamLanguageText() const
{
    return u"Team default (%1)"_s.arg(Rules::teamLanguageLabel(teamLanguage()));
}

bool MeetingDetailsPanelModel::eventSwitchEnabled() const
{
    const auto e = event();
    return e && e->hangoutLink && !Rules::eventIsPast(*e, now()) && !isBusy();
}

bool MeetingDetailsPanelModel::eventHasSeries() const
{
    const auto e = event();
    return e && e->meetingKey.has_value();
}

QString MeetingDetailsPanelModel::eventVisibilityLabel() const
{
    return Rules::visibilityOptionText(m_eventVisibility);
}

QVariantList MeetingDetailsPanelModel::eventSelectableMembers() const
{
    QStringList memberIds;
    for (const TeamMemberUser &member : m_members)
        memberIds << member.id;
    QVariantList options;
    for (const QString &id : MeetingViewerSelection::selectable(memberIds, {}, m_eventViewerIds))
        options << option(id, memberName(id));
    return options;
}

void MeetingDetailsPanelModel::chooseEventVisibility(const QString &raw)
{
    const auto visibility = meetingVisibilityFromRawValue(raw);
    if (visibility && m_eventVisibilityLoaded && !m_savingEventVisibility)
        saveEventVisibility(*visibility, m_eventViewerIds);
}

void MeetingDetailsPanelModel::addEventViewer(const QString &id)
{
    if (!id.isEmpty() && !m_savingEventVisibility)
        saveEventVisibility(m_eventVisibility, m_eventViewerIds + QStringList{id});
}

void MeetingDetailsPanelModel::removeEventViewer(const QString &id)
{
    if (m_savingEventVisibility)
        return;
    QStringList ids = m_eventViewerIds;
    ids.removeAll(id);
    saveEventVisibility(m_eventVisibility, ids);
}

void MeetingDetailsPanelModel::saveEventVisibility(MeetingVisibility visibility,
                                                   const QStringList &viewerIds)
{
    const auto e = event();
    const QString teamId = activeTeamId();
    if (!e || teamId.isEmpty() || !api())
        return;
    const MeetingVisibility previous = m_eventVisibility;
    const QStringList previousIds = m_eventViewerIds;
    m_eventVisibility = visibility;
    m_eventViewerIds = viewerIds;
    m_savingEventVisibility = true;
    updateLists();
    emit changed();
    saveEventVisibilityTask(e->id, teamId, visibility, viewerIds, previous, previousIds,
                            m_target.onChanged);
}

QCoro::Task<void> MeetingDetailsPanelModel::saveEventVisibilityTask(
    QString eventId, QString teamId, MeetingVisibility visibility, QStringList viewerIds,
    MeetingVisibility previous, QStringList previousIds, std::function<void()> onChanged)
{
    QPointer<MeetingDetailsPanelModel> self(this);
    QPointer<APIClient> client = api();
    const QString level = rawValue(visibility);
    const QStringList submitted = submittedViewerIds(visibility, viewerIds);
    try {
        co_await client->setCalendarEventVisibility(eventId, teamId, level, submitted);
        if (onChanged)
            onChanged();
        if (!self)
            co_return;
    } catch (...) {
        if (!self)
            co_return;
        m_eventVisibility = previous;
        m_eventViewerIds = previousIds;
        updateLists();
        handle(std::current_exception());
    }
    m_savingEventVisibility = false;
    emit changed();
}

// ---- Saving and the meeting actions

void MeetingDetailsPanelModel::save()
{
    const QString teamId = activeTeamId();
    if (teamId.isEmpty() || !m_detail || !m_resolvedUriId || !api())
        return;
    MeetingSettingsDraft draft;
    draft.title = m_title;
    draft.recordingMode = m_recordingMode;
    if (m_language != u"team-default")
        draft.language = m_language;
    draft.style = m_style;
    draft.visibility = m_visibility;
    draft.viewerIds = m_viewerIds;
    draft.applyToSeries = m_applyToSeries;
    QStringList originalViewers;
    for (const ReviewViewer &viewer : m_detail->viewers)
        originalViewers << viewer.userId;
    const ReviewEditPayload payload = ReviewEditPayload::changes(
        m_detail->title, m_detail->recordVideo, m_detail->language, m_detail->style,
        m_detail->status == ReviewStatus::scheduled, m_detail->isRecurring, draft,
        m_detail->accessLevel, m_detail->canManagePrivacy, originalViewers);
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
        co_await client->editReview(teamId, uriId, payload);
        if (onChanged)
            onChanged();
        if (!self)
            co_return;
        emit closeRequested();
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
    if (!e || m_detail || !eventSwitchEnabled())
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
    std::optional<bool> series;
    if (scope)
        series = ::applyToSeries(*scope, m_detail->isRecurring);
    m_cancelling = true;
    m_error.clear();
    emit changed();
    stopTask(teamId, *m_resolvedUriId, series, m_target.onChanged);
}

QCoro::Task<void> MeetingDetailsPanelModel::stopTask(QString teamId, QString uriId,
                                                     std::optional<bool> series,
                                                     std::function<void()> onChanged)
{
    QPointer<MeetingDetailsPanelModel> self(this);
    QPointer<APIClient> client = api();
    try {
        co_await client->cancelReview(teamId, uriId, std::nullopt, series);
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
    m_cancelling = false;
    emit changed();
}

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
        co_await client->restoreReview(teamId, uriId);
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
            co_await client->confirmCalendarEvent(eventId, teamId, series);
        if (onChanged)
            onChanged();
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
    if (!m_detail || m_detail->status == ReviewStatus::deleted)
        return;
    const QString uriId = m_detail->uriId;
    emit closeRequested();
    emit openMeetingRequested(uriId);
}

void MeetingDetailsPanelModel::recordLocally()
{
    const std::optional<QString> link = callLink();
    if (!link || isBusy())
        return;
    if (m_recorder) {
        m_recorder->setTitle(m_detail ? m_detail->displayTitle() : eventTitle());
        m_recorder->setCallUrl(*link);
        m_recorder->setCaptureSystemAudio(true);
        m_recorder->setCaptureMic(true);
    }
    emit closeRequested();
    emit startRecordingRequested();
}

void MeetingDetailsPanelModel::linkedTo(const QString &canonicalUriId)
{
    m_showLinkRecording = false;
    emit changed();
    emit closeRequested();
    emit replaceMeetingRequested(canonicalUriId);
}
