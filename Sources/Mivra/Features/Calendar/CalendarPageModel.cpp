/*
 * Loads the workspace's members and their calendar events, and builds the month, week and day
 * boards from them. load() fetches the members, settles whose calendars are shown and goes on to
 * loadEvents(), whose answer applyEvents() puts into m_index; chips and boards are then rebuilt
 * from that index. The coroutines that wait for the API hold a QPointer to the model and test it
 * before touching a member again. Load tokens, m_teamLoad and the active team tell an outdated
 * answer from a current one. Changing a filter works on the events at hand, while changing the
 * members asks the service again.
 */
#include "CalendarPageModel.h"

#include "API/APIError.h"
#include "API/AccountApi.h"
#include "API/CalendarApi.h"
#include "Auth/AccountModels.h"
#include "Contracts/MeetingPanelTarget.h"
#include "Look/Colors.h"
#include "MivraMeetingDisplay/WebAddresses.h"
#include "MivraModelText/ModelText.h"
#include "Preferences/Config.h"
#include "UI/Kit/Logic/AvatarStack.h"
#include "UI/Kit/Logic/Links.h"
#include "UI/Kit/Logic/TextHelpers.h"

#include <QQmlEngine>
#include <QTimeZone>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Limits the chips in the team row, not the members whose events can be loaded.
constexpr int kVisibleMembers = 12;
constexpr qint64 kEventLimit = 500;

// A filter chip: its key hidden when shown, shown when hidden.
void toggleKey(QSet<QString> &hidden, const QString &key)
{
    // QSet::remove tells whether the key was there, so one call both tests and clears it; an
    // absent key is inserted instead.
    if (!hidden.remove(key))
        hidden.insert(key);
}

// Built on first use and then shared, since every card on a board needs the same style.
const Kit::AvatarStackStyle &memberStackStyle()
{
    static const Kit::AvatarStackStyle style = [] {
        Kit::AvatarStackStyle s;
        // rgb() carries alpha in its top byte; the mask leaves the plain colour, so 0xFF112233
        // becomes 0x112233.
        for (int i = 0; i < 6; ++i)
            s.palette.append(CalendarRules::memberColor(i).rgb() & 0xFFFFFF);
        s.maxShown = 3;
        return s;
    }();
    return style;
}

} // namespace

CalendarPageModel::CalendarPageModel(QObject *parent)
    : ScreenModel(parent), m_openUrl([](const QUrl &url) { return Kit::openExternalUrl(url); }),
      m_now([] { return QDateTime::currentDateTime(); }), m_actions(new CalendarEventActions(this)),
      m_monthDays(new CalendarDayListModel(this)), m_weekDays(new CalendarDayListModel(this)),
      m_agenda(new CalendarEntryListModel(this)), m_members(new CalendarMemberListModel(this)),
      m_sourceFilters(new CalendarFilterListModel(this)),
      m_appFilters(new CalendarFilterListModel(this)),
      m_statusFilters(new CalendarFilterListModel(this))
{
    // The views read the column lists through a call: they stay this model's.
    for (CalendarEntryListModel *&entries : m_weekEntries) {
        entries = new CalendarEntryListModel(this);
        QQmlEngine::setObjectOwnership(entries, QQmlEngine::CppOwnership);
    }
    // Handed out by weekEntries for a column outside the week, so a view gets an empty list
    // instead of null.
    m_noEntries = new CalendarEntryListModel(this);
    QQmlEngine::setObjectOwnership(m_noEntries, QQmlEngine::CppOwnership);
    m_current = m_now();
    m_selectedDay = m_current.date();
    // The refresh callback is kept by m_actions and may run late, so it tests this pointer before
    // it loads.
    QPointer<CalendarPageModel> self(this);
    m_actions->setRefresh([self]() -> QCoro::Task<void> {
        if (self)
            co_await self->loadEvents();
    });
    connect(m_actions, &CalendarEventActions::failed, this,
            [this](const QString &, const QString &message) { setError(message); });
    // A new record request clears the page's error row.
    connect(m_actions, &CalendarEventActions::stateChanged, this, [this] {
        // Acts only on the step from not confirming to confirming. Clearing on each stateChanged
        // would wipe an error that arrives while the confirmation is open.
        if (m_actions->isConfirming() && !m_wasConfirming)
            setError({});
        m_wasConfirming = m_actions->isConfirming();
    });
    connect(this, &ScreenModel::dependenciesChanged, this, [this] {
        m_actions->setApi(api());
        m_actions->setAuth(auth());
        // The dependencies can change more than once, and a second connection would emit
        // servicesChanged twice per change. Qt::UniqueConnection works with the member function
        // used here but not with a lambda.
        if (auth())
            connect(auth()->connectedServices(), &ConnectedServices::changed, this,
                    &CalendarPageModel::servicesChanged, Qt::UniqueConnection);
        emit servicesChanged();
    });
    connect(this, &PageModel::statusChanged, this, &CalendarPageModel::viewChanged);
    // Gives the shown board its empty days and the status chips their rows before anything has
    // loaded.
    rebuildViews();
    rebuildFilters();
}

