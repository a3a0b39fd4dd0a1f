/*
 * Turns a team's meetings, action items and calendar events into the row lists of the Today page,
 * and carries out the actions on those rows and the marks made during a recording. refresh()
 * fetches the answers, reduces and merges them into m_records, and has listsOf() work out m_lists
 * from them; show() then lays the state of m_actions over those lists and hands them to the row
 * models. Large inputs are worked out and freed on other threads, so after each wait a load checks
 * its token and team, and a working out checks m_listsSerial, before touching the page. The event
 * actions share the same refresh, and the mark editor runs on its own small state machine driven
 * by the recorder's signals.
 */
#include "TodayPageModel.h"

#include "API/ActionItemsApi.h"
#include "API/CalendarApi.h"
#include "API/MeetingsApi.h"
#include "API/Models/MeetingRecords.h"
#include "Contracts/MeetingPanelTarget.h"
#include "Models/WorkedApart.h"
#include "UI/Kit/Logic/TextHelpers.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

using namespace TodayRules;

namespace {

// Each of these sets is the status argument of its own listReviews call in refresh(); no status
// stands in two of them.
const QString kSummaryStatuses = QStringLiteral("ready");
const QString kProcessingStatuses = QStringLiteral("recorded,transcribing,transcribed,analyzing");
const QString kLiveBotStatuses = QStringLiteral("joining,waiting_room,in_call");

// There is no default case, so a compiler that checks enum switches can point out a Tone added
// later. Info leaves the switch and shares the last return with any value outside the enum.
NeedTone::Value toneOf(Tone tone)
{
    switch (tone) {
    case Tone::Warn:
        return NeedTone::Warn;
    case Tone::Ok:
        return NeedTone::Ok;
    case Tone::Info:
        break;
    }
    return NeedTone::Info;
}

WeekDot::Value dotOf(Dot dot)
{
    switch (dot) {
    case Dot::Recorded:
        return WeekDot::Recorded;
    case Dot::On:
        return WeekDot::On;
    case Dot::Off:
        break;
    }
    return WeekDot::Off;
}

// BotJoins is the fallback here: a status that is neither SummaryReady nor NotRecording shows as
// Bot.
AgendaState::Value stateOf(AgendaStatus status)
{
    switch (status) {
    case AgendaStatus::SummaryReady:
        return AgendaState::Ready;
    case AgendaStatus::NotRecording:
        return AgendaState::Off;
    case AgendaStatus::BotJoins:
        break;
    }
    return AgendaState::Bot;
}

// A load that failed gives none; the failure is kept for the load's outcome.
template <typename T>
QCoro::Task<std::optional<T>> attempt(QCoro::Task<T> task, std::exception_ptr &failure)
{
    // `failure` refers to a local of refresh(), shared by its five requests. That holds only
    // because refresh() awaits every one of them before it returns; a task left running would
    // write into a freed frame.
    try {
        co_return co_await std::move(task);
    } catch (...) {
        // The first failure wins. If two requests fail, the later one still gives none, but its
        // exception is not kept.
        if (!failure)
            failure = std::current_exception();
    }
    co_return std::nullopt;
}

// The refresh the event actions await after a request (the page may be gone by then). A newer
// load that starts meanwhile (the timer's) takes this one over: the wait lasts until the newest
// load is in, so the request's row shows its outcome when it stops showing it in flight.
QCoro::Task<void> refreshOf(QPointer<TodayPageModel> model)
{
    if (model)
        co_await model->refresh();
    // One busyChanged does not prove that the page is idle, so busy() is read again after each.
    // The pointer is tested first because the page can go during the wait.
    while (model && model->busy())
        co_await qCoro(model.data(), &PageModel::busyChanged);
}

} // namespace

