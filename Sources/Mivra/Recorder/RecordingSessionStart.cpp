// The start of a recording: sign-in check, the meeting and the upload with the service, the local
// files, the live socket, the captures and the timers; and the undo of a start that failed.

#include "API/APIError.h"
#include "API/MeetingsApi.h"
#include "API/UploadsApi.h"
#include "Auth/AuthManager.h"
#include "Recorder/RecorderDisk.h"
#include "Recorder/RecorderErrors.h"
#include "Recorder/RecordingController.h"
#include "Recording/LiveAudioStreamer.h"
#include "Recording/LocalRecordingStore.h"
#include "Recording/MicCapture.h"
#include "Recording/SystemAudioCapture.h"
#include "Recording/UploadPump.h"
#include "Recording/WavWriter.h"
#include "UI/Kit/Logic/LocaleDates.h"

#include <QFile>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcRecorder)

QString RecordingController::chooseTitle() const
{
    const QString trimmed = title().trimmed();
    if (!trimmed.isEmpty())
        return trimmed;
    // The date and time as the user's locale writes them ("Mar 5, 2025, 2:05 PM").
    return QStringLiteral("Meeting ") + Kit::abbreviatedDateTime(QDateTime::currentDateTime());
}

QCoro::Task<> RecordingController::startSession(quint64 generation)
{
    QPointer<RecordingController> self(this);
    const auto stale = [&self, generation] { return !self || !self->current(generation); };

    const std::optional<QString> teamId = m_auth ? m_auth->activeTeamId() : std::nullopt;
    if (!teamId || !m_auth->isSignedIn()) {
        m_notes->dropSession(generation, true);
        setPhase(Phase::Failed, RecordingError::notSignedIn().description());
        co_return;
    }
    m_sessionAccount = RecordingNotes::signedIn(m_auth);
    try {
        if (captureMic()) {
            const bool granted = co_await MicCapture::requestPermission();
            if (stale())
                co_return;
            if (!granted)
                throw RecordingFailure(RecordingError::microphonePermissionDenied());
        }
        // System audio is the monitor of the default output: the sound server asks no permission.

        const QString title = chooseTitle();
        // The call link the calendar lookup matches once recording.
        m_sessionCallLink = callUrl().trimmed();
        QPointer<APIClient> api = m_api;
        if (!api)
            throw RecordingFailure(RecordingError::notSignedIn());
        // Built before the call: g++ 12 destroys an argument a `?:` makes at a coroutine call
        // twice, which freed the link's text while the member still held it.
        std::optional<QString> reviewLink;
        if (!m_sessionCallLink.isEmpty())
            reviewLink = m_sessionCallLink;
        const InitReviewData review =
            co_await api->meetings().initReview(*teamId, title, reviewLink);
        if (stale()) {
            forgetOnService(api, *teamId, std::nullopt, review.uriId);
            co_return;
        }
        const InitUploadData upload = co_await api->uploads().initUpload(
            *teamId, review.id, title, QStringLiteral("recording.wav"),
            QStringLiteral("audio/wav"));
        if (stale()) {
            forgetOnService(api, *teamId, upload.uriId, review.uriId);
            co_return;
        }
        if (upload.files.isEmpty())
            throw APIError(0, QStringLiteral("no_file"),
                           QStringLiteral("Upload init returned no file"));

        m_teamId = teamId;
        m_reviewId = review.id;
        m_reviewUriId = review.uriId;
        m_uploadUriId = upload.uriId;
        m_fileId = upload.files.first().id;
        m_attachedToScheduledMeeting = review.attached;
        m_attachedMeetingTitle = review.attached ? review.title : std::nullopt;
        Q_EMIT attachedMeetingChanged();
        Q_EMIT sessionChanged();
        m_notes->release(generation, m_teamId, m_reviewUriId);

        // The meeting's id names the files, so it must be a plain file name.
        const QString path = LocalRecordingStore::wavPath(review.uriId);
        if (path.isEmpty())
            throw APIError(0, QStringLiteral("invalid_id"),
                           QStringLiteral("The service answered with an unusable meeting id"));
        QString writeError;
        std::unique_ptr<WavWriter> writer = WavWriter::create(path, &writeError);
        if (!writer)
            throw RecordingFailure(RecordingError::audioFileFailed(writeError));
        // A write that fails (the disk full) ends the recording there: what follows could not be
        // kept, and the user hears of it instead of recording on into nothing.
        connect(writer.get(), &WavWriter::writeFailed, this,
                [this, generation](const QString &why) {
                    qCWarning(lcRecorder).noquote() << "the recording could not be written:" << why;
                    if (current(generation) && m_phase == Phase::Recording)
                        stop();
                });
        m_wavWriter = std::move(writer);
        m_uploadPump =
            std::make_shared<UploadPump>(api.data(), *teamId, upload.uriId, *m_fileId, path);
        m_uploadPump->setSecondMs(m_timings.uploadSecondMs);

        LocalRecordingMeta meta;
        meta.reviewId = review.id;
        meta.reviewUriId = review.uriId;
        meta.teamId = teamId;
        if (m_auth->user())
            meta.userId = m_auth->user()->id;
        meta.uploadUriId = upload.uriId;
        meta.fileId = m_fileId;
        meta.title = title;
        meta.startedAt = QDateTime::currentDateTimeUtc();
        meta.status = LocalRecordingMeta::Status::Recording;
        LocalRecordingStore::save(meta);
        RecorderDisk::syncFolder(LocalRecordingStore::folder());

        m_liveStreamer->stop();
        m_liveStreamer->start(api.data(), *teamId, review.uriId,
                              [] { return QList<SpeakerSpan>(); });

        m_micRing->removeAll();
        m_systemRing->removeAll();
        m_speakers->startTimeline();

        if (captureMic()) {
            const std::optional<QString> micError = co_await startMicCapture(generation);
            if (stale())
                co_return;
            if (micError)
                throw RecordingFailure(RecordingError::platform(*micError));
        }
        if (captureSystemAudio() || recordScreenVideo()) {
            std::shared_ptr<AtomicLevel> level = m_meterLevel;
            std::shared_ptr<AudioRingBuffer> ring = m_systemRing;
            auto capture = std::make_shared<SystemAudioCapture>(
                [level, ring](const std::vector<float> &block) {
                    level->noteLevel(Mixer::meterRMS(block));
                    ring->append(block);
                });
            // The screen video goes beside the recording's audio, named after its meeting.
            QString screenVideo;
            if (recordScreenVideo() && m_reviewUriId)
                screenVideo = LocalRecordingStore::screenMoviePath(*m_reviewUriId);
            const std::optional<RecordingError> error = co_await capture->startAsync(screenVideo);
            if (stale() || error) {
                // A screen video started before the sound failed is finished off the window's
                // thread, as at every other end.
                finishInBackground(capture);
                if (stale())
                    co_return;
                throw RecordingFailure(*error);
            }
            m_systemCapture = std::move(capture);
        }

        m_startedAt = QDateTime::currentDateTimeUtc();
        m_clock->setElapsedSeconds(0);
        m_transfer->reset();
        Q_EMIT sessionChanged();
        if (expectedAttendees().isEmpty())
            m_attendees->lookUp(m_sessionCallLink, generation);
        startTimers();
        setPhase(Phase::Recording);
        updateMeterTimer();
    } catch (...) {
        if (stale())
            co_return;
        failStart(std::current_exception());
    }
}

