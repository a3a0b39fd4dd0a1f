#include "Transfer.h"

#include <QNetworkAccessManager>

#include <algorithm>

namespace {

// Errors below HTTP: the connection, the proxy, or a broken HTTP exchange. HTTP statuses map to
// the other ranges and are answers, not transfer failures.
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    return (code > 0 && code < 200) || error == QNetworkReply::ProtocolFailure;
}

} // namespace

Transfer::Transfer(QNetworkAccessManager *session, const APIClient::Request &request,
                   QObject *parent)
    : QObject(parent), m_origin(request.request.url()), m_maxBodyBytes(request.maxBodyBytes)
{
    QNetworkRequest prepared = request.request;
    prepared.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                          QNetworkRequest::UserVerifiedRedirectPolicy);
    prepared.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                          QNetworkRequest::AlwaysNetwork);
    // Over HTTP/2 Qt hands the service more room as soon as its network thread has the data,
    // whether or not anyone read it, so nothing below could bound what a sender pushes at us.
    prepared.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Without a body no device is attached, so no content type is made up for it.
    m_reply = request.body.isEmpty()
                  ? session->sendCustomRequest(prepared, request.method)
                  : session->sendCustomRequest(prepared, request.method, request.body);

    // The network thread reads a body that arrives without a pause in one loop and hands it on
    // only when the sender pauses; a read buffer stops that loop once this much waits unread, so
    // the window's thread sees a limit passed before much more has come, however busy it is.
    m_readAhead = request.readAheadBytes;
    limitReadAhead(2);

    m_idle.setSingleShot(true);
    m_idle.setInterval(request.timeoutMs);
    m_lifetime.setSingleShot(true);
    m_lifetime.setInterval(request.lifetimeMs);
    auto expire = [this] {
        if (m_finished)
            return;
        m_timedOut = true;
        if (m_reply)
            m_reply->abort();
    };
    // Progress only stamps the time; the idle timer re-arms itself for what is left, so a stream
    // of many small reads does not restart a timer for each of them.
    connect(&m_idle, &QTimer::timeout, this, [this, expire, idleMs = request.timeoutMs] {
        const qint64 quiet = m_sinceProgress.elapsed();
        if (quiet < idleMs) {
            m_idle.start(int(idleMs - quiet));
            return;
        }
        expire();
    });
    connect(&m_lifetime, &QTimer::timeout, this, expire);
    m_sinceProgress.start();
    m_idle.start();
    m_lifetime.start();

    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        progress();
        if (!m_hasHead && m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
            const int code = status();
            if (code >= 300 && code < 400)
                return; // a redirect's head; the next answer's head follows
            m_hasHead = true;
            emit headReceived();
            if (!std::exchange(m_headOrFinished, true))
                emit headOrFinished();
        }
    });
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        progress();
        if (m_collecting) {
            collect();
            return;
        }
        // Checked as the bytes arrive, so an endless body is stopped here, not read to its end.
        if (m_maxBodyBytes > 0 && m_reply->bytesAvailable() > m_maxBodyBytes) {
            stopTooLarge();
            return;
        }
        emit readyRead();
    });
    connect(m_reply, &QNetworkReply::uploadProgress, this, &Transfer::progress);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &Transfer::progress);
    connect(m_reply, &QNetworkReply::redirected, this, &Transfer::onRedirected);
    connect(m_reply, &QNetworkReply::finished, this, &Transfer::onFinished);
    // The session takes its replies with it: whoever waits hears of the end, not of nothing.
    connect(m_reply, &QObject::destroyed, this, &Transfer::onFinished);
}

Transfer::~Transfer()
{
    if (m_reply) {
        m_reply->disconnect(this);
        if (!m_finished)
            m_reply->abort();
        m_reply->deleteLater();
    }
}

void Transfer::collectBody()
{
    m_collecting = true;
    collect();
}