TodayPageModel::TodayPageModel(QObject *parent)
    : ScreenModel(parent), m_agenda(new RowList<AgendaEventRow>(this)),
      m_needs(new RowList<NeedRowData>(this)), m_weekDays(new RowList<WeekDayRow>(this)),
      m_liveBots(new RowList<LiveBotRow>(this)), m_processing(new RowList<ProcessingRowData>(this)),
      m_recent(new RowList<RecentMeetingRow>(this))
{
    setRefreshInterval(30000);
    // Readers that follow listsChanged are also told when the load's status changes without new
    // rows.
    connect(this, &PageModel::statusChanged, this, &TodayPageModel::listsChanged);
    m_actions = new CalendarEventActions(this);
    // The api and auth come from ScreenModel and can change after construction, so they are passed
    // on at each change rather than once here.
    connect(this, &ScreenModel::dependenciesChanged, this, [this] {
        m_actions->setApi(api());
        m_actions->setAuth(auth());
    });
    // The callback holds a guarded pointer instead of `this`, and refreshOf() takes its own copy,
    // so a request that ends after the page is gone finds null and does nothing.
    m_actions->setRefresh([self = QPointer<TodayPageModel>(this)] { return refreshOf(self); });
    // The rows show which event's request runs and which failed.
    connect(m_actions, &CalendarEventActions::stateChanged, this, &TodayPageModel::show);
}

TodayPageModel::~TodayPageModel()
{
    letGo(std::move(m_records), std::move(m_summaryReviews), std::move(m_processingReviews));
}

// The parameters are taken by value, so the caller has given its data up either way. Below
// WorkedApart::entries, counted over all five together, they are freed as the call returns; from
// that number on they are passed to WorkedApart::letGo.
void TodayPageModel::letGo(Records records, QList<Review> finished, QList<Review> processing,
                           QList<Review> live, QList<ActionItem> items)
{
    // Ten thousand meetings take the window a good part of a second to free.
    if (records.size() + finished.size() + processing.size() + live.size() + items.size() >=
        WorkedApart::entries)
        WorkedApart::letGo(std::move(records), std::move(finished), std::move(processing),
                           std::move(live), std::move(items));
}

void TodayPageModel::setNavigator(Navigator *navigator)
{
    if (navigator == m_navigator)
        return;
    m_navigator = navigator;
    m_actions->setNavigator(navigator);
    // A change of navigator is announced through recorderChanged too.
    emit recorderChanged();
}

void TodayPageModel::setRecorder(Recorder *recorder)
{
    if (recorder == m_recorder)
        return;
    m_actions->setRecorder(recorder);
    // Drops every connection from the old recorder to this page; otherwise its phase and note
    // signals would go on changing the card of the new one.
    if (m_recorder)
        disconnect(m_recorder, nullptr, this, nullptr);
    m_recorder = recorder;
    if (m_recorder) {
        connect(m_recorder, &Recorder::titleChanged, this, &TodayPageModel::recordingChanged);
        connect(m_recorder, &Recorder::attachedMeetingChanged, this,
                &TodayPageModel::recordingChanged);
        connect(m_recorder, &Recorder::noteSent, this, &TodayPageModel::noteSent);
        connect(m_recorder, &Recorder::phaseChanged, this, [this] {
            // The card goes with the recording; a mark still open goes with it, unsaved, and
            // the last mark's line too, so the next recording's card starts without it.
            if (!m_recorder || m_recorder->isBusy())
                return;
            // dismissMark() resets only Refused, so a Saving or Saved state has to be cleared
            // here. It runs last because its markChanged then announces all of these fields at
            // once.
            m_markState = MarkState::None;
            m_lastMark.clear();
            // With the id gone and the state None, a noteSent that still arrives for the ended
            // recording is ignored.
            m_markNoteId.clear();
            dismissMark();
        });
    }
    emit recorderChanged();
    emit recordingChanged();
}

// A valid `now` freezes the page's time; an invalid one returns it to the system clock while the
// zone and locale still apply. The lists are worked out again at once, on the calling thread.
void TodayPageModel::setClock(const QDateTime &now, const QTimeZone &zone, const QLocale &locale)
{
    m_fixedNow = now;
    m_zone = zone;
    m_locale = locale;
    derive();
}

TodayClock TodayPageModel::clock() const
{
    // Without a fixed time each call reads the clock anew, so code that needs one consistent
    // moment must keep the returned value, as listsOf() does by taking it as an argument.
    return {m_fixedNow.isValid() ? m_fixedNow : QDateTime::currentDateTime(), m_zone, m_locale};
}

QString TodayPageModel::dateLine() const
{
    return QStringLiteral("Your meeting recap for ") + longDate(clock()) + QStringLiteral(".");
}

