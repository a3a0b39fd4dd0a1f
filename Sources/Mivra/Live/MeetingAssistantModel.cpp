#include "MeetingAssistantModel.h"

#include "API/APIError.h"
#include "Live/AssistantDiag.h"
#include "Live/AssistantSimilarity.h"
#include "Live/AssistantVoiceListener.h"
#include "Live/CloudBrain.h"
#include "MivraAssistant/AssistantContext.h"
#include "MivraAssistant/AssistantNames.h"
#include "MivraAssistant/AssistantSeatProfile.h"
#include "MivraAssistant/AssistantSuggestionPolicy.h"
#include "MivraAssistant/AssistantText.h"
#include "MivraAssistantEngine/FoundationModelsBrain.h"
#include "Preferences/UserDefaults.h"
#include "Recording/MicCapture.h"

#include <QJsonObject>
#include <QLoggingCategory>
#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcAssistant, "mivra.live.assistant")

using namespace Qt::StringLiterals;

MeetingAssistantModel::MeetingAssistantModel(QObject *parent)
    : QObject(parent), m_now([] { return QDateTime::currentDateTime(); }),
      m_speakerName([this](const QString &code) {
          // The name the live transcript knows for the code, else the code itself.
          if (m_transcription) {
              const QString name =
                  m_transcription->speakers().value(code).name.value_or(QString()).trimmed();
              if (!name.isEmpty())
                  return name;
          }
          return code;
      }),
      m_side(AssistantMeetingTypes::sides(AssistantMeetingType::General).value(0).value),
      m_prep(new PrepNotesModel(this)), m_personalNotes(new PrepNotesModel(this)),
      m_voiceStatus(u"Voice: starting\u2026"_s)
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
    m_voiceStart.setSingleShot(true);
    connect(&m_voiceStart, &QTimer::timeout, this, [this] { startVoiceListener(); });
}

MeetingAssistantModel::~MeetingAssistantModel() = default;

void MeetingAssistantModel::setTimings(const Timings &timings)
{
    m_timings = timings;
}

UserDefaults &MeetingAssistantModel::defaults() const
{
    return m_defaults ? *m_defaults : UserDefaults::standard();
}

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
    for (PrepNotesModel *notes : {m_prep, m_personalNotes}) {
        notes->setApi(api);
        notes->setAuth(auth);
    }
    m_themeWasCustomized = false;
    setMeetingType(AssistantMeetingType::General);
    setSide(AssistantMeetingTypes::defaultSide(AssistantMeetingType::General, std::nullopt));
    m_userName.reset();
    if (auth && auth->user()) {
        const QString joined = QStringList{auth->user()->firstName.value_or(QString()),
                                           auth->user()->lastName.value_or(QString())}
                                   .filter(QRegularExpression(u"."_s))
                                   .join(u' ');
        if (!joined.isEmpty())
            m_userName = joined;
    }
    const QJsonObject modelSettings{
        {QLatin1StringView(OnDeviceModelConfig::endpointKey),
         defaults().value(QLatin1StringView(OnDeviceModelConfig::endpointKey))},
        {QLatin1StringView(OnDeviceModelConfig::modelKey),
         defaults().value(QLatin1StringView(OnDeviceModelConfig::modelKey))}};
    m_onDevice = OnDeviceModelConfig::fromDefaults(modelSettings);
    // The own model counts as there when it is set up; the session asks it before preparing.
    // The people a typed question may tag, with or without a brain to ask.
    m_attendees = attendeeNames;
    m_observedNames.clear();
    chooseBrain(m_onDevice.isUsable());
    if (!m_brain) {
        emit checksChanged();
        return; // no brain: nothing runs
    }
    m_feed = AssistantFeed();
    // The feed weighs texts by the sentence embedding's distance (2 for every pair without one).
    m_feed.similarityDistance = &AssistantSimilarity::distance;
    m_pauser = AssistantPauser();
    m_paused = false;
    m_transcriptCursor = 0;
    m_serverCursor.reset();
    m_meeting = {reviewUriId, AssistantContext::normalizedMeetingLink(callUrl), attendeeNames, {}};
    const std::optional<QString> level = defaults().string(u"assistantContextLevel"_s);
    setContextLevel(level == u"this_meeting"_s ? AssistantContextLevel::ThisMeeting
                    : level == u"everything"_s ? AssistantContextLevel::Everything
                                               : AssistantContextLevel::Related);
    loadDisabledKinds();
    m_contextBrief.clear();
    m_briefingSummary.clear();
    m_talkingPoints.clear();
    m_personalTalkingPoints.clear();
    m_sharedAgendaItems.clear();
    m_personalPrepAvailable = true;
    m_usesSharedFallback = false;
    m_carryovers.clear();
    m_briefingSignature.clear();
    m_lastPrepWakeAt = QDateTime();
    m_lastPrepWakeKey.clear();
    m_ticksSinceBriefRefresh = 0;
    m_prepared = false;
    qCInfo(lcAssistant) << "MeetingAssistant started for" << reviewUriId;
    emit checksChanged();
    emit feedChanged();
    emit briefingChanged();
    emit carryoversChanged();
    emit coverageChanged();
    runSession(m_session);
}

