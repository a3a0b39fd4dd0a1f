/*
 * Judges a live call in repeated steps and turns new speech into feed cards. `chooseBrain` picks
 * who judges and `confirmBrain` may change that pick; `step` then builds one input from the
 * transcript, prep, tuning, briefing and earlier cards, awaits the brain and hands its answer to
 * the feed and the status notes. The unread speech is tracked by `m_transcriptCursor`, which moves
 * only after a successful call. Coroutines can outlive the object or the session, so after a
 * suspension they check `self` and the session number before they touch members. `m_inFlight`
 * keeps brain calls from overlapping.
 */
#include "Live/AssistantChecks.h"

#include "API/APIError.h"
#include "Live/AssistantBriefingModel.h"
#include "Live/AssistantDiag.h"
#include "Live/AssistantFeedModel.h"
#include "Live/AssistantStatusNotes.h"
#include "Live/AssistantTuning.h"
#include "Live/CloudBrain.h"
#include "MivraAssistant/AssistantContext.h"
#include "MivraAssistant/AssistantNames.h"
#include "MivraAssistant/AssistantSeatProfile.h"
#include "MivraAssistant/AssistantSuggestionPolicy.h"
#include "MivraAssistant/AssistantText.h"
#include "MivraAssistant/AssistantUnicode.h"
#include "MivraAssistantEngine/FoundationModelsBrain.h"
#include "MivraModelText/ModelText.h"
#include "Preferences/UserDefaults.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QRegularExpression>

Q_DECLARE_LOGGING_CATEGORY(lcAssistant)

using namespace Qt::StringLiterals;

namespace {

// Rethrows the stored exception so that the handlers can choose by type; one that matches neither
// known kind ends in the fixed text. The pointer must not be null, since rethrowing a null one is
// undefined; `step` passes only what it has caught.
QString describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const APIError &) {
        return describeFailure(error).message; // shown on the assistant tab
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return u"unknown error"_s;
}

} // namespace

AssistantChecks::AssistantChecks(AssistantCall &call, const AssistantTuning &tuning,
                                 AssistantFeedModel &feed, AssistantBriefingModel &briefing,
                                 AssistantStatusNotes &notes, QObject *parent)
    : QObject(parent), m_call(call), m_tuning(tuning), m_feed(feed), m_briefing(briefing),
      m_notes(notes)
{
}

AssistantChecks::~AssistantChecks() = default;

void AssistantChecks::chooseBrain(const OnDeviceModelConfig &onDevice)
{
    m_onDevice = onDevice;
    // The own model counts as there when it is set up; the session asks it before preparing.
    pickBrain(m_onDevice.isUsable());
}

// Clears the old choice first, so when neither branch applies there is no brain and the name is
// empty. Each branch also sets the trigger that goes with its brain.
void AssistantChecks::pickBrain(bool onDeviceAnswers)
{
    m_brain.reset();
    m_cloud = nullptr;
    m_activeBrainName.clear();
    const bool prefersOwn = AssistantBrainPreferences::resolve(m_call.preferences().string(
                                u"assistantPreferredBrain"_s)) == AssistantBrainPreference::Apple;
    const std::optional<QString> team = m_call.teamId();
    const bool cloud = m_call.api && team && !m_call.reviewUriId.isEmpty();
    // The own model wins if it answers and is either preferred or the sole choice. With both
    // available and no preference for it, the service judges; if it does not answer, the
    // preference counts for nothing.
    if (onDeviceAnswers && (prefersOwn || !cloud)) {
        m_brain = std::make_shared<FoundationModelsBrain>(m_call.userName, m_onDevice);
        m_activeBrainName = u"apple"_s;
        m_trigger = AssistantTrigger(250, 25, 60);
    } else if (cloud) {
        auto brain =
            std::make_shared<CloudBrain>(m_call.api, *team, m_call.reviewUriId, m_call.userName);
        // A plain pointer into the object `m_brain` owns, for the calls only the service brain
        // has. The two must be set and cleared together, or this one dangles.
        m_cloud = brain.get();
        m_brain = brain;
        m_activeBrainName = u"cloud"_s;
        m_trigger = AssistantTrigger::snappy();
    }
}

