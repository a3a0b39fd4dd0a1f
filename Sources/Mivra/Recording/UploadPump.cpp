#include "Recording/UploadPump.h"

#include "API/APIError.h"
#include "API/UploadsApi.h"

#include <QCoro/QCoroTimer>
#include <QFile>
#include <QTimer>

namespace {
// A precise timer: a coarse one may end a pause up to 5 % early, before what the service asked.
QCoro::Task<> sleepMs(int ms)
{
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
}

// A rejection that retrying cannot fix: 4xx other than 409 (conflict) and 429 (too many).
bool isFinal(const APIError &error)
{
    return error.status >= 400 && error.status <= 499 && error.status != 409 && error.status != 429;
}

// Clears the pass flag on every way out of a pass.
struct PassGuard {
    bool &flag;
    QPointer<UploadPump> owner;
    ~PassGuard()
    {
        if (owner)
            flag = false;
    }
};
} // namespace

int UploadPump::pauseAfter(int attempt, const std::exception_ptr &failure)
{
    // 2, 4 and 6 seconds after the first, second and third failed attempt.
    qint64 pause = qint64(attempt + 1) * 2 * m_secondMs;
    const qint64 longest = qint64(maximumPauseSeconds) * m_secondMs;
    try {
        std::rethrow_exception(failure);
    } catch (const APIError &error) {
        if (error.status == 429) {
            // Each refusal in a row doubles the pause, from the first wait up to the longest.
            m_throttleMs =
                int(std::min(longest, m_throttleMs == 0 ? pause : 2 * qint64(m_throttleMs)));
            pause = std::max<qint64>(pause, m_throttleMs);
        }
        if ((error.status == 429 || error.status == 503) && error.retryAfterSeconds) {
            const qint64 asked = std::min<qint64>(*error.retryAfterSeconds, maximumPauseSeconds);
            pause = std::max(pause, asked * m_secondMs);
        }
    } catch (...) {
    }
    return int(std::min(pause, longest));
}

UploadPump::UploadPump(APIClient *api, QString teamId, QString uploadUriId, QString fileId,
                       QString filePath, QObject *parent)
    : QObject(parent), m_api(api), m_teamId(std::move(teamId)),
      m_uploadUriId(std::move(uploadUriId)), m_fileId(std::move(fileId)),
      m_filePath(std::move(filePath))
{
}

QCoro::Task<> UploadPump::pump(bool flush)
{
    QPointer<UploadPump> self(this);
    for (;;) {
        if (m_pumping) {
            if (!flush)
                co_return;
            co_await sleepMs(100);
        } else if (!m_failed && !m_notBefore.hasExpired()) {
            // The service asked for a pause: only the final pass waits it out.
            if (!flush)
                co_return;
            co_await sleepMs(int(std::max<qint64>(1, m_notBefore.remainingTime())));
        } else {
            break;
        }
        if (!self)
            co_return;
    }
    if (m_failed)
        throw APIError(0, QStringLiteral("upload_failed"), QStringLiteral("Upload already failed"));

    m_pumping = true;
    PassGuard guard{m_pumping, self};
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(file.errorString());
    for (;;) {
        // The end is read afresh before each chunk: the file grows while the pass runs.
        const qint64 end = file.size();
        const qint64 pending = end - qint64(m_uploadedOffset);
        if (pending <= 0 || (!flush && pending < minimumChunkBytes))
            break;
        if (!file.seek(qint64(m_uploadedOffset)))
            throw FileError(file.errorString());
        const QByteArray chunk = file.read(std::min(pending, maximumChunkBytes));
        if (chunk.isNull() && file.error() != QFileDevice::NoError)
            throw FileError(file.errorString());
        if (chunk.isEmpty())
            break;
        co_await uploadWithRetry(chunk, m_nextIndex);
        if (!self)
            co_return;
        m_uploadedOffset += quint64(chunk.size());
        ++m_nextIndex;
        Q_EMIT chunkAccepted(m_uploadedOffset);
        if (!self)
            co_return;
    }
}

QCoro::Task<> UploadPump::uploadWithRetry(QByteArray chunk, qint64 index)
{
    QPointer<UploadPump> self(this);
    for (int attempt = 0;; ++attempt) {
        std::exception_ptr failure;
        bool last = attempt == attempts - 1;
        bool rejected = false;
        try {
            if (!m_api)
                throw APIError(0, QStringLiteral("upload_failed"), QStringLiteral("No service"));
            co_await m_api->uploads().uploadChunk(m_teamId, m_uploadUriId, m_fileId, index, chunk);
            if (self)
                m_throttleMs = 0;
            co_return;
        } catch (const APIError &error) {
            rejected = isFinal(error);
            failure = std::current_exception();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        // Only a rejection fails the pump for good. A service that stayed away through every
        // attempt fails this pass alone: the next pass sends the same chunk with the same index,
        // so a recording outlives an outage longer than the back-off.
        if (rejected) {
            m_failed = true;
            std::rethrow_exception(failure);
        }
        const int pause = pauseAfter(attempt, failure);
        if (last) {
            // The next pass keeps the pause the service asked for.
            if (m_throttleMs > 0 || pause > (attempt + 1) * 2 * m_secondMs)
                m_notBefore.setRemainingTime(pause);
            std::rethrow_exception(failure);
        }
        co_await sleepMs(pause);
        if (!self)
            co_return;
    }
}