void TodayPageModel::clearData()
{
    // std::exchange leaves the members as empty values, not merely moved from, which matters
    // because the lines below read m_records again.
    letGo(std::exchange(m_records, {}), std::exchange(m_summaryReviews, {}),
          std::exchange(m_processingReviews, {}));
    // The next load counts as a first one again, so a failure in it leads to the error screen
    // instead of a partly updated dashboard.
    m_loaded = false;
    m_actions->setEvents(m_records.events);
    derive();
}

QCoro::Task<void> TodayPageModel::refresh()
{
    const QString team = activeTeamId();
    if (team.isEmpty() || !api())
        co_return;
    if (team != teamId())
        setTeamId(team);
    // The page can be destroyed during any co_await below, so members may be used afterwards only
    // once this pointer has been tested.
    QPointer<TodayPageModel> self(this);
    const Token token = beginLoad();
    APIClient *client = api();
    const TodayClock now = clock();
    const Window window = calendarWindow(now);

    // Arguments converted before the calls (see the compiler note on coroutines).
    const std::optional<QString> summaryStatus = kSummaryStatuses;
    const std::optional<QString> processingStatus = kProcessingStatuses;
    const std::optional<QString> liveStatus = kLiveBotStatuses;
    const std::optional<double> firstPage;
    const std::optional<bool> anyTime;
    const std::optional<qint64> limit = 200;
    const std::optional<CalendarApi::TimeWindow> span =
        CalendarApi::TimeWindow{window.start, window.end};
    const std::optional<QString> anyStatus;
    std::exception_ptr failure;
    // A QCoro::Task starts running when it is created, so the five requests run side by side and
    // the awaits further down only collect their results in turn. The client is not used again
    // after the first wait.
    auto summary = attempt(client->meetings().listReviews(team, firstPage, summaryStatus), failure);
    auto processing =
        attempt(client->meetings().listReviews(team, firstPage, processingStatus), failure);
    auto live = attempt(client->meetings().listReviews(team, firstPage, liveStatus), failure);
    auto items = attempt(client->actionItems().getActionItems(team, anyStatus), failure);
    auto events =
        attempt(client->calendar().calendarEvents(anyTime, limit, QStringList(), span), failure);
    // Every request is awaited, so none outlives this load unobserved.
    std::optional<ReviewsPage> summaryPage = co_await std::move(summary);
    std::optional<ReviewsPage> processingPage = co_await std::move(processing);
    std::optional<ReviewsPage> livePage = co_await std::move(live);
    std::optional<QList<ActionItem>> itemList = co_await std::move(items);
    std::optional<QList<CalendarEvent>> eventList = co_await std::move(events);
    // What arrived is let go of apart from the window when it is not kept.
    const auto dropAnswers = [&] {
        letGo({}, summaryPage ? std::move(summaryPage->reviews) : QList<Review>(),
              processingPage ? std::move(processingPage->reviews) : QList<Review>(),
              livePage ? std::move(livePage->reviews) : QList<Review>(),
              itemList ? std::move(*itemList) : QList<ActionItem>());
    };
    // `self` must be tested first, since applies() and teamId() read the page. Answers for a team
    // that is no longer the current one are dropped even when the token still applies. If the page
    // is gone, they are simply freed with this coroutine.
    if (!self || !applies(token) || team != teamId()) {
        if (self)
            dropAnswers();
        co_return;
    }
    if (failure && !m_loaded) {
        // A first load that failed in part turns into the error screen, not half a dashboard.
        dropAnswers();
        self->failLoad(token, failure);
        self->scheduleRefresh();
        co_return;
    }
    // A refresh takes what arrived; what failed keeps what it kept of the last answer. Of each
    // answer only what the sections read is kept (`keptMeetings` ...). An id listed twice (or by
    // two lists) counts once, as first listed, so every section's cap and count is of distinct
    // meetings, events and items.
    Answers answers{summaryPage ? std::move(summaryPage->reviews) : m_summaryReviews,
                    processingPage ? std::move(processingPage->reviews) : m_processingReviews,
                    livePage ? std::move(livePage->reviews) : m_records.liveBots,
                    itemList ? std::move(*itemList) : m_records.items,
                    eventList ? std::move(*eventList) : m_records.events};
    // Time and email are captured as copies and everything else comes in through the argument, so
    // the same work can run here or on a pool thread without reading the page's members.
    const auto work = [at = clock(), email = userEmail()](Answers answers) {
        Worked worked;
        worked.summary = keptMeetings(std::move(answers.summary));
        // The finished meetings are reduced first because the processing ones are reduced against
        // them.
        worked.processing = keptMeetings(std::move(answers.processing), worked.summary);
        worked.records =
            merged(worked.summary, worked.processing, keptLiveBots(std::move(answers.live)),
                   keptItems(answers.items), std::move(answers.events));
        worked.lists = listsOf(worked.records, at, email);
        return worked;
    };
    Worked worked;
    // A small load is worked out in place without another wait, so the checks made above still
    // hold. Only the other branch has to repeat them.
    if (answers.size() < WorkedApart::entries) {
        worked = work(std::move(answers));
    } else {
        worked = co_await QtConcurrent::run(work, std::move(answers));
        if (!self || !applies(token) || team != teamId()) {
            if (self)
                letGo(std::move(worked.records), std::move(worked.summary),
                      std::move(worked.processing));
            co_return;
        }
    }
    // The new records go in and the old ones go out in one step, and letGo() decides where the old
    // ones are freed.
    letGo(std::exchange(m_records, std::move(worked.records)),
          std::exchange(m_summaryReviews, std::move(worked.summary)),
          std::exchange(m_processingReviews, std::move(worked.processing)));
    m_lists = std::move(worked.lists);
    // Outdates a deriveApart() still running on the previous records; its result is dropped when
    // it returns.
    ++m_listsSerial;
    m_loaded = true;
    // A pending scope question closes when its event is gone.
    m_actions->setEvents(m_records.events);
    // Comes after setEvents(), since show() reads the confirmation state, which the new events may
    // have changed.
    show();
    finishLoad(token, false);
    if (failure) {
        // The dashboard is in place; the failed part is told as a failed refresh.
        const Token told = beginLoad();
        failLoad(told, failure);
    }
    scheduleRefresh();
}

