/*
 * Lists the local recordings that still have to reach the service and uploads them one at a time.
 * A refresh reads the side files, keeps what belongs to the account, then may start two background
 * passes: one asks the service about failed recordings it may already hold, the other writes side
 * files for audio without one. An upload runs from retry, retryAll or the queue through startRetry
 * and runRetry to performRetry; its end relists the folder and takes the next queued id. The
 * manager may be destroyed during a wait, so the coroutines check a QPointer before touching
 * members again.
 */
#include "Uploads/PendingUploadManager.h"

#include "API/APIError.h"
#include "API/MeetingsApi.h"
#include "API/UploadsApi.h"
#include "Auth/AuthManager.h"
#include "Recording/UploadPump.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Statuses in which the service holds the meeting's recording.
bool isPastRecording(ReviewStatus status)
{
    switch (status) {
    case ReviewStatus::recorded:
    case ReviewStatus::transcribing:
    case ReviewStatus::transcribed:
    case ReviewStatus::analyzing:
    case ReviewStatus::ready:
        return true;
    // Any other status counts as not held, so the recording stays listed and can be uploaded.
    default:
        return false;
    }
}

// The service no longer has the meeting: a new one may take the recording.
bool meetingIsGone(const APIError &error)
{
    return error.status == 404 || error.status == 410;
}

// An id the service handed back goes into later request paths (one encoded segment each) and
// into the side file; an empty one would name nothing.
QString requireId(const QString &id, const char *what)
{
    if (id.isEmpty())
        throw APIError(0, u"invalid_id"_s,
                       u"The service returned an unusable %1 id"_s.arg(QLatin1String(what)));
    return id;
}

// Why a recording's audio file cannot be read; empty when it can. Opened without waiting, so
// something other than a file in its place never holds the listing up.
QString audioReadProblem(const QString &path)
{
    // O_NONBLOCK keeps a named pipe from blocking the open, and O_NOFOLLOW makes a symbolic link
    // in the last part of the path fail instead of being followed.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    QString problem;
    // Opening can succeed where reading does not, so one byte is read as a trial. An empty file
    // gives 0 bytes, not an error, and counts as readable. The error text is taken before close,
    // which may change errno.
    struct stat info {};
    char first = 0;
    if (::fstat(fd, &info) != 0)
        problem = QString::fromLocal8Bit(std::strerror(errno));
    else if (!S_ISREG(info.st_mode))
        problem = u"it is not a file"_s;
    else if (::pread(fd, &first, 1, 0) < 0)
        problem = QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    return problem;
}

// Loads a side file, lets `change` edit it and saves it; nothing when it cannot be loaded.
template <typename F> void changeMeta(const QString &reviewUriId, F change)
{
    // The side file is loaded afresh for each change, so fields saved by someone else since the
    // listing are kept. A side file that has gone is not made again.
    std::optional<LocalRecordingMeta> meta = LocalRecordingStore::loadMeta(reviewUriId);
    if (!meta)
        return;
    change(*meta);
    LocalRecordingStore::save(*meta);
}

} // namespace

PendingUploadManager::PendingUploadManager(APIClient *api, AuthManager *auth, Recorder *recorder,
                                           QObject *parent)
    : PendingUploads(parent), m_api(api), m_auth(auth)
{
    setRecorder(recorder);
    if (auth) {
        // A sign-in, a sign-out or another account or workspace lists the folder again (once
        // for a burst of changes), whether or not a window shows the list.
        auto *again = new QTimer(this);
        // Starting a running timer only restarts it, so several account signals in one turn of the
        // event loop lead to a single refresh.
        again->setSingleShot(true);
        again->setInterval(0);
        connect(again, &QTimer::timeout, this, &PendingUploadManager::refresh);
        for (auto signal : {&AuthManager::stateChanged, &AuthManager::userChanged,
                            &AuthManager::teamsChanged, &AuthManager::activeTeamIdChanged})
            connect(auth, signal, again, qOverload<>(&QTimer::start));
    }
}

PendingUploadManager::~PendingUploadManager() = default;

