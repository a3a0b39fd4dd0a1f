/*
 * Collects what earlier meetings and action items say about the current call, and turns the notes
 * into a start-up briefing. rebuildContextBrief fetches items and meetings, has a worker thread
 * weigh them, stores the results and then runs refreshStartupBriefing, which shows lines from the
 * notes until the service's answer replaces them. The background comes first because its brief is
 * sent with the briefing request and is part of the signature that decides whether to ask again.
 * Whatever returns from a wait is checked against the current object, rebuild or session before it
 * is stored, since any of them may have changed meanwhile.
 */
#include "Live/AssistantBriefingModel.h"

#include "API/APIError.h"
#include "API/ActionItemsApi.h"
#include "API/AssistantApi.h"
#include "API/MeetingsApi.h"
#include "Live/AssistantFeedModel.h"
#include "Live/AssistantStatusNotes.h"
#include "Live/AssistantTuning.h"
#include "MivraAssistant/AssistantContext.h"
#include "MivraAssistant/AssistantSeatProfile.h"
#include "MivraAssistant/AssistantText.h"

#include <QCoro/QCoroFuture>
#include <QLoggingCategory>
#include <QtConcurrent/QtConcurrentRun>

Q_DECLARE_LOGGING_CATEGORY(lcAssistant)

using namespace Qt::StringLiterals;

AssistantBriefingModel::AssistantBriefingModel(const AssistantCall &call,
                                               const AssistantTuning &tuning,
                                               AssistantFeedModel &feed,
                                               AssistantStatusNotes &notes, QObject *parent)
    : QObject(parent), m_call(call), m_tuning(tuning), m_feed(feed), m_notes(notes)
{
}

void AssistantBriefingModel::reset()
{
    m_contextBrief.clear();
    m_summary.clear();
    m_talkingPoints.clear();
    m_personalTalkingPoints.clear();
    m_sharedAgendaItems.clear();
    m_personalPrepAvailable = true;
    m_usesSharedFallback = false;
    m_carryovers.clear();
    // With no signature stored, the first refresh of the new session asks the service even if its
    // notes and brief read the same as before.
    m_signature.clear();
    emit briefingChanged();
    emit carryoversChanged();
}

AssistantPrepPriority AssistantBriefingModel::priority() const
{
    // Worked out on each call, so a changed meeting type or side counts from the next rebuild or
    // refresh.
    return AssistantSeatProfile::profile(m_tuning.meetingType(), m_tuning.side()).prepPriority;
}

void AssistantBriefingModel::setPrepLineCovered(AssistantPrepScope scope, const QString &line,
                                                bool covered)
{
    m_feed.setCovered(scope, line, covered);
    m_notes.markDirty();
    m_notes.writeStatusIfNeeded();
}

namespace {

// The background's two requests; a failure counts as nothing of its kind.
QCoro::Task<QList<ActionItem>> workspaceActionItems(QPointer<APIClient> api, QString teamId)
{
    try {
        if (api)
            co_return co_await api->actionItems().getActionItems(teamId);
    } catch (...) {
    }
    co_return QList<ActionItem>();
}

// The arguments are taken by value so that they live in the coroutine's frame while the request
// runs. Catching everything here lets the caller await both tasks without a handler, and keeps one
// answer usable when the other request fails.
QCoro::Task<QList<Review>> recentReadyMeetings(QPointer<APIClient> api, QString teamId,
                                               qint64 since)
{
    try {
        if (api)
            co_return (co_await api->meetings().listReviews(teamId, std::nullopt, u"ready"_s,
                                                            std::nullopt, since))
                .reviews;
    } catch (...) {
    }
    co_return QList<Review>();
}

AssistantActionItemCandidate candidateOf(const ActionItem &item)
{
    AssistantActionItemCandidate c;
    c.text = item.text;
    if (item.review) {
        c.meetingTitle = item.review->title;
        if (item.review->callAt)
            c.callAt = item.review->callAt->date();
    }
    // The meeting's date wins; an item without a meeting, or whose meeting has no call time, is
    // dated by its own creation instead.
    if (!c.callAt && item.createdAt)
        c.callAt = item.createdAt->date();
    if (item.assigneeContact) {
        c.assigneeName = item.assigneeContact->displayName;
        c.assigneeEmail = item.assigneeContact->email;
    }
    if (item.ownerContact) {
        c.ownerName = item.ownerContact->displayName;
        c.ownerEmail = item.ownerContact->email;
    }
    c.status = item.status;
    return c;
}

AssistantSummaryCandidate candidateOf(const Review &review)
{
    AssistantSummaryCandidate c;
    c.title = review.title;
    if (review.callAt)
        c.callAt = review.callAt->date();
    for (const QString &line : review.overview.value_or(QStringList()))
        if (!line.isEmpty())
            c.overviewLines << line;
    c.meetingLinkKey = AssistantContext::normalizedMeetingLink(review.callUrl);
    c.attendeeNames = review.attendees.value_or(QStringList());
    c.uriId = review.uriId;
    return c;
}

// The background derived from the two answers: a value of its own, weighed on a worker thread.
struct Background {
    // The inputs, down to email, are filled on the main thread before the worker starts, so
    // derive() needs neither the model nor the call nor the notes.
    QList<ActionItem> items;
    QList<Review> reviews;
    AssistantMeetingDescriptor meeting;
    AssistantContextLevel level = AssistantContextLevel::ThisMeeting;
    QDateTime started;
    AssistantPrepContext prep;
    std::optional<QString> userName;
    std::optional<QString> email;

