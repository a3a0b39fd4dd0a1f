#pragma once

// Keeping an opened meeting current, a part of `MeetingDetailModel`: the status watch of a
// scheduled meeting (reloads once the status moves), the live view of a call the notetaker
// records (its transcript and notes, until the call is over), the topic hits, and the poll that
// waits for the final summary and transcript. Each is a `PollLoop`; a stop, a new start, another
// meeting or workspace, or the page going away ends it at its next check.

#include "MeetingDetail/MeetingDetailModel.h"
#include "MeetingDetail/PollLoop.h"

#include <QObject>

class MeetingDetailPolls : public QObject {
    Q_OBJECT
public:
    explicit MeetingDetailPolls(MeetingDetailModel &model);

    void startStatusWatch();
    // The live view of the notetaker's call: transcript, notes and topic hits.
    void startRemoteLive();
    void startTopicHits();
    // (Re)starts the final poll unless it is paused.
    void startFinalAssets();
    void stopFinalAssets() { m_finalAssets.stop(); }
    // Ends the status watch, the live view and the topic hits.
    void stopLiveUpdates();
    // While paused (the application is not the active one) the final poll does not run.
    void setFinalAssetPollingPaused(bool paused);
    QCoro::Task<bool> refreshTopicHits();

    bool isFinalAssetPolling() const { return m_finalAssets.isRunning(); }
    bool isWatchingStatus() const { return m_statusWatch.isRunning(); }
    bool isPollingTopicHits() const { return m_topicHits.isRunning(); }

private:
    using Epoch = MeetingDetailModel::Epoch;
    using Run = PollLoop::Run;
    using Ms = std::chrono::milliseconds;

    QCoro::Task<bool> statusStep(Run run, Epoch epoch);
    QCoro::Task<bool> liveTranscriptStep(Run run, Epoch epoch, QString teamId, QString uriId);
    QCoro::Task<bool> liveSummaryStep(Run run, QString teamId, QString uriId);
    QCoro::Task<bool> topicHitStep(Run run, Epoch epoch, QString teamId, QString uriId);
    QCoro::Task<bool> finalAssetStep(Run run, Epoch epoch);
    // One look for the final files; true when the poll is done.
    QCoro::Task<bool> pollFinalAssets(Run run, Epoch epoch);
    // Fetches the live transcript from the cursor on; true when the reported status says the
    // call is over.
    QCoro::Task<bool> fetchLiveTranscript(QString teamId, QString uriId);
    QCoro::Task<void> fetchLiveSummary(QString teamId, QString uriId);
    // The call ended: the live polls stop, their last answers are fetched, the final poll starts.
    QCoro::Task<void> finishRemoteLive();

    MeetingDetailModel &m;
    PollLoop m_statusWatch;
    PollLoop m_liveTranscript;
    PollLoop m_liveSummary;
    PollLoop m_topicHits;
    PollLoop m_finalAssets;
    bool m_finalPaused = false;
    // The live transcript of a call the notetaker records. Each start (and stop) of the live view
    // is a new round; an answer applies only to the buffers of the round that asked for it.
    quint64 m_liveRound = 0;
    QString m_liveCursor = QStringLiteral("0");
    QList<LiveTranscriptSegmentData> m_liveSegments;
    QList<LiveTranscriptSegmentData> m_liveInterims;
    SpeakerMetaMap m_liveSpeakers;
    std::optional<QString> m_liveStatus;
};