// Works out the lists again from the records already held, without a request. The task of
// deriveApart() is not awaited: it runs on by itself and shows its result when done.
void TodayPageModel::rederive()
{
    if (m_records.size() < WorkedApart::entries)
        derive();
    else
        deriveApart();
}

QString TodayPageModel::userEmail() const
{
    return auth() && auth()->user() ? auth()->user()->email : QString();
}

void TodayPageModel::derive()
{
    // Runs on the calling thread. Raising the serial afterwards makes an earlier deriveApart()
    // throw its older lists away.
    m_lists = listsOf(m_records, clock(), userEmail());
    ++m_listsSerial;
    show();
}

QCoro::Task<void> TodayPageModel::deriveApart()
{
    QPointer<TodayPageModel> self(this);
    // The serial is taken before the wait and compared after it. If this run takes 6 and a load
    // raises it to 7 meanwhile, 6 no longer matches and the result is dropped. Until a result is
    // accepted the old rows stay in place.
    const quint64 serial = ++m_listsSerial;
    Lists lists =
        co_await QtConcurrent::run(&TodayPageModel::listsOf, m_records, clock(), userEmail());
    // A load or a newer working out since has the newer lists.
    if (!self || serial != m_listsSerial)
        co_return;
    m_lists = std::move(lists);
    show();
}

TodayPageModel::Records TodayPageModel::merged(const QList<Review> &finished,
                                               const QList<Review> &processing,
                                               QList<Review> liveBots, QList<ActionItem> items,
                                               QList<CalendarEvent> events)
{
    const auto idOf = [](const auto &record) { return record.id; };
    Records records;
    records.reviews.reserve(finished.size() + processing.size());
    // Finished meetings go in ahead of the processing ones, so one that became ready between the
    // two requests, and is in both lists, counts as finished. Live bots stay in a list of their
    // own and are not checked against these.
    records.reviews.append(finished);
    records.reviews.append(processing);
    dropRepeatedKeys(records.reviews, idOf);
    dropRepeatedKeys(liveBots, idOf);
    dropRepeatedKeys(items, idOf);
    dropRepeatedKeys(events, idOf);
    records.liveBots = std::move(liveBots);
    records.items = std::move(items);
    records.events = std::move(events);
    return records;
}

