// The end of a recording: captures off, the mixer drained, the file closed, the rest uploaded, the
// file and the upload closed with the service and the recording completed, with a wait for proof
// when the completion was cut off.

#include "API/APIError.h"
#include "API/MeetingsApi.h"
#include "API/UploadsApi.h"
#include "Auth/AuthManager.h"
#include "MivraUploadCompletion/UploadCompletionPolicy.h"
#include "Recorder/RecorderDisk.h"
#include "Recorder/RecorderErrors.h"
#include "Recorder/RecorderLiveFeeds.h"
#include "Recorder/RecordingController.h"
#include "Recording/CompletionErrors.h"
#include "Recording/LiveAudioStreamer.h"
#include "Recording/LocalRecordingStore.h"
#include "Recording/MicCapture.h"
#include "Recording/RecordingError.h"
#include "Recording/SystemAudioCapture.h"
#include "Recording/UploadPump.h"
#include "Recording/WavWriter.h"

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcRecorder, "mivra.recorder")

using namespace std::chrono_literals;

void RecordingController::stopCaptures(CaptureStop how)
{
    ++m_micStarts; // a microphone start still under way is not kept
    if (std::shared_ptr<MicCapture> mic = std::exchange(m_micCapture, nullptr))
        mic->stop();
    std::shared_ptr<SystemAudioCapture> system = std::exchange(m_systemCapture, nullptr);
    if (!system)
        return;
    if (how == CaptureStop::Wait)
        system->stop();
    else
        finishInBackground(std::move(system));
}

QCoro::Task<> RecordingController::finishInBackground(std::shared_ptr<SystemAudioCapture> capture)
{
    co_await capture->stopAsync();
}

QCoro::Task<> RecordingController::stopSession(quint64 generation)
{
    QPointer<RecordingController> self(this);
    const auto stale = [&self, generation] { return !self || !self->current(generation); };

    // The captures end at once; a screen video finishes on its own meanwhile, and the drain does
    // not wait for it.
    stopCaptures();
    co_await QCoro::sleepFor(std::chrono::milliseconds(m_timings.drainMs));
    if (stale())
        co_return;
    stopTimers();
    // Everything mixed or captured still belongs in the file: deliver it before the file closes
    // instead of dropping it at a closed writer.
    drainIntoFile();
    m_speakers->finishTimeline();
    // A failed write cut the file short: what was written still goes to the meeting, but the
    // recording is not reported as a clean completion.
    std::optional<QString> writeFailure;
    if (m_wavWriter) {
        if (const std::optional<QString> error = m_wavWriter->close())
            writeFailure = RecordingError::audioFileFailed(*error).description() +
                           QStringLiteral(". Recording stopped there; what was recorded before "
                                          "was uploaded.");
    }
    co_await m_liveStreamer->finish();
    if (stale())
        co_return;
    setPhase(Phase::Uploading);

    const std::optional<QString> teamId = m_teamId;
    const std::optional<QString> uploadUriId = m_uploadUriId;
    const std::optional<QString> fileId = m_fileId;
    const std::optional<QString> reviewUriId = m_reviewUriId;
    QPointer<APIClient> api = m_api;
    std::optional<QString> meetingId;
    try {
        if (!teamId || !uploadUriId || !fileId || !api)
            throw APIError(0, QStringLiteral("no_session"),
                           QStringLiteral("Recording session is missing upload identifiers"));
        if (std::shared_ptr<UploadPump> pump = m_uploadPump) {
            QTimer progress;
            RecordingTransferModel *transfer = m_transfer;
            connect(&progress, &QTimer::timeout, transfer,
                    [pump, transfer] { transfer->setUploadedBytes(pump->uploadedBytes()); });
            progress.start(m_timings.progressIntervalMs);
            co_await pump->pump(true);
            if (stale())
                co_return;
            m_transfer->setUploadedBytes(pump->uploadedBytes());
        }
        co_await api->uploads().finalizeFile(*teamId, *uploadUriId, *fileId);
        if (stale())
            co_return;
        co_await api->uploads().finalizeUpload(*teamId, *uploadUriId);
        if (stale())
            co_return;
        std::exception_ptr completionError;
        try {
            meetingId = co_await api->uploads().completeRecording(
                *teamId, *uploadUriId, *fileId,
                m_startedAt.value_or(QDateTime::currentDateTimeUtc()), {});
        } catch (...) {
            completionError = std::current_exception();
        }
        if (completionError) {
            if (stale())
                co_return;
            if (!CompletionErrors::mayStillComplete(completionError) || !reviewUriId)
                std::rethrow_exception(completionError);
            const bool held = co_await waitForServerRecording(generation, *teamId, *reviewUriId);
            if (stale())
                co_return;
            if (!held)
                std::rethrow_exception(completionError);
            qCInfo(lcRecorder, "Recording %s: server finished after complete-recording was cut off",
                   qPrintable(*reviewUriId));
        }
    } catch (...) {
        if (stale())
            co_return;
        const QString message = RecorderErrors::message(std::current_exception());
        finishFailed(writeFailure ? *writeFailure + u' ' + message : message);
        co_return;
    }

    // The live transcript and notes polled on through the stop and the upload; now that the
    // service completed the recording they look once more (the completed view shows what the
    // service finalized after the stop), the transcript first.
    if (teamId && reviewUriId) {
        const QString team = *teamId;
        const QString meeting = *reviewUriId;
        co_await liveFeeds()->finish(team, meeting);
    }
    if (stale())
        co_return;
    if (writeFailure) {
        // The service has what was written: the side file says completed, with the reason kept.
        if (reviewUriId)
            markSideFile(true, *writeFailure);
        setPhase(Phase::Failed, *writeFailure);
        clearSession();
        co_return;
    }
    if (reviewUriId)
        markSideFile(true, {});
    m_completedSnapshot = makeCompletedSnapshot();
    setPhase(Phase::Completed, meetingId.value_or(reviewUriId.value_or(QString())));
    clearSession();
}

