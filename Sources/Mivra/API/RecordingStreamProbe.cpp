#include "API/RecordingStreamProbe.h"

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
    PrefixDownload(QNetworkReply *reply) : m_reply(reply)
    {
        connect(reply, &QNetworkReply::metaDataChanged, this, &PrefixDownload::onResponse);
        connect(reply, &QNetworkReply::readyRead, this, &PrefixDownload::onData);
        connect(reply, &QNetworkReply::finished, this, &PrefixDownload::onCompleted);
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
    const std::optional<RecordingStreamError> &error() const { return m_error; }

Q_SIGNALS:
    void finished();

private:
    void onResponse()
    {
        if (m_finished || m_checkedResponse)
            return;
        m_checkedResponse = true;
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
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
        onData();
        if (m_finished)
            return;
        if (m_data.size() < probeMinBytes || m_data.size() > probeMaxBytes)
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
    return request;
}

QCoro::Task<QByteArray> prefix(QUrl url, QNetworkAccessManager *network,
                               QPointer<RecordingProbeCancellation> cancellation, int timeoutMs)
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
    co_return download.data();
}

} // namespace RecordingStream

#include "RecordingStreamProbe.moc"
