/*
 * Loads a team's meetings into a feed narrowed by search, date window and a status toggle, and
 * keeps a short list of upcoming events and bot meetings beside it. A full refresh requests four
 * lists side by side, works out the rows, on a worker thread when there are many, and then
 * publishes feed and rail together; the timer tick renews the rail alone. After a wait the object
 * may be gone, the team switched or a newer load begun, so the loads check a guarded pointer with
 * a load token or the upcoming generation before they touch members. What the page shows is
 * derived from this state and announced when it differs from the last announcement.
 */
#include "MeetingsViewModel.h"

#include "API/CalendarApi.h"
#include "API/MeetingsApi.h"
#include "API/Models/MeetingRecords.h"
#include "API/RequestGroup.h"
#include "Auth/AuthManager.h"
#include "MivraMeetingDisplay/WebAddresses.h"
#include "Models/WorkedApart.h"
#include "Preferences/Config.h"

#include <QClipboard>
#include <QCoro/QCoroFuture>
#include <QGuiApplication>
#include <QMimeData>
#include <QSet>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

using namespace HomeRules;

namespace {

// Status sets as comma-separated request arguments: the first two fill the feed, the third the
// rail. The hidden set is fetched even while its toggle is off, so turning it on filters rows
// already held instead of starting a load.
const QString kSummaryStatuses = QStringLiteral("ready");
const QString kHiddenStatuses =
    QStringLiteral("recorded,transcribing,transcribed,analyzing,failed");
const QString kUpcomingStatuses = QStringLiteral("scheduled,joining,waiting_room,in_call");
constexpr int kPollMsecs = 5000;
// The upcoming entries kept between polls, the soonest first: the rail shows six.
constexpr qsizetype kKeptUpcoming = 200;

// Runs ahead of upcomingEntries, so a deleted meeting is already gone when events and meetings are
// matched against each other.
QList<Review> withoutDeleted(const QList<Review> &reviews)
{
    QList<Review> kept;
    kept.reserve(reviews.size());
    for (const Review &review : reviews) {
        if (review.status != ReviewStatus::deleted)
            kept.push_back(review);
    }
    return kept;
}

} // namespace

MeetingsViewModel::MeetingsViewModel(QObject *parent)
    : ScreenModel(parent), m_feed(new FeedListModel(this)), m_upcoming(new UpcomingListModel(this))
{
    setRefreshInterval(kPollMsecs);
    // The derived state depends on several sources, so a change in any of these leads to the same
    // slot. It compares before it signals, which makes a redundant call harmless.
    connect(this, &PageModel::statusChanged, this, &MeetingsViewModel::refreshViewState);
    connect(this, &PageModel::busyChanged, this, &MeetingsViewModel::refreshViewState);
    connect(this, &MeetingsViewModel::listsChanged, this, &MeetingsViewModel::refreshViewState);
    connect(this, &MeetingsViewModel::teamChanged, this, &MeetingsViewModel::refreshViewState);
    connect(m_feed, &FeedListModel::meetingCountChanged, this,
            &MeetingsViewModel::refreshViewState);
    // Seeded here so the first viewStateChanged or emptyMessageChanged means a real difference
    // from the state at construction.
    m_announcedViewState = viewStateKey();
    m_announcedEmptyMessage = emptyMessage();
}

void MeetingsViewModel::setSearchQuery(const QString &query)
{
    if (query == m_searchQuery)
        return;
    // The raw text is stored so the search field keeps its spaces, while filtering uses the
    // trimmed form. Going from "plan" to "plan " therefore signals a new query but does not filter
    // the feed again.
    const bool sameTrimmed = query.trimmed() == m_searchQuery.trimmed();
    m_searchQuery = query;
    if (!sameTrimmed)
        applyFilter();
    emit searchQueryChanged();
    refreshViewState();
}

void MeetingsViewModel::setDateFilter(const QString &raw)
{
    const std::optional<MeetingDateFilter> filter = meetingDateFilterFromRawValue(raw);
    // A raw value outside the four known ones is ignored and the current window stays.
    if (!filter || *filter == m_dateFilter)
        return;
    m_dateFilter = *filter;
    applyFilter();
    emit dateFilterChanged();
    refreshViewState();
}