void MeetingAssistantModel::chooseBrain(bool onDeviceAnswers)
{
    m_brain.reset();
    m_cloud = nullptr;
    m_activeBrainName.clear();
    const bool prefersOwn =
        AssistantBrainPreferences::resolve(defaults().string(u"assistantPreferredBrain"_s)) ==
        AssistantBrainPreference::Apple;
    const std::optional<QString> team = m_auth ? m_auth->activeTeamId() : std::nullopt;
    const bool cloud = m_api && team && !m_reviewUriId.isEmpty();
    if (onDeviceAnswers && (prefersOwn || !cloud)) {
        m_brain = std::make_shared<FoundationModelsBrain>(m_userName, m_onDevice);
        m_activeBrainName = u"apple"_s;
        m_trigger = AssistantTrigger(250, 25, 60);
    } else if (cloud) {
        auto brain = std::make_shared<CloudBrain>(m_api, *team, m_reviewUriId, m_userName);
        m_cloud = brain.get();
        m_brain = brain;
        m_activeBrainName = u"cloud"_s;
        m_trigger = AssistantTrigger::snappy();
    }
}

QCoro::Task<> MeetingAssistantModel::runSession(quint64 session)
{
    QPointer<MeetingAssistantModel> self(this);
    m_preparation = Preparation::Preparing;
    emit preparedChanged();
    if (m_activeBrainName == u"apple"_s) {
        const bool answers = co_await FoundationModelsBrain::isAvailable(m_onDevice);
        if (!self || session != m_session)
            co_return;
        if (!answers) {
            qCInfo(lcAssistant) << "MeetingAssistant: the on-device model does not answer";
            chooseBrain(false);
            emit checksChanged();
            if (!m_brain) {
                m_preparation = Preparation::NotStarted;
                emit preparedChanged();
                co_return;
            }
        }
    }
    const bool ok = co_await prepareSessionContext(session);
    if (!self || session != m_session)
        co_return;
    m_prepared = ok;
    m_preparation = ok ? Preparation::Ready : Preparation::Failed;
    emit preparedChanged();
    emit prepared(ok);
    if (!ok)
        co_return;
    m_loop.start(m_timings.stepMs);
    emit runningChanged();
}

namespace {

// Saves what is left of a stopped session's personal notes, then lets them go; the document no
// longer belongs to the model, so the save outlives it (bounded by the document's flush wait).
QCoro::Task<> flushAndRelease(PrepNotesModel *notes, QString reviewUriId)
{
    co_await notes->flush(reviewUriId);
    notes->stopLiveUpdates();
    notes->deleteLater();
}

} // namespace