    // The results of derive(), moved into the model's members once the worker is done.
    QString contextBrief;
    QList<AssistantCarryover> carryovers;
    QStringList responsibilityTopics;
    QList<AssistantActionItemCandidate> openItems;

    void derive()
    {
        QList<AssistantActionItemCandidate> candidates;
        candidates.reserve(items.size());
        for (const ActionItem &item : std::as_const(items))
            candidates.append(candidateOf(item));
        QList<AssistantSummaryCandidate> summaries;
        summaries.reserve(reviews.size());
        for (const Review &review : std::as_const(reviews))
            summaries.append(candidateOf(review));
        // The answers go with the thread that read them.
        items = {};
        reviews = {};
        // Closed items stay out of openItems and the brief, but the responsibility topics below
        // are drawn from all candidates, closed ones included.
        for (const AssistantActionItemCandidate &c : std::as_const(candidates))
            if (AssistantContext::isOpen(c.status))
                openItems.append(c);
        const QList<AssistantSummaryCandidate> related =
            AssistantContext::selectSummaries(summaries, meeting, level, started);
        contextBrief = AssistantContext::buildBrief(
            AssistantContext::selectActionItems(openItems, meeting, level, started), related);
        // Both note texts are joined so that a point found in either the personal or the shared
        // notes can count as covered.
        carryovers =
            AssistantCarryover::select(related, prep.personalText + u'\n' + prep.sharedText);
        responsibilityTopics =
            AssistantResponsibilities::topics(candidates, userName, email, started);
    }
};

} // namespace

