#include "Recorder/RecordingController.h"

#include "API/APIError.h"
#include "API/MeetingsApi.h"
#include "API/UploadsApi.h"
#include "Auth/AuthManager.h"
#include "Recorder/RecorderLiveFeeds.h"
#include "Recording/LiveAudioStreamer.h"
#include "Recording/LocalRecordingStore.h"
#include "Recording/MicCapture.h"
#include "Recording/SystemAudioCapture.h"
#include "Recording/SystemMicMute.h"
#include "Recording/UploadPump.h"
#include "Recording/WavWriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QTimer>

RecordingController::RecordingController(APIClient *api, AuthManager *auth, QObject *parent)
    : Recorder(parent), m_api(api), m_auth(auth), m_meter(new RecordingMeterModel(this)),
      m_clock(new RecordingClockModel(this)), m_transfer(new RecordingTransferModel(this)),
      m_liveStreamer(new LiveAudioStreamer(this)), m_micRing(std::make_shared<AudioRingBuffer>()),
      m_systemRing(std::make_shared<AudioRingBuffer>()),
      m_micMuteFlag(std::make_shared<AtomicFlag>()), m_meterLevel(std::make_shared<AtomicLevel>()),
      m_micSamples(std::make_shared<MicSampleFanout>()), m_uploadTimer(new QTimer(this)),
      m_elapsedTimer(new QTimer(this)), m_meterTimer(new QTimer(this)),
      m_speakers(new RecordingSpeakers(this, auth, this)),
      m_notes(new RecordingNotes(api, auth, this)), m_attendees(new RecordingAttendees(api, this))
{
    // The interface's clock and transfer follow the models.
    connect(m_clock, &RecordingClockModel::elapsedSecondsChanged, this, &Recorder::elapsedChanged);
    connect(m_transfer, &RecordingTransferModel::uploadedBytesChanged, this,
            &Recorder::transferChanged);
    connect(m_transfer, &RecordingTransferModel::recordedBytesChanged, this,
            &Recorder::transferChanged);
    connect(m_uploadTimer, &QTimer::timeout, this, [this] { pumpUpload(); });
    connect(m_elapsedTimer, &QTimer::timeout, this, &RecordingController::clockTick);
    connect(m_meterTimer, &QTimer::timeout, this, &RecordingController::meterTick);
    m_notes->setRetryMs(m_timings.noteRetryMs);
    connect(m_notes, &RecordingNotes::sent, this, &Recorder::noteSent);
    // Attendees found for a recording stopped or given up meanwhile, or named by someone else
    // meanwhile, are not kept.
    connect(m_attendees, &RecordingAttendees::found, this,
            [this](quint64 generation, const QStringList &roster) {
                if (current(generation) && m_phase == Phase::Recording &&
                    expectedAttendees().isEmpty())
                    setExpectedAttendees(roster);
            });
}

void RecordingController::recoverAfterCrash()
{
    SystemMicMute::restoreAfterCrash();
    connect(qApp, &QCoreApplication::aboutToQuit, this, [] { SystemMicMute::unmute(); });
}

RecorderLiveFeeds *RecordingController::liveFeeds()
{
    if (!m_liveFeeds)
        m_liveFeeds = new RecorderLiveFeeds(this, m_api);
    return m_liveFeeds;
}

RecordingController::~RecordingController()
{
    // Quitting while recording: nothing of the recording outlives the recorder, and everything
    // captured so far reaches the file, which the recordings folder then offers for upload.
    m_mixer.stop();
    stopCaptures(CaptureStop::Wait);
    drainIntoFile();
    if (m_wavWriter)
        m_wavWriter->close();
    if (m_micMuted)
        SystemMicMute::unmute();
}

void RecordingController::drainIntoFile()
{
    // Blocks the mixer queued before it stopped, then whatever the captures delivered after its
    // last pass.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    while (std::optional<MixedBlock> block = Mixer::mixPass(*m_micRing, *m_systemRing))
        deliverBlock(m_generation, *block);
}

QString RecordingController::phaseName(Phase phase)
{
    // The enumerator's name with a small first letter: "idle", "recording" ...
    QString name = QString::fromLatin1(QMetaEnum::fromType<Phase>().valueToKey(int(phase)));
    if (!name.isEmpty())
        name[0] = name.at(0).toLower();
    return name;
}

