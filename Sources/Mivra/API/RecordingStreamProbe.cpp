#include "API/RecordingStreamProbe.h"

#include "API/APIClient.h"
#include "Http/BoundedFetch.h"
#include "Http/BoundedSession.h"

#include <QCoro/QCoroSignal>
#include <QUrlQuery>
#include <memory>

const char *RecordingStreamError::what() const noexcept
{
    switch (m_kind) {
    case badServerResponse:
        return "bad server response";
    case transport:
        return "transport error";
    case cancelled:
        return "cancelled";
    }
    return "recording stream error";
}

namespace RecordingStream {

bool isProbeAnswerHead(int status, const QByteArray &contentLength, const QByteArray &contentRange)
{
    bool known = false;
    const qint64 length = contentLength.trimmed().toLongLong(&known);
    return status == 206 && known && length >= probeMinBytes && length <= probeMaxBytes &&
           contentRange.startsWith("bytes 0-");
}

QNetworkRequest probeRequest(const QUrl &url, int timeoutMs)
{
    QUrl target = url;
    QUrlQuery query(url);
    query.removeAllQueryItems(QStringLiteral("probe"));
    query.addQueryItem(QStringLiteral("probe"), QStringLiteral("1"));
    target.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    QNetworkRequest request(target);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(timeoutMs);
    request.setRawHeader("Range", "bytes=0-11");
    // Followed by the probe itself, hop by hop.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    return request;
}

QCoro::Task<QByteArray> prefix(QUrl url, BoundedSession *network,
                               QPointer<RequestCancellation> cancellation, int timeoutMs)
{
    const StreamProbe result =
        co_await probeStream(std::move(url), network, std::move(cancellation), timeoutMs);
    co_return result.prefix;
}

QCoro::Task<StreamProbe> probeStream(QUrl url, BoundedSession *network,
                                     QPointer<RequestCancellation> cancellation, int timeoutMs)
{
    if (cancellation && cancellation->isCancelled())
        throw RecordingStreamError(RecordingStreamError::cancelled);
    std::unique_ptr<BoundedSession> own;
    if (!network) {
        own = std::make_unique<BoundedSession>();
        network = own.get();
    }
    const QNetworkRequest request = probeRequest(url, timeoutMs);
    const QUrl target = request.url();
    // Every hop must meet the rule the service's own address meets (https, or http on this
    // computer), and never go from https down to http, or the probe ends before a byte is asked
    // of it.
    const BoundedFetch::HopRule likeTheService = [](const QUrl &from, const QUrl &to) {
        return BoundedFetch::isWebHop(from, to) && APIClient::isAllowedBaseUrl(to);
    };
    BoundedFetch download(network, request, probeMaxBytes, likeTheService);
    // A partial answer from the first byte, of 4 to 12 bytes as announced: anything else (a
    // server that ignores the range and sends the whole file, a length left open) is refused at
    // its head, before its body is read.
    download.setHeadRule([](const QNetworkReply &head) {
        return isProbeAnswerHead(head.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                                 head.rawHeader("Content-Length"), head.rawHeader("Content-Range"));
    });
    if (cancellation)
        QObject::connect(cancellation, &RequestCancellation::cancelled, &download,
                         &BoundedFetch::cancel);
    if (!download.isFinished())
        co_await qCoro(&download, &BoundedFetch::finished);
    switch (download.failure()) {
    case BoundedFetch::Failure::None:
        break;
    case BoundedFetch::Failure::Cancelled:
        throw RecordingStreamError(RecordingStreamError::cancelled);
    case BoundedFetch::Failure::Transport:
        throw RecordingStreamError(RecordingStreamError::transport, download.error());
    default:
        throw RecordingStreamError(RecordingStreamError::badServerResponse);
    }
    // The head passed (more than 12 bytes ended the transfer); at least 4 came.
    if (!isProbeAnswerHead(download.status(), download.rawHeader("Content-Length"),
                           download.rawHeader("Content-Range")) ||
        download.body().size() < probeMinBytes)
        throw RecordingStreamError(RecordingStreamError::badServerResponse);
    StreamProbe found{download.body(), url};
    if (download.url() == target)
        co_return found;
    // Redirected: the stream is read where the last hop led, without the probe's own mark.
    QUrl address = download.url();
    QUrlQuery query(address);
    query.removeAllQueryItems(QStringLiteral("probe"));
    address.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    found.address = address;
    co_return found;
}

} // namespace RecordingStream