QCoro::Task<> AssistantBriefingModel::rebuildContextBrief()
{
    QPointer<AssistantBriefingModel> self(this);
    const std::optional<QString> team = m_call.teamId();
    // Without a client or a workspace the earlier background stays as it is and no briefing is
    // asked for.
    if (!m_call.api || !team)
        co_return;
    const AssistantContextLevel level = m_tuning.contextLevel();
    // At the narrowest reach nothing is fetched from other meetings, but the briefing is still
    // refreshed, now with an empty brief.
    if (level == AssistantContextLevel::ThisMeeting) {
        ++m_generation; // a wider rebuild still under way applies nothing
        m_contextBrief.clear();
        m_responsibilityTopics.clear();
        m_openItems.clear();
        m_carryovers.clear();
        emit carryoversChanged();
        co_await refreshStartupBriefing(*team);
        co_return;
    }
    // Read once, before any wait, so the cutoff of the meeting request and the weighing on the
    // worker use the same moment.
    const QDateTime started = m_call.now();
    QPointer<APIClient> api = m_call.api;
    const QString teamId = *team;
    // Both requests at once; only the newest rebuild of this session applies what they bring.
    const quint64 rebuild = ++m_generation;
    const quint64 session = m_call.session;
    // 30 days × 86400 seconds = 2592000; the request takes the cutoff in milliseconds.
    const qint64 since = started.addSecs(-2592000).toMSecsSinceEpoch();
    // A QCoro task starts running when it is called, so both requests are under way before the
    // first co_await. Awaiting this call directly would run them one after the other.
    QCoro::Task<QList<ActionItem>> itemsAsked = workspaceActionItems(api, teamId);
    QCoro::Task<QList<Review>> reviewsAsked = recentReadyMeetings(api, teamId, since);
    QList<ActionItem> items = co_await std::move(itemsAsked);
    QList<Review> reviews = co_await std::move(reviewsAsked);
    // self is tested first because the other two conditions read members, which are gone if the
    // model was destroyed during the wait.
    if (!self || rebuild != m_generation || session != m_call.session)
        co_return;

    // Thousands of meetings and items take seconds to weigh: they are weighed on a worker
    // thread, and what a newer rebuild (or session) overtook meanwhile is dropped.
    Background in;
    in.items = std::move(items);
    in.reviews = std::move(reviews);
    in.meeting = m_call.meeting;
    in.level = level;
    in.started = started;
    // The notes are read here, still on the main thread; the worker sees only this copy.
    in.prep = m_notes.prepContext(priority());
    in.userName = m_call.userName;
    if (m_call.auth && m_call.auth->user())
        in.email = m_call.auth->user()->email;
    // The lambda captures nothing and owns its Background, so the model may be destroyed while the
    // worker still runs.
    Background out = co_await QtConcurrent::run(
        [](Background background) {
            background.derive();
            return background;
        },
        std::move(in));
    // Checked again because the weighing was another wait. If rebuild 4 starts while rebuild 3 is
    // on the worker, m_generation is 4 and rebuild 3 drops its result here.
    if (!self || rebuild != m_generation || session != m_call.session)
        co_return;
    m_contextBrief = std::move(out.contextBrief);
    m_carryovers = std::move(out.carryovers);
    m_responsibilityTopics = std::move(out.responsibilityTopics);
    m_openItems = std::move(out.openItems);
    // Emitted before the briefing is awaited, so the carry-overs show without waiting for the
    // service.
    emit carryoversChanged();
    co_await refreshStartupBriefing(teamId);
}

QList<AssistantPreparedItem>
AssistantBriefingModel::deterministicItems(const AssistantPrepContext &context) const
{
    // The first eight items at most; a shorter list comes back whole.
    return AssistantPrepDisplay::items(context.personalText, AssistantPrepScope::Personal)
        .mid(0, 8);
}

QList<AssistantPreparedItem>
AssistantBriefingModel::sharedItems(const AssistantPrepContext &context)
{
    return AssistantPrepDisplay::items(context.sharedText, AssistantPrepScope::Shared).mid(0, 8);
}

QList<AssistantPreparedItem>
AssistantBriefingModel::preparedItems(const QList<AssistantBriefingItem> &items,
                                      AssistantPrepScope expectedScope)
{
    QList<AssistantPreparedItem> out;
    for (const AssistantBriefingItem &item : items) {
        // sourcePrepLine is used only when sourceLine is absent. A sourceLine that is present but
        // empty gets the item skipped, as it could not be tied to a line of the notes.
        const QString line = item.sourceLine.value_or(item.sourcePrepLine.value_or(QString()));
        if (line.isEmpty())
            continue;
        if (item.sourceScope) {
            const std::optional<AssistantPrepScope> scope =
                fromRawValue<AssistantPrepScope>(*item.sourceScope);
            // Only a recognised scope that differs drops the item; one with no scope, or an
            // unknown one, is taken as the expected scope.
            if (scope && *scope != expectedScope)
                continue;
        }
        QString title = item.title.trimmed();
        if (title.isEmpty())
            title = AssistantPrepDisplay::displayTitle(line, expectedScope);
        if (title.isEmpty())
            continue;
        out.append({title, item.details, line, expectedScope});
    }
    return out;
}

void AssistantBriefingModel::setTalkingPointsFrom(const QList<AssistantPreparedItem> &items)
{
    // Both lists are filled from the same items, so they keep the same order and length.
    m_personalTalkingPoints = items;
    m_talkingPoints.clear();
    for (const AssistantPreparedItem &item : items)
        m_talkingPoints.append({item.title, item.details, item.sourceLine});
}