void RecordingController::failStart(const std::exception_ptr &error)
{
    abortSession();
    setPhase(Phase::Failed, RecorderErrors::message(error));
}

void RecordingController::abortSession()
{
    stopCaptures();
    stopTimers();
    m_liveStreamer->stop();
    if (m_wavWriter)
        m_wavWriter->close();
    if (m_reviewUriId)
        LocalRecordingStore::deleteRecording(*m_reviewUriId);
    // Notes that never learnt their meeting have nowhere to go; the others keep their meeting.
    m_notes->dropSession(m_generation, false);
    clearSession();
    m_speakers->clearSpans();
}

QCoro::Task<std::optional<QString>> RecordingController::startMicCapture(quint64 generation)
{
    const quint64 attempt = ++m_micStarts;
    std::shared_ptr<AtomicFlag> muted = m_micMuteFlag;
    std::shared_ptr<AtomicLevel> level = m_meterLevel;
    std::shared_ptr<AudioRingBuffer> ring = m_micRing;
    std::shared_ptr<MicSampleFanout> fanout = m_micSamples;
    auto capture = std::make_shared<MicCapture>(
        m_selectedInputDeviceID, [muted, level, ring, fanout](const std::vector<float> &block) {
            if (muted->load())
                return;
            level->noteLevel(Mixer::meterRMS(block));
            ring->append(block);
            fanout->publish(block);
        });
    QPointer<RecordingController> self(this);
    const std::optional<RecordingError> error = co_await capture->startAsync();
    // A discard, or a newer start for another device, made this one unwanted: it must not run.
    if (!self || !self->current(generation) || attempt != self->m_micStarts) {
        capture->stop();
        co_return std::nullopt;
    }
    if (error) {
        capture->stop();
        co_return error->description();
    }
    m_micCapture = std::move(capture);
    co_return std::nullopt;
}