void CalendarPageModel::setRecorder(Recorder *recorder)
{
    if (recorder == m_recorder)
        return;
    m_recorder = recorder;
    m_actions->setRecorder(recorder);
    emit servicesChanged();
}

void CalendarPageModel::setNavigator(Navigator *navigator)
{
    if (navigator == m_navigator)
        return;
    m_navigator = navigator;
    m_actions->setNavigator(navigator);
    emit servicesChanged();
}

void CalendarPageModel::setChrome(WindowChrome *chrome)
{
    if (chrome == m_chrome)
        return;
    m_chrome = chrome;
    emit servicesChanged();
}

// Moves the shown period and the selected day to the new clock's present, as they were taken from
// the old one. The boards are rebuilt from the events at hand; nothing is requested.
void CalendarPageModel::setClock(std::function<QDateTime()> now)
{
    m_now = std::move(now);
    m_current = m_now();
    m_selectedDay = m_current.date();
    rebuildViews();
}

// ---- Modes and time

CalendarRules::DisplayMode CalendarPageModel::ruleMode() const
{
    // Week leaves the switch and shares the return below, so the function has a result for every
    // path.
    switch (m_mode) {
    case Mode::Month:
        return CalendarRules::DisplayMode::month;
    case Mode::Day:
        return CalendarRules::DisplayMode::day;
    case Mode::Week:
        break;
    }
    return CalendarRules::DisplayMode::week;
}

void CalendarPageModel::setMode(Mode mode)
{
    if (mode == m_mode)
        return;
    // Set before the rest, because visibleWindow and the reload check at the end read the mode
    // through ruleMode.
    m_mode = mode;
    // The board of the mode keeps what it showed while nothing it shows has changed.
    if (!boardIsCurrent(mode))
        buildBoard(mode);
    emit viewChanged();
    // The period grows when going from a day to a month, so events that were enough before may no
    // longer cover it.
    reloadIfOutsideLoadedWindow();
}

QStringList CalendarPageModel::modeLabels()
{
    QStringList labels;
    for (CalendarRules::DisplayMode mode : CalendarRules::allDisplayModes())
        labels.append(CalendarRules::rawValue(mode).toUpper());
    return labels;
}

CalendarRules::Window CalendarPageModel::visibleWindow() const
{
    return CalendarRules::visibleWindow(ruleMode(), m_current);
}

void CalendarPageModel::moveDate(int step)
{
    // The step is measured in the current mode's unit by CalendarRules; the selected day then
    // follows the new date.
    m_current = CalendarRules::moveDate(ruleMode(), m_current, step);
    m_selectedDay = m_current.date();
    // Shows the new period at once from the events already held; a reload, if one is needed, fills
    // in the rest later.
    rebuildViews();
    reloadIfOutsideLoadedWindow();
}

void CalendarPageModel::jumpToToday()
{
    m_current = m_now();
    m_selectedDay = m_current.date();
    rebuildViews();
    reloadIfOutsideLoadedWindow();
}

