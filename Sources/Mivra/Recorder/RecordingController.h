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
#include "Recording/AudioPrimitives.h"
#include "Recording/ChannelSpeakerTimeline.h"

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
    Q_PROPERTY(
        QString currentSpeakerName READ currentSpeakerNameText NOTIFY currentSpeakerNameChanged)
    Q_PROPERTY(int unsentNoteCount READ unsentNoteCount NOTIFY unsentNoteCountChanged)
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
    void setTimings(const Timings &timings) { m_timings = timings; }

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
    const std::optional<QString> &currentSpeakerName() const { return m_currentSpeakerName; }
    const QList<SpeakerSpan> &speakerSpans() const { return m_speakerSpans; }
    const std::optional<LiveMeetingSnapshot> &completedSnapshot() const
    {
        return m_completedSnapshot;
    }
    // Notes that the service has not confirmed yet (waiting for the meeting, or to be retried).
    int unsentNoteCount() const { return int(m_notes.size()); }
    // Every microphone block that is not muted, for the meeting assistant's listeners.
    MicSampleFanout &micSamples() { return *m_micSamples; }
    std::shared_ptr<MicSampleFanout> micSampleFanout() const { return m_micSamples; }
    LiveAudioStreamer *liveStreamer() const { return m_liveStreamer; }

    Q_INVOKABLE void reset();
    Q_INVOKABLE void setMeterVisible(bool visible);
    Q_INVOKABLE void toggleMute();
    // Empty: the system's default input.
    Q_INVOKABLE void selectInputDevice(const QString &deviceId);
    QString addNote(const QString &text) override;

    // Speaker names and colours of the live recording.
    QString localSpeakerName() const;
    QString remoteSpeakerName() const;
    std::optional<QString> singleSourceSpeakerName() const;
    QString baseSpeakerName(std::optional<double> at) const;
    LiveSpeakerDisplay speakerDisplay(const QString &name);
    QColor speakerColor(const QString &name);
    std::optional<QString> canonicalSpeakerCode(const QString &name) const;
    static QString initials(const QString &name);
    std::optional<LiveMeetingSnapshot> makeCompletedSnapshot();

    // Expected attendees from the calendar: the event of the call's link, else the one running
    // now. The start asks once; the answer is kept only while this recording still runs and
    // nobody named the attendees meanwhile.
    void resolveExpectedAttendees(const QString &callUrl);
    // The comparable form of a meeting link: no scheme, query or trailing slashes, lower case.
    static std::optional<QString> normalizeMeetingUrl(const QString &text);
    static std::optional<CalendarEvent> matchEvent(const QList<CalendarEvent> &events,
                                                   const std::optional<QString> &url,
                                                   const QDateTime &now);

    // The live transcript and notes of the running or last recording, as the live views show
    // them (the live feeds hand them over as they change) or as fetched once more at the stop.
    // A start empties them.
    const QList<LiveTranscriptSegmentData> &liveSegments() const { return m_liveSegments; }
    const std::optional<LiveSummaryContent> &liveSummary() const { return m_liveSummary; }
    const QMap<QString, ReviewSpeakerMeta> &liveSpeakers() const { return m_liveSpeakers; }
    void setLiveTranscript(const QList<LiveTranscriptSegmentData> &segments,
                           const QList<LiveTranscriptSegmentData> &interims,
                           const QMap<QString, ReviewSpeakerMeta> &speakers);
    void setLiveSummary(const std::optional<LiveSummaryContent> &summary);
    // The name a live line's speaker is shown under: the name the service gave its speaker code,
    // else the code itself.
    QString liveSpeakerName(const QString &code) const;

    static QString phaseName(Phase phase);

Q_SIGNALS:
    void micMutedChanged();
    void selectedInputDeviceIDChanged();
    void sessionChanged();
    void currentSpeakerNameChanged();
    void unsentNoteCountChanged();

