// Uploads of recorded calls: open, numbered chunks, finalize, complete, delete.

#include "APIClient.h"

using namespace Qt::StringLiterals;

// Requests are built in statements of their own: g++ 12 cannot compile string literals inside a
// co_await expression.

QCoro::Task<void> APIClient::uploadChunk(QString teamId, QString uploadUriId, QString fileId,
                                         qint64 index, QByteArray chunk)
{
    Request request = makeRequest(
        Path::of({u"team"_s, teamId, u"uploads"_s, uploadUriId, u"file"_s, fileId}), "POST");
    request.request.setHeader(QNetworkRequest::ContentTypeHeader,
                              QByteArrayLiteral("application/octet-stream"));
    request.request.setRawHeader("x-tavrel-index", QByteArray::number(index));
    request.body = std::move(chunk);
    request.timeoutMs = 120000;
    co_await performSuccessOnly(std::move(request));
}

QCoro::Task<void> APIClient::finalizeFile(QString teamId, QString uploadUriId, QString fileId)
{
    Request request = makeRequest(
        Path::of({u"team"_s, teamId, u"uploads"_s, uploadUriId, u"file"_s, fileId, u"finalize"_s}),
        "POST");
    co_await performSuccessOnly(std::move(request));
}

QCoro::Task<void> APIClient::finalizeUpload(QString teamId, QString uploadUriId)
{
    Request request = makeRequest(
        Path::of({u"team"_s, teamId, u"uploads"_s, uploadUriId, u"finalize"_s}), "POST");
    co_await performSuccessOnly(std::move(request));
}

QCoro::Task<void> APIClient::deleteUpload(QString teamId, QString uploadUriId)
{
    Request request =
        makeRequest(Path::of({u"team"_s, teamId, u"uploads"_s, uploadUriId, u"delete"_s}), "POST");
    co_await performSuccessOnly(std::move(request));
}