void MeetingAssistantModel::stop()
{
    const bool wasRunning = m_loop.isActive();
    m_loop.stop();
    m_bubbleTimer.stop();
    m_voiceStart.stop();
    m_pendingFanout.reset();
    m_loadingVoice.reset();
    if (m_voice) {
        m_voice.reset();
        m_transcriptAsks = true;
    }
    if (std::shared_ptr<MicCapture> ownMic = std::exchange(m_ownMic, nullptr))
        ownMic->stop();
    m_askTimer.stop();
    m_askClose.stop();
    m_askCapture.reset();
    m_askHistory.clear();
    m_askChatId.reset();
    m_askSegmentCursor = 0;
    m_askInterimKey.clear();
    if (m_askPhase != AskPhase::Closed)
        setAsk(AskPhase::Closed, {});
    m_prep->stopLiveUpdates();
    if (m_api && m_statusReviewUriId && m_personalNotes->loadedReviewId()) {
        m_statusDirty = true;
        m_lastStatusWrite = QDateTime();
        writeStatusIfNeeded();
        PrepNotesModel *notes = m_personalNotes;
        notes->setParent(nullptr);
        m_personalNotes = new PrepNotesModel(this);
        m_personalNotes->setApi(m_api);
        m_personalNotes->setAuth(m_auth);
        flushAndRelease(notes, *m_statusReviewUriId);
    } else {
        m_personalNotes->stopLiveUpdates();
    }
    m_brain.reset();
    m_cloud = nullptr;
    ++m_session;
    m_inFlight = false;
    if (m_preparation != Preparation::NotStarted) {
        m_preparation = Preparation::NotStarted;
        emit preparedChanged();
    }
    if (wasRunning)
        emit runningChanged();
}

QString MeetingAssistantModel::renderSummary(const std::optional<LiveSummaryContent> &content)
{
    if (!content)
        return {};
    QStringList lines = content->overview.value_or(QStringList());
    for (const LiveSummarySection &section :
         content->sections.value_or(QList<LiveSummarySection>())) {
        if (section.heading)
            lines << *section.heading;
        for (const LiveSummaryBullet &bullet : section.bullets.value_or(QList<LiveSummaryBullet>()))
            lines << u"- "_s + bullet.text.value_or(QString());
    }
    return lines.join(u'\n');
}

QString MeetingAssistantModel::summaryText() const
{
    return AssistantText::capped(
        renderSummary(m_summary ? m_summary->content() : std::optional<LiveSummaryContent>()),
        1500);
}

// ---- Type, seat, objective, kinds, reach

void MeetingAssistantModel::setMeetingType(AssistantMeetingType type)
{
    if (type == m_meetingType)
        return;
    m_meetingType = type;
    setSide(AssistantMeetingTypes::sides(type).value(0).value);
    loadDisabledKinds();
    m_statusDirty = true;
    emit themeChanged();
}

void MeetingAssistantModel::setMeetingTypeName(const QString &raw)
{
    if (const std::optional<AssistantMeetingType> type = fromRawValue<AssistantMeetingType>(raw))
        setMeetingType(*type);
}

void MeetingAssistantModel::setSide(const QString &side)
{
    if (side == m_side)
        return;
    m_side = side;
    loadDisabledKinds();
    m_statusDirty = true;
    emit themeChanged();
}

void MeetingAssistantModel::setObjective(const QString &objective)
{
    if (objective == m_objective)
        return;
    m_objective = objective;
    m_statusDirty = true;
    emit themeChanged();
}

void MeetingAssistantModel::setContextLevel(AssistantContextLevel level)
{
    if (level == m_contextLevel)
        return;
    m_contextLevel = level;
    emit themeChanged();
    rebuildContextBrief();
}

void MeetingAssistantModel::setContextLevelName(const QString &raw)
{
    if (const std::optional<AssistantContextLevel> level = fromRawValue<AssistantContextLevel>(raw))
        setContextLevel(*level);
}

void MeetingAssistantModel::loadDisabledKinds()
{
    const AssistantSeatProfile profile = AssistantSeatProfile::profile(m_meetingType, m_side);
    const std::optional<AssistantKindSet> stored = AssistantKindPreferences::decode(
        defaults().string(AssistantKindPreferences::storageKey(m_meetingType, m_side)));
    const AssistantKindSet disabled =
        stored ? *stored : AssistantKindPreferences::defaultDisabled(profile);
    if (disabled == m_disabledKinds)
        return;
    m_disabledKinds = disabled;
    emit themeChanged();
}