QStringList MeetingsViewModel::dateFilters() const
{
    QStringList raw;
    for (MeetingDateFilter filter : allMeetingDateFilters())
        raw << rawValue(filter);
    return raw;
}

void MeetingsViewModel::setShowHiddenStatuses(bool show)
{
    if (show == m_showHidden)
        return;
    m_showHidden = show;
    applyFilter();
    emit showHiddenStatusesChanged();
    refreshViewState();
}

// Loading applies while no meetings are held, so a reload over an existing list leaves that list
// on screen. Without an active team nothing will load, and an idle page falls through to the empty
// states.
ContentState::Value MeetingsViewModel::currentContentState() const
{
    if (m_reviews.isEmpty() && !activeTeamId().isEmpty() &&
        (status() == Status::Loading || status() == Status::Idle))
        return ContentState::Loading;
    // A failed load says so below the list or below the empty state (`errorText`): it never
    // stands in for either.
    if (m_feed->meetingCount() > 0)
        return ContentState::List;
    return emptyKind() == EmptyKind::None ? ContentState::Empty : ContentState::NoMatch;
}

// Search outranks the date window: with both set, the message names the search text.
MeetingsViewModel::EmptyKind MeetingsViewModel::emptyKind() const
{
    if (!m_searchQuery.trimmed().isEmpty())
        return EmptyKind::Search;
    if (m_dateFilter != MeetingDateFilter::all)
        return EmptyKind::Date;
    return EmptyKind::None;
}

QString MeetingsViewModel::emptyMessage() const
{
    const EmptyKind kind = emptyKind();
    if (kind == EmptyKind::Search) {
        return QStringLiteral("No meetings match \"") + m_searchQuery.trimmed() +
               QStringLiteral("\". Try a different title, owner, or summary keyword.");
    }
    if (kind == EmptyKind::Date) {
        return QStringLiteral("No meetings match the ") + rawValue(m_dateFilter).toLower() +
               QStringLiteral(" filter. Try a wider date range.");
    }
    return QStringLiteral("Your AI note-taking journey starts here. Schedule your first meeting to "
                          "get automatic transcriptions and intelligent summaries.");
}

// Joins the three derived values into one string, so a single comparison notices a change in any
// of them.
QString MeetingsViewModel::viewStateKey() const
{
    return QString::number(int(contentState())) + u'\n' + QString::number(int(emptyKind())) +
           u'\n' + (showsViewMore() ? u'1' : u'0');
}

void MeetingsViewModel::refreshViewState()
{
    // Must come first, because viewStateKey reads the content state that this brings up to date.
    updateContentState();
    const QString state = viewStateKey();
    if (state != m_announcedViewState) {
        // Stored before the signal, so a handler that leads back here finds no difference and does
        // not signal again.
        m_announcedViewState = state;
        emit viewStateChanged();
    }
    // Compared apart from the state key: changing a search without matches from "abc" to "abd"
    // keeps the state but alters the message.
    const QString message = emptyMessage();
    if (message != m_announcedEmptyMessage) {
        m_announcedEmptyMessage = message;
        emit emptyMessageChanged();
    }
}

// Offered for the unfiltered feed alone: the page request carries neither search text nor date
// window, so with a filter on, a further page might add no visible row.
bool MeetingsViewModel::showsViewMore() const
{
    return m_nextPage.has_value() && m_searchQuery.trimmed().isEmpty() &&
           m_dateFilter == MeetingDateFilter::all && m_feed->meetingCount() > 0;
}

// No team and a team without a language both count as "en"; a code that names no language is shown
// as English.
QString MeetingsViewModel::teamLanguageName() const
{
    const std::optional<Team> team = activeTeam();
    const QString code =
        team ? team->language.value_or(QStringLiteral("en")) : QStringLiteral("en");
    return languageName(code).value_or(QStringLiteral("English"));
}

