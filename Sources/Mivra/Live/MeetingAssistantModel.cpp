/*
 * Runs a meeting's assistant session and leaves the work to parts that share one call record,
 * m_call. start() ends the last session, fills the record, chooses a brain and launches
 * runSession(), which confirms the brain, prepares the session and then starts the step timer.
 * From there each tick drives the ask part and the checks. start() and stop() raise the session
 * number; the coroutines compare it after their awaits and give up when it has moved.
 */
#include "MeetingAssistantModel.h"

#include "API/MeetingsApi.h"
#include "MivraAssistant/AssistantContext.h"
#include "MivraAssistant/AssistantSeatProfile.h"
#include "MivraAssistant/AssistantStatusReport.h"
#include "MivraAssistantEngine/OnDeviceLanguageModel.h"
#include "Preferences/UserDefaults.h"

#include <QCoro/QCoroTimer>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <chrono>

Q_LOGGING_CATEGORY(lcAssistant, "mivra.live.assistant")

using namespace Qt::StringLiterals;

// Each part takes m_call and some of the parts listed before it. Members are built in the order
// the class declares them, so that order has to match this list.
MeetingAssistantModel::MeetingAssistantModel(QObject *parent)
    : QObject(parent), m_tuning(new AssistantTuning(m_call, this)),
      m_feed(new AssistantFeedModel(m_call, this)),
      m_notes(new AssistantStatusNotes(m_call, *m_feed, this)),
      m_briefing(new AssistantBriefingModel(m_call, *m_tuning, *m_feed, *m_notes, this)),
      m_checks(new AssistantChecks(m_call, *m_tuning, *m_feed, *m_briefing, *m_notes, this)),
      m_ask(new AssistantAskModel(m_call, *m_feed, *m_briefing, *m_notes, this))
{
    m_loop.setParent(this);
    m_loop.setObjectName(QStringLiteral("assistantLoop"));
    m_loop.setSingleShot(false);
    connect(&m_loop, &QTimer::timeout, this, [this] {
        // Questions in the transcript are read before the checks take their step in the same tick.
        if (m_ask->hearsThroughTranscript())
            m_ask->observeAskSegments();
        m_checks->step();
    });
    // What the status section records: the feed, the tuning, the briefing's source and the
    // service's cursor.
    m_notes->setStanding([this] {
        // Given as a callback so that the notes get the values as they stand when they ask, not
        // those of construction.
        return AssistantStatusNotes::Standing{
            m_briefing->usesSharedFallback(), m_tuning->meetingTypeName(), m_tuning->side(),
            m_tuning->objective(), m_checks->serverTranscriptCursor()};
    });
    connect(m_feed, &AssistantFeedModel::touched, m_notes, &AssistantStatusNotes::markDirty);
    connect(m_tuning, &AssistantTuning::touched, m_notes, &AssistantStatusNotes::markDirty);
    connect(m_tuning, &AssistantTuning::contextLevelChanged, m_briefing,
            [this] { m_briefing->rebuildContextBrief(); });
}

MeetingAssistantModel::~MeetingAssistantModel()
{
    // The parts read the call: they go before it.
    delete m_ask;
    // The reverse of the building order, as later parts were handed earlier ones. Left to QObject,
    // the children would be deleted after m_call is already gone.
    delete m_checks;
    delete m_briefing;
    delete m_notes;
    delete m_feed;
    delete m_tuning;
}

void MeetingAssistantModel::setPreparation(Preparation preparation)
{
    m_preparation = preparation;
    // Until the session is prepared it may still be finding its meeting, which questions need.
    m_ask->setMeetingPending(preparation == Preparation::Preparing);
    emit preparedChanged();
}