// Only the own model is asked; for the service brain, or none, the result is simply whether a
// brain is set.
QCoro::Task<bool> AssistantChecks::confirmBrain()
{
    QPointer<AssistantChecks> self(this);
    const quint64 session = m_call.session;
    if (m_activeBrainName != u"apple"_s)
        co_return bool(m_brain);
    const bool answers = co_await FoundationModelsBrain::isAvailable(m_onDevice);
    if (!self || session != m_call.session)
        co_return false;
    if (!answers) {
        qCInfo(lcAssistant) << "MeetingAssistant: the on-device model does not answer";
        // With the own model ruled out, only the service can be picked. If it cannot judge this
        // call either, the brain stays empty and the result below is false.
        pickBrain(false);
        emit changed();
    }
    co_return bool(m_brain);
}

// Clears only what belongs to a session's progress. The brain, its trigger, the run and failure
// counts and the last error text stay as they are.
void AssistantChecks::reset()
{
    m_pauser = AssistantPauser();
    m_paused = false;
    m_transcriptCursor = 0;
    m_namesCursor = 0;
    m_serverCursor.reset();
    m_lastPrepWakeAt = QDateTime();
    m_lastPrepWakeKey.clear();
    m_ticksSinceBriefRefresh = 0;
    emit changed();
}

// Needs the brain chosen first, since the cursor is passed on only to a service brain that already
// exists.
void AssistantChecks::restoreCursor(const std::optional<QString> &cursor)
{
    m_serverCursor = cursor;
    // Only a cursor made wholly of digits reaches the service brain; other text is merely kept in
    // `m_serverCursor`. The `\z` also refuses a trailing newline, which `$` would let through.
    static const QRegularExpression digits(u"^\\d+\\z"_s);
    if (m_cloud && m_serverCursor && digits.match(*m_serverCursor).hasMatch())
        m_cloud->setTranscriptCursor(*m_serverCursor);
}

// Does not cancel a running call: `step` holds its own share of the brain until that returns. The
// flag is cleared here because the old step, finding the session changed, leaves without touching
// it; otherwise the next session could not start a check.
void AssistantChecks::stop()
{
    m_brain.reset();
    m_cloud = nullptr;
    m_inFlight = false;
}