QUrl MeetingsViewModel::dashboardUrl() const
{
    return m_dashboardUrl.isValid() ? m_dashboardUrl : Config::dashboardURL();
}

void MeetingsViewModel::setDashboardUrl(const QUrl &url)
{
    if (url == m_dashboardUrl)
        return;
    m_dashboardUrl = url;
    emit dashboardUrlChanged();
}

// The date windows, day labels and upcoming cutoffs take their time from here, so a valid
// m_fixedNow pins them together.
QDateTime MeetingsViewModel::now() const
{
    return m_fixedNow.isValid() ? m_fixedNow : QDateTime::currentDateTime();
}

void MeetingsViewModel::clearData()
{
    // Raising the generation makes an upcoming refresh still in flight drop its result instead of
    // filling the cleared rail.
    ++m_upcomingGeneration;
    // A superseded refresh returns without touching this flag, so whoever raises the generation
    // has to reset it or take it over. Left set, it would turn away later polls.
    m_refreshingUpcoming = false;
    m_nextPage.reset();
    m_upcomingLoaded = false;
    // A long list goes on a worker thread once the feed no longer holds it.
    QList<Review> reviews = std::exchange(m_reviews, {});
    // Taken before setReviews replaces the feed's rows, so they can be handed off together with
    // the meetings.
    FeedListModel::Prepared rows = m_feed->items();
    setReviews({}, {});
    if (reviews.size() >= WorkedApart::entries)
        WorkedApart::letGo(std::move(reviews), std::move(rows));
    setUpcoming({});
    emit listsChanged();
}

void MeetingsViewModel::applyFilter()
{
    m_feed->setFilter({m_searchQuery.trimmed(), m_dateFilter, m_showHidden}, now());
}

// The prepared rows must come from this same list. One reading of the clock serves both the
// recorded day and the labels, so they cannot fall on different sides of midnight. keepExpanded
// goes last because it looks the open meeting up in the new rows.
void MeetingsViewModel::setReviews(const QList<Review> &reviews,
                                   const FeedListModel::Prepared &prepared)
{
    m_reviews = reviews;
    const QDateTime now = this->now();
    m_feedDay = now.toLocalTime().date();
    m_feed->setPrepared(prepared, now);
    keepExpanded();
}

// The two lists are counted together, so two medium ones can reach the limit where neither would
// alone.
MeetingsViewModel::~MeetingsViewModel()
{
    if (m_reviews.size() + m_upcomingReviews.size() >= WorkedApart::entries)
        WorkedApart::empty(m_reviews, m_upcomingReviews);
}

// The work takes its lists by value and captures just the flag, not this object, so it can run on
// another thread and finish even if the view model is destroyed meanwhile.
QCoro::Task<MeetingsViewModel::Listed>
MeetingsViewModel::prepareFeed(QList<Review> kept, QList<Review> more, bool further)
{
    // A further page lists only meetings not listed before; a first load lists them all.
    const auto work = [further](QList<Review> kept, QList<Review> more) {
        // For a further page, kept ids a and b with a page of b, c, c give a, b, c: a new id is
        // recorded as it is added. The kept meetings went through feedRecord when they first
        // arrived, so just the new ones are reduced.
        QSet<QString> known;
        for (const Review &review : std::as_const(kept))
            known.insert(review.id);
        kept.reserve(kept.size() + more.size());
        for (Review &review : more) {
            if (review.status == ReviewStatus::deleted || (further && known.contains(review.id)))
                continue;
            if (further)
                known.insert(review.id);
            kept.push_back(feedRecord(std::move(review)));
        }
        Listed listed{std::move(kept), {}};
        // Prepared from the merged list, so kept and new meetings are worked out together.
        listed.prepared = FeedListModel::prepare(listed.reviews);
        return listed;
    };
    // About 20 ms of work on a slow machine.
    if (kept.size() + more.size() < WorkedApart::entries)
        co_return work(std::move(kept), std::move(more));
    co_return co_await QtConcurrent::run(work, std::move(kept), std::move(more));
}