void MeetingAssistantModel::start(APIClient *api, AuthManager *auth, const QString &reviewUriId,
                                  const QString &callUrl, const QStringList &attendeeNames,
                                  LiveTranscriptModel *transcription, LiveSummaryModel *liveSummary)
{
    // Comes first so that the parts are stopped while m_call still describes the old call.
    stop();
    ++m_call.session;
    m_call.api = api;
    m_call.auth = auth;
    m_call.reviewUriId = reviewUriId;
    m_call.transcription = transcription;
    m_call.summary = liveSummary;
    m_notes->attach(api, auth);
    m_tuning->reset();
    m_call.userName.reset();
    if (auth && auth->user()) {
        // Empty parts are filtered out before the join, so a first name alone gives "Kim" without
        // a trailing space. With neither part, userName stays unset.
        const QString joined = QStringList{auth->user()->firstName.value_or(QString()),
                                           auth->user()->lastName.value_or(QString())}
                                   .filter(QRegularExpression(u"."_s))
                                   .join(u' ');
        if (!joined.isEmpty())
            m_call.userName = joined;
    }
    UserDefaults &defaults = m_call.preferences();
    const QJsonObject modelSettings{
        {QLatin1StringView(OnDeviceModelConfig::endpointKey),
         defaults.value(QLatin1StringView(OnDeviceModelConfig::endpointKey))},
        {QLatin1StringView(OnDeviceModelConfig::modelKey),
         defaults.value(QLatin1StringView(OnDeviceModelConfig::modelKey))}};
    // The people a typed question may tag, with or without a brain to ask.
    m_call.attendees = attendeeNames;
    m_call.observedNames.clear();
    m_checks->chooseBrain(OnDeviceModelConfig::fromDefaults(modelSettings));
    if (!m_checks->hasBrain()) {
        emit m_checks->changed();
        return; // no brain: nothing runs
    }
    m_feed->reset();
    m_checks->reset();
    m_call.meeting = {
        reviewUriId, AssistantContext::normalizedMeetingLink(callUrl), attendeeNames, {}};
    m_tuning->readPreferences();
    m_briefing->reset();
    m_prepared = false;
    qCInfo(lcAssistant) << "MeetingAssistant started for" << reviewUriId;
    // Not awaited: start() returns while the preparation goes on, and prepared() reports how it
    // ended.
    runSession(m_call.session);
}

// Takes the session from preparing to ready or failed, or back to not started without a confirmed
// brain. Once the session number has moved it returns without touching the state, which by then
// belongs to stop() or a newer session.
QCoro::Task<> MeetingAssistantModel::runSession(quint64 session)
{
    QPointer<MeetingAssistantModel> self(this);
    setPreparation(Preparation::Preparing);
    const bool hasBrain = co_await m_checks->confirmBrain();
    if (!self || session != m_call.session)
        co_return;
    if (!hasBrain) {
        setPreparation(Preparation::NotStarted);
        co_return;
    }
    const bool ok = co_await prepareSessionContext(session);
    if (!self || session != m_call.session)
        co_return;
    m_prepared = ok;
    setPreparation(ok ? Preparation::Ready : Preparation::Failed);
    emit prepared(ok);
    if (!ok)
        co_return;
    // Started last, so that no step runs on a half-prepared session.
    m_loop.start(m_call.timings.stepMs);
    emit runningChanged();
}

