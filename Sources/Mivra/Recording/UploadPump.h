#pragma once

// Sends the part of a growing recording file that the service does not have yet, in numbered
// chunks, to the audio file of the recording's upload. The recorder calls pump(false) every 2 s
// and pump(true) once at the stop. Chunks go out one at a time and in file order, from the file's
// first byte (header included). A chunk the service rejects (4xx other than 409 and 429) latches
// the pump as failed; one that still fails after the last attempt (no connection, 5xx, 409, 429)
// fails only that pass, and the next pass sends it again with the same index. A service that asks
// to be left alone (429, or a "Retry-After" on a 503) gets the time it asked for, and a service
// that keeps answering 429 gets ever longer pauses, up to 30 s, before the next attempt; passes
// without `flush` do not send during such a pause, a flushing pass waits it out. Main thread.

#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QString>

class APIClient;

class UploadPump : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 minimumChunkBytes = 64 * 1024;
    static constexpr qint64 maximumChunkBytes = 4 * 1024 * 1024;
    static constexpr int attempts = 4;
    // The longest pause between two attempts, in seconds.
    static constexpr int maximumPauseSeconds = 30;

    UploadPump(APIClient *api, QString teamId, QString uploadUriId, QString fileId,
               QString filePath, QObject *parent = nullptr);

    // Sends what is pending: without `flush` only in chunks of at least 64 KiB, with it up to the
    // end of the file. Returns at once when a pass is running and `flush` is off; with `flush` it
    // waits for that pass. Throws the error of a chunk whose attempts all failed (APIError or
    // the transport's error), a FileError when the file cannot be read, or APIError "upload_failed"
    // once a rejected chunk failed the pump.
    QCoro::Task<> pump(bool flush);

    quint64 uploadedBytes() const { return m_uploadedOffset; }
    qint64 nextIndex() const { return m_nextIndex; }
    bool hasFailed() const { return m_failed; }
    // The pause the service's refusals asked for so far, in milliseconds (0 when none).
    int throttleMs() const { return m_throttleMs; }

    // Tests shorten the back-off: one second of waiting lasts this long.
    void setSecondMs(int ms) { m_secondMs = ms; }

Q_SIGNALS:
    // The service accepted a chunk; `uploadedBytes` has moved by its length.
    void chunkAccepted(quint64 uploadedBytes);

private:
    QCoro::Task<> uploadWithRetry(QByteArray chunk, qint64 index);
    // The wait after a failed attempt (counted from 0), in milliseconds.
    int pauseAfter(int attempt, const std::exception_ptr &failure);

    QPointer<APIClient> m_api;
    QString m_teamId;
    QString m_uploadUriId;
    QString m_fileId;
    QString m_filePath;
    qint64 m_nextIndex = 0;
    quint64 m_uploadedOffset = 0;
    bool m_failed = false;
    bool m_pumping = false;
    int m_secondMs = 1000;
    int m_throttleMs = 0;       // grows while the service answers 429, gone with an acceptance
    QDeadlineTimer m_notBefore; // no attempt before this
};
