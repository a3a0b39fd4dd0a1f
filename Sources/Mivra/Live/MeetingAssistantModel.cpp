#include "MeetingAssistantModel.h"

#include "API/APIError.h"
#include "Live/AssistantDiag.h"
#include "Live/CloudBrain.h"
#include "MivraAssistant/AssistantContext.h"
#include "MivraAssistant/AssistantNames.h"
#include "MivraAssistant/AssistantSeatProfile.h"
#include "MivraAssistant/AssistantSuggestionPolicy.h"
#include "MivraAssistant/AssistantText.h"
#include "Preferences/UserDefaults.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcAssistant, "mivra.live.assistant")

using namespace Qt::StringLiterals;

namespace {

QString describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const APIError &e) {
        return e.message;
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return u"unknown error"_s;
}

} // namespace

MeetingAssistantModel::MeetingAssistantModel(QObject *parent)
    : QObject(parent), m_now([] { return QDateTime::currentDateTime(); }),
      m_speakerName([](const QString &code) { return code; })
{
    m_loop.setSingleShot(false);
    connect(&m_loop, &QTimer::timeout, this, [this] { step(); });
    connect(&m_askTimer, &QTimer::timeout, this, [this] { handleAsk(m_askCapture.tick(m_now())); });
    m_askClose.setSingleShot(true);
    connect(&m_askClose, &QTimer::timeout, this, [this] { setAsk(AskPhase::Closed, {}); });
    m_bubbleTimer.setSingleShot(true);
    connect(&m_bubbleTimer, &QTimer::timeout, this, [this] {
        m_bubble.clear();
        emit bubbleChanged();
    });
}

MeetingAssistantModel::~MeetingAssistantModel() = default;

void MeetingAssistantModel::start(APIClient *api, AuthManager *auth, const QString &reviewUriId,
                                  const QString &callUrl, const QStringList &attendeeNames,
                                  LiveTranscriptModel *transcription, LiveSummaryModel *liveSummary)
{
    stop();
    ++m_session;
    m_api = api;
    m_auth = auth;
    m_reviewUriId = reviewUriId;
    m_transcription = transcription;
    m_summary = liveSummary;
    m_attendees = attendeeNames;
    m_meetingType = AssistantMeetingType::General;
    m_side = AssistantMeetingTypes::defaultSide(m_meetingType, std::nullopt);
    m_userName.reset();
    if (auth && auth->user()) {
        const QString joined = QStringList{auth->user()->firstName.value_or(QString()),
                                           auth->user()->lastName.value_or(QString())}
                                   .filter(QRegularExpression(u"."_s))
                                   .join(u' ');
        if (!joined.isEmpty())
            m_userName = joined;
    }
    m_brain.reset();
    m_cloud = nullptr;
    m_activeBrainName.clear();
    const std::optional<QString> team = auth ? auth->activeTeamId() : std::nullopt;
    if (!api || !team || reviewUriId.isEmpty()) {
        emit checksChanged();
        return; // no brain: nothing runs
    }
    auto cloud = std::make_shared<CloudBrain>(api, *team, reviewUriId, m_userName);
    m_cloud = cloud.get();
    m_brain = cloud;
    m_activeBrainName = u"cloud"_s;
    m_feed = AssistantFeed();
    m_pauser = AssistantPauser();
    m_paused = false;
    m_lastCheckAt.reset();
    m_trigger = AssistantTrigger::snappy();
    m_transcriptCursor = 0;
    m_serverCursor.reset();
    m_meeting = {reviewUriId, AssistantContext::normalizedMeetingLink(callUrl), attendeeNames, {}};
    const std::optional<QString> level =
        UserDefaults::standard().string(u"assistantContextLevel"_s);
    m_contextLevel = level == u"this_meeting"_s ? AssistantContextLevel::ThisMeeting
                     : level == u"everything"_s ? AssistantContextLevel::Everything
                                                : AssistantContextLevel::Related;
    m_contextBrief.clear();
    m_responsibilityTopics.clear();
    m_openItems.clear();
    m_ticksSinceBriefRefresh = 0;
    rebuildContextBrief();
    qCInfo(lcAssistant) << "MeetingAssistant started for" << reviewUriId;
    emit checksChanged();
    emit feedChanged();
    m_loop.start(m_timings.stepMs);
    emit runningChanged();
}