// Reads only its arguments, because it also runs on a pool thread. All texts are made here from
// the one moment `now`; what depends on a running request is left to show(), which can then be
// repeated cheaply.
TodayPageModel::Lists TodayPageModel::listsOf(const Records &records, const TodayClock &now,
                                              const QString &userEmail)
{
    Lists lists;
    const TodayRules::Agenda agenda = TodayRules::agenda(records.events, now);
    lists.agendaMore = agenda.moreToday;
    for (const AgendaEntry &entry : agenda.entries) {
        const CalendarEvent &event = entry.event;
        const std::optional<QDateTime> start = startOf(event);
        AgendaEventRow row;
        row.eventId = event.id;
        row.title = Kit::rowText(event.displayTitle());
        // The two texts trade roles: an entry that shows its day has the day on top and the time
        // below, while another has the time on top and the countdown below, or nothing there when
        // it has no start.
        row.timeText = entry.showsDay ? dayLabel(start, now) : timeText(start, now);
        row.subText = entry.showsDay ? timeText(start, now)
                                     : (start ? countdown(*start, now.now) : QString());
        row.isNext = entry.isNext;
        row.isPast = isPast(event, now.now);
        row.platform = Kit::rowText(event.platformLabel());
        row.recurring = event.isRecurring;
        row.statusKind = stateOf(agendaStatus(event));
        row.statusText = Kit::rowText(agendaStatusText(event, now));
        row.notetaker = notetakerPossible(event, now.now);
        row.hasMeeting = event.reviewUriId.has_value();
        lists.agenda.push_back(std::move(row));
    }

    for (const Need &need :
         TodayRules::needs(records.events, records.reviews, records.items, userEmail, now)) {
        NeedRowData row;
        row.needId = need.id;
        row.tone = toneOf(need.tone);
        row.icon = need.icon;
        row.lead = Kit::rowText(need.lead);
        row.rest = Kit::rowText(need.rest);
        // Both parts are escaped before they join the markup, so a less-than sign or an ampersand
        // in them is shown as text and the span stays the only tag.
        row.html = QStringLiteral("<span style=\"font-weight:600\">") + row.lead.toHtmlEscaped() +
                   QStringLiteral("</span>") + row.rest.toHtmlEscaped();
        row.actionTitle = Kit::rowText(need.actionTitle);
        row.action = need.action;
        // What this id names depends on the action: a calendar event for Record, a meeting for
        // Open. For ActionItems actOnNeed() does not read it.
        row.targetId = need.targetId;
        lists.needs.push_back(std::move(row));
    }

    for (const WeekDay &day : TodayRules::weekDays(records.events, now)) {
        WeekDayRow row;
        row.date = day.date.toString(Qt::ISODate);
        // The short day name follows the clock's locale and is then put in capitals: "Tue" in
        // English becomes "TUE".
        row.weekday = now.locale.toString(day.date, QStringLiteral("ddd")).toUpper();
        row.dayNumber = day.date.day();
        row.isToday = day.isToday;
        row.isPast = day.isPast;
        for (Dot dot : day.dots)
            row.dots << dotOf(dot);
        lists.weekDays.push_back(std::move(row));
    }

    for (const Review &review : TodayRules::liveBots(records.liveBots)) {
        LiveBotRow row;
        row.reviewId = review.id;
        row.title = Kit::rowText(review.displayTitle());
        row.isPrivate = review.isPrivate();
        // A bot without a call time gets an empty text, so no dangling "since" is shown.
        row.sinceText =
            review.callAt ? QStringLiteral("\u00B7 since ") + timeLabel(review.callAt->date(), now)
                          : QString();
        row.inCall = review.status == ReviewStatus::inCall;
        row.statusWire = ReviewStatuses::rawValue(review.status);
        lists.liveBots.push_back(std::move(row));
    }

    // `shown` gives the rows, up to mostProcessing, while `total` goes to the header line, which
    // therefore does not depend on the cap. The recent list below works the same way.
    const TodayRules::FirstOf processingList =
        TodayRules::processing(records.reviews, mostProcessing);
    for (const Review &review : processingList.shown) {
        // The values are matched to the row's fields by position, so their order must follow the
        // declaration of ProcessingRowData.
        lists.processing.push_back({review.id, Kit::rowText(review.displayTitle()),
                                    review.isPrivate(), ReviewStatuses::label(review.status)});
    }

    const TodayRules::FirstOf recentList = TodayRules::recent(records.reviews, mostRecent);
    for (const Review &review : recentList.shown) {
        const Kit::AvatarStack stack = speakerStack(review);
        RecentMeetingRow row;
        row.reviewId = review.id;
        row.title = Kit::rowText(review.displayTitle());
        row.dateText = TodayRules::dateLine(review.date(), now);
        row.accessLevel = review.accessLevel.value_or(QString());
        row.recordedBy = Kit::rowText(
            recordedByLabel(review.captures, review.recordedVia, review.owner).value_or(QString()));
        row.preview = Kit::rowText(review.previewLine().value_or(QString()));
        row.speakers = stack.shown;
        row.hiddenCount = stack.hiddenCount;
        row.hiddenNames = Kit::rowText(stack.hiddenNames.join(QStringLiteral(", ")));
        row.names = Kit::rowText(stack.names.join(QStringLiteral(", ")));
        lists.recent.push_back(std::move(row));
    }

    lists.headerRecap = TodayRules::headerRecap(
        nextMeeting(records.events, now), int(processingList.total), int(recentList.total), now);
    const WeekSummary summary = weekSummary(records.events, now);
    lists.weekLeft = TodayRules::weekLeftText(summary.left);
    lists.weekRecorded = TodayRules::weekRecordedText(summary.recorded);
    return lists;
}

