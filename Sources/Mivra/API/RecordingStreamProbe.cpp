#include "API/RecordingStreamProbe.h"

#include "API/APIClient.h"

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

// Judges one probe as its answer arrives: the headers before any body, then every chunk, and
// finishes exactly once.
class PrefixDownload : public QObject {
    Q_OBJECT
public:
    PrefixDownload(QNetworkReply *reply) : m_reply(reply), m_address(reply->url())
    {
        connect(reply, &QNetworkReply::metaDataChanged, this, &PrefixDownload::onResponse);
        connect(reply, &QNetworkReply::readyRead, this, &PrefixDownload::onData);
        connect(reply, &QNetworkReply::finished, this, &PrefixDownload::onCompleted);
        connect(reply, &QNetworkReply::redirected, this, &PrefixDownload::onRedirected);
    }
    ~PrefixDownload() override
    {
        if (m_reply) {
            m_reply->disconnect(this);
            m_reply->abort();
            m_reply->deleteLater();
        }
    }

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
    // Each hop must meet the rule the service's own address meets (https, or http on this
    // computer); anything else ends the probe before a byte is asked of it.
    void onRedirected(const QUrl &target)
    {
        if (m_finished)
            return;
        const QUrl next = m_reply->url().resolved(target);
        if (!APIClient::isAllowedBaseUrl(next))
            return fail(RecordingStreamError(RecordingStreamError::badServerResponse));
        m_address = next;
        Q_EMIT m_reply->redirectAllowed();
    }

    void onResponse()
    {
        if (m_finished || m_checkedResponse)
            return;
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 300 && status < 400 && m_reply->hasRawHeader("Location"))
            return; // a redirect's head: onRedirected() judges it, and the next head follows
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
        if (!m_checkedResponse)
            return; // a redirect's body: not the recording's bytes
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
        onData();
        if (m_finished)
            return;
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
        if (m_reply) {
            m_reply->disconnect(this);
            m_reply->abort(); // stops a transfer that was refused before its body
            m_reply->deleteLater();
            m_reply = nullptr;
        }
        Q_EMIT finished();
    }

    QPointer<QNetworkReply> m_reply;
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
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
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
        own = std::make_unique<QNetworkAccessManager>();
        network = own.get();
    }
    const QUrl target = probeRequest(url, timeoutMs).url();
    if (!target.isValid() || target.isRelative())
        throw RecordingStreamError(RecordingStreamError::badServerResponse);
    PrefixDownload download(network->get(probeRequest(url, timeoutMs)));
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
