#include "API/RecordingStreamProbe.h"

#include "API/APIClient.h"
#include "Http/BoundedSession.h"

#include <QCoro/QCoroSignal>
#include <QNetworkAccessManager>
#include <QPointer>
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

void RecordingProbeCancellation::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    Q_EMIT cancelled();
}

namespace RecordingStream {

namespace {

// How far the network thread may read ahead of the probe, which wants a dozen bytes.
constexpr qint64 probeReadAheadBytes = 64 * 1024;

// Judges one probe as its answer arrives: the headers before any body, then every chunk, and
// finishes exactly once.
class PrefixDownload : public QObject {
    Q_OBJECT
public:
    PrefixDownload(QNetworkAccessManager *network, const QNetworkRequest &request)
        : m_network(network), m_request(request), m_address(request.url())
    {
        startHop();
    }
    ~PrefixDownload() override { dropReply(); }

    void cancelOn(RecordingProbeCancellation *cancellation)
    {
        if (cancellation)
            connect(cancellation, &RecordingProbeCancellation::cancelled, this,
                    [this] { fail(RecordingStreamError(RecordingStreamError::cancelled)); });
    }

    bool isFinished() const { return m_finished; }
    const QByteArray &data() const { return m_data; }
    // Where the bytes came from: the last hop of the redirects followed.
    const QUrl &address() const { return m_address; }
    const std::optional<RecordingStreamError> &error() const { return m_error; }

Q_SIGNALS:
    void finished();

private:
    // Each hop is a request of its own, so the bound on what the network thread reads ahead is
    // in place before it reads anything of that hop.
    void startHop()
    {
        m_request.setUrl(m_address);
        m_reply = m_network->get(m_request);
        m_reply->setReadBufferSize(probeReadAheadBytes);
        connect(m_reply, &QNetworkReply::metaDataChanged, this, &PrefixDownload::onResponse);
        connect(m_reply, &QNetworkReply::readyRead, this, &PrefixDownload::onData);
        connect(m_reply, &QNetworkReply::finished, this, &PrefixDownload::onCompleted);
    }

    void dropReply()
    {
        if (!m_reply)
            return;
        m_reply->disconnect(this);
        m_reply->abort(); // stops a transfer that was refused or sent on before its body
        m_reply->deleteLater();
        m_reply = nullptr;
    }

    // Each hop must meet the rule the service's own address meets (https, or http on this
    // computer); anything else ends the probe before a byte is asked of it.
    bool followRedirect()
    {
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray location = m_reply->rawHeader("Location");
        if (status < 300 || status >= 400 || location.isEmpty())
            return false;
        const QUrl next = m_reply->url().resolved(QUrl::fromEncoded(location));
        if (!APIClient::isAllowedBaseUrl(next) || ++m_hops > m_request.maximumRedirectsAllowed()) {
            fail(RecordingStreamError(RecordingStreamError::badServerResponse));
            return true;
        }
        dropReply();
        m_address = next;
        startHop();
        return true;
    }

    void onResponse()
    {
        if (m_finished || m_checkedResponse)
            return;
        if (followRedirect())
            return;
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        m_checkedResponse = true;
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        const bool lengthOk = length.isValid() && length.toLongLong() >= probeMinBytes &&
                              length.toLongLong() <= probeMaxBytes;
        const bool rangeOk = m_reply->rawHeader("Content-Range").startsWith("bytes 0-");
        if (status != 206 || !lengthOk || !rangeOk)
            fail(RecordingStreamError(RecordingStreamError::badServerResponse));
    }

    void onData()
    {
        if (m_finished)
            return;
        if (!m_checkedResponse)
            onResponse();
        if (m_finished)
            return;
        const QByteArray chunk = m_reply->readAll();
        if (m_data.size() + chunk.size() > probeMaxBytes)
            return fail(RecordingStreamError(RecordingStreamError::badServerResponse));
        m_data.append(chunk);
    }

    void onCompleted()
    {
        if (m_finished)
            return;
        if (m_reply->error() != QNetworkReply::NoError)
            return fail(RecordingStreamError(RecordingStreamError::transport, m_reply->error()));
        const QNetworkReply *hop = m_reply;
        onData();
        if (m_finished || m_reply != hop)
            return; // done, or sent on to the next hop

        if (!m_checkedResponse || m_data.size() < probeMinBytes || m_data.size() > probeMaxBytes)
            return fail(RecordingStreamError(RecordingStreamError::badServerResponse));
        finish();
    }

    void fail(RecordingStreamError error)
    {
        m_error = error;
        m_data.clear();
        finish();
    }

    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        dropReply();
        Q_EMIT finished();
    }

    QPointer<QNetworkAccessManager> m_network;
    QNetworkRequest m_request;
    QPointer<QNetworkReply> m_reply;
    int m_hops = 0;
    QUrl m_address;
    QByteArray m_data;
    std::optional<RecordingStreamError> m_error;
    bool m_checkedResponse = false;
    bool m_finished = false;
};

} // namespace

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

QCoro::Task<QByteArray> prefix(QUrl url, QNetworkAccessManager *network,
                               QPointer<RecordingProbeCancellation> cancellation, int timeoutMs)
{
    const StreamProbe result =
        co_await probeStream(std::move(url), network, std::move(cancellation), timeoutMs);
    co_return result.prefix;
}

QCoro::Task<StreamProbe> probeStream(QUrl url, QNetworkAccessManager *network,
                                     QPointer<RecordingProbeCancellation> cancellation,
                                     int timeoutMs)
{
    if (cancellation && cancellation->isCancelled())
        throw RecordingStreamError(RecordingStreamError::cancelled);
    std::unique_ptr<QNetworkAccessManager> own;
    if (!network) {
        // Each hop read on this thread, bounded before its first byte.
        own = std::make_unique<BoundedSession>();
        network = own.get();
    }
    const QUrl target = probeRequest(url, timeoutMs).url();
    if (!target.isValid() || target.isRelative())
        throw RecordingStreamError(RecordingStreamError::badServerResponse);
    PrefixDownload download(network, probeRequest(url, timeoutMs));
    download.cancelOn(cancellation);
    if (!download.isFinished())
        co_await qCoro(&download, &PrefixDownload::finished);
    if (download.error())
        throw *download.error();
    StreamProbe found{download.data(), url};
    if (download.address() == target)
        co_return found;
    // Redirected: the stream is read where the last hop led, without the probe's own mark.
    QUrl address = download.address();
    QUrlQuery query(address);
    query.removeAllQueryItems(QStringLiteral("probe"));
    address.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    found.address = address;
    co_return found;
}

} // namespace RecordingStream

#include "RecordingStreamProbe.moc"
