/*
 * Ties three polling models (transcript, summary, speaker statistics) to the recorder's phase and
 * session. `follow` starts them once a recording has both its ids, lets them run on through
 * stopping and uploading, and ends them on failure or discard, while `finish` drives the last
 * fetches of a completed meeting. In the other direction, model changes are handed to the
 * recorder's speakers, but only while a running or finishing meeting is set. Those two ids are the
 * shared state that decides what is accepted.
 */
#include "Recorder/RecorderLiveFeeds.h"

#include "API/APIClient.h"
#include "Recorder/RecordingController.h"

#include <utility>

RecorderLiveFeeds::RecorderLiveFeeds(RecordingController *recorder, APIClient *api)
    : QObject(recorder), m_recorder(recorder), m_api(api),
      m_transcription(new LiveTranscriptModel(this)), m_summary(new LiveSummaryModel(this)),
      m_speakerStats(new LiveSpeakerStatsModel(this))
{
    // Phase and session can change in either order, so both signals lead to the same function,
    // which works from the current state.
    connect(recorder, &RecordingController::phaseChanged, this, &RecorderLiveFeeds::follow);
    connect(recorder, &RecordingController::sessionChanged, this, &RecorderLiveFeeds::follow);
    // The recorder names and colours the speakers from what the live views show, and freezes
    // the same lines and notes when the recording completes.
    connect(m_transcription, &LiveTranscriptModel::segmentsChanged, this,
            &RecorderLiveFeeds::handOverTranscript);
    connect(m_transcription, &LiveTranscriptModel::interimsChanged, this,
            &RecorderLiveFeeds::handOverTranscript);
    // The recorder gets the new speakers before the cards refresh, since the names on the cards
    // come from the recorder.
    connect(m_transcription, &LiveTranscriptModel::speakersChanged, this, [this] {
        handOverTranscript();
        m_speakerStats->refreshCards();
    });
    connect(m_summary, &LiveSummaryModel::contentChanged, this, [this] {
        if (m_recorder && !(m_runningMeeting.isEmpty() && m_finishingMeeting.isEmpty()))
            m_recorder->speakers()->setLiveSummary(m_summary->content());
    });
    m_speakerStats->setSpeakerDisplay([recorder = m_recorder](const SpeakerStat &stat) {
        if (!recorder)
            return LiveSpeakerDisplay{stat.name.value_or(stat.code), {}, {}, 0};
        // Getting the code back means the recorder has no name for it; then the service's name is
        // used, trimmed, unless it is blank.
        QString name = recorder->speakers()->liveSpeakerName(stat.code);
        if (name == stat.code && stat.name && !stat.name->trimmed().isEmpty())
            name = stat.name->trimmed();
        return recorder->speakers()->speakerDisplay(name);
    });
    // Picks up a recording that was already under way before the signals were connected.
    follow();
}

void RecorderLiveFeeds::handOverTranscript()
{
    // Only lines of the recording the feeds follow (or finish) reach the recorder.
    if (!m_recorder || (m_runningMeeting.isEmpty() && m_finishingMeeting.isEmpty()))
        return;
    const auto convert = [](const QList<TranscriptSegment> &lines) {
        QList<LiveTranscriptSegmentData> out;
        out.reserve(lines.size());
        for (const TranscriptSegment &line : lines) {
            LiveTranscriptSegmentData data;
            data.id = line.id;
            data.text = line.text;
            data.speaker = line.speaker;
            // Seconds become rounded milliseconds, 1.25 to 1250; a line without a time keeps the
            // field's default.
            if (line.startSeconds)
                data.startMs = qRound64(*line.startSeconds * 1000);
            if (line.endSeconds)
                data.endMs = qRound64(*line.endSeconds * 1000);
            out.append(data);
        }
        return out;
    };
    m_recorder->speakers()->setLiveTranscript(convert(m_transcription->segments()),
                                              convert(m_transcription->interims()),
                                              m_transcription->speakers());
}