QCoro::Task<> AssistantBriefingModel::refreshStartupBriefing(QString teamId)
{
    QPointer<AssistantBriefingModel> self(this);
    // Returns before anything is touched or signalled when the meeting is not known yet.
    if (!m_call.meeting.uriId || !m_call.api)
        co_return;
    const AssistantPrepPriority prepPriority = priority();
    const AssistantPrepContext context = m_notes.prepContext(prepPriority);
    m_personalPrepAvailable = context.personalAvailable;
    m_usesSharedFallback = false;
    // The signature covers all that the briefing depends on here: both note texts, whether
    // personal notes are available, and the brief. A change in any of them leads to a new request.
    auto signatureOf = [this](const AssistantPrepContext &c) {
        return AssistantText::normalized(c.personalText + u'\n' + c.sharedText + u'\n' +
                                         (c.personalAvailable ? u"true"_s : u"false"_s) + u'\n' +
                                         m_contextBrief);
    };
    const QString signature = signatureOf(context);
    // Until the service answers (or when it does not), the notes themselves are the briefing.
    if (m_personalTalkingPoints.isEmpty())
        setTalkingPointsFrom(deterministicItems(context));
    if (m_sharedAgendaItems.isEmpty())
        m_sharedAgendaItems = sharedItems(context);
    emit briefingChanged();
    // The answer for this very input is already applied, so no request is made and
    // briefingRefreshed is not emitted.
    if (signature == m_signature)
        co_return;

    // Client, session, meeting and brief are copied before the wait because the call and the brief
    // can change during it.
    QPointer<APIClient> api = m_call.api;
    const quint64 session = m_call.session;
    const QString meeting = *m_call.meeting.uriId;
    const QString brief = m_contextBrief;
    std::optional<AssistantBriefingResponse> response;
    // A failure is only logged. response stays empty and m_signature keeps its old value, so the
    // next refresh tries again.
    try {
        response = co_await api->assistant().assistantBriefing(teamId, meeting, brief);
    } catch (const APIError &e) {
        qCWarning(lcAssistant).noquote() << "MeetingAssistant briefing failed:" << e.message;
    } catch (const std::exception &e) {
        qCWarning(lcAssistant) << "MeetingAssistant briefing failed:" << e.what();
    }
    if (!self)
        co_return;
    // An answer for another call (the session changed while it was asked for) is not this call's
    // briefing, even when the notes and brief of both read the same.
    if (!response || session != m_call.session) {
        emit briefingRefreshed();
        co_return;
    }
    // The notes or the brief changed while the request ran: a later refresh asks again.
    const AssistantPrepContext now = m_notes.prepContext(prepPriority);
    if (signatureOf(now) != signature) {
        emit briefingRefreshed();
        co_return;
    }
    m_summary = response->understanding.value_or(response->summary.value_or(QString()));
    m_personalPrepAvailable = response->personalAvailable.value_or(now.personalAvailable);
    m_usesSharedFallback = response->usesSharedFallback.value_or(false);
    // The general talkingPoints stand in only when the personal list is absent, not when it is
    // present but empty.
    const QList<AssistantBriefingItem> personalPoints = response->personalTalkingPoints.value_or(
        response->talkingPoints.value_or(QList<AssistantBriefingItem>()));
    // With the shared fallback the points quote shared lines; expecting Personal would throw out
    // those marked as shared.
    QList<AssistantPreparedItem> personal =
        preparedItems(personalPoints, m_usesSharedFallback ? AssistantPrepScope::Shared
                                                           : AssistantPrepScope::Personal);
    QList<AssistantPreparedItem> agenda =
        preparedItems(response->sharedAgendaItems.value_or(QList<AssistantBriefingItem>()),
                      AssistantPrepScope::Shared);
    // Also reached when the service sent points but preparedItems dropped them all, so the notes
    // still fill the panel.
    if (personal.isEmpty())
        personal = deterministicItems(now);
    if (agenda.isEmpty())
        agenda = sharedItems(now);
    setTalkingPointsFrom(personal);
    m_sharedAgendaItems = agenda;
    // Stored only once an answer is applied; the failed and outdated paths above leave it alone so
    // that they are asked again.
    m_signature = signature;
    emit briefingChanged();
    emit briefingRefreshed();
}