QCoro::Task<> AssistantChecks::step()
{
    QPointer<AssistantChecks> self(this);
    const quint64 session = m_call.session;
    if (!m_brain || m_inFlight)
        co_return;
    // Sixty steps at the default 2 s are about two minutes. Steps turned away by the guard above
    // are not counted.
    if (++m_ticksSinceBriefRefresh >= 60) {
        m_ticksSinceBriefRefresh = 0;
        co_await m_briefing.rebuildContextBrief();
        // `m_inFlight` is not yet set during the rebuild, so another step may have begun a call
        // meanwhile; this one then gives way.
        if (!self || session != m_call.session || !m_brain || m_inFlight)
            co_return;
    }

    // Promises left open for 15 minutes come back.
    m_feed.resurfaceStaleCommitments();

    // A pause runs out by the clock, not by an event, so it is worked out anew in each step and
    // signalled only when it flips.
    const bool wasPaused = m_paused;
    m_paused = m_pauser.isPaused(m_call.now());
    if (m_paused != wasPaused)
        emit changed();
    if (m_paused || !m_call.transcription)
        co_return;

    // One snapshot serves the whole step, so the indexes and `count` stay matched even when lines
    // arrive during the call.
    const QList<TranscriptSegment> segments = m_call.transcription->segments();
    const int count = int(segments.size());
    if (count < m_transcriptCursor) {
        // The live transcript started again (a new feed, a restarted recording): read it from
        // its start rather than waiting for it to outgrow the old position.
        AssistantDiag::log(
            u"assistant: transcript restarted at %1 lines, cursor was %2"_s.arg(count).arg(
                m_transcriptCursor));
        m_transcriptCursor = 0;
    }
    // Corrected apart from the transcript cursor, because it can be far ahead: it advances even in
    // steps that make no brain call.
    if (count < m_namesCursor)
        m_namesCursor = 0;
    if (m_transcriptCursor >= count)
        co_return;

    // The new speech is read from the cursor on until the window holds `freshReadChars`
    // characters, each line's text cut likewise. The brain is given the window's first 2,500 of
    // them; a few seconds of speech are far below the bound, but after calls that failed (or a
    // service still catching up) the unread part can be the whole call, and reading all of it
    // every two seconds would hold the window thread. The cursor still moves past all of it.
    constexpr qsizetype freshReadChars = 20000;
    QList<AssistantSpeakerLine> pairs;
    QList<AssistantSourceSegment> sources;
    QStringList windowLines;
    qsizetype windowSize = 0;
    // The size is tested before a line is added, so the last one may overshoot: at 19,990
    // characters a line that adds 300 still goes in, and reading stops at 20,290.
    for (int i = m_transcriptCursor; i < count && windowSize < freshReadChars; ++i) {
        const TranscriptSegment &s = segments[i];
        const std::optional<QString> speaker = m_call.speakerOf(s);
        const QString text = s.text.size() > freshReadChars
                                 ? AssistantText::capped(s.text, int(freshReadChars))
                                 : s.text;
        pairs.append({speaker, text});
        sources.append({speaker, text, s.startSeconds});
        // The word "Speaker" stands only in the window text; `pairs` and `sources` keep the empty
        // value, so it is never gathered as a name.
        windowLines << speaker.value_or(u"Speaker"_s) + u" - "_s + text;
        windowSize += windowLines.last().size() + 1;
    }
    const QString window = windowLines.join(u'\n');

    // The names heard so far join the expected attendees (generic labels are no names).
    static const QRegularExpression generic(u"^Speaker \\d+$"_s);
    const qsizetype known = m_call.observedNames.size();
    // The speakers of the lines read, and of the unread lines past them not looked at before.
    QList<std::optional<QString>> speakers;
    for (const AssistantSpeakerLine &pair : std::as_const(pairs))
        speakers.append(pair.speaker);
    // With the cursor at 10 and 5 lines read this starts at 15, or at 40 if the names were already
    // looked at up to there. Each unread line past the window is thus looked at once, not every
    // step.
    for (int i = std::max(m_namesCursor, m_transcriptCursor + int(pairs.size())); i < count; ++i)
        speakers.append(m_call.speakerOf(segments[i]));
    m_namesCursor = count;
    for (const std::optional<QString> &speaker : std::as_const(speakers)) {
        if (!speaker)
            continue;
        const QString name = ModelText::trimSpacesAndTabs(*speaker);
        if (!name.isEmpty() && !generic.match(name).hasMatch())
            m_call.observedNames.insert(name);
    }
    // The set only grows in this step, so a different size means a new name, and the attendee list
    // is rebuilt only then.
    if (m_call.observedNames.size() != known)
        m_call.meeting.attendeeNames = m_call.peopleNames();

    const AssistantMeetingType type = m_tuning.meetingType();
    const AssistantSeatProfile profile = AssistantSeatProfile::profile(type, m_tuning.side());
    const AssistantPrepContext prep = m_notes.prepContext(profile.prepPriority);
    QStringList prepParts;
    for (const QString &part : {prep.personalText, prep.sharedText})
        if (!part.isEmpty())
            prepParts << part;
    const QString prepNotes = prepParts.join(u'\n');
    const bool allowUnnamed = AssistantDirection::allowUnnamedAsked(pairs, m_call.userName);
    const QDateTime now = m_call.now();
    const QString windowKey = AssistantText::normalized(window);
    const QString &brief = m_briefing.contextBrief();

    // Speech that touches the user's prep calls the brain at once (once per window, 15 s apart).
    bool due = false;
    // After a wake at 12:00:00, a step at 12:00:14 cannot wake and one at 12:00:15 can, if its
    // window differs. An invalid time means no wake yet in this session. The text comparison comes
    // last, so it is skipped when the cheap tests fail.
    if ((!m_lastPrepWakeAt.isValid() || m_lastPrepWakeAt.secsTo(now) >= 15) &&
        windowKey != m_lastPrepWakeKey &&
        AssistantPrepWake::shouldWake(window, prepNotes, m_call.userName, allowUnnamed, brief)) {
        m_lastPrepWakeAt = now;
        m_lastPrepWakeKey = windowKey;
        due = true;
    }
    // New speech is measured as a reader counts characters, not in code units.
    if (!due && !m_trigger.shouldRun(int(ModelText::characterCount(windowKey)), now))
        co_return;
    // Recorded for prep wakes too, so the trigger's pacing counts from them as well.
    m_trigger.recordRun(now);
    m_feed.setPrep(prep.personalText, prep.sharedText);

    QList<AssistantSourceSegment> earlier;
    for (int i = std::max(0, m_transcriptCursor - 40); i < m_transcriptCursor; ++i)
        earlier.append({m_call.speakerOf(segments[i]), segments[i].text, segments[i].startSeconds});
    QStringList prior;
    const QList<AssistantSuggestionItem> &cards = m_feed.suggestions();
    for (int i = 0; i < std::min<int>(8, int(cards.size())); ++i) {
        // Whole minutes, rounded down: a card 150 seconds old reads "2m". A creation time ahead of
        // the clock counts as 0.
        const qint64 minutes = std::max<qint64>(0, cards[i].createdAt.secsTo(now) / 60);
        // The card's text is filled in last, so a "%1" within it is not taken for a placeholder.
        prior << u"- [%1, %2m] %3"_s.arg(rawValue(cards[i].kind).replace(u'_', u' '))
                     .arg(minutes)
                     .arg(AssistantText::truncated(cards[i].text, 240));
    }
    const QStringList topics =
        profile.includesResponsibilities
            ? AssistantResponsibilities::ranked(
                  AssistantResponsibilities::remaining(m_briefing.responsibilityTopics(),
                                                       m_feed.feed().resolvedTexts()),
                  window)
            : QStringList();
    const QStringList tasks =
        profile.includesTeamTasks
            ? AssistantResponsibilities::teamTaskLines(m_briefing.openActionItems(), 12,
                                                       m_call.meeting.attendeeNames)
            : QStringList();
    // The brief goes in only if the seat's profile includes background, although the prep wake
    // above weighs it either way.
    const AssistantTickInput input(
        prep, m_call.summaryText(), AssistantText::capped(window, 2500), prior,
        profile.includesBackground ? brief : QString(),
        assistantThemeInstruction(type, m_tuning.side(), m_tuning.objective()), allowUnnamed,
        topics, tasks, AssistantKindPreferences::allowedKinds(m_tuning.disabledKinds()),
        AssistantSuggestionPolicy::recentWindow(earlier), {}, {});

    // Nothing suspends between the last test of this flag and here, so two steps cannot both get
    // through.
    m_inFlight = true;
    ++m_checksRun;
    emit changed();
    QElapsedTimer took;
    took.start();
    // This local share keeps the brain, and the plain `cloud` pointer into it, alive while the
    // call is awaited, even if `stop` drops the member.
    std::shared_ptr<AssistantBrain> brain = m_brain;
    CloudBrain *cloud = m_cloud;
    std::exception_ptr failure;
    AssistantTickOutput output;
    // The exception is stored and dealt with further down because `co_await` is not allowed inside
    // a catch handler, and the failure path awaits the brain swap.
    try {
        output = co_await brain->tick(input);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || session != m_call.session)
        co_return; // stopped meanwhile: nothing of it applies
    // A failure leaves the cursor where it was, so the same speech is offered again with the next
    // call.
    if (failure) {
        ++m_failureCount;
        m_lastErrorText = describe(failure);
        qCWarning(lcAssistant).noquote() << "MeetingAssistant tick failed:" << m_lastErrorText;
        m_pauser.recordFailure(m_call.now());
        m_paused = m_pauser.isPaused(m_call.now());
        emit changed();
        // `m_inFlight` stays set during the swap, so no step starts a call while the brain is
        // being replaced.
        co_await swapBrainIfCurrentKeepsFailing(session);
        if (!self || session != m_call.session)
            co_return;
        m_inFlight = false;
        emit stepped();
        co_return;
    }
    m_inFlight = false;
    m_lastTickSeconds = double(took.elapsed()) / 1000;
    m_lastCheckAt = m_call.now();
    m_pauser.recordSuccess();
    m_lastErrorText.clear();
    QList<AssistantSourceSegment> feedSources = sources;
    if (cloud && brain.get() == m_brain.get()) {
        // While the service is catching up the local cursor stays, so later steps still see unread
        // lines and can call again. Otherwise it moves to the count taken before the call; lines
        // that came in during it are new to the next step.
        if (!cloud->catchingUp())
            m_transcriptCursor = count;
        if (cloud->transcriptCursor() && cloud->transcriptCursor() != m_serverCursor) {
            m_serverCursor = cloud->transcriptCursor();
            // The status section records the cursor: written without waiting.
            m_notes.markDirtyNow();
        }
        // The lines the service reports having used replace the local window as the sources of the
        // cards.
        if (!cloud->lastSegments().isEmpty())
            feedSources = cloud->lastSegments();
    } else {
        m_transcriptCursor = count;
    }
    const QList<AssistantSuggestionItem> accepted = m_feed.accept(output, feedSources);
    qCInfo(lcAssistant).noquote()
        << u"MeetingAssistant tick succeeded: duration=%1s cursor=%2 catchingUp=%3 "
           u"suggestions=%4 accepted=%5"_s.arg(*m_lastTickSeconds, 0, 'f', 2)
               .arg(m_serverCursor.value_or(u"none"_s))
               .arg(cloud && cloud->catchingUp() ? u"true"_s : u"false"_s)
               .arg(output.suggestions.size())
               .arg(accepted.size());
    m_notes.writeStatusIfNeeded();
    emit changed();
    emit stepped();
}

// Acts only when the latest failure has brought on a pause, the service is judging and an own
// model is set up.
QCoro::Task<> AssistantChecks::swapBrainIfCurrentKeepsFailing(quint64 session)
{
    QPointer<AssistantChecks> self(this);
    if (!m_paused || !m_cloud || !m_onDevice.isUsable())
        co_return;
    const bool answers = co_await FoundationModelsBrain::isAvailable(m_onDevice);
    // `m_cloud` is tested again because the brain may have been changed during the wait.
    if (!self || session != m_call.session || !answers || !m_cloud)
        co_return;
    // The trigger keeps the service brain's pace; the cursor stays where the service left it.
    m_brain = std::make_shared<FoundationModelsBrain>(m_call.userName, m_onDevice);
    m_cloud = nullptr;
    m_activeBrainName = u"apple"_s;
    // A fresh pauser lifts the pause at once, so the next step may call the own model without
    // waiting it out.
    m_pauser = AssistantPauser();
    m_paused = false;
    qCInfo(lcAssistant) << "MeetingAssistant: cloud brain kept failing, fell back to the "
                           "on-device model";
    emit changed();
}