void CalendarPageModel::selectDay(const QDate &day)
{
    if (!day.isValid())
        return;
    // Only the day is replaced: the local time of day is passed on, so going from 14:30 on the 3rd
    // to the 9th asks for 14:30 on the 9th.
    m_current = CalendarRules::onDay(day, m_current.toLocalTime().time());
    m_selectedDay = day;
    rebuildViews();
    reloadIfOutsideLoadedWindow();
}

void CalendarPageModel::openDay(const QDate &day)
{
    if (!day.isValid())
        return;
    // Set directly instead of through setMode, which would first build the day board for the old
    // date; selectDay builds it once for the new one.
    m_mode = Mode::Day;
    selectDay(day);
}

QString CalendarPageModel::navigationTitle() const
{
    return CalendarRules::navigationTitle(ruleMode(), m_current);
}

QString CalendarPageModel::headerSubtitle() const
{
    // Counts all entries that pass the filters in the loaded events, not only those inside the
    // visible period.
    return CalendarRules::headerSubtitle(int(m_index.entries().size()), m_index.recordingOnCount());
}

QString CalendarPageModel::agendaCount() const
{
    return CalendarRules::scheduledCount(int(m_index.entriesOn(currentDay()).size()));
}

// ---- Loading

void CalendarPageModel::reload()
{
    load();
}

void CalendarPageModel::clearData()
{
    m_team.clear();
    m_memberAt.clear();
    // A team load cut off by the clearing must not leave this set, as loadEvents returns at once
    // while it is.
    m_teamPending = false;
    m_selectedUserIds.clear();
    // Without a loaded window the next check in reloadIfOutsideLoadedWindow finds nothing covered
    // and can ask again.
    m_loadedWindow.reset();
    m_error.clear();
    // An empty list also empties the entries and days derived from it. The user's filters are
    // passed on and stay as they were.
    m_index.rebuild({}, m_filters, viewerId());
    m_actions->setEvents({});
    rebuildMembers();
    rebuildFilters();
    rebuildViews();
    emit teamChanged();
    emit actionStateChanged();
}

bool CalendarPageModel::canLoad() const
{
    // The events are asked for with the session, with or without a workspace.
    return api() && auth() && auth()->isSignedIn();
}

std::optional<QString> CalendarPageModel::viewerId() const
{
    if (!auth() || !auth()->user())
        return std::nullopt;
    return auth()->user()->id;
}

QCoro::Task<void> CalendarPageModel::load()
{
    QPointer<CalendarPageModel> self(this);
    // Kept to compare after the wait, since the active workspace can change while the request is
    // out.
    const QString team = activeTeamId();
    if (!canLoad())
        co_return;
    const Token token = beginLoad();
    // Until the members are known no event load goes out: it would ask for nobody. The events
    // follow the team, for whatever period is shown by then.
    const quint64 teamLoad = ++m_teamLoad;
    // The members and who is shown first; a failed team load leaves the team empty. Without a
    // workspace there are no members and the viewer's own calendar is shown.
    QList<TeamMemberUser> users;
    if (!team.isEmpty()) {
        // Holds back loadEvents, also when it is called by a change of date or mode during the
        // wait.
        m_teamPending = true;
        emit viewChanged();
        try {
            const TeamDetail detail = co_await api()->account().getTeamDetail(team);
            users = detail.users;
        } catch (...) {
        }
    }
    // A newer load() has raised m_teamLoad, so an older one stops here and leaves m_teamPending
    // for the newer one to clear.
    if (!self || teamLoad != m_teamLoad || team != activeTeamId() || teamId() != team)
        co_return;
    m_teamPending = false;
    // Taken, not shared: a shared list read below would be copied whole, ten thousand members.
    m_team = std::move(users);
    m_memberAt.clear();
    // For the ids A, B, A the inserts are A at 2, B at 1, then A at 0, which replaces the 2
    // because QHash::insert overwrites.
    for (qsizetype i = m_team.size() - 1; i >= 0; --i)
        m_memberAt.insert(m_team.at(i).id, i); // an id listed twice keeps its first place
    ++m_viewGeneration;                        // the members' colours
    QSet<QString> ids;
    for (const TeamMemberUser &u : std::as_const(m_team))
        ids.insert(u.id);
    // Keeps the earlier choice over a reload and drops those who are no longer members.
    m_selectedUserIds.intersect(ids);
    // With nobody left the viewer's own calendar is chosen, or the whole team when the viewer is
    // not in it. An empty team leaves the selection empty.
    if (m_selectedUserIds.isEmpty()) {
        const std::optional<QString> viewer = viewerId();
        if (viewer && ids.contains(*viewer))
            m_selectedUserIds = {*viewer};
        else
            m_selectedUserIds = ids;
    }
    rebuildMembers();
    emit teamChanged();
    // No event load ran meanwhile, so the token is gone only when the load was cancelled.
    if (!applies(token))
        co_return;
    co_await loadEvents();
}