void MeetingAssistantModel::stop()
{
    const bool wasRunning = m_loop.isActive();
    m_loop.stop();
    m_bubbleTimer.stop();
    m_askTimer.stop();
    m_askClose.stop();
    m_askCapture.reset();
    m_askHistory.clear();
    m_askChatId.reset();
    m_askSegmentCursor = 0;
    m_askInterimKey.clear();
    if (m_askPhase != AskPhase::Closed)
        setAsk(AskPhase::Closed, {});
    m_brain.reset();
    m_cloud = nullptr;
    ++m_session;
    m_inFlight = false;
    if (wasRunning)
        emit runningChanged();
}

QString MeetingAssistantModel::summaryText() const
{
    if (!m_summary || !m_summary->content())
        return {};
    const LiveSummaryContent &content = *m_summary->content();
    QStringList lines;
    for (const QString &line : content.overview.value_or(QStringList()))
        lines << u"- "_s + line;
    for (const LiveSummarySection &section :
         content.sections.value_or(QList<LiveSummarySection>())) {
        if (section.heading)
            lines << u"## "_s + *section.heading;
        for (const LiveSummaryBullet &bullet : section.bullets.value_or(QList<LiveSummaryBullet>()))
            lines << u"- "_s + bullet.displayText();
    }
    return AssistantText::capped(lines.join(u'\n'), 1500);
}

