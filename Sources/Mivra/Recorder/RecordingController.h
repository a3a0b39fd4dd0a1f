#pragma once

// The one recorder of the process: records one call at a time from the microphone and the system
// audio into a WAV file in the recordings folder, streams it live and uploads it in chunks while
// it grows, and completes it with the service. Main thread only; the captures and the mixer run on
// their own threads and meet the recorder only through the rings, the mute flag and the level.
//
// It is the program's `Recorder`: the window's record button and banner and the tray drive it
// through that interface (phase, title, call link, capture switches, start/stop/pause/resume/
// discard live there, once); the recorder's own screen reads the rest (meter, clock, transfer,
// notes, input device, the completed result) from this class.
//
// Every asynchronous sequence (start, stop, device switch, notes) carries the session generation
// it began in and stops at the first step that finds it changed: a discard in the middle of a
// start or a stop leaves no capture running and no file behind.

#include "API/Models/CalendarEvent.h"
#include "API/Models/LiveMeetingSnapshot.h"
#include "API/Models/LiveSummary.h"
#include "API/Models/LiveTranscript.h"
#include "API/Models/Notes.h"
#include "API/Models/RecordingLifecycle.h"
#include "Contracts/Recorder.h"
#include "Recorder/MicSampleFanout.h"
#include "Recorder/Mixer.h"
#include "Recorder/RecorderModels.h"
#include "Recorder/RecordingAttendees.h"
#include "Recorder/RecordingNotes.h"
#include "Recorder/RecordingSpeakers.h"
#include "Recording/AudioPrimitives.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <exception>
#include <memory>
#include <optional>

class APIClient;
class AuthManager;
class LiveAudioStreamer;
class MicCapture;
class QTimer;
class RecorderLiveFeeds;
class SystemAudioCapture;
class UploadPump;
class WavWriter;

class RecordingController : public Recorder {
    Q_OBJECT
    Q_MOC_INCLUDE("Recorder/RecorderLiveFeeds.h")
    // The phase's raw name ("idle", "recording" ...), as state objects hand modes to QML.
    Q_PROPERTY(QString phaseName READ phaseName NOTIFY phaseChanged)
    Q_PROPERTY(QString completedMeetingId READ completedMeetingId NOTIFY phaseChanged)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY phaseChanged)
    Q_PROPERTY(bool micMuted READ micMuted NOTIFY micMutedChanged)
    Q_PROPERTY(QString selectedInputDeviceID READ selectedInputDeviceID WRITE selectInputDevice
                   NOTIFY selectedInputDeviceIDChanged)
    Q_PROPERTY(RecordingMeterModel *meter READ meter CONSTANT)
    Q_PROPERTY(RecordingClockModel *clock READ clock CONSTANT)
    Q_PROPERTY(RecordingTransferModel *transfer READ transfer CONSTANT)
    Q_PROPERTY(bool attachedToScheduledMeeting READ attachedToScheduledMeeting NOTIFY
                   attachedMeetingChanged)
    Q_PROPERTY(QString teamId READ teamIdText NOTIFY sessionChanged)
    Q_PROPERTY(QString reviewUriId READ reviewUriIdText NOTIFY sessionChanged)
    Q_PROPERTY(QDateTime startedAt READ startedAtValue NOTIFY sessionChanged)
    // Who speaks, and the live lines they are shown with; the notes on their way to the meeting.
    Q_PROPERTY(RecordingSpeakers *speakers READ speakers CONSTANT)
    Q_PROPERTY(RecordingNotes *notes READ notes CONSTANT)
    // The live transcript, notes and speaker statistics of the recording under way.
    Q_PROPERTY(RecorderLiveFeeds *liveFeeds READ liveFeeds CONSTANT)