// Starts the load for callers that are not coroutines: the task runs up to its first wait and
// continues from the event loop, and its failures are handled inside loadEvents.
void CalendarPageModel::startLoadEvents(bool showLoader)
{
    loadEvents(showLoader);
}

QCoro::Task<void> CalendarPageModel::loadEvents(bool showLoader)
{
    QPointer<CalendarPageModel> self(this);
    const QString team = activeTeamId();
    // Nothing is lost by returning during a team load, because load() calls this method itself
    // once the members are known.
    if (!canLoad() || m_teamPending)
        co_return;
    QStringList userIds;
    // Walks the team instead of the set, so the ids go out in team order and each one belongs to a
    // current member.
    for (const TeamMemberUser &u : std::as_const(m_team)) {
        if (m_selectedUserIds.contains(u.id))
            userIds.append(u.id);
    }
    // Fixed before the wait: the user may move to another period meanwhile, and the answer has to
    // be recorded under the period it was asked for.
    const CalendarRules::Window window = CalendarRules::requestWindow(visibleWindow());
    const Token token = beginLoad();
    // Names the load that may show the loader. A quiet load stores 0 and so takes the mark from an
    // earlier load.
    m_loaderLoad = showLoader ? token : 0;
    emit viewChanged();
    try {
        // Arguments of their exact types: none is converted at the call.
        const std::optional<bool> upcoming;
        const std::optional<qint64> limit = kEventLimit;
        const std::optional<CalendarApi::TimeWindow> requested =
            CalendarApi::TimeWindow{window.start, window.end};
        QList<CalendarEvent> events =
            co_await api()->calendar().calendarEvents(upcoming, limit, userIds, requested);
        // Drops the answer when the model is gone, the token no longer applies or the workspace
        // has changed; the index then keeps its present events.
        if (!self || !applies(token) || team != activeTeamId())
            co_return;
        applyEvents(std::move(events), window);
        // Comes after applyEvents because it reads the new index. It asks for the unfiltered
        // events, so a period whose meetings are all hidden by filters does not count as empty.
        finishLoad(token, m_index.events().isEmpty());
        emit viewChanged();
        emit eventsApplied();
    } catch (...) {
        if (!self)
            co_return;
        const FailureText failure = describeFailure(std::current_exception());
        // False means this load is no longer the one that counts, so its failure changes neither
        // the error row nor the views.
        if (failLoad(token, failure)) {
            // The newest failure is the one the row says, whatever failed before it.
            if (!failure.isCancelled)
                setError(failure.message);
            emit viewChanged();
        }
    }
}

void CalendarPageModel::applyEvents(QList<CalendarEvent> events,
                                    const CalendarRules::Window &window)
{
    // Remembers the requested period, against which later moves are checked before asking again.
    m_loadedWindow = window;
    m_index.rebuild(std::move(events), m_filters, viewerId());
    // Comes after the rebuild, since the list was moved into the index and `events` no longer
    // holds it.
    m_actions->setEvents(m_index.events());
    // A successful load takes away an earlier error, and the signal is sent only if there was one.
    if (!m_error.isEmpty()) {
        m_error.clear();
        emit actionStateChanged();
    }
    rebuildFilters();
    rebuildViews();
}