// A new local day goes through setReviews, which also records that day. Within the same day just
// the 7-day and 30-day windows are applied again, since meetings may age out of them between
// ticks.
void MeetingsViewModel::followClock()
{
    // The rows stay as they were worked out; the days are labelled again.
    if (now().toLocalTime().date() != m_feedDay) {
        const FeedListModel::Prepared rows = m_feed->items();
        setReviews(m_reviews, rows);
    } else if (m_dateFilter != MeetingDateFilter::all && m_dateFilter != MeetingDateFilter::today)
        applyFilter();
}

// The feed's meetings are not requested here: a newly finished one appears with the next full
// refresh.
void MeetingsViewModel::refreshTick()
{
    // A page left open past midnight follows the clock with the poll.
    followClock();
    refreshUpcoming();
}

QCoro::Task<MeetingsViewModel::Upcoming>
MeetingsViewModel::prepareUpcoming(QList<Review> reviews, QList<CalendarEvent> events,
                                   QDateTime now, QDateTime weekAhead)
{
    const auto work = [](const QList<Review> &reviews, const QList<CalendarEvent> &events,
                         const QDateTime &now, const QDateTime &weekAhead) {
        // Events are narrowed to those the rail may list before the merge, so an event filtered
        // out here cannot displace a bot meeting that shares its link.
        const QList<UpcomingEntry> entries =
            upcomingEntries(visibleEvents(events, now, weekAhead), withoutDeleted(reviews), now);
        // Only the soonest are kept for the rail to follow the clock until the next poll (a
        // few of them pass meanwhile), not the ten thousand a service may list.
        Upcoming upcoming;
        // The merged entries are split by kind again because followUpcomingClock merges them anew.
        // With 250 entries, 200 are stored and 6 shown, which leaves 194 to move up as earlier
        // ones pass.
        for (const UpcomingEntry &entry : entries.mid(0, kKeptUpcoming)) {
            if (entry.isEvent())
                upcoming.events.push_back(entry.event());
            else
                upcoming.reviews.push_back(entry.review());
        }
        upcoming.shown = entries.mid(0, kShownUpcoming);
        return upcoming;
    };
    if (reviews.size() + events.size() < WorkedApart::entries)
        co_return work(reviews, events, now, weekAhead);
    // The loaded lists are let go there too.
    co_return co_await QtConcurrent::run(work, std::move(reviews), std::move(events), now,
                                         weekAhead);
}

void MeetingsViewModel::setUpcoming(Upcoming upcoming)
{
    if (m_upcomingReviews.size() + m_upcomingEvents.size() >= WorkedApart::entries)
        WorkedApart::empty(m_upcomingReviews, m_upcomingEvents);
    m_upcomingReviews = std::move(upcoming.reviews);
    m_upcomingEvents = std::move(upcoming.events);
    // Tells a followUpcomingClock still waiting on its worker that the lists it measured have been
    // replaced.
    ++m_upcomingSet;
    const std::optional<Team> team = activeTeam();
    // The row count is taken on both sides of the update, so listsChanged goes out when the number
    // of rows changes and not for a mere change of content.
    const int before = m_upcoming->rowCount();
    m_upcoming->setEntries(upcoming.shown, team ? team->recordVideo : true,
                           team ? team->language.value_or(QStringLiteral("en"))
                                : QStringLiteral("en"));
    if (before != m_upcoming->rowCount())
        emit listsChanged();
}

QCoro::Task<void> MeetingsViewModel::followUpcomingClock()
{
    // Both counters are needed. A load that began before this call leaves the generation as it is
    // and shows itself by raising the set count when it lands; one that begins later raises the
    // generation at once.
    const quint64 generation = m_upcomingGeneration;
    const quint64 set = m_upcomingSet;
    const QDateTime now = this->now();
    const auto work = [](const QList<Review> &reviews, const QList<CalendarEvent> &events,
                         const QDateTime &now) {
        return upcomingEntries(events, reviews, now).mid(0, kShownUpcoming);
    };
    // Works on copies of the kept lists, so the members can be replaced while a worker reads them.
    // A short list is handled without a wait, and nothing can intervene.
    Upcoming upcoming{m_upcomingReviews, m_upcomingEvents, {}};
    if (upcoming.reviews.size() + upcoming.events.size() < WorkedApart::entries) {
        upcoming.shown = work(upcoming.reviews, upcoming.events, now);
    } else {
        QPointer<MeetingsViewModel> self(this);
        upcoming.shown = co_await QtConcurrent::run(work, upcoming.reviews, upcoming.events, now);
        // A load started or landed meanwhile: it measures its own lists.
        if (!self || generation != m_upcomingGeneration || set != m_upcomingSet)
            co_return;
    }
    setUpcoming(std::move(upcoming));
}

