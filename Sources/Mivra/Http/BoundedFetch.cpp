#include "BoundedFetch.h"

#include "Http/BoundedSession.h"

namespace {

// How much of the body may wait unread in the reply: what one read takes, so the size is checked
// at least this often.
constexpr qint64 readAheadBytes = 64 * 1024;

} // namespace

BoundedFetch::BoundedFetch(BoundedSession *session, QNetworkRequest request, qint64 maxBytes,
                           HopRule mayFollow, QObject *parent)
    : QObject(parent), m_session(session), m_request(std::move(request)), m_maxBytes(maxBytes),
      m_mayFollow(std::move(mayFollow)), m_url(m_request.url())
{
    // Redirects are followed here, each hop checked; the session never sends one on by itself.
    m_request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                           QNetworkRequest::ManualRedirectPolicy);
    m_request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    m_request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    m_request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(wholeFetchMs);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        m_pastDeadline = true;
        finish(Failure::Transport);
    });
    m_deadline.start();
    if (!m_mayFollow(QUrl(), m_url)) {
        QMetaObject::invokeMethod(
            this, [this] { finish(Failure::Refused); }, Qt::QueuedConnection);
        return;
    }
    startHop();
}

BoundedFetch::~BoundedFetch()
{
    dropReply();
}

bool BoundedFetch::isWebHop(const QUrl &from, const QUrl &to)
{
    const QString scheme = to.scheme().toLower();
    const bool web = scheme == QLatin1String("https") || scheme == QLatin1String("http");
    const bool downgrade =
        from.scheme().toLower() == QLatin1String("https") && scheme != QLatin1String("https");
    return to.isValid() && !to.host().isEmpty() && web && !downgrade;
}

void BoundedFetch::startHop()
{
    if (!m_session) {
        QMetaObject::invokeMethod(
            this, [this] { finish(Failure::Cancelled); }, Qt::QueuedConnection);
        return;
    }
    m_headSeen = false;
    m_url = m_request.url();
    m_reply = m_session->get(m_request);
    // Read from the next turn of the event loop on (SocketReply): bounded before its first byte.
    m_reply->setReadBufferSize(readAheadBytes);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &BoundedFetch::onHead);
    connect(m_reply, &QNetworkReply::readyRead, this, &BoundedFetch::onData);
    connect(m_reply, &QNetworkReply::finished, this, &BoundedFetch::onFinished);
    // The session takes its replies with it.
    connect(m_reply, &QObject::destroyed, this, [this] { finish(Failure::Cancelled); });
}

void BoundedFetch::dropReply()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    if (!reply->isFinished())
        reply->abort(); // stops the transfer where it is: nothing more is read
    reply->deleteLater();
}

void BoundedFetch::onHead()
{
    const QVariant code = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (m_finished || m_headSeen || !code.isValid())
        return;
    m_headSeen = true;
    const int status = code.toInt();
    const QByteArray location = m_reply->rawHeader("Location");
    const bool redirect =
        status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    if (redirect && !location.isEmpty()) {
        const QUrl target = m_reply->url().resolved(QUrl::fromEncoded(location));
        if (!target.isValid() || !m_mayFollow(m_reply->url(), target))
            return finish(Failure::Refused);
        if (++m_hops > m_request.maximumRedirectsAllowed())
            return finish(Failure::TooManyRedirects);
        // The redirect's own body is not read: its connection ends with it.
        dropReply();
        m_request.setUrl(target);
        startHop();
        return;
    }
    if (m_acceptHead && !m_acceptHead(*m_reply))
        return finish(Failure::Unwanted);
    bool known = false;
    const qint64 announced = m_reply->rawHeader("Content-Length").trimmed().toLongLong(&known);
    if (known && announced > m_maxBytes)
        finish(Failure::TooLarge);
}

void BoundedFetch::onData()
{
    if (m_finished)
        return;
    const QNetworkReply *hop = m_reply;
    onHead();
    if (m_finished || m_reply != hop)
        return; // done, or sent on to the next hop
    // At most the read bound waits: the size is checked on every piece, before more is read.
    m_body += m_reply->readAll();
    if (m_body.size() > m_maxBytes)
        finish(Failure::TooLarge);
}

void BoundedFetch::onFinished()
{
    const QNetworkReply *hop = m_reply;
    onData(); // the rest, and a head not seen before the end (a redirect is followed then)
    if (m_finished || m_reply != hop)
        return;
    // HTTP statuses map to errors from 200 up and are answers; below that the transfer failed.
    const int error = int(m_reply->error());
    const bool broken = (error > 0 && error < 200) || error == QNetworkReply::ProtocolFailure;
    finish(broken || !m_headSeen ? Failure::Transport : Failure::None);
}

void BoundedFetch::finish(Failure failure)
{
    if (m_finished)
        return;
    m_finished = true;
    m_failure = failure;
    m_deadline.stop();
    if (m_reply) {
        m_status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        m_headers = m_reply->rawHeaderPairs();
        m_error = m_reply->error();
    }
    if (m_pastDeadline)
        m_error = QNetworkReply::TimeoutError;
    if (failure != Failure::None)
        m_body = QByteArray();
    dropReply();
    emit finished();
}

void BoundedFetch::shortenDeadline(int ms)
{
    if (!m_finished && ms < m_deadline.remainingTime())
        m_deadline.start(ms);
}

void BoundedFetch::cancel()
{
    finish(Failure::Cancelled);
}

QByteArray BoundedFetch::rawHeader(const QByteArray &name) const
{
    for (const auto &[key, value] : m_headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}