void PendingUploadManager::setRecorder(Recorder *recorder)
{
    if (m_recorder == recorder)
        return;
    if (m_recorder)
        disconnect(m_recorder, nullptr, this, nullptr);
    m_recorder = recorder;
    // Taken from the recorder as it is now, so that a recording already under way when the
    // recorder is set is still noticed when it ends.
    m_recorderWasBusy = recorderActive();
    if (!recorder)
        return;
    connect(recorder, &Recorder::phaseChanged, this, [this] {
        Q_EMIT changed();
        // True only on the step from busy to idle. Phase changes between two idle phases skip the
        // refresh but still reach drainQueue, which returns at once when an upload runs. The
        // refresh comes first because drainQueue looks its ids up in the fresh list.
        const bool ended = m_recorderWasBusy && !recorderActive();
        m_recorderWasBusy = recorderActive();
        if (m_recorderWasBusy)
            return;
        // The recording that just ended may have left a side file to list (once, when it stops
        // being busy), and uploads asked for while it ran go on now.
        if (ended)
            refresh();
        drainQueue();
    });
}

bool PendingUploadManager::recorderActive() const
{
    return m_recorder && m_recorder->isBusy();
}

QSet<QString> PendingUploadManager::teamIds() const
{
    QSet<QString> ids;
    if (m_auth) {
        for (const Team &team : m_auth->teams())
            ids.insert(team.id);
    }
    return ids;
}

UploadRules::Account PendingUploadManager::account() const
{
    UploadRules::Account account;
    if (!m_auth)
        return account;
    account.signedIn = m_auth->isSignedIn();
    if (m_auth->user())
        account.userId = m_auth->user()->id;
    account.teamIds = teamIds();
    return account;
}

bool PendingUploadManager::canUpload(const LocalRecording &recording) const
{
    const UploadRules::Account who = account();
    return recording.canUpload(who.userId, who.teamIds);
}

// Looks in the last listing, not in the folder, and returns a copy that stays valid when a refresh
// replaces m_items.
std::optional<LocalRecording> PendingUploadManager::item(const QString &reviewUriId) const
{
    for (const LocalRecording &recording : m_items) {
        if (recording.reviewUriId == reviewUriId)
            return recording;
    }
    return std::nullopt;
}

bool PendingUploadManager::mayBeRecordingNow(const LocalRecording &recording) const
{
    if (!m_recorder)
        return false;
    const QString current = m_recorder->sessionReviewUriId();
    if (!current.isEmpty())
        return current == recording.reviewUriId;
    // A busy recorder that does not name its recording: any side file still being written may
    // be its, so none is touched until it is idle again.
    return m_recorder->isBusy() && recording.meta &&
           recording.meta->status == LocalRecordingMeta::Status::Recording;
}

// ---- listing ----

void PendingUploadManager::adoptInterruptedRecordings(const QList<LocalRecording> &all)
{
    for (const LocalRecording &recording : all) {
        // A side file that says Recording while no recorder can be writing it was left by a
        // recording that never ended properly. It becomes Failed so that it is listed and can be
        // uploaded; an error text already there is kept.
        if (!recording.meta || recording.meta->status != LocalRecordingMeta::Status::Recording ||
            mayBeRecordingNow(recording))
            continue;
        changeMeta(recording.reviewUriId, [](LocalRecordingMeta &meta) {
            meta.status = LocalRecordingMeta::Status::Failed;
            if (!meta.lastError || meta.lastError->isEmpty())
                meta.lastError = QString::fromLatin1(UploadRules::interruptedMessage);
        });
    }
}

void PendingUploadManager::refreshItemsOnly()
{
    // The folder is read twice on purpose: the first pass may rewrite side files, and the list
    // below must show their new status.
    adoptInterruptedRecordings(LocalRecordingStore::allRecordings());
    const QList<LocalRecording> all = LocalRecordingStore::allRecordings();
    const UploadRules::Account who = account();
    QList<LocalRecording> kept;
    for (const LocalRecording &recording : all) {
        if (!recording.meta || recording.meta->status == LocalRecordingMeta::Status::Completed ||
            mayBeRecordingNow(recording) || !UploadRules::belongsToAccount(*recording.meta, who))
            continue;
        // Audio that cannot be read is no recording an upload recovers: the card says why.
        LocalRecording shown = recording;
        // Only the listed copy is changed, not the side file, so the recording gets its stored
        // status back at the next listing once its audio can be read again.
        if (const QString problem = audioReadProblem(recording.wavPath); !problem.isEmpty()) {
            shown.meta->status = LocalRecordingMeta::Status::Failed;
            shown.meta->lastError = UploadRules::unreadableAudioMessage(problem);
        }
        kept.append(shown);
    }
    // The queue keeps, in its order, only recordings that are still listed.
    QSet<QString> listed;
    for (const LocalRecording &recording : std::as_const(kept))
        listed.insert(recording.reviewUriId);
    m_queue.removeIf([&listed](const QString &id) { return !listed.contains(id); });
    m_items = kept;
    Q_EMIT changed();
}