QStringList MeetingAssistantModel::disabledKindNames() const
{
    QStringList names;
    for (AssistantSuggestionKind kind : allCases<AssistantSuggestionKind>())
        if (m_disabledKinds.contains(kind))
            names << rawValue(kind);
    return names;
}

void MeetingAssistantModel::toggleKind(AssistantSuggestionKind kind)
{
    const AssistantKindSet kinds = AssistantKindPreferences::toggled(kind, m_disabledKinds);
    defaults().setValue(AssistantKindPreferences::storageKey(m_meetingType, m_side),
                        AssistantKindPreferences::encode(kinds));
    m_disabledKinds = kinds;
    m_statusDirty = true;
    emit themeChanged();
}

void MeetingAssistantModel::toggleKindName(const QString &raw)
{
    if (const std::optional<AssistantSuggestionKind> kind =
            fromRawValue<AssistantSuggestionKind>(raw))
        toggleKind(*kind);
}

// ---- Cards

void MeetingAssistantModel::showBubble(const QString &text)
{
    m_bubble = text;
    emit bubbleChanged();
    m_bubbleTimer.start(m_timings.bubbleMs);
}

void MeetingAssistantModel::markAllRead()
{
    m_feed.markAllRead();
    emit feedChanged();
}

void MeetingAssistantModel::bookmark(double atSeconds)
{
    QList<AssistantSourceSegment> segments;
    if (m_transcription)
        for (const TranscriptSegment &s : m_transcription->segments())
            segments.append({speakerOf(s), s.text, s.startSeconds});
    const std::optional<AssistantSuggestionItem> card = m_feed.addBookmark(segments, atSeconds);
    if (!card)
        return;
    m_statusDirty = true;
    ++m_pulse;
    emit feedChanged();
    showBubble(AssistantText::truncated(card->text, 80));
}

void MeetingAssistantModel::resolve(const QString &id)
{
    m_feed.resolve(QUuid::fromString(id));
    m_statusDirty = true;
    emit feedChanged();
    publishCoverage();
}

void MeetingAssistantModel::dismissSuggestion(const QString &id)
{
    m_feed.dismiss(QUuid::fromString(id));
    m_statusDirty = true;
    emit feedChanged();
}

void MeetingAssistantModel::setPrepLineCovered(const QString &scope, const QString &line,
                                               bool covered)
{
    const std::optional<AssistantPrepScope> s = fromRawValue<AssistantPrepScope>(scope);
    if (!s)
        return;
    m_feed.setCovered(*s, line, covered);
    publishCoverage();
    m_statusDirty = true;
    writeStatusIfNeeded();
}

