#pragma once

// Sends the part of a growing recording file that the service does not have yet, in numbered
// chunks, to the audio file of the recording's upload. The recorder calls pump(false) every 2 s
// and pump(true) once at the stop. Chunks go out one at a time and in file order, from the file's
// first byte (header included). A chunk the service rejects (4xx other than 409 and 429) latches
// the pump as failed; one that still fails after the last attempt (no connection, 5xx, 409, 429)
// fails only that pass, and the next pass sends it again with the same index. Main thread.

#include <QCoro/QCoroTask>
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

    // Tests shorten the back-off: one second of waiting lasts this long.
    void setSecondMs(int ms) { m_secondMs = ms; }

private:
    QCoro::Task<> uploadWithRetry(QByteArray chunk, qint64 index);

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
};