void TodayPageModel::show()
{
    // Works on a copy, so m_lists stays free of confirmation state and show() can run again at
    // each stateChanged without undoing what the last call set.
    QList<AgendaEventRow> agenda = m_lists.agenda;
    for (AgendaEventRow &row : agenda) {
        // One row at most matches the event being confirmed, but recordHeld is set on every row
        // while any confirmation runs.
        row.confirming = m_actions->confirmingEventId() == row.eventId;
        row.recordHeld = m_actions->isConfirming();
    }
    m_agenda->setRows(std::move(agenda));
    QList<NeedRowData> needs = m_lists.needs;
    for (NeedRowData &row : needs) {
        if (row.action != TodayRules::NeedAction::Record)
            continue;
        // Every Record need is busy while one is being confirmed, but only the one aimed at that
        // event changes its title. With needs for events A and B and A confirming, both are busy
        // and only A's reads "Scheduling...".
        row.busy = m_actions->isConfirming();
        if (m_actions->confirmingEventId() == row.targetId)
            row.actionTitle = QStringLiteral("Scheduling...");
    }
    m_needs->setRows(std::move(needs));
    m_weekDays->setRows(m_lists.weekDays);
    m_liveBots->setRows(m_lists.liveBots);
    m_processing->setRows(m_lists.processing);
    m_recent->setRows(m_lists.recent);
    emit listsChanged();
}

void TodayPageModel::actOnNeed(const QString &needId)
{
    // The id is looked up among the rows now on show, so one that a refresh has removed does
    // nothing.
    for (const NeedRowData &need : m_needs->rows()) {
        if (need.needId != needId)
            continue;
        switch (need.action) {
        case NeedAction::Record:
            m_actions->requestConfirmation(need.targetId);
            break;
        case NeedAction::Open:
            if (m_navigator)
                m_navigator->open(meeting(need.targetId));
            break;
        case NeedAction::ActionItems:
            if (m_navigator)
                m_navigator->select(Section::ActionItems);
            break;
        }
        // Leaves the loop as soon as the action is started: a confirmation can bring show() about
        // through stateChanged, which sets new rows while this loop is over the old ones.
        return;
    }
}

MeetingRecord TodayPageModel::meeting(const QString &reviewId) const
{
    // Between loads only the meetings of the rows are kept whole; another one (a need's target)
    // is handed over by its id and title, for the page to read.
    const auto inRows = [&reviewId](const auto &rows) {
        return std::any_of(rows.begin(), rows.end(),
                           [&reviewId](const auto &row) { return row.reviewId == reviewId; });
    };
    const bool whole = inRows(m_lists.recent) || inRows(m_lists.processing);
    // Live bots are searched first and handed over whole, whatever `whole` says, as that flag
    // looks only at the recent and processing rows.
    for (const Review &review : m_records.liveBots) {
        if (review.id == reviewId)
            return MeetingRecords::of(review);
    }
    for (const Review &review : m_records.reviews) {
        if (review.id == reviewId)
            return whole ? MeetingRecords::of(review)
                         : MeetingRecord(review.id, review.uriId, review.displayTitle());
    }
    // An id found in neither list gives an empty record.
    return {};
}