private:
    struct Note {
        quint64 generation = 0; // the session it was added in
        std::optional<QString> teamId;
        std::optional<QString> reviewUriId;
        NotePatch patch;
        bool inFlight = false;
    };

    void setPhase(Phase phase, const QString &payload = {});
    bool current(quint64 generation) const { return generation == m_generation; }
    QString teamIdText() const { return m_teamId.value_or(QString()); }
    QString reviewUriIdText() const { return m_reviewUriId.value_or(QString()); }
    QDateTime startedAtValue() const { return m_startedAt.value_or(QDateTime()); }
    QString currentSpeakerNameText() const { return m_currentSpeakerName.value_or(QString()); }
    void setPaused(bool paused);
    void setMicMuted(bool muted);
    void setCurrentSpeakerName(const std::optional<QString> &name);

    // Session start and its undo.
    QCoro::Task<> startSession(quint64 generation);
    void abortSession();
    void failStart(const std::exception_ptr &error);
    void startSpeakerTimeline();
    QCoro::Task<std::optional<QString>> startMicCapture(quint64 generation);
    QString chooseTitle() const;
    QCoro::Task<> lookUpAttendees(std::optional<QString> url);

    // Mixer and timers.
    void startTimers();
    void stopTimers();
    void deliverBlock(quint64 generation, const MixedBlock &block);
    void drainIntoFile();
    void recordSpeakerActivity(float micRMS, float systemRMS, double duration);
    QCoro::Task<> pumpUpload();
    void clockTick();
    void meterTick();
    void updateMeterTimer();
    void syncToDisk();

    // Stop and completion.
    QCoro::Task<> stopSession(quint64 generation);
    void stopCaptures();
    void finishSpeakerTimeline();
    QCoro::Task<bool> waitForServerRecording(quint64 generation, QString teamId,
                                             QString reviewUriId);
    QCoro::Task<> fetchLiveContent(quint64 generation, QString teamId, QString reviewUriId);
    void markSideFile(bool completed, const QString &message);
    void finishFailed(const QString &message);
    void clearSession();
    // Deletes the upload and cancels the meeting's capture on the service, for a recording that
    // was given up.
    static QCoro::Task<> forgetOnService(QPointer<APIClient> api, QString teamId,
                                         std::optional<QString> uploadUriId,
                                         std::optional<QString> reviewUriId);
    qint64 recordedSeconds() const;

    // Notes.
    void sendNote(quint64 id);
    QCoro::Task<> sendNoteTask(quint64 id);
    void releaseWaitingNotes();
    // Forgets the notes of a session whose meeting is gone; `all` false keeps those that already
    // know their meeting.
    void dropSessionNotes(quint64 generation, bool all);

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
    std::optional<QString> m_currentSpeakerName;
    QList<SpeakerSpan> m_speakerSpans;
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
    QTimer *m_noteTimer;
    bool m_meterVisible = false;

    quint64 m_generation = 0;
    quint64 m_micStarts = 0; // the newest microphone start; an older one that ends is dropped
    std::optional<QDateTime> m_startedAt;
    std::optional<QString> m_teamId;
    std::optional<QString> m_reviewId;
    std::optional<QString> m_reviewUriId;
    std::optional<QString> m_uploadUriId;
    std::optional<QString> m_fileId;
    std::optional<QDateTime> m_pausedAt;
    double m_pausedAccumulated = 0;
    double m_audioCursorSeconds = 0;
    std::optional<ChannelSpeakerTimeline> m_speakerTimeline;
    QHash<QString, QColor> m_speakerColorByName;

    QList<LiveTranscriptSegmentData> m_liveSegments;
    QList<LiveTranscriptSegmentData> m_liveInterims;
    QMap<QString, ReviewSpeakerMeta> m_liveSpeakers;
    std::optional<LiveSummaryContent> m_liveSummary;

    QMap<quint64, Note> m_notes; // by their own number, in the order they were added
    quint64 m_nextNoteId = 0;
};