public:
    // Periods and waits; tests shorten some of them.
    struct Timings {
        int mixIntervalMs = 500;
        int uploadIntervalMs = 2000;
        int clockIntervalMs = 1000;
        int meterIntervalMs = 50;
        int drainMs = 1000;
        int progressIntervalMs = 300;
        int serverPollMs = 10000;
        int serverWaitMs = 600000;
        int noteRetryMs = 5000;
        int diskSyncIntervalMs = 2000;
        int uploadSecondMs = 1000; // one second of the chunk upload's back-off
    };

    RecordingController(APIClient *api, AuthManager *auth, QObject *parent = nullptr);
    ~RecordingController() override;

    void recoverAfterCrash() override;

    // The recorder's own live feeds (made on first use, over the recorder's client); they hand
    // the recorder the lines, speakers and notes the live views show.
    RecorderLiveFeeds *liveFeeds();

    const Timings &timings() const { return m_timings; }
    void setTimings(const Timings &timings)
    {
        m_timings = timings;
        m_notes->setRetryMs(timings.noteRetryMs);
    }

    // The recorder's interface.
    Phase phase() const override { return m_phase; }
    bool isPaused() const override { return m_isPaused; }
    // Empty when the recording belongs to no meeting that existed before.
    QString attachedMeetingTitle() const override
    {
        return m_attachedMeetingTitle.value_or(QString());
    }
    int elapsedSeconds() const override { return int(m_clock->elapsedSeconds()); }
    double uploadedBytes() const override { return double(m_transfer->uploadedBytes()); }
    double recordedBytes() const override { return double(m_transfer->recordedBytes()); }
    QString sessionReviewUriId() const override
    {
        return isBusy() ? m_reviewUriId.value_or(QString()) : QString();
    }
    void start() override;
    void stop() override;
    void pause() override;
    void resume() override;
    void discard() override;

    QString phaseName() const;
    // The payload of `completed` (the meeting id) and of `failed` (the message).
    QString completedMeetingId() const { return m_completedMeetingId; }
    QString failureMessage() const { return m_failureMessage; }
    bool micMuted() const { return m_micMuted; }
    QString selectedInputDeviceID() const { return m_selectedInputDeviceID; }
    RecordingMeterModel *meter() const { return m_meter; }
    RecordingClockModel *clock() const { return m_clock; }
    RecordingTransferModel *transfer() const { return m_transfer; }
    bool attachedToScheduledMeeting() const { return m_attachedToScheduledMeeting; }
    const std::optional<QString> &teamId() const { return m_teamId; }
    const std::optional<QString> &reviewUriId() const { return m_reviewUriId; }
    const std::optional<QDateTime> &startedAt() const { return m_startedAt; }
    RecordingSpeakers *speakers() const { return m_speakers; }
    RecordingNotes *notes() const { return m_notes; }
    const std::optional<LiveMeetingSnapshot> &completedSnapshot() const
    {
        return m_completedSnapshot;
    }
    // Every microphone block that is not muted, for the meeting assistant's listeners.
    MicSampleFanout &micSamples() { return *m_micSamples; }
    std::shared_ptr<MicSampleFanout> micSampleFanout() const { return m_micSamples; }
    LiveAudioStreamer *liveStreamer() const { return m_liveStreamer; }

    Q_INVOKABLE void reset();
    Q_INVOKABLE void setMeterVisible(bool visible);
    bool meterVisible() const { return m_meterVisible; }
    Q_INVOKABLE void toggleMute();
    // Empty: the system's default input.
    Q_INVOKABLE void selectInputDevice(const QString &deviceId);
    QString addNote(const QString &text) override;

    std::optional<LiveMeetingSnapshot> makeCompletedSnapshot();

    static QString phaseName(Phase phase);

Q_SIGNALS:
    void micMutedChanged();
    void selectedInputDeviceIDChanged();
    void sessionChanged();