QVariant TodayPageModel::panelTarget(const QString &eventId)
{
    const std::optional<CalendarEvent> target = m_actions->event(eventId);
    // An event the actions no longer hold gives an invalid QVariant, so the caller must be ready
    // for no target.
    if (!target)
        return {};
    QPointer<TodayPageModel> self(this);
    // A meeting the service reports as deleted is not shown.
    std::optional<QString> reviewUriId;
    if (target->reviewStatus != QStringLiteral("deleted"))
        reviewUriId = target->reviewUriId;
    // The panel may outlive the page, so its callback tests a guarded pointer. It starts a refresh
    // without waiting for it.
    return QVariant::fromValue(
        MeetingPanelTarget::make(reviewUriId, QVariant::fromValue(*target), [self] {
            if (self)
                self->refresh();
        }));
}

// ---- The recording card

QString TodayPageModel::recordingTitle() const
{
    return m_recorder
               ? TodayRules::recordingTitle(m_recorder->attachedMeetingTitle(), m_recorder->title())
               : TodayRules::recordingTitle({}, {});
}

void TodayPageModel::setNoteText(const QString &text)
{
    // Signals only a real change, so a text field bound both ways does not keep setting itself
    // off.
    if (text == m_noteText)
        return;
    m_noteText = text;
    emit markChanged();
}

QString TodayPageModel::markMessage() const
{
    switch (m_markState) {
    case MarkState::Saving:
        // The remark is filled in by a single arg() call, so a "%1" typed into it is left as it
        // is.
        return QStringLiteral("Saving \u201C%1\u201D\u2026").arg(m_lastMark);
    case MarkState::Saved:
        return QStringLiteral("Saved \u201C%1\u201D").arg(m_lastMark);
    case MarkState::Refused:
        return QStringLiteral("The mark could not be saved: no recording holds it yet.");
    case MarkState::None:
        break;
    }
    return {};
}

void TodayPageModel::markMoment()
{
    // While a mark is open a second press is ignored, so the mark keeps the time of the first
    // press however long the remark takes to type.
    if (!m_pendingMark.isEmpty() || !m_recorder)
        return;
    m_pendingMark = Kit::formatDuration(m_recorder->elapsedSeconds());
    if (m_markState == MarkState::Refused)
        m_markState = MarkState::None;
    emit markChanged();
}

void TodayPageModel::saveMark()
{
    if (m_pendingMark.isEmpty() || !m_recorder)
        return;
    const QString text = markText(m_pendingMark, m_noteText);
    // The recorder answers with the note's id, which noteSent() later matches; an empty one means
    // that the note was not taken.
    const QString id = m_recorder->addNote(text);
    if (id.isEmpty()) {
        // Nothing holds it: the editor stays open with the remark, so nothing typed is lost.
        m_markState = MarkState::Refused;
        emit markChanged();
        return;
    }
    m_markNoteId = id;
    // Keeps the full text before dismissMark() empties the editor, since markMessage() quotes it.
    // Saving is also set before that call: it survives because only Refused is reset there, and
    // the single markChanged announces both changes.
    m_lastMark = text;
    m_markState = MarkState::Saving;
    dismissMark();
}

// Closes the editor for a cancelled mark, a saved one and an ended recording alike. A Saving or
// Saved message stays, as it belongs to the mark before.
void TodayPageModel::dismissMark()
{
    m_noteText.clear();
    m_pendingMark.clear();
    if (m_markState == MarkState::Refused)
        m_markState = MarkState::None;
    emit markChanged();
}

void TodayPageModel::noteSent(const QString &noteId)
{
    // Only the newest mark is followed. If A and then B are saved before A is sent, A's signal is
    // ignored and the message turns to Saved with B's. A repeated signal for B changes nothing, as
    // the state is no longer Saving.
    if (noteId != m_markNoteId || m_markState != MarkState::Saving)
        return;
    m_markState = MarkState::Saved;
    emit markChanged();
}