void CalendarPageModel::reloadIfOutsideLoadedWindow()
{
    // With 1 to 31 May loaded, showing 4 to 10 May asks for nothing, while a week that reaches
    // into June does.
    if (m_loadedWindow && m_loadedWindow->contains(visibleWindow()))
        return;
    // An inactive page or one without a session keeps the boards built from the events it has.
    if (!isActive() || !canLoad())
        return;
    startLoadEvents();
}

// ---- Members and filters

void CalendarPageModel::toggleMember(const QString &userId)
{
    if (m_selectedUserIds.contains(userId)) {
        // The last selected member cannot be taken out: with A and B chosen, removing A leaves B,
        // and toggling B then keeps it.
        if (m_selectedUserIds.size() >= 2)
            m_selectedUserIds.remove(userId);
    } else {
        m_selectedUserIds.insert(userId);
    }
    rebuildMembers();
    startLoadEvents(true);
}

void CalendarPageModel::selectAllMembers()
{
    // Selects from m_team and not from the chips, so members beyond the twelve shown are included.
    m_selectedUserIds.clear();
    for (const TeamMemberUser &u : std::as_const(m_team))
        m_selectedUserIds.insert(u.id);
    rebuildMembers();
    startLoadEvents(true);
}

void CalendarPageModel::toggleSource(const QString &key)
{
    toggleKey(m_filters.hiddenSources, key);
    rebuildIndex();
}

void CalendarPageModel::toggleApp(const QString &key)
{
    toggleKey(m_filters.hiddenApps, key);
    rebuildIndex();
}

void CalendarPageModel::toggleStatus(const QString &key)
{
    toggleKey(m_filters.hiddenStatuses, key);
    rebuildIndex();
}

void CalendarPageModel::resetFilters()
{
    // Empty sets hide nothing, so this turns every chip on.
    m_filters = {};
    rebuildIndex();
}

void CalendarPageModel::rebuildIndex()
{
    // The index goes first, because the chips and boards below are built from it.
    m_index.refilter(m_filters, viewerId());
    rebuildFilters();
    rebuildViews();
}

QString CalendarPageModel::moreMembersText() const
{
    // Fifteen members give "+3 more teammates"; with twelve or fewer the difference is not
    // positive and the text is empty.
    const qsizetype more = m_team.size() - kVisibleMembers;
    return more > 0 ? u"+%1 more teammates"_s.arg(more) : QString();
}

QColor CalendarPageModel::colorForMemberId(const QString &id) const
{
    // An id outside the team, such as the owner of a copy when no workspace is active, falls back
    // to place 0 and its colour.
    return CalendarRules::memberColor(m_memberAt.value(id, 0));
}

void CalendarPageModel::rebuildMembers()
{
    QList<CalendarMemberChip> chips;
    // The place in the team picks the colour here as in colorForMemberId, so a member's chip and
    // avatars match.
    for (qsizetype i = 0; i < m_team.size() && i < kVisibleMembers; ++i) {
        const TeamMemberUser &u = m_team.at(i);
        chips.append(
            {u.id, u.displayName(),
             Look::initialsFor(u.firstName.value_or(QString()), u.lastName.value_or(QString()),
                               u.email.value_or(QString())),
             u.pictureUrl.value_or(QString()), CalendarRules::memberColor(i),
             m_selectedUserIds.contains(u.id)});
    }
    m_members->replace(std::move(chips));
}