QCoro::Task<> MeetingAssistantModel::step()
{
    QPointer<MeetingAssistantModel> self(this);
    const quint64 session = m_session;
    if (m_transcriptAsks)
        observeAskSegments();
    if (!m_brain || m_inFlight)
        co_return;
    if (++m_ticksSinceBriefRefresh >= 60) {
        m_ticksSinceBriefRefresh = 0;
        co_await rebuildContextBrief();
        if (!self || session != m_session || !m_brain || m_inFlight)
            co_return;
    }

    // Promises left open for 15 minutes come back.
    const QList<AssistantSuggestionItem> back = m_feed.resurfaceStaleCommitments(m_now(), 900);
    if (!back.isEmpty()) {
        ++m_pulse;
        emit feedChanged();
        showBubble(AssistantText::truncated(back.first().text, 80));
    }

    const bool wasPaused = m_paused;
    m_paused = m_pauser.isPaused(m_now());
    if (m_paused != wasPaused)
        emit checksChanged();
    if (m_paused || !m_transcription)
        co_return;

    const QList<TranscriptSegment> segments = m_transcription->segments();
    const int count = int(segments.size());
    if (count < m_transcriptCursor) {
        // The live transcript started again (a new feed, a restarted recording): read it from
        // its start rather than waiting for it to outgrow the old position.
        AssistantDiag::log(
            u"assistant: transcript restarted at %1 lines, cursor was %2"_s.arg(count).arg(
                m_transcriptCursor));
        m_transcriptCursor = 0;
    }
    if (m_transcriptCursor >= count)
        co_return;

    QList<AssistantSpeakerLine> pairs;
    QList<AssistantSourceSegment> sources;
    QStringList windowLines;
    for (int i = m_transcriptCursor; i < count; ++i) {
        const TranscriptSegment &s = segments[i];
        const std::optional<QString> speaker =
            s.speaker ? std::optional<QString>(m_speakerName(*s.speaker)) : std::nullopt;
        pairs.append({speaker, s.text});
        sources.append({speaker, s.text, s.startSeconds});
        windowLines << speaker.value_or(u"Speaker"_s) + u" - "_s + s.text;
    }
    const QString window = windowLines.join(u'\n');
    const QDateTime now = m_now();
    if (!m_trigger.shouldRun(int(AssistantText::normalized(window).size()), now))
        co_return;
    m_trigger.recordRun(now);

    const AssistantSeatProfile profile = AssistantSeatProfile::profile(m_meetingType, m_side);
    QList<AssistantSourceSegment> earlier;
    for (int i = std::max(0, m_transcriptCursor - 40); i < m_transcriptCursor; ++i)
        earlier.append({segments[i].speaker, segments[i].text, segments[i].startSeconds});
    QStringList prior;
    const QList<AssistantSuggestionItem> &cards = m_feed.suggestions();
    for (int i = 0; i < std::min<int>(8, int(cards.size())); ++i) {
        const qint64 minutes = std::max<qint64>(0, cards[i].createdAt.secsTo(now) / 60);
        prior << u"- [%1, %2m] %3"_s.arg(rawValue(cards[i].kind).replace(u'_', u' '))
                     .arg(minutes)
                     .arg(AssistantText::truncated(cards[i].text, 240));
    }
    AssistantTickInput input;
    input.summary = summaryText();
    input.transcriptWindow = AssistantText::capped(window, 2500);
    input.priorSuggestionTexts = prior;
    input.themeInstruction = assistantThemeInstruction(m_meetingType, m_side, QString());
    input.allowUnnamedAsked = AssistantDirection::allowUnnamedAsked(pairs, m_userName);
    input.allowedKinds =
        AssistantKindPreferences::allowedKinds(AssistantKindPreferences::defaultDisabled(profile));
    input.recentTranscriptWindow = AssistantSuggestionPolicy::recentWindow(earlier);

    m_inFlight = true;
    ++m_checksRun;
    emit checksChanged();
    QElapsedTimer took;
    took.start();
    std::shared_ptr<AssistantBrain> brain = m_brain;
    std::exception_ptr failure;
    AssistantTickOutput output;
    try {
        output = co_await brain->tick(input);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || session != m_session)
        co_return; // stopped meanwhile: nothing of it applies
    m_inFlight = false;
    if (failure) {
        ++m_failureCount;
        m_lastErrorText = describe(failure);
        qCWarning(lcAssistant).noquote() << "MeetingAssistant tick failed:" << m_lastErrorText;
        m_pauser.recordFailure(m_now());
        m_paused = m_pauser.isPaused(m_now());
        emit checksChanged();
        emit stepped();
        co_return;
    }
    m_pauser.recordSuccess();
    m_lastCheckAt = m_now();
    m_lastErrorText.clear();
    QList<AssistantSourceSegment> feedSources = sources;
    if (m_cloud) {
        if (!m_cloud->catchingUp())
            m_transcriptCursor = count;
        if (m_cloud->transcriptCursor() && m_cloud->transcriptCursor() != m_serverCursor)
            m_serverCursor = m_cloud->transcriptCursor();
        if (!m_cloud->lastSegments().isEmpty())
            feedSources = m_cloud->lastSegments();
    } else {
        m_transcriptCursor = count;
    }
    const QList<AssistantSuggestionItem> accepted = m_feed.accept(output, feedSources, m_now());
    qCInfo(lcAssistant).noquote()
        << u"MeetingAssistant tick succeeded: duration=%1s cursor=%2 suggestions=%3 accepted=%4"_s
               .arg(double(took.elapsed()) / 1000, 0, 'f', 2)
               .arg(m_serverCursor.value_or(u"none"_s))
               .arg(output.suggestions.size())
               .arg(accepted.size());
    if (!accepted.isEmpty()) {
        ++m_pulse;
        showBubble(AssistantText::truncated(accepted.first().text, 80));
    }
    emit feedChanged();
    emit checksChanged();
    emit stepped();
}

void MeetingAssistantModel::showBubble(const QString &text)
{
    m_bubble = text;
    emit bubbleChanged();
    m_bubbleTimer.start(m_timings.bubbleMs);
}

