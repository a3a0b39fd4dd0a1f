#pragma once

// The live transcript, notes and speaker statistics of the recorder's recordings. One set per
// recorder, its own (`RecordingController::liveFeeds`), so it outlives the screens that show it
// (the models and their views are Mivra.LiveViews): the feeds start
// when a recording's meeting exists and keep polling while it stops and uploads (the service
// still finalizes lines and notes then); the recorder finishes them (one last poll each, the
// provisional lines made final) once the service completed the recording. They stop when the
// completion fails, and are cancelled when the recording is discarded or fails to start. What
// they fetched stays until the next recording starts (the speaker statistics until the
// recorder's session is cleared). The recorder is handed the lines, speakers and notes as they
// change. Main thread only.

#include "API/APIClient.h"
#include "LiveFeeds/LiveSummaryModel.h"
#include "LiveFeeds/LiveTranscriptModel.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

class RecordingController;

class RecorderLiveFeeds : public QObject {
    Q_OBJECT
    Q_PROPERTY(LiveTranscriptModel *transcription READ transcription CONSTANT)
    Q_PROPERTY(LiveSummaryModel *summary READ summary CONSTANT)
    Q_PROPERTY(LiveSpeakerStatsModel *speakerStats READ speakerStats CONSTANT)
public:
    struct Periods {
        double transcriptSeconds = 1;
        int summaryMs = 10000;
        int speakerStatsMs = 10000;
    };

    // Made by the recorder (its child), over the recorder's client.
    RecorderLiveFeeds(RecordingController *recorder, APIClient *api);

    LiveTranscriptModel *transcription() const { return m_transcription; }
    LiveSummaryModel *summary() const { return m_summary; }
    LiveSpeakerStatsModel *speakerStats() const { return m_speakerStats; }
    void setPeriods(const Periods &periods);
    // The completed recording's last look: the statistics stop, then the transcript and then the
    // notes poll once more, each awaited.
    QCoro::Task<> finish(QString teamId, QString reviewUriId);

private:
    void follow();
    void handOverTranscript();

    QPointer<RecordingController> m_recorder;
    QPointer<APIClient> m_api;
    LiveTranscriptModel *m_transcription;
    LiveSummaryModel *m_summary;
    LiveSpeakerStatsModel *m_speakerStats;
    Periods m_periods;
    // The workspace and meeting the feeds run for; empty while they do not run.
    QString m_runningTeam;
    QString m_runningMeeting;
    // The meeting whose last look is under way after its stop.
    QString m_finishingMeeting;
    // The running recording is stopping: a failure then stops the polls and keeps what is shown.
    bool m_stopping = false;
};