void PendingUploadManager::refresh()
{
    // The list is rebuilt first because the candidates below come from m_items. The steps after it
    // read the folder again, since recordings without a side file never enter that list.
    refreshItemsOnly();
    const bool signedIn = m_auth && m_auth->isSignedIn();

    QList<QPair<QString, QString>> candidates;
    for (const LocalRecording &recording : std::as_const(m_items)) {
        // The team id is part of the request to the service, so a failed recording without one
        // cannot be asked about.
        if (recording.meta->status == LocalRecordingMeta::Status::Failed && recording.meta->teamId)
            candidates.append({recording.reviewUriId, *recording.meta->teamId});
    }
    // The flag allows one pass at a time, since refresh can be called again while a pass waits for
    // the service. It is set before the call because the coroutine runs at once up to its first
    // wait.
    if (!candidates.isEmpty() && !m_reconciling && signedIn) {
        m_reconciling = true;
        reconcilePass(candidates);
    }

    if (LocalRecordingStore::folder().isEmpty()) {
        const QString folder =
            QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                .filePath(u"mivra/recordings"_s);
        const QString problem =
            u"mivra could not open its recordings folder %1: it must be a folder of yours that "
            u"only you can open. Mend its owner or permissions, then start mivra again; nothing "
            u"in it is touched until then."_s.arg(folder);
        // Refresh runs often, so this message is added only if it is not in the list yet.
        if (!m_problems.contains(problem)) {
            m_problems.append(problem);
            Q_EMIT changed();
        }
    }
    // A side file that cannot be read moves aside as it is; its recording is then taken up as
    // one without a side file, below, and listed again.
    for (const LocalRecording &recording : LocalRecordingStore::allRecordings()) {
        if (recording.meta || mayBeRecordingNow(recording))
            continue;
        if (const QString kept = LocalRecordingStore::keepUnreadableMeta(recording.reviewUriId);
            !kept.isEmpty()) {
            m_problems.append(
                u"The details of the recording %1 could not be read. They are kept in %2, and "
                u"the recording is listed here again to upload."_s.arg(recording.wavPath, kept));
            Q_EMIT changed();
        }
    }

    // WAV files without a side file; a name that cannot be a recording's id is left alone.
    QList<LocalRecording> orphans;
    for (const LocalRecording &recording : LocalRecordingStore::allRecordings()) {
        if (!recording.meta && LocalRecordingStore::isSafeId(recording.reviewUriId) &&
            !mayBeRecordingNow(recording))
            orphans.append(recording);
    }
    // Without a sign-in and an active team there is nobody to assign these recordings to, so they
    // wait unlisted for a later refresh.
    if (!orphans.isEmpty() && !m_verifying && signedIn && m_auth->activeTeamId()) {
        m_verifying = true;
        Q_EMIT changed();
        verifyPass(orphans, *m_auth->activeTeamId());
    }
}

// ---- the service's view ----

QCoro::Task<bool> PendingUploadManager::reconcileWithServer(QString reviewUriId, QString teamId)
{
    QPointer<PendingUploadManager> self(this);
    if (!m_api)
        co_return false;
    std::optional<ReviewDetail> review;
    try {
        review = co_await m_api->meetings().getReview(teamId, reviewUriId);
    } catch (...) {
        co_return false;
    }
    if (!self || !isPastRecording(review->status))
        co_return false;
    changeMeta(reviewUriId, [](LocalRecordingMeta &meta) {
        meta.status = LocalRecordingMeta::Status::Completed;
        meta.lastError.reset();
    });
    co_return true;
}