// The open meeting stays open as long as the feed still finds it; otherwise the newest one opens.
// An empty id counts as not found, so after a collapse the next setReviews opens the newest again.
void MeetingsViewModel::keepExpanded()
{
    if (m_reviews.isEmpty()) {
        setExpanded({});
        return;
    }
    if (!m_expandedId.isEmpty() && m_feed->review(m_expandedId))
        return;
    setExpanded(newestReviewId(m_reviews));
}

void MeetingsViewModel::setExpanded(const QString &id)
{
    if (id == m_expandedId)
        return;
    m_expandedId = id;
    // The feed learns the id before the signal goes out, so a handler sees the row already opened.
    m_feed->setExpandedId(id);
    emit expandedReviewIdChanged();
}

// One id is held at a time: opening a second meeting closes the first, and toggling the open one
// leaves none open.
void MeetingsViewModel::toggleExpanded(const QString &reviewId)
{
    setExpanded(m_expandedId == reviewId ? QString() : reviewId);
}

// Returns the reduced record that feedRecord left, not all that the service sent; an unknown id
// gives an invalid QVariant.
QVariant MeetingsViewModel::meeting(const QString &reviewId) const
{
    const std::optional<Review> review = m_feed->review(reviewId);
    return review ? QVariant::fromValue(*review) : QVariant();
}

MeetingRecord MeetingsViewModel::meetingRecord(const QString &reviewId) const
{
    const std::optional<Review> review = m_feed->review(reviewId);
    return review ? MeetingRecords::of(*review) : MeetingRecord();
}

// Takes an entry id such as "review-<id>", not a bare meeting id. A calendar event or an unknown
// entry gives a default record.
MeetingRecord MeetingsViewModel::upcomingMeeting(const QString &entryId) const
{
    const std::optional<UpcomingEntry> entry = m_upcoming->entry(entryId);
    return entry && !entry->isEvent() ? MeetingRecords::of(entry->review()) : MeetingRecord();
}

// The counterpart of upcomingMeeting: events give a target, while bot meetings and unknown entries
// give an invalid QVariant.
QVariant MeetingsViewModel::panelTarget(const QString &entryId)
{
    const std::optional<UpcomingEntry> entry = m_upcoming->entry(entryId);
    if (!entry || !entry->isEvent())
        return {};
    // The callback may be called after this view model is gone, so it holds a guarded pointer and
    // then does nothing.
    QPointer<MeetingsViewModel> self(this);
    const CalendarEvent event = entry->event();
    // A meeting the service reports as deleted is not shown.
    std::optional<QString> reviewUriId;
    if (event.reviewStatus != QStringLiteral("deleted"))
        reviewUriId = event.reviewUriId;
    return QVariant::fromValue(
        MeetingPanelTarget::make(reviewUriId, QVariant::fromValue(event), [self] {
            if (self)
                self->refreshUpcoming();
        }));
}

QUrl MeetingsViewModel::meetingWebUrl(const QString &uriId) const
{
    return MeetingDisplay::meetingWebUrl(dashboardUrl(), uriId);
}

QUrl MeetingsViewModel::dashboardCalendarUrl() const
{
    return MeetingDisplay::dashboardCalendarUrl(dashboardUrl());
}

void MeetingsViewModel::copyMeetingLink(const QString &uriId) const
{
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        // FullyEncoded percent-encodes spaces and non-ASCII characters, so the copied link
        // survives pasting as one piece of text.
        clipboard->setText(meetingWebUrl(uriId).toString(QUrl::FullyEncoded));
    }
}