std::optional<LiveMeetingSnapshot> RecordingController::makeCompletedSnapshot()
{
    if (!m_reviewId || !m_reviewUriId)
        return std::nullopt;
    LiveMeetingSnapshot snapshot;
    snapshot.reviewId = *m_reviewId;
    snapshot.reviewUriId = *m_reviewUriId;
    const QString attached = m_attachedMeetingTitle.value_or(QString()).trimmed();
    snapshot.title = attached.isEmpty() ? title().trimmed() : attached;
    snapshot.recordingFileId = m_fileId;
    snapshot.recordingStartedAt = m_startedAt;
    snapshot.transcript = m_speakers->transcriptLines();
    snapshot.summary = m_speakers->liveSummary();
    return snapshot;
}

void RecordingController::finishFailed(const QString &message)
{
    if (m_reviewUriId)
        markSideFile(false, message);
    setPhase(Phase::Failed, message);
    clearSession();
}

void RecordingController::markSideFile(bool completed, const QString &message)
{
    std::optional<LocalRecordingMeta> meta = LocalRecordingStore::loadMeta(*m_reviewUriId);
    if (!meta)
        return;
    meta->status =
        completed ? LocalRecordingMeta::Status::Completed : LocalRecordingMeta::Status::Failed;
    meta->durationSeconds = m_clock->elapsedSeconds();
    meta->lastError = message.isEmpty() ? std::nullopt : std::optional<QString>(message);
    LocalRecordingStore::save(*meta);
    RecorderDisk::syncFolder(LocalRecordingStore::folder());
}

QCoro::Task<bool> RecordingController::waitForServerRecording(quint64 generation, QString teamId,
                                                              QString reviewUriId)
{
    QPointer<RecordingController> self(this);
    const std::optional<QString> userId =
        m_auth && m_auth->user() ? std::optional<QString>(m_auth->user()->id) : std::nullopt;
    const QDeadlineTimer deadline(m_timings.serverWaitMs);
    const int pollMs = m_timings.serverPollMs;
    while (!deadline.hasExpired()) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(pollMs));
        if (!self || !self->current(generation) || !self->m_api)
            co_return false;
        try {
            const ReviewDetail review =
                co_await self->m_api->meetings().getReview(teamId, reviewUriId);
            const bool past = review.status == ReviewStatus::recorded ||
                              review.status == ReviewStatus::transcribing ||
                              review.status == ReviewStatus::transcribed ||
                              review.status == ReviewStatus::analyzing ||
                              review.status == ReviewStatus::ready;
            QList<UploadCompletionPolicy::Capture> captures;
            for (const ReviewCapture &capture : review.captures)
                captures.append({capture.source, capture.status,
                                 capture.user ? capture.user->id : std::nullopt});
            if (UploadCompletionPolicy::serverHasRecording(past, captures, userId))
                co_return true;
        } catch (...) {
            // Not yet: the next check comes after the next interval.
        }
    }
    co_return false;
}