QCoro::Task<void> PendingUploadManager::reconcilePass(QList<QPair<QString, QString>> candidates)
{
    QPointer<PendingUploadManager> self(this);
    bool any = false;
    for (const auto &[reviewUriId, teamId] : candidates) {
        const bool has = co_await reconcileWithServer(reviewUriId, teamId);
        if (!self)
            co_return;
        any = any || has;
    }
    m_reconciling = false;
    // Only the list is rebuilt here. A full refresh would find the recordings that are still
    // failed and start this pass again, without end.
    if (any)
        refreshItemsOnly();
    Q_EMIT reconciled();
}

QCoro::Task<void> PendingUploadManager::verifyPass(QList<LocalRecording> recordings, QString teamId)
{
    QPointer<PendingUploadManager> self(this);
    std::optional<QString> uid;
    // The user is read once before the first wait, so every side file written in this pass names
    // the account that was signed in when it began.
    if (m_auth && m_auth->user())
        uid = m_auth->user()->id;
    for (const LocalRecording &recording : recordings) {
        if (LocalRecordingStore::loadMeta(recording.reviewUriId))
            continue; // written in the meantime
        LocalRecordingMeta meta;
        meta.reviewUriId = recording.reviewUriId;
        meta.teamId = teamId;
        meta.userId = uid;
        // Failed is the starting point and stays when the service cannot be reached or does not
        // know the id, so the recording is listed for upload. Only a meeting that already has its
        // recording turns it into Completed, which keeps it out of the list.
        meta.status = LocalRecordingMeta::Status::Failed;
        meta.lastError = u"Never uploaded"_s;
        if (m_api) {
            try {
                const ReviewDetail review =
                    co_await m_api->meetings().getReview(teamId, recording.reviewUriId);
                if (!self)
                    co_return;
                meta.reviewId = review.id;
                meta.title = review.title;
                if (review.callAt)
                    meta.startedAt = review.callAt->date();
                else if (review.createdAt)
                    meta.startedAt = review.createdAt->date();
                if (isPastRecording(review.status)) {
                    meta.status = LocalRecordingMeta::Status::Completed;
                    meta.lastError.reset();
                }
            } catch (...) {
                if (!self)
                    co_return;
            }
        }
        // Another writer may have given it a side file while the service was asked.
        if (!LocalRecordingStore::loadMeta(recording.reviewUriId))
            LocalRecordingStore::save(meta);
    }
    m_verifying = false;
    refreshItemsOnly();
    Q_EMIT verified();
}

// ---- upload queue ----

void PendingUploadManager::markFailed(const QString &reviewUriId, const QString &message)
{
    changeMeta(reviewUriId, [&message](LocalRecordingMeta &meta) {
        meta.status = LocalRecordingMeta::Status::Failed;
        meta.lastError = message;
    });
}

void PendingUploadManager::retry(const QString &reviewUriId)
{
    // A request made during an upload or a recording is dropped, not queued; only retryAll fills
    // the queue.
    if (!m_retryingId.isEmpty() || recorderActive())
        return;
    const std::optional<LocalRecording> recording = item(reviewUriId);
    if (!recording)
        return;
    const UploadRules::Account who = account();
    if (!who.signedIn || !who.userId) {
        // The reason is saved in the side file and the list read again, so the recording's entry
        // shows why nothing was sent.
        markFailed(reviewUriId, u"Sign in to upload"_s);
        refreshItemsOnly();
        return;
    }
    if (canUpload(*recording)) {
        startRetry(*recording);
        return;
    }
    markFailed(reviewUriId, UploadRules::uploadBlockReason(recording->meta, who));
    refreshItemsOnly();
}

void PendingUploadManager::retryAll()
{
    if (!m_retryingId.isEmpty() || recorderActive())
        return;
    QList<LocalRecording> uploadable;
    for (const LocalRecording &recording : std::as_const(m_items)) {
        if (canUpload(recording))
            uploadable.append(recording);
    }
    if (uploadable.isEmpty())
        return;
    // The queue is filled before the first upload starts, because startRetry may turn that
    // recording down and go straight on to drainQueue. With A, B and C uploadable, A starts and
    // the queue holds B, C.
    m_queue.clear();
    for (qsizetype i = 1; i < uploadable.size(); ++i)
        m_queue.append(uploadable.at(i).reviewUriId);
    startRetry(uploadable.first());
    Q_EMIT changed();
}

