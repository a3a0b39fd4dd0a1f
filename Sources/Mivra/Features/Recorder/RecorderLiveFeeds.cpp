/*
 * Keeps three live models (transcript, summary, speaker statistics) in step with the recorder. Its
 * phase and session signals both lead to follow(), which compares the recorder's state with the
 * pair of ids last started, then starts, finishes or drops the feeds. The object is a child of the
 * recorder and is destroyed with it.
 */
#include "RecorderLiveFeeds.h"

#include "API/APIClient.h"
#include "Recorder/RecordingController.h"

#include <utility>

// One set of feeds per recorder: an existing direct child is returned, and `api` is then ignored.
RecorderLiveFeeds *RecorderLiveFeeds::of(RecordingController *recorder, APIClient *api)
{
    if (!recorder)
        return nullptr;
    if (auto *feeds =
            recorder->findChild<RecorderLiveFeeds *>(QString(), Qt::FindDirectChildrenOnly))
        return feeds;
    return new RecorderLiveFeeds(recorder, api);
}

RecorderLiveFeeds::RecorderLiveFeeds(RecordingController *recorder, APIClient *api)
    : QObject(recorder), m_recorder(recorder), m_api(api),
      m_transcription(new LiveTranscriptModel(this)), m_summary(new LiveSummaryModel(this)),
      m_speakerStats(new LiveSpeakerStatsModel(this))
{
    connect(recorder, &RecordingController::phaseChanged, this, &RecorderLiveFeeds::follow);
    connect(recorder, &RecordingController::sessionChanged, this, &RecorderLiveFeeds::follow);
    // The recorder may already be running, and no signal would report that.
    follow();
}

void RecorderLiveFeeds::setPeriods(const Periods &periods)
{
    // The summary model gets its interval now; the other two periods are read at the next start.
    m_periods = periods;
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
        // Waits until both ids are known. The same pair again means the feeds already run, so
        // going from Starting to Recording doesn't restart them.
        if (teamId.isEmpty() || reviewUriId.isEmpty() ||
            (m_runningTeam == teamId && m_runningMeeting == reviewUriId))
            return;
        m_runningTeam = teamId;
        m_runningMeeting = reviewUriId;
        m_transcription->start(m_api, teamId, reviewUriId, m_periods.transcriptSeconds);
        m_summary->start(m_api, teamId, reviewUriId);
        m_speakerStats->start(m_api, teamId, reviewUriId, m_periods.speakerStatsMs);
        return;
    }
    if (m_runningMeeting.isEmpty())
        return;
    // Emptied before finishing, so the step from Stopping to Uploading returns at the check above
    // and finish() isn't repeated.
    const QString team = std::exchange(m_runningTeam, QString());
    const QString meeting = std::exchange(m_runningMeeting, QString());
    if (phase == Phase::Stopping || phase == Phase::Uploading) {
        // One last look at what the service heard, then the provisional lines become final.
        m_transcription->finish(m_api, team, meeting);
        m_summary->finish(m_api, team, meeting);
        m_speakerStats->reset();
        return;
    }
    // Discarded, or the start failed.
    m_transcription->cancel();
    m_summary->stop();
    m_speakerStats->reset();
}