private:
    void setPhase(Phase phase, const QString &payload = {});
    bool current(quint64 generation) const { return generation == m_generation; }
    QString teamIdText() const { return m_teamId.value_or(QString()); }
    QString reviewUriIdText() const { return m_reviewUriId.value_or(QString()); }
    QDateTime startedAtValue() const { return m_startedAt.value_or(QDateTime()); }
    void setPaused(bool paused);
    void setMicMuted(bool muted);

    // Session start and its undo.
    QCoro::Task<> startSession(quint64 generation);
    void abortSession();
    void failStart(const std::exception_ptr &error);
    QCoro::Task<std::optional<QString>> startMicCapture(quint64 generation);
    QString chooseTitle() const;

    // Mixer and timers.
    void startTimers();
    void stopTimers();
    void deliverBlock(quint64 generation, const MixedBlock &block);
    void drainIntoFile();
    QCoro::Task<> pumpUpload();
    void clockTick();
    void meterTick();
    void updateMeterTimer();
    void syncToDisk();

    // Stop and completion.
    QCoro::Task<> stopSession(quint64 generation);
    // The microphone stops at once, and so does the system audio; its screen video, if any, is
    // finished on a worker while the window goes on, except with `Wait` (the recorder's end).
    enum class CaptureStop { InBackground, Wait };
    void stopCaptures(CaptureStop how = CaptureStop::InBackground);
    // Holds the capture until its screen video is finished; not awaited by anyone.
    static QCoro::Task<> finishInBackground(std::shared_ptr<SystemAudioCapture> capture);
    QCoro::Task<bool> waitForServerRecording(quint64 generation, QString teamId,
                                             QString reviewUriId);
    void markSideFile(bool completed, const QString &message);
    void finishFailed(const QString &message);
    void clearSession();
    // Deletes the upload and cancels the meeting's capture on the service, for a recording that
    // was given up.
    static QCoro::Task<> forgetOnService(QPointer<APIClient> api, QString teamId,
                                         std::optional<QString> uploadUriId,
                                         std::optional<QString> reviewUriId);
    qint64 recordedSeconds() const;

    QPointer<APIClient> m_api;
    RecorderLiveFeeds *m_liveFeeds = nullptr;
    QPointer<AuthManager> m_auth;
    Timings m_timings;

    QString m_sessionCallLink; // the call link the session started with, trimmed
    Phase m_phase = Phase::Idle;
    QString m_completedMeetingId;
    QString m_failureMessage;
    bool m_isPaused = false;
    bool m_micMuted = false;
    QString m_selectedInputDeviceID;
    RecordingMeterModel *m_meter;
    RecordingClockModel *m_clock;
    RecordingTransferModel *m_transfer;
    bool m_attachedToScheduledMeeting = false;
    std::optional<QString> m_attachedMeetingTitle;
    std::optional<LiveMeetingSnapshot> m_completedSnapshot;
    LiveAudioStreamer *m_liveStreamer;

    // Per recording; shared so that a sequence suspended on one keeps it alive.
    std::shared_ptr<MicCapture> m_micCapture;
    std::shared_ptr<SystemAudioCapture> m_systemCapture;
    std::shared_ptr<WavWriter> m_wavWriter;
    std::shared_ptr<UploadPump> m_uploadPump;

    std::shared_ptr<AudioRingBuffer> m_micRing;
    std::shared_ptr<AudioRingBuffer> m_systemRing;
    std::shared_ptr<AtomicFlag> m_micMuteFlag;
    std::shared_ptr<AtomicLevel> m_meterLevel;
    std::shared_ptr<MicSampleFanout> m_micSamples;
    Mixer m_mixer;
    QTimer *m_uploadTimer;
    QTimer *m_elapsedTimer;
    QTimer *m_meterTimer;
    bool m_meterVisible = false;

    quint64 m_generation = 0;
    quint64 m_micStarts = 0; // the newest microphone start; an older one that ends is dropped
    std::optional<QDateTime> m_startedAt;
    std::optional<QString> m_teamId;
    std::optional<QString> m_reviewId;
    std::optional<QString> m_reviewUriId;
    std::optional<QString> m_uploadUriId;
    std::optional<QString> m_fileId;
    // The account the recording is made under; its notes go only with that account's session.
    std::optional<RecordingNotes::Account> m_sessionAccount;
    std::optional<QDateTime> m_pausedAt;
    double m_pausedAccumulated = 0;
    RecordingSpeakers *m_speakers;
    RecordingNotes *m_notes;
    RecordingAttendees *m_attendees;
};