void PendingUploadManager::remove(const QString &reviewUriId)
{
    // The recording being uploaded cannot be removed, as the upload still reads its audio and
    // writes its side file.
    if (reviewUriId.isEmpty() || reviewUriId == m_retryingId)
        return;
    m_queue.removeAll(reviewUriId);
    LocalRecordingStore::deleteRecording(reviewUriId);
    refreshItemsOnly();
}

void PendingUploadManager::drainQueue()
{
    // Ids stay queued while a recording runs; the phaseChanged handler calls this again when the
    // recorder is idle.
    if (!m_retryingId.isEmpty() || recorderActive())
        return;
    bool dropped = false;
    // Ids that are no longer listed or may not be uploaded are dropped on the way to the first
    // that can start. Each round takes one id out, so this ends even though startRetry may call
    // back into it.
    while (!m_queue.isEmpty()) {
        const QString next = m_queue.takeFirst();
        dropped = true;
        const std::optional<LocalRecording> recording = item(next);
        if (recording && canUpload(*recording)) {
            startRetry(*recording);
            Q_EMIT changed();
            return;
        }
    }
    if (dropped)
        Q_EMIT changed();
}

void PendingUploadManager::startRetry(const LocalRecording &recording)
{
    // Callers make sure that no upload is running and pass their own copy, since relisting
    // replaces m_items.
    const UploadRules::Account who = account();
    if (!recording.meta || !recording.meta->teamId ||
        !who.teamIds.contains(*recording.meta->teamId)) {
        markFailed(recording.reviewUriId, UploadRules::uploadBlockReason(recording.meta, who));
        refreshItemsOnly();
        drainQueue();
        return;
    }
    // Set before runRetry, which runs at once up to its first wait. From here on retry, retryAll
    // and drainQueue start nothing until runRetry clears it.
    m_retryingId = recording.reviewUriId;
    m_finalizing = false;
    setProgress(0);
    Q_EMIT changed();
    runRetry(recording, *recording.meta->teamId);
}

QCoro::Task<void> PendingUploadManager::runRetry(LocalRecording recording, QString teamId)
{
    QPointer<PendingUploadManager> self(this);
    QPointer<AuthManager> auth = m_auth;
    std::exception_ptr failure;
    try {
        co_await performRetry(recording, teamId);
    } catch (...) {
        // The exception is kept rather than handled here, so that success and failure share the
        // clean-up below and the check for a destroyed manager comes before both.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        std::optional<QString> uid;
        if (auth && auth->user())
            uid = auth->user()->id;
        changeMeta(recording.reviewUriId, [&uid](LocalRecordingMeta &meta) {
            meta.status = LocalRecordingMeta::Status::Completed;
            meta.lastError.reset();
            // An owner already recorded stays; the signed-in user is filled in only where none was
            // stored.
            if (!meta.userId)
                meta.userId = uid;
        });
    } else {
        const QString message = describeFailure(failure).message;
        // A session the service refused has already been reported by the API client, which
        // signs the account out.
        markFailed(recording.reviewUriId, message);
    }
    // Cleared before the queue is drained, since drainQueue does nothing while an id is set. The
    // list is rebuilt before retryFinished, so its receivers see the result.
    m_retryingId.clear();
    m_finalizing = false;
    refreshItemsOnly();
    Q_EMIT retryFinished(recording.reviewUriId, !failure);
    drainQueue();
}

void PendingUploadManager::setProgress(double progress)
{
    if (m_retryProgress == progress)
        return;
    m_retryProgress = progress;
    Q_EMIT progressChanged();
}