void CalendarPageModel::rebuildFilters()
{
    auto chips = [](const QList<CalendarRules::FilterOption> &options, const QStringList &keys,
                    const QSet<QString> &hidden) {
        QList<CalendarFilterChip> list;
        // Follows the options' order and skips those not in `keys`. A hidden key still gets a
        // chip, only inactive, so it can be turned on again.
        for (const CalendarRules::FilterOption &o : options) {
            if (!keys.contains(o.key))
                continue;
            list.append({o.key, o.label, o.icon ? CalendarRules::iconName(*o.icon) : QString(),
                         o.color, !hidden.contains(o.key)});
        }
        return list;
    };
    m_sourceFilters->replace(
        chips(CalendarRules::sourceOptions(), m_index.availableSources(), m_filters.hiddenSources));
    m_appFilters->replace(
        chips(CalendarRules::appOptions(), m_index.availableApps(), m_filters.hiddenApps));
    // Both status keys are offered at all times, unlike sources and apps, which appear only when a
    // loaded event has them.
    m_statusFilters->replace(chips(CalendarRules::statusOptions(),
                                   {u"scheduled"_s, u"unscheduled"_s}, m_filters.hiddenStatuses));
}

// ---- Views

CalendarEntryView CalendarPageModel::entryView(const CalendarEventIndex::Entry &entry,
                                               const QDateTime &now, QDateTime &validUntil) const
{
    const CalendarEvent &e = m_index.representative(entry);
    const CalendarRules::StatusStyle status = CalendarRules::statusStyle(e);
    CalendarEntryView v;
    v.id = e.id;
    v.title = Kit::rowText(e.displayTitle());
    v.timeRange = CalendarRules::timeRangeLabel(e);
    v.primaryTime = CalendarRules::primaryTimeLabel(e);
    v.secondaryTime = CalendarRules::secondaryTimeLabel(e).value_or(QString());
    v.accent = CalendarRules::accentColor(e);
    v.hasApp = CalendarRules::appKey(e).has_value();
    v.iconName = CalendarRules::iconName(CalendarRules::platformIcon(e));
    v.platformLabel = e.platformLabel();
    // Taken from the entry, because another member's copy may be the one with recording on.
    v.recordingOn = entry.recordingOn;
    v.statusLabel = status.label;
    v.statusColor = status.foreground;
    v.statusBackground = status.background;
    v.recurring = e.isRecurring;
    v.accessLevel = e.reviewAccessLevel.value_or(QString());
    // The kit's avatar stack with the calendar's rules: each member's team colour, initials of
    // first and last name (else the e-mail), three shown.
    const QList<CalendarEvent::EventUser> members = m_index.members(entry);
    QList<Kit::StackPerson> people;
    for (const CalendarEvent::EventUser &m : members) {
        const QString first = m.firstName.value_or(QString());
        const QString last = m.lastName.value_or(QString());
        // Either name may be missing; trimming removes the space that would remain, so an absent
        // first name gives just the last.
        people.append({m.id,
                       ModelText::trimSpacesAndTabs(first + u' ' + last),
                       colorForMemberId(m.id).name(),
                       {},
                       Look::initialsFor(first, last, m.email.value_or(QString()))});
    }
    v.members = Kit::avatarStack(people, memberStackStyle()).shown;
    v.memberCount = int(members.size());
    v.memberNames = Kit::rowText(CalendarRules::memberNames(members));
    // No attendee list and an empty one both show as 0.
    v.attendeeCount = e.attendees ? int(e.attendees->size()) : 0;
    v.description = Kit::rowText(e.description.value_or(QString()).trimmed());
    v.joinUrl = CalendarRules::joinUrl(e).value_or(QString());
    v.showsRecord = CalendarRules::showsRecord(e, entry.recordingOn, now);
    // "Record" goes once the meeting is over.
    if (!CalendarRules::isPast(e, now)) {
        // Finds when this card changes: its end, or its start if it has none. Starting from
        // 23:59:59.999, meetings that end at 10:00 and 15:00 bring validUntil to 10:00. Past
        // meetings are skipped, as their time would make the board outdated as soon as it is
        // built.
        const std::optional<FlexibleDate> &turn = e.end ? e.end : e.start;
        if (turn && turn->date() < validUntil)
            validUntil = turn->date();
    }
    return v;
}

void CalendarPageModel::rebuildViews()
{
    // Raised before building, so the shown board is stamped with the new number while the stamps
    // of the other boards fall behind.
    ++m_viewGeneration;
    buildBoard(m_mode);
    emit viewChanged();
}