QString RecordingController::phaseName() const
{
    return phaseName(m_phase);
}

void RecordingController::setPhase(Phase phase, const QString &payload)
{
    const QString meetingId = phase == Phase::Completed ? payload : QString();
    const QString message = phase == Phase::Failed ? payload : QString();
    if (phase == m_phase && meetingId == m_completedMeetingId && message == m_failureMessage)
        return;
    m_phase = phase;
    m_completedMeetingId = meetingId;
    m_failureMessage = message;
    Q_EMIT phaseChanged();
}

void RecordingController::setPaused(bool paused)
{
    if (paused != m_isPaused) {
        m_isPaused = paused;
        Q_EMIT pausedChanged();
    }
}

void RecordingController::setMicMuted(bool muted)
{
    if (muted != m_micMuted) {
        m_micMuted = muted;
        Q_EMIT micMutedChanged();
    }
}

void RecordingController::start()
{
    if (isBusy())
        return;
    m_completedSnapshot.reset();
    // Nothing the last recording heard belongs to this one.
    m_speakers->clearLive();
    const quint64 generation = ++m_generation;
    setPhase(Phase::Starting);
    startSession(generation);
}

void RecordingController::stop()
{
    if (m_phase != Phase::Recording)
        return;
    // A pause running at the stop is not recorded time either.
    if (m_pausedAt)
        m_pausedAccumulated += double(m_pausedAt->msecsTo(QDateTime::currentDateTimeUtc())) / 1000;
    m_pausedAt.reset();
    setPaused(false);
    m_clock->setElapsedSeconds(recordedSeconds());
    setPhase(Phase::Stopping);
    updateMeterTimer();
    stopSession(m_generation);
}

void RecordingController::discard()
{
    const Phase was = m_phase;
    // Every sequence still running for this session stops at its next step.
    const quint64 discarded = m_generation++;
    stopCaptures();
    stopTimers();
    m_liveStreamer->stop();
    if (m_wavWriter)
        m_wavWriter->close();
    if (isBusy(was) && m_teamId) {
        forgetOnService(m_api, *m_teamId, m_uploadUriId, m_reviewUriId);
    }
    if (m_wavWriter)
        QFile::remove(m_wavWriter->path());
    if (m_reviewUriId)
        LocalRecordingStore::deleteRecording(*m_reviewUriId);
    // Notes of a meeting given up go with it; those of a finished one are still sent.
    if (isBusy(was))
        m_notes->dropSession(discarded, true);
    clearSession();
    m_speakers->clearSpans();
    setPhase(Phase::Idle);
}

QCoro::Task<> RecordingController::forgetOnService(QPointer<APIClient> api, QString teamId,
                                                   std::optional<QString> uploadUriId,
                                                   std::optional<QString> reviewUriId)
{
    // Errors are ignored: the recording is given up either way.
    try {
        if (api && uploadUriId)
            co_await api->uploads().deleteUpload(teamId, *uploadUriId);
    } catch (...) {
    }
    try {
        if (api && reviewUriId)
            co_await api->meetings().cancelReview(teamId, *reviewUriId, QStringLiteral("capture"));
    } catch (...) {
    }
}

void RecordingController::reset()
{
    if (isBusy())
        return;
    setPhase(Phase::Idle);
    m_completedSnapshot.reset();
    setTitle({});
    setCallUrl({});
    m_speakers->clearSpans();
}

void RecordingController::setMeterVisible(bool visible)
{
    if (visible == m_meterVisible)
        return;
    m_meterVisible = visible;
    updateMeterTimer();
}