void MeetingAssistantModel::publishCoverage()
{
    emit coverageChanged();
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

namespace {

QVariantList coverage(const QList<AssistantCoverageLine> &lines)
{
    QVariantList out;
    for (const AssistantCoverageLine &line : lines)
        out.append(QVariantMap{{u"line"_s, line.line}, {u"covered"_s, line.covered}});
    return out;
}

QVariantMap preparedItem(const AssistantPreparedItem &item)
{
    return {{u"id"_s, item.id()},
            {u"title"_s, item.title},
            {u"details"_s, item.details},
            {u"sourceLine"_s, item.sourceLine},
            {u"sourceScope"_s, rawValue(item.sourceScope)}};
}

} // namespace

QVariantList MeetingAssistantModel::promiseList() const
{
    return coverage(m_feed.commitmentLines());
}

QVariantList MeetingAssistantModel::prepCoverageList() const
{
    return coverage(m_feed.personalPrepLines() + m_feed.sharedAgendaLines());
}

QVariantList MeetingAssistantModel::personalCoverageList() const
{
    return coverage(m_feed.personalPrepLines());
}

QVariantList MeetingAssistantModel::sharedCoverageList() const
{
    return coverage(m_feed.sharedAgendaLines());
}

QVariantList MeetingAssistantModel::talkingPointList() const
{
    QVariantList out;
    for (const AssistantTalkingPoint &point : m_talkingPoints)
        out.append(QVariantMap{{u"id"_s, point.id()},
                               {u"title"_s, point.title},
                               {u"details"_s, point.details},
                               {u"sourcePrepLine"_s, point.sourcePrepLine.value_or(QString())}});
    return out;
}

QVariantList MeetingAssistantModel::personalPointList() const
{
    QVariantList out;
    for (const AssistantPreparedItem &item : m_personalTalkingPoints)
        out.append(preparedItem(item));
    return out;
}

QVariantList MeetingAssistantModel::sharedAgendaList() const
{
    QVariantList out;
    for (const AssistantPreparedItem &item : m_sharedAgendaItems)
        out.append(preparedItem(item));
    return out;
}

QVariantList MeetingAssistantModel::carryoverList() const
{
    QVariantList out;
    for (const AssistantCarryover &c : m_carryovers) {
        QVariantList sources;
        for (const AssistantCarryoverSource &s : c.sources)
            sources.append(QVariantMap{{u"reviewId"_s, s.reviewId},
                                       {u"meetingTitle"_s, s.meetingTitle.value_or(QString())}});
        out.append(QVariantMap{{u"id"_s, c.id}, {u"text"_s, c.text}, {u"sources"_s, sources}});
    }
    return out;
}

namespace {

// The context brief's two requests; a failure counts as nothing of its kind.
QCoro::Task<QList<ActionItem>> workspaceActionItems(QPointer<APIClient> api, QString teamId)
{
    try {
        if (api)
            co_return co_await api->getActionItems(teamId);
    } catch (...) {
    }
    co_return QList<ActionItem>();
}

QCoro::Task<QList<Review>> recentReadyMeetings(QPointer<APIClient> api, QString teamId,
                                               qint64 since)
{
    try {
        if (api)
            co_return (
                co_await api->listReviews(teamId, std::nullopt, u"ready"_s, std::nullopt, since))
                .reviews;
    } catch (...) {
    }
    co_return QList<Review>();
}

} // namespace

QCoro::Task<> MeetingAssistantModel::rebuildContextBrief()
{
    QPointer<MeetingAssistantModel> self(this);
    const std::optional<QString> team = m_auth ? m_auth->activeTeamId() : std::nullopt;
    if (!m_api || !team)
        co_return;
    if (m_contextLevel == AssistantContextLevel::ThisMeeting) {
        ++m_briefGeneration; // a wider rebuild still under way applies nothing
        m_contextBrief.clear();
        m_responsibilityTopics.clear();
        m_openItems.clear();
        m_carryovers.clear();
        emit carryoversChanged();
        co_await refreshStartupBriefing(*team);
        co_return;
    }
    const QDateTime started = m_now();
    QPointer<APIClient> api = m_api;
    const QString teamId = *team;
    // Both requests at once; only the newest rebuild of this session applies what they bring.
    const quint64 rebuild = ++m_briefGeneration;
    const quint64 session = m_session;
    const qint64 since = started.addSecs(-2592000).toMSecsSinceEpoch();
    QCoro::Task<QList<ActionItem>> itemsAsked = workspaceActionItems(api, teamId);
    QCoro::Task<QList<Review>> reviewsAsked = recentReadyMeetings(api, teamId, since);
    const QList<ActionItem> items = co_await std::move(itemsAsked);
    const QList<Review> reviews = co_await std::move(reviewsAsked);
    if (!self || rebuild != m_briefGeneration || session != m_session)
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
    const QList<AssistantSummaryCandidate> related =
        AssistantContext::selectSummaries(summaries, m_meeting, m_contextLevel, started);
    m_contextBrief = AssistantContext::buildBrief(
        AssistantContext::selectActionItems(open, m_meeting, m_contextLevel, started), related);
    m_carryovers = AssistantCarryover::select(
        related, AssistantStatusReport::strippingSection(m_personalNotes->text()) + u'\n' +
                     AssistantStatusReport::strippingSection(m_prep->text()));
    std::optional<QString> email;
    if (m_auth && m_auth->user())
        email = m_auth->user()->email;
    m_responsibilityTopics =
        AssistantResponsibilities::topics(candidates, m_userName, email, started);
    m_openItems = open;
    emit carryoversChanged();
    co_await refreshStartupBriefing(teamId);
}