QCoro::Task<QList<CalendarEvent>> MeetingsViewModel::calendarEventsOrNone(Cancellation cancellation)
{
    // A calendar that cannot be read counts as an empty one; nothing is reported.
    QPointer<APIClient> client = api();
    // Catching here lets callers await the calendar without a try of their own, and a calendar
    // failure cannot fail the meetings load.
    try {
        co_return co_await client->calendar().calendarEvents(true, 30, {}, {},
                                                             std::move(cancellation));
    } catch (...) {
        co_return QList<CalendarEvent>();
    }
}

QCoro::Task<void> MeetingsViewModel::refresh()
{
    const QString team = activeTeamId();
    if (team.isEmpty() || !api())
        co_return;
    // A switch of team starts a new load even while the former team's is running, and that one is
    // dropped by its later checks. For the same team, a running load is left to finish.
    if (team != teamId())
        setTeamId(team);
    else if (busy())
        co_return;
    QPointer<MeetingsViewModel> self(this);
    const Token token = beginLoad();
    // The last failure goes as the new load starts; a failure of this one shows again.
    clearErrorText();
    // An upcoming refresh in flight is superseded by this one.
    ++m_upcomingGeneration;
    m_refreshingUpcoming = false;

    const QDateTime now = this->now();
    // Near the end of the date range addDays gives an invalid time; the window then ends at now.
    const QDateTime weekAhead = now.addDays(7).isValid() ? now.addDays(7) : now;
    // The look-back is 14,400,000 ms, or 4 hours. At noon the request covers starts from 8:00
    // today until noon seven days on, so a meeting that is running long is still fetched.
    const qint64 after = now.toMSecsSinceEpoch() - 14'400'000;
    const qint64 before = weekAhead.toMSecsSinceEpoch();

    // The first list to fail withdraws the others and the calendar: its error shows at once.
    APIClient *client = api();
    const RequestGroup group;
    const Cancellation cancellation = group.cancellation();
    MeetingsApi &meetings = client->meetings();
    // The four requests are started before the first wait, so they overlap. The calendar gets the
    // group's cancellation but does not run in the group, so it can be withdrawn with the others
    // without counting as a failure.
    auto events = calendarEventsOrNone(cancellation);
    auto hidden =
        group.run(meetings.listReviews(team, {}, kHiddenStatuses, {}, {}, {}, cancellation));
    auto upcoming = group.run(
        meetings.listReviews(team, {}, kUpcomingStatuses, {}, after, before, cancellation));
    auto finished =
        group.run(meetings.listReviews(team, {}, kSummaryStatuses, {}, {}, {}, cancellation));
    std::optional<ReviewsPage> finishedPage = co_await std::move(finished);
    std::optional<ReviewsPage> hiddenPage = co_await std::move(hidden);
    std::optional<ReviewsPage> upcomingPage = co_await std::move(upcoming);
    QList<CalendarEvent> eventList = co_await std::move(events);
    // The pointer is tested first because the other two checks read members. The same test follows
    // each later wait.
    if (!self || !applies(token) || team != teamId())
        co_return;
    // Has to precede any use of the pages, which are optional and may be empty after a failure.
    // The held lists stay as they were, and the next poll is still scheduled.
    if (const std::exception_ptr failure = group.failure()) {
        failLoad(token, failure);
        scheduleRefresh();
        co_return;
    }
    // The pages' meetings go to be worked out (and let go) apart; they are not held here.
    QList<Review> listed = std::exchange(finishedPage->reviews, {});
    // Hidden meetings join the same list and are told apart later by the filter's flag. The
    // exchange takes just the meetings out, so finishedPage still has its nextPage for below.
    listed.append(std::exchange(hiddenPage->reviews, {}));
    Listed feed = co_await prepareFeed({}, std::move(listed), false);
    if (!self || !applies(token) || team != teamId())
        co_return;
    Upcoming rail = co_await prepareUpcoming(std::move(upcomingPage->reviews), std::move(eventList),
                                             now, weekAhead);
    if (!self || !applies(token) || team != teamId())
        co_return;
    // Nothing is published until feed and rail are both worked out, so a superseded load leaves no
    // half-updated page. Paging continues from the finished meetings alone.
    m_nextPage = finishedPage->nextPage;
    setReviews(feed.reviews, feed.prepared);
    setUpcoming(std::move(rail));
    m_upcomingLoaded = true;
    emit listsChanged();
    finishLoad(token, m_reviews.isEmpty());
    scheduleRefresh();
}