void RecordingController::clearSession()
{
    m_wavWriter.reset();
    m_uploadPump.reset();
    m_micRing->removeAll();
    m_systemRing->removeAll();
    m_startedAt.reset();
    m_teamId.reset();
    m_reviewId.reset();
    m_reviewUriId.reset();
    m_uploadUriId.reset();
    m_fileId.reset();
    m_attachedToScheduledMeeting = false;
    m_attachedMeetingTitle.reset();
    Q_EMIT attachedMeetingChanged();
    setPaused(false);
    setMicMuted(false);
    m_micMuteFlag->store(false);
    SystemMicMute::unmute();
    m_meterVisible = false;
    m_meter->set(0);
    // The captures that raised the old level are gone; the next ones get a fresh one.
    m_meterLevel = std::make_shared<AtomicLevel>();
    m_pausedAt.reset();
    m_pausedAccumulated = 0;
    m_sessionAccount.reset();
    m_speakers->endSession();
    setExpectedAttendees({});
    Q_EMIT sessionChanged();
}

// ---- Mixer and timers

void RecordingController::startTimers()
{
    const quint64 generation = m_generation;
    // Blocks are queued for the main thread in tick order. The destructor joins the mixer before
    // the recorder goes, and queued blocks of a deleted recorder are dropped with it.
    m_mixer.start(
        m_micRing, m_systemRing, m_timings.mixIntervalMs, [this, generation](MixedBlock block) {
            QMetaObject::invokeMethod(
                this,
                [this, generation, block = std::move(block)] { deliverBlock(generation, block); },
                Qt::QueuedConnection);
        });
    m_uploadTimer->start(m_timings.uploadIntervalMs);
    m_elapsedTimer->start(m_timings.clockIntervalMs);
}

void RecordingController::stopTimers()
{
    m_mixer.stop();
    m_uploadTimer->stop();
    m_elapsedTimer->stop();
    m_meterTimer->stop();
}

void RecordingController::deliverBlock(quint64 generation, const MixedBlock &block)
{
    if (!current(generation) || m_isPaused)
        return;
    if (m_phase != Phase::Recording && m_phase != Phase::Stopping)
        return;
    if (m_wavWriter)
        m_wavWriter->appendAsync(block.samples);
    m_liveStreamer->append(block.samples);
    m_speakers->recordActivity(block.micRMS, block.systemRMS, 0.5);
}

QCoro::Task<> RecordingController::pumpUpload()
{
    std::shared_ptr<UploadPump> pump = m_uploadPump;
    if (!pump)
        co_return;
    syncToDisk();
    if (m_wavWriter) {
        const QFileInfo info(m_wavWriter->path());
        if (info.exists())
            m_transfer->setRecordedBytes(quint64(info.size()));
    }
    QPointer<RecordingController> self(this);
    try {
        co_await pump->pump(false);
        if (self && pump == self->m_uploadPump)
            self->m_transfer->setUploadedBytes(pump->uploadedBytes());
    } catch (...) {
        // The next tick tries again from the same chunk (a service that was away gets it when it
        // is back); a pump whose chunk was rejected reports it at the stop. A refused session
        // reaches the sign-in through the API client.
    }
}

void RecordingController::syncToDisk()
{
    // What was recorded so far survives a power cut: the queued blocks reach the disk.
    if (m_wavWriter)
        m_wavWriter->syncAsync();
}

qint64 RecordingController::recordedSeconds() const
{
    if (!m_startedAt)
        return m_clock->elapsedSeconds();
    QDateTime now = QDateTime::currentDateTimeUtc();
    double paused = m_pausedAccumulated;
    if (m_pausedAt)
        paused += double(m_pausedAt->msecsTo(now)) / 1000;
    const double seconds = double(m_startedAt->msecsTo(now)) / 1000 - paused;
    return std::max<qint64>(0, qint64(seconds));
}

void RecordingController::clockTick()
{
    // The clock stands still while paused and from the stop on (the stop sets its last value).
    if (!m_startedAt || m_isPaused || m_phase != Phase::Recording)
        return;
    m_clock->setElapsedSeconds(recordedSeconds());
}

void RecordingController::updateMeterTimer()
{
    m_meterTimer->stop();
    if (m_meterVisible && m_phase == Phase::Recording && !m_isPaused) {
        m_meterTimer->start(m_timings.meterIntervalMs);
        return;
    }
    m_meter->set(0);
}

void RecordingController::meterTick()
{
    if (!m_meterVisible || m_phase != Phase::Recording || m_isPaused)
        return;
    m_meter->set(m_meterLevel->readAndDecay());
}