// Restores what an earlier session left in the notes, adds the meeting's details and the brief,
// then saves the status section. False means the preparation failed or the session was replaced
// meanwhile.
QCoro::Task<bool> MeetingAssistantModel::prepareSessionContext(quint64 session)
{
    QPointer<MeetingAssistantModel> self(this);
    const QString id = m_call.reviewUriId;
    const bool loaded = co_await m_notes->load(id);
    if (!self || session != m_call.session || !loaded)
        co_return false;

    // What an earlier session of this meeting left in the status section.
    const AssistantStatusReport::ParsedStatus parsed =
        AssistantStatusReport::parse(m_notes->personalNotes()->text());
    // Type and side are restored as a pair: an unknown type, or a side that is not among the
    // type's seats, leaves both as they were.
    if (parsed.themeType && parsed.themeSide) {
        const std::optional<AssistantMeetingType> type =
            fromRawValue<AssistantMeetingType>(*parsed.themeType);
        if (type) {
            const QList<AssistantSeat> seats = AssistantMeetingTypes::sides(*type);
            if (std::any_of(seats.cbegin(), seats.cend(),
                            [&](const AssistantSeat &s) { return s.value == *parsed.themeSide; })) {
                m_tuning->setMeetingType(*type);
                m_tuning->setSide(*parsed.themeSide);
                // Keeps the defaults taken from the meeting's details further down from replacing
                // the restored choice.
                m_tuning->setCustomized(true);
            }
        }
    }
    const AssistantSeatProfile profile =
        AssistantSeatProfile::profile(m_tuning->meetingType(), m_tuning->side());
    const AssistantPrepContext context = m_notes->prepContext(profile.prepPriority);
    // The prep lines go in first, then the covered marks that refer to them.
    m_feed->setPrep(context.personalText, context.sharedText);
    for (const QString &line : parsed.coveredPersonalLines)
        m_feed->setCovered(AssistantPrepScope::Personal, line, true);
    for (const QString &line : parsed.coveredSharedLines)
        m_feed->setCovered(AssistantPrepScope::Shared, line, true);
    m_checks->restoreCursor(parsed.transcriptCursor);
    m_feed->restore(parsed.openItems, parsed.resolvedTexts, parsed.openPromises);

    const std::optional<QString> team = m_call.teamId();
    if (!team || !m_call.api)
        co_return false;
    QPointer<APIClient> api = m_call.api;
    const QString teamId = *team;
    std::optional<ReviewDetail> details;
    try {
        // A throw leaves the details empty, and the check that follows ends the preparation.
        details = co_await api->meetings().getReview(teamId, id);
    } catch (...) {
    }
    if (!self || session != m_call.session || !details)
        co_return false;

    // Placed before the brief is built, so that listening does not have to wait for it.
    m_ask->startVoiceListener(details->language);
    if (!m_tuning->wasCustomized()) {
        const AssistantMeetingType type = AssistantMeetingTypes::fromSummaryStyle(details->style);
        m_tuning->setMeetingType(type);
        m_tuning->setSide(AssistantMeetingTypes::defaultSide(
            type, details->calendarInfo ? details->calendarInfo->role : std::nullopt));
    }

    co_await m_briefing->rebuildContextBrief();
    if (!self || session != m_call.session)
        co_return false;

    // Personal notes that could not be loaded are left as they are (nothing is written over
    // notes never read): the session goes on without its section, as with no personal notes.
    if (!m_notes->personalAvailable()) {
        qCWarning(lcAssistant) << "MeetingAssistant: the personal notes could not be loaded; "
                                  "the status section is not kept";
        co_return true;
    }
    // The status section is written and saved before the first step; three tries.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        // Marked again on each try, so that there is something to write after a failed flush too.
        m_notes->markDirtyNow();
        m_notes->writeStatusIfNeeded();
        const bool ok = co_await m_notes->flush();
        if (!self || session != m_call.session)
            co_return false;
        if (ok)
            co_return true;
        qCWarning(lcAssistant) << "MeetingAssistant: the status section was not saved, attempt"
                               << attempt;
        // Three tries have at most two pauses; after the third the loop ends and the result is
        // false.
        if (attempt < 3) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(m_call.timings.statusRetryMs));
            if (!self || session != m_call.session)
                co_return false;
        }
    }
    co_return false;
}

// Takes a changed list of people during the call; an unchanged one returns early. Once names have
// been observed, the meeting gets peopleNames() instead of the bare list.
void MeetingAssistantModel::setAttendees(const QStringList &names)
{
    if (names == m_call.attendees)
        return;
    m_call.attendees = names;
    m_call.meeting.attendeeNames = m_call.observedNames.isEmpty() ? names : m_call.peopleNames();
    m_ask->followPeople();
}

// May be called with no session running, as start() does: preparedChanged and runningChanged go
// out just when there was something to end.
void MeetingAssistantModel::stop()
{
    // Read before the timer is stopped, as isActive() is false afterwards.
    const bool wasRunning = m_loop.isActive();
    m_loop.stop();
    m_feed->stop();
    m_ask->stop();
    m_notes->stop();
    m_checks->stop();
    ++m_call.session;
    if (m_preparation != Preparation::NotStarted)
        setPreparation(Preparation::NotStarted);
    if (wasRunning)
        emit runningChanged();
}