QCoro::Task<void> MeetingsViewModel::refreshUpcoming()
{
    const QString team = activeTeamId();
    if (team.isEmpty() || !api() || m_refreshingUpcoming || busy() || team != teamId()) {
        // No poll now, but the 4-hour look-back moves on with the clock.
        followUpcomingClock();
        // A skipped poll still arms the next one; otherwise polling would end the first time a
        // load happened to be running.
        scheduleRefresh();
        co_return;
    }
    QPointer<MeetingsViewModel> self(this);
    // Supersedes a clock update still waiting as well, since that compares the same counter.
    const quint64 generation = ++m_upcomingGeneration;
    m_refreshingUpcoming = true;
    const QDateTime now = this->now();
    const QDateTime weekAhead = now.addDays(7).isValid() ? now.addDays(7) : now;

    auto events = calendarEventsOrNone();
    auto upcoming = api()->meetings().listReviews(team, {}, kUpcomingStatuses, {},
                                                  now.toMSecsSinceEpoch() - 14'400'000,
                                                  weekAhead.toMSecsSinceEpoch());
    // Stays empty when the request fails, which keeps the rail; a page that arrives without
    // meetings is a real answer and can clear it.
    std::optional<ReviewsPage> page;
    try {
        page = co_await upcoming;
    } catch (...) {
        // Silent: the rail keeps what it shows (a refused session is reported by the client).
    }
    QList<CalendarEvent> eventList = co_await events;
    // The refreshing flag now belongs to whoever raised the generation, so it is left alone here.
    if (!self || generation != m_upcomingGeneration)
        co_return;
    if (page && team == teamId()) {
        Upcoming rail = co_await prepareUpcoming(std::move(page->reviews), std::move(eventList),
                                                 now, weekAhead);
        if (!self || generation != m_upcomingGeneration)
            co_return;
        m_refreshingUpcoming = false;
        setUpcoming(std::move(rail));
        // A first answer with no entries leaves the row count at zero and setUpcoming silent, so
        // the change to loaded is signalled here.
        if (!m_upcomingLoaded) {
            m_upcomingLoaded = true;
            emit listsChanged();
        }
    } else {
        m_refreshingUpcoming = false;
        // The rail keeps what it shows, measured against the clock again.
        followUpcomingClock();
    }
    scheduleRefresh();
}

QCoro::Task<void> MeetingsViewModel::loadMore()
{
    const QString team = activeTeamId();
    if (team.isEmpty() || !api() || !m_nextPage || busy() || team != teamId())
        co_return;
    QPointer<MeetingsViewModel> self(this);
    const Token token = beginLoad();
    try {
        ReviewsPage page =
            co_await api()->meetings().listReviews(team, m_nextPage, kSummaryStatuses);
        if (!self || !applies(token) || team != teamId())
            co_return;
        // The held meetings go in first and the page is added to them. The result replaces the
        // feed as a whole, so day groups and open meeting are settled again by setReviews.
        Listed feed = co_await prepareFeed(m_reviews, std::exchange(page.reviews, {}), true);
        if (!self || !applies(token) || team != teamId())
            co_return;
        // Replaced after success alone, so a failed attempt leaves the same page to be asked for
        // again.
        m_nextPage = page.nextPage;
        setReviews(feed.reviews, feed.prepared);
        emit listsChanged();
        finishLoad(token, m_reviews.isEmpty());
    } catch (...) {
        // The exception may arrive after the view model is gone, and failLoad needs a living
        // object.
        if (self)
            failLoad(token, std::current_exception());
    }
}
