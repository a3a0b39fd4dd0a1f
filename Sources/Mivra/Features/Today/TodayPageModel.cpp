#include "TodayPageModel.h"

#include "API/Models/MeetingRecords.h"
#include "Contracts/MeetingPanelTarget.h"
#include "UI/Kit/Logic/TextHelpers.h"

using namespace TodayRules;

namespace {

const QString kSummaryStatuses = QStringLiteral("ready");
const QString kProcessingStatuses = QStringLiteral("recorded,transcribing,transcribed,analyzing");
const QString kLiveBotStatuses = QStringLiteral("joining,waiting_room,in_call");

QString toneName(Tone tone)
{
    switch (tone) {
    case Tone::Warn:
        return QStringLiteral("warn");
    case Tone::Ok:
        return QStringLiteral("ok");
    case Tone::Info:
        break;
    }
    return QStringLiteral("info");
}

QString actionName(NeedAction action)
{
    switch (action) {
    case NeedAction::Record:
        return QStringLiteral("record");
    case NeedAction::ActionItems:
        return QStringLiteral("actionItems");
    case NeedAction::Open:
        break;
    }
    return QStringLiteral("open");
}

QString dotName(Dot dot)
{
    switch (dot) {
    case Dot::Recorded:
        return QStringLiteral("recorded");
    case Dot::On:
        return QStringLiteral("on");
    case Dot::Off:
        break;
    }
    return QStringLiteral("off");
}

QString statusKind(AgendaStatus status)
{
    switch (status) {
    case AgendaStatus::SummaryReady:
        return QStringLiteral("ready");
    case AgendaStatus::NotRecording:
        return QStringLiteral("off");
    case AgendaStatus::BotJoins:
        break;
    }
    return QStringLiteral("bot");
}

// A load that failed gives none; the failure is kept for the load's outcome.
template <typename T>
QCoro::Task<std::optional<T>> attempt(QCoro::Task<T> task, std::exception_ptr &failure)
{
    try {
        co_return co_await std::move(task);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    co_return std::nullopt;
}

// The refresh the event actions await after a request (the page may be gone by then).
QCoro::Task<void> refreshOf(QPointer<TodayPageModel> model)
{
    if (model)
        co_await model->refresh();
}

} // namespace

TodayPageModel::TodayPageModel(QObject *parent)
    : ScreenModel(parent),
      m_agenda(new TodayRowsModel({"id", "title", "timeText", "subText", "isNext", "isPast",
                                   "platform", "recurring", "statusKind", "statusText", "notetaker",
                                   "hasMeeting", "confirming", "failure"},
                                  this)),
      m_needs(new TodayRowsModel(
          {"id", "tone", "icon", "lead", "rest", "html", "actionTitle", "action", "targetId"},
          this)),
      m_weekDays(
          new TodayRowsModel({"id", "weekday", "dayNumber", "isToday", "isPast", "dots"}, this)),
      m_liveBots(new TodayRowsModel(
          {"id", "title", "isPrivate", "sinceText", "inCall", "statusWire"}, this)),
      m_processing(new TodayRowsModel({"id", "title", "isPrivate", "statusLabel"}, this)),
      m_recent(new TodayRowsModel({"id", "title", "dateText", "accessLevel", "recordedBy",
                                   "preview", "speakers", "hiddenCount", "hiddenNames", "names"},
                                  this))
{
    setRefreshInterval(30000);
    connect(this, &PageModel::statusChanged, this, &TodayPageModel::listsChanged);
    m_actions = new CalendarEventActions(this);
    connect(this, &ScreenModel::dependenciesChanged, this, [this] {
        m_actions->setApi(api());
        m_actions->setAuth(auth());
    });
    m_actions->setRefresh([self = QPointer<TodayPageModel>(this)] { return refreshOf(self); });
    // The rows show which event's request runs and which failed.
    connect(m_actions, &CalendarEventActions::stateChanged, this, &TodayPageModel::derive);
}

void TodayPageModel::setNavigator(Navigator *navigator)
{
    if (navigator == m_navigator)
        return;
    m_navigator = navigator;
    m_actions->setNavigator(navigator);
    emit recorderChanged();
}

void TodayPageModel::setRecorder(Recorder *recorder)
{
    if (recorder == m_recorder)
        return;
    m_actions->setRecorder(recorder);
    if (m_recorder)
        disconnect(m_recorder, nullptr, this, nullptr);
    m_recorder = recorder;
    if (m_recorder) {
        connect(m_recorder, &Recorder::titleChanged, this, &TodayPageModel::recordingChanged);
        connect(m_recorder, &Recorder::attachedMeetingChanged, this,
                &TodayPageModel::recordingChanged);
        connect(m_recorder, &Recorder::noteSent, this, &TodayPageModel::noteSent);
        connect(m_recorder, &Recorder::phaseChanged, this, [this] {
            // The card goes with the recording; a mark still open goes with it, unsaved.
            if (m_recorder && !m_recorder->isBusy() && !m_pendingMark.isEmpty())
                dismissMark();
        });
    }
    emit recorderChanged();
    emit recordingChanged();
}

void TodayPageModel::setClock(const QDateTime &now, const QTimeZone &zone, const QLocale &locale)
{
    m_fixedNow = now;
    m_zone = zone;
    m_locale = locale;
    derive();
}

TodayClock TodayPageModel::clock() const
{
    return {m_fixedNow.isValid() ? m_fixedNow : QDateTime::currentDateTime(), m_zone, m_locale};
}

QString TodayPageModel::dateLine() const
{
    return QStringLiteral("Your meeting recap for ") + longDate(clock()) + QStringLiteral(".");
}

void TodayPageModel::clearData()
{
    m_reviews.clear();
    m_liveBotReviews.clear();
    m_actionItems.clear();
    m_events.clear();
    m_loaded = false;
    m_actions->setEvents(m_events);
    derive();
}

QCoro::Task<void> TodayPageModel::refresh()
{
    const QString team = activeTeamId();
    if (team.isEmpty() || !api())
        co_return;
    if (team != teamId())
        setTeamId(team);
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
    const std::optional<APIClient::TimeWindow> span =
        APIClient::TimeWindow{window.start, window.end};
    const std::optional<QString> anyStatus;
    std::exception_ptr failure;
    auto summary = attempt(client->listReviews(team, firstPage, summaryStatus), failure);
    auto processing = attempt(client->listReviews(team, firstPage, processingStatus), failure);
    auto live = attempt(client->listReviews(team, firstPage, liveStatus), failure);
    auto items = attempt(client->getActionItems(team, anyStatus), failure);
    auto events = attempt(client->calendarEvents(anyTime, limit, QStringList(), span), failure);
    // Every request is awaited, so none outlives this load unobserved.
    const std::optional<ReviewsPage> summaryPage = co_await std::move(summary);
    const std::optional<ReviewsPage> processingPage = co_await std::move(processing);
    const std::optional<ReviewsPage> livePage = co_await std::move(live);
    const std::optional<QList<ActionItem>> itemList = co_await std::move(items);
    const std::optional<QList<CalendarEvent>> eventList = co_await std::move(events);
    if (!self || !applies(token) || team != teamId())
        co_return;
    if (failure) {
        // The first load turns into the error screen; a refresh keeps what is shown.
        self->failLoad(token, failure);
        self->scheduleRefresh();
        co_return;
    }
    m_reviews = summaryPage->reviews + processingPage->reviews;
    m_liveBotReviews = livePage->reviews;
    m_actionItems = *itemList;
    m_events = *eventList;
    m_loaded = true;
    // A pending scope question closes when its event is gone.
    m_actions->setEvents(m_events);
    derive();
    finishLoad(token, false);
    scheduleRefresh();
}

void TodayPageModel::rederive()
{
    derive();
}

void TodayPageModel::derive()
{
    const TodayClock now = clock();

    QList<QVariantMap> agendaRows;
    for (const AgendaEntry &entry : TodayRules::agenda(m_events, now)) {
        const CalendarEvent &event = entry.event;
        const std::optional<QDateTime> start = startOf(event);
        agendaRows.push_back(
            {{QStringLiteral("id"), event.id},
             {QStringLiteral("title"), event.displayTitle()},
             {QStringLiteral("timeText"),
              entry.showsDay ? dayLabel(start, now) : timeText(start, now)},
             {QStringLiteral("subText"), entry.showsDay
                                             ? timeText(start, now)
                                             : (start ? countdown(*start, now.now) : QString())},
             {QStringLiteral("isNext"), entry.isNext},
             {QStringLiteral("isPast"), isPast(event, now.now)},
             {QStringLiteral("platform"), event.platformLabel()},
             {QStringLiteral("recurring"), event.isRecurring},
             {QStringLiteral("statusKind"), statusKind(agendaStatus(event))},
             {QStringLiteral("statusText"), agendaStatusText(event, now)},
             {QStringLiteral("notetaker"), notetakerPossible(event, now.now)},
             {QStringLiteral("hasMeeting"), event.reviewUriId.has_value()},
             {QStringLiteral("confirming"), m_actions->confirmingEventId() == event.id},
             {QStringLiteral("failure"), m_actions->failureFor(event.id)}});
    }
    m_agenda->setRows(agendaRows);

    QString email;
    if (auth() && auth()->user())
        email = auth()->user()->email;
    QList<QVariantMap> needRows;
    for (const Need &need : TodayRules::needs(m_events, m_reviews, m_actionItems, email, now)) {
        needRows.push_back({{QStringLiteral("id"), need.id},
                            {QStringLiteral("tone"), toneName(need.tone)},
                            {QStringLiteral("icon"), need.icon},
                            {QStringLiteral("lead"), need.lead},
                            {QStringLiteral("rest"), need.rest},
                            {QStringLiteral("html"),
                             QStringLiteral("<b>") + Kit::rowText(need.lead).toHtmlEscaped() +
                                 QStringLiteral("</b>") + Kit::rowText(need.rest).toHtmlEscaped()},
                            {QStringLiteral("actionTitle"), need.actionTitle},
                            {QStringLiteral("action"), actionName(need.action)},
                            {QStringLiteral("targetId"), need.targetId}});
    }
    m_needs->setRows(needRows);

    QList<QVariantMap> dayRows;
    for (const WeekDay &day : TodayRules::weekDays(m_events, now)) {
        QStringList dots;
        for (Dot dot : day.dots)
            dots << dotName(dot);
        dayRows.push_back({{QStringLiteral("id"), day.date.toString(Qt::ISODate)},
                           {QStringLiteral("weekday"),
                            now.locale.toString(day.date, QStringLiteral("ddd")).toUpper()},
                           {QStringLiteral("dayNumber"), day.date.day()},
                           {QStringLiteral("isToday"), day.isToday},
                           {QStringLiteral("isPast"), day.isPast},
                           {QStringLiteral("dots"), dots}});
    }
    m_weekDays->setRows(dayRows);

    QList<QVariantMap> botRows;
    for (const Review &review : TodayRules::liveBots(m_liveBotReviews)) {
        const bool inCall = review.status == ReviewStatus::inCall;
        botRows.push_back(
            {{QStringLiteral("id"), review.id},
             {QStringLiteral("title"), review.displayTitle()},
             {QStringLiteral("isPrivate"), review.isPrivate()},
             {QStringLiteral("sinceText"), review.callAt ? QStringLiteral("\u00B7 since ") +
                                                               timeLabel(review.callAt->date(), now)
                                                         : QString()},
             {QStringLiteral("inCall"), inCall},
             {QStringLiteral("statusWire"), ReviewStatuses::rawValue(review.status)}});
    }
    m_liveBots->setRows(botRows);

    const QList<Review> processingList = TodayRules::processing(m_reviews);
    QList<QVariantMap> processingRows;
    for (qsizetype i = 0; i < std::min<qsizetype>(4, processingList.size()); ++i) {
        const Review &review = processingList[i];
        processingRows.push_back(
            {{QStringLiteral("id"), review.id},
             {QStringLiteral("title"), review.displayTitle()},
             {QStringLiteral("isPrivate"), review.isPrivate()},
             {QStringLiteral("statusLabel"), ReviewStatuses::label(review.status)}});
    }
    m_processing->setRows(processingRows);

    const QList<Review> recentList = TodayRules::recent(m_reviews);
    QList<QVariantMap> recentRows;
    for (qsizetype i = 0; i < std::min<qsizetype>(6, recentList.size()); ++i) {
        const Review &review = recentList[i];
        QVariantMap row = speakerStack(review).toVariant();
        row.insert(QStringLiteral("id"), review.id);
        row.insert(QStringLiteral("title"), review.displayTitle());
        row.insert(QStringLiteral("dateText"), TodayRules::dateLine(review.date(), now));
        row.insert(QStringLiteral("accessLevel"), review.accessLevel.value_or(QString()));
        row.insert(
            QStringLiteral("recordedBy"),
            recordedByLabel(review.captures, review.recordedVia, review.owner).value_or(QString()));
        row.insert(QStringLiteral("preview"), review.previewLine().value_or(QString()));
        recentRows.push_back(row);
    }
    m_recent->setRows(recentRows);

    m_headerRecap = TodayRules::headerRecap(nextMeeting(m_events, now), int(processingList.size()),
                                            int(recentList.size()), now);
    const WeekSummary summary = weekSummary(m_events, now);
    m_weekLeft = TodayRules::weekLeftText(summary.left);
    m_weekRecorded = TodayRules::weekRecordedText(summary.recorded);
    emit listsChanged();
}

MeetingRecord TodayPageModel::meeting(const QString &reviewId) const
{
    for (const QList<Review> *list : {&m_reviews, &m_liveBotReviews}) {
        for (const Review &review : *list) {
            if (review.id == reviewId)
                return MeetingRecords::of(review);
        }
    }
    return {};
}

QVariant TodayPageModel::panelTarget(const QString &eventId)
{
    const std::optional<CalendarEvent> target = m_actions->event(eventId);
    if (!target)
        return {};
    QPointer<TodayPageModel> self(this);
    // A meeting the service reports as deleted is not shown.
    std::optional<QString> reviewUriId;
    if (target->reviewStatus != QStringLiteral("deleted"))
        reviewUriId = target->reviewUriId;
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
    if (text == m_noteText)
        return;
    m_noteText = text;
    emit markChanged();
}

QString TodayPageModel::markMessage() const
{
    switch (m_markState) {
    case MarkState::Saving:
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
    const QString id = m_recorder->addNote(text);
    if (id.isEmpty()) {
        // Nothing holds it: the editor stays open with the remark, so nothing typed is lost.
        m_markState = MarkState::Refused;
        emit markChanged();
        return;
    }
    m_markNoteId = id;
    m_lastMark = text;
    m_markState = MarkState::Saving;
    dismissMark();
}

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
    if (noteId != m_markNoteId || m_markState != MarkState::Saving)
        return;
    m_markState = MarkState::Saved;
    emit markChanged();
}