QCoro::Task<void> PendingUploadManager::performRetry(LocalRecording recording, QString teamId)
{
    QPointer<PendingUploadManager> self(this);
    QPointer<APIClient> api = m_api;
    // Called after the waits below, before members or the API client are used again. If the
    // manager is gone, runRetry swallows the exception; if only the client is gone, the recording
    // is marked failed as cancelled.
    auto gone = [&] {
        if (!self || !api)
            throw TransportError(TransportError::Kind::Cancelled,
                                 QNetworkReply::OperationCanceledError, u"Cancelled"_s);
    };
    gone();

    // An earlier try may have delivered everything and lost only the last answer, so the service
    // is asked before anything is sent. Returning here counts as success in runRetry.
    if (co_await reconcileWithServer(recording.reviewUriId, teamId)) {
        gone();
        refreshItemsOnly();
        co_return;
    }
    gone();

    // Nothing is made on the service for audio that cannot be sent.
    if (const QString problem = audioReadProblem(recording.wavPath); !problem.isEmpty())
        throw FileError(UploadRules::unreadableAudioMessage(problem));

    std::optional<LocalRecordingMeta> meta = LocalRecordingStore::loadMeta(recording.reviewUriId);
    QString title;
    if (meta && meta->title && !meta->title->trimmed().isEmpty())
        title = *meta->title;
    else
        title = u"Meeting "_s + UploadRules::dateText(UploadRules::startDate(recording, meta));

    const QString fileName = u"recording.wav"_s;
    const QString mimeType = u"audio/wav"_s;
    std::optional<InitUploadData> upload;
    // A meeting id from an earlier try is used again. If the service answers 404 or 410, upload
    // stays empty and a new meeting is made below; a 503, say, is thrown on and ends this try.
    if (meta && meta->reviewId && !meta->reviewId->isEmpty()) {
        try {
            upload = co_await api->uploads().initUpload(teamId, *meta->reviewId, title, fileName,
                                                        mimeType);
        } catch (const APIError &error) {
            // Only a meeting the service no longer has is replaced; any other failure leaves
            // the recording pending for the next try, so retries never make a second meeting.
            if (!meetingIsGone(error))
                throw;
        }
        gone();
    }
    std::optional<QString> uid;
    if (m_auth && m_auth->user())
        uid = m_auth->user()->id;
    if (!upload) {
        const InitReviewData review =
            co_await api->meetings().initReview(teamId, title, std::nullopt);
        gone();
        const QString reviewId = requireId(review.id, "meeting");
        // Saved before the upload is opened: if the next request fails, the following try finds
        // this id and reuses the meeting instead of making another.
        changeMeta(recording.reviewUriId, [&](LocalRecordingMeta &m) {
            m.reviewId = reviewId;
            m.title = title;
            m.teamId = teamId;
            if (!m.userId)
                m.userId = uid;
        });
        upload = co_await api->uploads().initUpload(teamId, reviewId, title, fileName, mimeType);
        gone();
    }
    if (upload->files.isEmpty())
        throw APIError(0, u"no_file"_s, u"Upload init returned no file"_s);
    const QString uploadUriId = requireId(upload->uriId, "upload");
    const QString fileId = requireId(upload->files.first().id, "file");
    changeMeta(recording.reviewUriId, [&](LocalRecordingMeta &m) {
        m.teamId = teamId;
        m.uploadUriId = uploadUriId;
        m.fileId = fileId;
        if (!m.userId)
            m.userId = uid;
    });

    // The whole file again from its first byte, header included, in chunks of at most 4 MiB.
    UploadPump pump(api, teamId, uploadUriId, fileId, recording.wavPath);
    pump.setSecondMs(m_secondMs);
    // The bar moves with every chunk the service accepted.
    const quint64 size = recording.fileSizeBytes;
    // For a recording of 16 MiB, 4 MiB accepted gives 0.25. The size is the one from the listing,
    // and the test for 0 avoids a division by zero.
    QObject::connect(&pump, &UploadPump::chunkAccepted, this, [this, size](quint64 uploaded) {
        setProgress(size == 0 ? 0 : double(uploaded) / double(size));
    });
    // The error is held back so that gone() is checked first: when the manager or the client has
    // disappeared, the upload ends as cancelled whatever the pump reported.
    std::exception_ptr sent;
    try {
        co_await pump.pump(true);
    } catch (...) {
        sent = std::current_exception();
    }
    gone();
    if (sent)
        std::rethrow_exception(sent);

    // The audio is sent, and what remains is three requests in a fixed order: close the file,
    // close the upload, then complete the recording with its start date. Each waits for the one
    // before it, and a failure in any marks the recording failed, to be checked against the
    // service on the next try.
    m_finalizing = true;
    Q_EMIT changed();
    co_await api->uploads().finalizeFile(teamId, uploadUriId, fileId);
    gone();
    co_await api->uploads().finalizeUpload(teamId, uploadUriId);
    gone();
    co_await api->uploads().completeRecording(teamId, uploadUriId, fileId,
                                              UploadRules::startDate(recording, meta), {});
    gone();
}
