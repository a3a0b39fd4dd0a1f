// Uploads of recorded calls: open, numbered chunks, finalize, complete, delete.

#include "UploadsApi.h"

#include "API/Models/JsonWriter.h"

using namespace Qt::StringLiterals;

// Requests are built in statements of their own: g++ 12 cannot compile string literals inside a
// co_await expression.

QCoro::Task<void> UploadsApi::uploadChunk(QString teamId, QString uploadUriId, QString fileId,
                                          qint64 index, QByteArray chunk)
{
    // The strings and the chunk are parameters by value, so they live in the coroutine frame for
    // as long as the request is under way, whatever the caller does with its own copies.
    Request request = m_client.makeRequest(
        Path::of({u"team"_s, teamId, u"uploads"_s, uploadUriId, u"file"_s, fileId}), "POST");
    request.request.setHeader(QNetworkRequest::ContentTypeHeader,
                              QByteArrayLiteral("application/octet-stream"));
    // The index travels beside the raw bytes as decimal text, so chunk 12 is sent as "12" and the
    // body holds nothing but file data.
    request.request.setRawHeader("x-tavrel-index", QByteArray::number(index));
    request.body = std::move(chunk);
    // 120000 ms is two minutes, set for this one chunk.
    request.timeoutMs = 120000;
    co_await m_client.performSuccessOnly(std::move(request));
}

QCoro::Task<void> UploadsApi::finalizeFile(QString teamId, QString uploadUriId, QString fileId)
{
    Request request = m_client.makeRequest(
        Path::of({u"team"_s, teamId, u"uploads"_s, uploadUriId, u"file"_s, fileId, u"finalize"_s}),
        "POST");
    co_await m_client.performSuccessOnly(std::move(request));
}

// No file id in this path: it closes the upload as a whole, where finalizeFile() closes one file
// of it.
QCoro::Task<void> UploadsApi::finalizeUpload(QString teamId, QString uploadUriId)
{
    Request request = m_client.makeRequest(
        Path::of({u"team"_s, teamId, u"uploads"_s, uploadUriId, u"finalize"_s}), "POST");
    co_await m_client.performSuccessOnly(std::move(request));
}

// Deletion is a POST to a "delete" path, not the HTTP DELETE method.
QCoro::Task<void> UploadsApi::deleteUpload(QString teamId, QString uploadUriId)
{
    Request request = m_client.makeRequest(
        Path::of({u"team"_s, teamId, u"uploads"_s, uploadUriId, u"delete"_s}), "POST");
    co_await m_client.performSuccessOnly(std::move(request));
}

QCoro::Task<InitUploadData> UploadsApi::initUpload(QString teamId, QString reviewId, QString title,
                                                   QString fileName, QString mimeType)
{
    // The size is declared as 0: the file is still growing while it is uploaded.
    JsonWriter body;
    // The object and the array opened here stay open across the next statement and are closed by
    // the last one, so the begin and end calls have to keep matching over all three.
    body.beginObject()
        .member("reviewId", reviewId)
        .member("title", title)
        .key("files")
        .beginArray();
    body.beginObject()
        .member("name", fileName)
        .member("mimeType", mimeType)
        .member("size", qint64(0))
        .endObject();
    body.endArray().endObject();
    const Path path = APIClient::teamPath(teamId, {u"uploads"_s, u"init"_s});
    co_return co_await m_client.data<InitUploadData>(path, "POST", {}, body.bytes());
}

QCoro::Task<std::optional<QString>>
UploadsApi::completeRecording(QString teamId, QString uploadUriId, QString fileId,
                              QDateTime startedAt, QList<SpeakerSpan> speakers)
{
    // completeRecordingBody() takes the speakers before the start time, the reverse of this
    // method's own parameters.
    Request request = m_client.makeRequest(Path::of({u"team"_s, teamId, u"uploads"_s, uploadUriId,
                                                     u"file"_s, fileId, u"complete-recording"_s}),
                                           "POST", {}, completeRecordingBody(speakers, startedAt));
    // 240000 ms is four minutes, twice what a chunk gets.
    request.timeoutMs = 240000;
    const CompleteRecordingData answer =
        co_await m_client.perform<CompleteRecordingData>(std::move(request));
    co_return answer.meetingId;
}