void RecorderLiveFeeds::setPeriods(const Periods &periods)
{
    m_periods = periods;
    // The summary interval is passed on at once, while the transcript and statistics periods take
    // effect at the next start. Note that the transcript period is in seconds, the others in
    // milliseconds.
    m_summary->setPollIntervalMs(periods.summaryMs);
}

void RecorderLiveFeeds::follow()
{
    if (!m_recorder)
        return;
    using Phase = RecordingController::Phase;
    const Phase phase = m_recorder->phase();
    const QString teamId = m_recorder->teamId().value_or(QString());
    const QString reviewUriId = m_recorder->reviewUriId().value_or(QString());

    if (phase == Phase::Starting || phase == Phase::Recording) {
        // Without both ids there is nothing to poll yet, so a later signal must bring them; the
        // same pair again returns here, so repeated signals do not restart the models.
        if (teamId.isEmpty() || reviewUriId.isEmpty() ||
            (m_runningTeam == teamId && m_runningMeeting == reviewUriId))
            return;
        m_runningTeam = teamId;
        m_runningMeeting = reviewUriId;
        // Makes a `finish` still waiting on the previous meeting give up when it resumes.
        m_finishingMeeting.clear();
        m_stopping = false;
        m_transcription->start(m_api, teamId, reviewUriId, m_periods.transcriptSeconds);
        m_summary->start(m_api, teamId, reviewUriId);
        m_speakerStats->start(m_api, teamId, reviewUriId, m_periods.speakerStatsMs);
        return;
    }
    if (phase == Phase::Idle) {
        // The session was cleared (or given up): its statistics go with it.
        m_finishingMeeting.clear();
        m_speakerStats->reset();
    }
    // After `finish` has emptied the running ids, later phase changes end here and do not cancel
    // its fetches.
    if (m_runningMeeting.isEmpty())
        return;
    if (phase == Phase::Stopping || phase == Phase::Uploading) {
        // The service still finalizes lines and notes after the stop: the polls go on until the
        // recorder finishes them.
        m_stopping = true;
        return;
    }
    // Reached with a meeting still set when the phase is neither active nor finishing, such as
    // Idle or Failed.
    m_runningTeam.clear();
    m_runningMeeting.clear();
    // The exchange reads and clears the flag in one step, and is evaluated only for Failed.
    if (phase == Phase::Failed && std::exchange(m_stopping, false)) {
        // The completion failed: what was shown stays.
        m_transcription->stop();
        m_summary->stop();
        m_speakerStats->stop();
        return;
    }
    // Discarded, the start failed, or completed without a meeting to look at.
    m_stopping = false;
    // Unlike the branch above, this uses `cancel` and `reset` for the transcript and statistics
    // instead of `stop`.
    m_transcription->cancel();
    m_summary->stop();
    m_speakerStats->reset();
}

// The ids are taken by value because the coroutine uses them after it has been suspended.
QCoro::Task<> RecorderLiveFeeds::finish(QString teamId, QString reviewUriId)
{
    QPointer<RecorderLiveFeeds> self(this);
    // Cleared before the first wait, so a phase change arriving meanwhile finds no running meeting
    // to end.
    m_runningTeam.clear();
    m_runningMeeting.clear();
    m_stopping = false;
    // Keeps the hand-over to the recorder open for the final lines and notes, now that the running
    // id is empty.
    m_finishingMeeting = reviewUriId;
    // The statistics stay on show until the session is cleared.
    m_speakerStats->stop();
    APIClient *api = m_api;
    co_await m_transcription->finish(api, teamId, reviewUriId);
    // This object may be gone after the wait, or an Idle phase or a new recording may have
    // replaced the meeting; the summary is then left alone.
    if (!self || self->m_finishingMeeting != reviewUriId)
        co_return;
    api = self->m_api;
    co_await self->m_summary->finish(api, teamId, reviewUriId);
}