bool CalendarPageModel::boardIsCurrent(Mode mode) const
{
    // Two things outdate a board: a change in the data, seen in the generation, and the passing of
    // time, seen in validUntil. A board is still good at exactly that moment.
    const BoardBuild &built = m_boards[int(mode)];
    return built.generation == m_viewGeneration && m_now() <= built.validUntil;
}

// Only the shown board is built; the others keep what they last showed (hidden) until shown
// again, when they are rebuilt if anything they show has changed meanwhile.
void CalendarPageModel::buildBoard(Mode mode)
{
    // Read once, so all days and cards of one build agree on what is past and which day is today.
    const QDateTime now = m_now();
    const QDate today = now.toLocalTime().date();
    const QDate current = currentDay();
    // Today's mark moves at midnight.
    QDateTime validUntil = QDateTime(today.addDays(1), QTime(0, 0)).addMSecs(-1);
    // Builds one day with at most `keep` cards, while the count and the recording flag cover all
    // its meetings. Five meetings with keep 3 give three cards and a count of 5. Only the cards
    // that are built can shorten validUntil.
    const auto dayOf = [&](const QDate &date, int keep) {
        CalendarDay day;
        day.date = date;
        day.inMonth = date.month() == current.month() && date.year() == current.year();
        day.isToday = date == today;
        day.selected = date == m_selectedDay;
        const QList<qsizetype> on = m_index.entriesOn(date);
        day.entryCount = int(on.size());
        for (qsizetype i : on) {
            const CalendarEventIndex::Entry &entry = m_index.entries()[i];
            day.hasRecording = day.hasRecording || entry.recordingOn;
            if (day.entries.size() < keep)
                day.entries.append(entryView(entry, now, validUntil));
        }
        return day;
    };
    switch (mode) {
    case Mode::Month: {
        QList<CalendarDay> month;
        for (const QList<QDate> &row : CalendarRules::monthWeeks(current)) {
            for (const QDate &date : row)
                month.append(dayOf(date, 3));
        }
        m_monthDays->replace(std::move(month));
        break;
    }
    case Mode::Week: {
        QList<CalendarDay> week;
        const QList<QDate> dates = CalendarRules::weekDays(current);
        for (qsizetype column = 0; column < dates.size(); ++column) {
            // Keeps every card, since a week column shows its whole day.
            CalendarDay day = dayOf(dates[column], std::numeric_limits<int>::max());
            // Moves the cards into the column's own list and leaves the day with an empty one. A
            // changed card then touches one row there instead of the day's whole entries role.
            if (column < kWeekColumns)
                m_weekEntries[column]->replace(std::exchange(day.entries, {}));
            week.append(std::move(day));
        }
        m_weekDays->replace(std::move(week));
        break;
    }
    case Mode::Day: {
        QList<CalendarEntryView> agenda;
        for (qsizetype i : m_index.entriesOn(current))
            agenda.append(entryView(m_index.entries()[i], now, validUntil));
        m_agenda->replace(std::move(agenda));
        break;
    }
    }
    // Stamped last, because entryView may have lowered validUntil while the cards were built.
    m_boards[int(mode)] = {m_viewGeneration, validUntil};
}

CalendarEntryListModel *CalendarPageModel::weekEntries(int column) const
{
    return column >= 0 && column < kWeekColumns ? m_weekEntries[column] : m_noEntries;
}

// ---- Actions

void CalendarPageModel::openEvent(const QString &eventId)
{
    // Searches all loaded events, so an event is found even if a filter has hidden it since the
    // click.
    const std::optional<CalendarEvent> event = m_index.event(eventId);
    if (!event || !m_chrome)
        return;
    std::optional<QString> uri = event->reviewUriId;
    // A deleted review cannot be opened, so the panel is given the event without a review id.
    if (event->reviewStatus == u"deleted"_s)
        uri.reset();
    QPointer<CalendarPageModel> self(this);
    // The panel belongs to the window and may outlast this page, so its callback tests the pointer
    // before it reloads the events.
    m_chrome->setMeetingPanel(
        QVariant::fromValue(MeetingPanelTarget::make(uri, QVariant::fromValue(*event), [self] {
            if (self)
                self->startLoadEvents();
        })));
}

