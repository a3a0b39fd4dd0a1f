#pragma once

// Keeping an opened meeting current: the status watch of a scheduled meeting (it reports when
// the status moves, and the page loads again), the live view of a call the notetaker records
// (its transcript and notes, until the call is over), the topic hits, and the poll that waits
// for the final summary and transcript. The live view is the shared live transcript and notes
// models, whose output the page shows; the others are `PollLoop`s. A stop, a new start, another
// meeting or workspace, or the page going away ends each at its next check.

#include "MeetingDetail/MeetingDetailFetch.h"
#include "MeetingDetail/MeetingDetailState.h"
#include "MeetingDetail/PollLoop.h"

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class LiveSummaryModel;
class LiveTranscriptModel;

class MeetingDetailPolls : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The polls belong to their MeetingDetailModel.")
    // The live view of the notetaker's call runs.
    Q_PROPERTY(bool remoteLive READ isRemoteLive NOTIFY remoteLiveChanged)
public:
    // The polls' pauses; tests shorten them.
    struct Timings {
        int statusWatchMs = 10000;
        int liveTranscriptMs = 2000;
        int liveSummaryMs = 10000;
        int topicHitsMs = 4000;
        int finalAssetMs = 2000;
        int finalAssetProcessingMs = 5000;
    };

    MeetingDetailPolls(MeetingDetailState &state, MeetingDetailFetch &fetch,
                       QObject *parent = nullptr);

    void setTimings(const Timings &timings) { m_timings = timings; }
    const Timings &timings() const { return m_timings; }

    void startStatusWatch();
    // The live view of the notetaker's call: transcript, notes and topic hits.
    void startRemoteLive();
    void startTopicHits();
    // (Re)starts the final poll unless it is paused.
    void startFinalAssets();
    // Starts the final poll when the recording is still processing, or a live stand-in is shown
    // without both final halves and the meeting has not settled.
    void followFinalAssets();
    // The recording or version shown changed: a recording still processing starts the final
    // poll (a running one goes on); a deleted, failed or finished meeting, or one without live
    // stand-ins, stops it. Starts nothing otherwise.
    void refreshRecordingAvailability();
    void stopFinalAssets() { m_finalAssets.stop(); }
    // Ends the status watch, the live view and the topic hits.
    void stopLiveUpdates();
    // Ends every poll.
    void stopAll();
    // While paused (the application is not the active one) the final poll does not run.
    Q_INVOKABLE void setFinalAssetPollingPaused(bool paused);
    // Fetches the topic hits once now (after a tracker was added); false when the answer did
    // not apply. A failure keeps what is shown.
    QCoro::Task<bool> refreshTopicHits();

    bool isRemoteLive() const { return m_remoteLive; }
    bool isFinalAssetPolling() const { return m_finalAssets.isRunning(); }
    bool isWatchingStatus() const { return m_statusWatch.isRunning(); }
    bool isPollingTopicHits() const { return m_topicHits.isRunning(); }
    // The live view's transcript model (the notetaker's call).
    LiveTranscriptModel *liveTranscript() const { return m_liveTranscriptModel; }

Q_SIGNALS:
    void remoteLiveChanged();
    // The watched meeting's status moved on: the page loads it again.
    void statusMoved();

private:
    using Epoch = MeetingDetailState::Epoch;
    using Run = PollLoop::Run;
    using Ms = std::chrono::milliseconds;

    void setRemoteLive(bool live);
    QCoro::Task<bool> statusStep(Run run, Epoch epoch);
    // The live models' newest lines and notes reach the page (one regrouping per answer).
    void unfollowLiveModels();
    void followLiveModels();
    void showLiveTranscript();
    QCoro::Task<bool> topicHitStep(Run run, Epoch epoch, QString teamId, QString uriId);
    QCoro::Task<bool> finalAssetStep(Run run, Epoch epoch);
    // One look for the final files; true when the poll is done.
    QCoro::Task<bool> pollFinalAssets(Run run, Epoch epoch);
    // The call ended: the live polls stop, their last answers are fetched, the final poll starts.
    QCoro::Task<void> finishRemoteLive();

    MeetingDetailState &m_state;
    MeetingDetailFetch &m_fetch;
    Timings m_timings;
    PollLoop m_statusWatch;
    PollLoop m_topicHits;
    PollLoop m_finalAssets;
    bool m_finalPaused = false;
    bool m_remoteLive = false;
    // The live view of a call the notetaker records. Each start (and stop) of the view is a new
    // round; what its models publish reaches the page only while the view follows them.
    LiveTranscriptModel *m_liveTranscriptModel;
    LiveSummaryModel *m_liveSummaryModel;
    QList<QMetaObject::Connection> m_liveFollowers;
    QTimer m_liveTranscriptShown; // gathers one answer's changes into one regrouping
    quint64 m_liveRound = 0;
};