void Transfer::collect()
{
    // Taken out of the reply as it arrives, so the network thread, which waits once its read
    // buffer is full, goes on; the limit is checked on what was taken.
    if (!m_reply || m_tooLarge)
        return;
    const qint64 waiting = m_reply->bytesAvailable();
    if (waiting <= 0)
        return;
    if (m_body.capacity() == 0) {
        // Room for the whole body is made once, from the length the answer announces (never
        // past the limit): grown by doubling, a long answer would be copied over and over on the
        // window's thread, tens of milliseconds at a time.
        bool known = false;
        qint64 announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        constexpr qint64 unlimitedRoom = 16 * 1024 * 1024;
        announced = std::min(announced, m_maxBodyBytes > 0 ? m_maxBodyBytes + 1 : unlimitedRoom);
        if (known && announced > waiting)
            m_body.reserve(announced);
    }
    const qsizetype at = m_body.size();
    m_body.resize(at + waiting);
    const qint64 got = m_reply->read(m_body.data() + at, waiting);
    m_body.resize(at + std::max<qint64>(got, 0));
    if (m_maxBodyBytes > 0 && m_body.size() > m_maxBodyBytes) {
        m_body = QByteArray();
        stopTooLarge();
    }
}

void Transfer::limitReadAhead(int turns)
{
    // Qt hands the size to its network thread only once the request was started there: at once
    // for a request without a body, a turn of the event loop later for one with a body, and two
    // turns after a redirect was allowed. Set before that, it never reaches it; so it is set now
    // and again after each of the next turns.
    if (m_readAhead <= 0 || !m_reply)
        return;
    m_reply->setReadBufferSize(m_readAhead);
    if (turns > 0)
        QMetaObject::invokeMethod(
            this, [this, turns] { limitReadAhead(turns - 1); }, Qt::QueuedConnection);
}

void Transfer::progress()
{
    m_sinceProgress.restart();
}

bool Transfer::sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
               b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

void Transfer::onRedirected(const QUrl &url)
{
    const QUrl target = m_reply->url().resolved(url);
    if (sameOrigin(target, m_origin)) {
        emit m_reply->redirectAllowed();
        limitReadAhead(2); // the next hop is another request on the network thread
        return;
    }
    // Another origin: stop here. The caller may follow it itself without the token.
    m_crossOrigin = target;
    m_reply->abort();
}

void Transfer::onFinished()
{
    if (m_finished)
        return;
    if (m_collecting)
        collect();
    m_finished = true;
    m_idle.stop();
    m_lifetime.stop();
    if (!m_hasHead && !m_crossOrigin && !transportError()) {
        m_hasHead = true;
        emit headReceived();
    }
    emit finished();
    if (!std::exchange(m_headOrFinished, true))
        emit headOrFinished();
}

void Transfer::stopTooLarge()
{
    m_tooLarge = true;
    if (!m_finished && m_reply)
        m_reply->abort();
}

int Transfer::status() const
{
    return m_reply ? m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}

QByteArray Transfer::contentType() const
{
    return m_reply ? m_reply->rawHeader("Content-Type") : QByteArray();
}

std::optional<TransportError> Transfer::transportError() const
{
    if (m_timedOut)
        return TransportError(TransportError::Kind::TimedOut, QNetworkReply::TimeoutError,
                              QStringLiteral("The request timed out."));
    if (m_crossOrigin)
        return std::nullopt;
    if (!m_reply)
        return TransportError(TransportError::Kind::Cancelled,
                              QNetworkReply::OperationCanceledError,
                              QStringLiteral("The request was cancelled."));
    const QNetworkReply::NetworkError error = m_reply->error();
    if (error == QNetworkReply::NoError || !isTransportFailure(error))
        return std::nullopt;
    return TransportError(TransportError::kindOf(error), error,
                          redacted(m_reply->errorString(), m_reply->url()));
}

QString Transfer::redacted(QString text, const QUrl &url)
{
    // Qt's error texts may quote the URL, whose query can hold a token.
    if (url.hasQuery()) {
        QUrl bare = url;
        bare.setQuery(QStringLiteral("redacted"));
        for (const QString &form :
             {url.toString(), url.toString(QUrl::FullyEncoded), url.toDisplayString()})
            text.replace(form, bare.toString());
    }
    return text;
}