void CalendarPageModel::setError(const QString &text)
{
    // Repeating the same text sends no signal; an empty text clears the row.
    if (text == m_error)
        return;
    m_error = text;
    emit actionStateChanged();
}

void CalendarPageModel::sync()
{
    if (!api())
        return;
    runSync();
}

QCoro::Task<void> CalendarPageModel::runSync()
{
    QPointer<CalendarPageModel> self(this);
    // A count and not a flag, because syncs may overlap: with two running, the first to finish
    // leaves 1.
    ++m_syncs;
    emit actionStateChanged();
    try {
        co_await api()->calendar().calendarSync();
        if (!self)
            co_return;
        // The sync call brings no events itself, so they are fetched afterwards. loadEvents puts
        // its own failure in the error row.
        co_await loadEvents();
    } catch (...) {
        if (!self)
            co_return;
        const FailureText text = describeFailure(std::current_exception());
        if (!text.isCancelled)
            setError(text.message);
    }
    // Tested again because loadEvents has waited too. Success, failure and cancellation all reach
    // the decrement below; skipping it would leave the count raised for good.
    if (!self)
        co_return;
    --m_syncs;
    emit actionStateChanged();
}

bool CalendarPageModel::googleConnected() const
{
    return auth() && auth()->connectedServices()->googleConnected();
}

bool CalendarPageModel::microsoftConnected() const
{
    return auth() && auth()->connectedServices()->microsoftConnected();
}

void CalendarPageModel::schedule(Provider provider)
{
    // One request at a time: the provider is set before runSchedule starts, so a second click
    // returns here until the first has ended.
    if (m_schedulingProvider != Provider::NoProvider || !api())
        return;
    // Any provider other than Google is checked against the Microsoft connection.
    if (provider == Provider::Google ? !googleConnected() : !microsoftConnected())
        return;
    m_schedulingProvider = provider;
    emit actionStateChanged();
    runSchedule(provider);
}

QCoro::Task<void> CalendarPageModel::runSchedule(Provider provider)
{
    QPointer<CalendarPageModel> self(this);
    const QString zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    // Collects the message from either a bad address or an exception, so it is reported in one
    // place after the try block.
    QString failure;
    try {
        QString text;
        if (provider == Provider::Outlook)
            text = co_await api()->calendar().generateTeamsURL(zone);
        else
            text = co_await api()->calendar().generateMeetURL(zone);
        if (!self)
            co_return;
        // Strict parsing makes a malformed address invalid, where the default mode would try to
        // correct it.
        const QUrl url(text, QUrl::StrictMode);
        // Only a web address leaves for the browser.
        if (!Kit::isWebLink(url))
            failure = u"Calendar returned an invalid scheduling URL."_s;
        else if (m_openUrl)
            m_openUrl(url);
    } catch (...) {
        if (!self)
            co_return;
        const FailureText text = describeFailure(std::current_exception());
        if (!text.isCancelled)
            failure = text.message;
    }
    if (!failure.isEmpty())
        setError(failure);
    // Reached after success and failure alike; without it schedule() would refuse each later
    // request.
    m_schedulingProvider = Provider::NoProvider;
    emit actionStateChanged();
}

void CalendarPageModel::openWebCalendar()
{
    if (m_openUrl)
        m_openUrl(MeetingDisplay::dashboardCalendarUrl(Config::dashboardURL()));
}

void CalendarPageModel::openIntegrations()
{
    if (m_navigator)
        m_navigator->openAccountSettings(AccountSettingsTab::Integrations);
}

void CalendarPageModel::openJoinLink(const QString &eventId)
{
    // Looked up by id at the time of the click, so the link comes from the events loaded now and
    // not from the card. An event without a join link does nothing.
    const std::optional<CalendarEvent> event = m_index.event(eventId);
    if (!event)
        return;
    if (const std::optional<QString> url = CalendarRules::joinUrl(*event); url && m_openUrl)
        m_openUrl(QUrl(*url));
}
