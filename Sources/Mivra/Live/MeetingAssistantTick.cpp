// One step of the call's assistant: whether a brain call is due, what the brain is given, and
// what its answer changes; failures, the pause after three, and the hand-over from a failing
// service brain to the computer's own model.

#include "Live/MeetingAssistantModel.h"

#include "API/APIError.h"
#include "Live/AssistantDiag.h"
#include "Live/CloudBrain.h"
#include "MivraAssistant/AssistantNames.h"
#include "MivraAssistant/AssistantSeatProfile.h"
#include "MivraAssistant/AssistantSuggestionPolicy.h"
#include "MivraAssistant/AssistantText.h"
#include "MivraAssistant/AssistantUnicode.h"
#include "MivraAssistantEngine/FoundationModelsBrain.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QRegularExpression>

Q_DECLARE_LOGGING_CATEGORY(lcAssistant)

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

std::optional<QString> MeetingAssistantModel::speakerOf(const TranscriptSegment &segment) const
{
    if (segment.speaker)
        return m_speakerName(*segment.speaker);
    return m_speakerAt ? m_speakerAt(segment.startSeconds) : std::nullopt;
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
        m_statusDirty = true;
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
        const std::optional<QString> speaker = speakerOf(s);
        pairs.append({speaker, s.text});
        sources.append({speaker, s.text, s.startSeconds});
        windowLines << speaker.value_or(u"Speaker"_s) + u" - "_s + s.text;
    }
    const QString window = windowLines.join(u'\n');

    // The names heard so far join the expected attendees (generic labels are no names).
    static const QRegularExpression generic(u"^Speaker \\d+$"_s);
    const qsizetype known = m_observedNames.size();
    for (const AssistantSpeakerLine &pair : std::as_const(pairs)) {
        if (!pair.speaker)
            continue;
        const QString name = AssistantUnicode::trimmedBlanks(*pair.speaker);
        if (!name.isEmpty() && !generic.match(name).hasMatch())
            m_observedNames.insert(name);
    }
    if (m_observedNames.size() != known)
        m_meeting.attendeeNames = peopleNames();

    const AssistantSeatProfile profile = AssistantSeatProfile::profile(m_meetingType, m_side);
    const AssistantPrepContext prep = currentPrepContext(profile.prepPriority);
    QStringList prepParts;
    for (const QString &part : {prep.personalText, prep.sharedText})
        if (!part.isEmpty())
            prepParts << part;
    const QString prepNotes = prepParts.join(u'\n');
    const bool allowUnnamed = AssistantDirection::allowUnnamedAsked(pairs, m_userName);
    const QDateTime now = m_now();
    const QString windowKey = AssistantText::normalized(window);

    // Speech that touches the user's prep calls the brain at once (once per window, 15 s apart).
    bool due = false;
    if ((!m_lastPrepWakeAt.isValid() || m_lastPrepWakeAt.secsTo(now) >= 15) &&
        windowKey != m_lastPrepWakeKey &&
        AssistantPrepWake::shouldWake(window, prepNotes, m_userName, allowUnnamed,
                                      m_contextBrief)) {
        m_lastPrepWakeAt = now;
        m_lastPrepWakeKey = windowKey;
        due = true;
    }
    if (!due && !m_trigger.shouldRun(int(windowKey.size()), now))
        co_return;
    m_trigger.recordRun(now);
    m_feed.setPrep(prep.personalText, prep.sharedText);
    publishCoverage();

    QList<AssistantSourceSegment> earlier;
    for (int i = std::max(0, m_transcriptCursor - 40); i < m_transcriptCursor; ++i)
        earlier.append({speakerOf(segments[i]), segments[i].text, segments[i].startSeconds});
    QStringList prior;
    const QList<AssistantSuggestionItem> &cards = m_feed.suggestions();
    for (int i = 0; i < std::min<int>(8, int(cards.size())); ++i) {
        const qint64 minutes = std::max<qint64>(0, cards[i].createdAt.secsTo(now) / 60);
        prior << u"- [%1, %2m] %3"_s.arg(rawValue(cards[i].kind).replace(u'_', u' '))
                     .arg(minutes)
                     .arg(AssistantText::truncated(cards[i].text, 240));
    }
    const QStringList topics =
        profile.includesResponsibilities
            ? AssistantResponsibilities::ranked(AssistantResponsibilities::remaining(
                                                    m_responsibilityTopics, m_feed.resolvedTexts()),
                                                window)
            : QStringList();
    const QStringList tasks =
        profile.includesTeamTasks
            ? AssistantResponsibilities::teamTaskLines(m_openItems, 12, m_meeting.attendeeNames)
            : QStringList();
    const AssistantTickInput input(prep, summaryText(), AssistantText::capped(window, 2500), prior,
                                   profile.includesBackground ? m_contextBrief : QString(),
                                   assistantThemeInstruction(m_meetingType, m_side, m_objective),
                                   allowUnnamed, topics, tasks,
                                   AssistantKindPreferences::allowedKinds(m_disabledKinds),
                                   AssistantSuggestionPolicy::recentWindow(earlier), {}, {});

    m_inFlight = true;
    ++m_checksRun;
    emit checksChanged();
    QElapsedTimer took;
    took.start();
    std::shared_ptr<AssistantBrain> brain = m_brain;
    CloudBrain *cloud = m_cloud;
    std::exception_ptr failure;
    AssistantTickOutput output;
    try {
        output = co_await brain->tick(input);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || session != m_session)
        co_return; // stopped meanwhile: nothing of it applies
    if (failure) {
        ++m_failureCount;
        m_lastErrorText = describe(failure);
        qCWarning(lcAssistant).noquote() << "MeetingAssistant tick failed:" << m_lastErrorText;
        m_pauser.recordFailure(m_now());
        m_paused = m_pauser.isPaused(m_now());
        emit checksChanged();
        co_await swapBrainIfCurrentKeepsFailing(session);
        if (!self || session != m_session)
            co_return;
        m_inFlight = false;
        emit stepped();
        co_return;
    }
    m_inFlight = false;
    m_lastTickSeconds = double(took.elapsed()) / 1000;
    m_lastCheckAt = m_now();
    m_pauser.recordSuccess();
    m_lastErrorText.clear();
    QList<AssistantSourceSegment> feedSources = sources;
    if (cloud && brain.get() == m_brain.get()) {
        if (!cloud->catchingUp())
            m_transcriptCursor = count;
        if (cloud->transcriptCursor() && cloud->transcriptCursor() != m_serverCursor) {
            m_serverCursor = cloud->transcriptCursor();
            // The status section records the cursor: written without waiting.
            m_statusDirty = true;
            m_lastStatusWrite = QDateTime();
        }
        if (!cloud->lastSegments().isEmpty())
            feedSources = cloud->lastSegments();
    } else {
        m_transcriptCursor = count;
    }
    const QList<AssistantSuggestionItem> accepted = m_feed.accept(output, feedSources, m_now());
    qCInfo(lcAssistant).noquote()
        << u"MeetingAssistant tick succeeded: duration=%1s cursor=%2 catchingUp=%3 "
           u"suggestions=%4 accepted=%5"_s.arg(*m_lastTickSeconds, 0, 'f', 2)
               .arg(m_serverCursor.value_or(u"none"_s))
               .arg(cloud && cloud->catchingUp() ? u"true"_s : u"false"_s)
               .arg(output.suggestions.size())
               .arg(accepted.size());
    if (!accepted.isEmpty() || !output.coveredPrepLines.isEmpty() ||
        !output.coveredPersonalLines.isEmpty() || !output.coveredSharedLines.isEmpty() ||
        !output.newCommitments.isEmpty())
        m_statusDirty = true;
    emit feedChanged();
    publishCoverage();
    if (m_statusReviewUriId)
        writeStatusIfNeeded();
    if (!accepted.isEmpty()) {
        ++m_pulse;
        showBubble(AssistantText::truncated(accepted.first().text, 80));
        emit feedChanged();
    }
    emit checksChanged();
    emit stepped();
}

QCoro::Task<> MeetingAssistantModel::swapBrainIfCurrentKeepsFailing(quint64 session)
{
    QPointer<MeetingAssistantModel> self(this);
    if (!m_paused || !m_cloud || !m_onDevice.isUsable())
        co_return;
    const bool answers = co_await FoundationModelsBrain::isAvailable(m_onDevice);
    if (!self || session != m_session || !answers || !m_cloud)
        co_return;
    // The trigger keeps the service brain's pace; the cursor stays where the service left it.
    m_brain = std::make_shared<FoundationModelsBrain>(m_userName, m_onDevice);
    m_cloud = nullptr;
    m_activeBrainName = u"apple"_s;
    m_pauser = AssistantPauser();
    m_paused = false;
    qCInfo(lcAssistant) << "MeetingAssistant: cloud brain kept failing, fell back to the "
                           "on-device model";
    emit checksChanged();
}
