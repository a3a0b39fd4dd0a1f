#pragma once

// Uploads of recorded calls: chunks in file order, then finalize, then complete. Reached as
// `client.uploads()` of the APIClient that sends them.

#include "API/APIClient.h"
#include "API/Models/RecordingLifecycle.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <optional>

class UploadsApi {
public:
    explicit UploadsApi(APIClient &client) : m_client(client) {}
    Q_DISABLE_COPY_MOVE(UploadsApi)

    QCoro::Task<InitUploadData> initUpload(QString teamId, QString reviewId, QString title,
                                           QString fileName, QString mimeType);
    // Returns the meeting id the service reports, if any.
    QCoro::Task<std::optional<QString>> completeRecording(QString teamId, QString uploadUriId,
                                                          QString fileId, QDateTime startedAt,
                                                          QList<SpeakerSpan> speakers);
    QCoro::Task<void> uploadChunk(QString teamId, QString uploadUriId, QString fileId, qint64 index,
                                  QByteArray chunk);
    QCoro::Task<void> finalizeFile(QString teamId, QString uploadUriId, QString fileId);
    QCoro::Task<void> finalizeUpload(QString teamId, QString uploadUriId);
    QCoro::Task<void> deleteUpload(QString teamId, QString uploadUriId);

private:
    using Path = APIClient::Path;
    using Request = APIClient::Request;

    APIClient &m_client;
};