void MeetingAssistantModel::bookmark(double atSeconds)
{
    QList<AssistantSourceSegment> lines;
    if (m_transcription) {
        for (const TranscriptSegment &s : m_transcription->segments()) {
            const std::optional<QString> speaker =
                s.speaker ? std::optional<QString>(m_speakerName(*s.speaker)) : std::nullopt;
            lines.append({speaker, s.text, s.startSeconds});
        }
    }
    const std::optional<AssistantSuggestionItem> card = m_feed.addBookmark(lines, atSeconds);
    if (!card)
        return;
    ++m_pulse;
    emit feedChanged();
    showBubble(AssistantText::truncated(card->text, 80));
}

void MeetingAssistantModel::markAllRead()
{
    m_feed.markAllRead();
    emit feedChanged();
}

void MeetingAssistantModel::resolve(const QUuid &id)
{
    m_feed.resolve(id);
    emit feedChanged();
}

void MeetingAssistantModel::dismissSuggestion(const QUuid &id)
{
    m_feed.dismiss(id);
    emit feedChanged();
}

QVariantList MeetingAssistantModel::suggestionList() const
{
    QVariantList out;
    for (const AssistantSuggestionItem &item : m_feed.suggestions())
        out.append(QVariantMap{{u"id"_s, item.id.toString(QUuid::WithoutBraces)},
                               {u"kind"_s, rawValue(item.kind)},
                               {u"text"_s, item.text}});
    return out;
}

QVariantList MeetingAssistantModel::promiseList() const
{
    QVariantList out;
    for (const AssistantCoverageLine &line : m_feed.commitmentLines())
        out.append(QVariantMap{{u"line"_s, line.line}, {u"covered"_s, line.covered}});
    return out;
}

QCoro::Task<> MeetingAssistantModel::rebuildContextBrief()
{
    QPointer<MeetingAssistantModel> self(this);
    const std::optional<QString> team = m_auth ? m_auth->activeTeamId() : std::nullopt;
    if (!m_api || !team)
        co_return;
    if (m_contextLevel == AssistantContextLevel::ThisMeeting) {
        m_contextBrief.clear();
        m_responsibilityTopics.clear();
        m_openItems.clear();
        co_return;
    }
    const QDateTime started = m_now();
    QPointer<APIClient> api = m_api;
    const QString teamId = *team;
    QList<ActionItem> items;
    QList<Review> reviews;
    try {
        items = co_await api->getActionItems(teamId);
    } catch (...) {
    }
    if (!self || !api)
        co_return;
    const qint64 since = started.addSecs(-2592000).toMSecsSinceEpoch();
    try {
        reviews = (co_await api->listReviews(teamId, std::nullopt, u"ready"_s, std::nullopt, since))
                      .reviews;
    } catch (...) {
    }
    if (!self)
        co_return;

    QList<AssistantActionItemCandidate> candidates;
    for (const ActionItem &item : std::as_const(items)) {
        AssistantActionItemCandidate c;
        c.text = item.text;
        if (item.review) {
            c.meetingTitle = item.review->title;
            if (item.review->callAt)
                c.callAt = item.review->callAt->date();
        }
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
        candidates.append(c);
    }
    QList<AssistantSummaryCandidate> summaries;
    for (const Review &review : std::as_const(reviews)) {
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
        summaries.append(c);
    }
    QList<AssistantActionItemCandidate> open;
    for (const AssistantActionItemCandidate &c : std::as_const(candidates))
        if (AssistantContext::isOpen(c.status))
            open.append(c);
    m_contextBrief = AssistantContext::buildBrief(
        AssistantContext::selectActionItems(open, m_meeting, m_contextLevel, started),
        AssistantContext::selectSummaries(summaries, m_meeting, m_contextLevel, started));
    std::optional<QString> email;
    if (m_auth && m_auth->user())
        email = m_auth->user()->email;
    m_responsibilityTopics =
        AssistantResponsibilities::topics(candidates, m_userName, email, started);
    m_openItems = open;
}
