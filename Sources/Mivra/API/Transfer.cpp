#include "Transfer.h"

#include "Http/BoundedFetch.h"
#include "Platform/Memory/Populate.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstdint>
#include <unistd.h>

namespace {

// Where long bodies are put together: one thread, so the pieces of a body are appended in the
// order they were handed over, and its last task (the body taken, or let go) comes after them.
QThreadPool *assembling()
{
    static QThreadPool *const pool = [] {
        auto *pool = new QThreadPool(QCoreApplication::instance());
        pool->setObjectName(QStringLiteral("answer assembly"));
        pool->setMaxThreadCount(1);
        return pool;
    }();
    return pool;
}

// Errors below HTTP: the connection, the proxy, or a broken HTTP exchange. HTTP statuses map to
// the other ranges and are answers, not transfer failures.
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    return (code > 0 && code < 200) || error == QNetworkReply::ProtocolFailure;
}

} // namespace

// A long body, touched only on the assembling thread.
struct Transfer::Assembly {
    QByteArray body;
    qint64 announced = 0; // the length the answer announced, within the limit; 0 when unknown

    void append(const QByteArray &piece)
    {
        if (body.capacity() == 0 && announced > piece.size()) {
            // Room for the whole body made once (grown by doubling, it would be copied over and
            // over), and its pages mapped ahead of the writes rather than a page fault each. A
            // megabyte a call: the mapping holds the process's memory map, which the window's
            // thread waits for when its heap grows.
            body.reserve(announced);
            const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
            const auto start = reinterpret_cast<std::uintptr_t>(body.data());
            const std::uintptr_t to = (start + std::uintptr_t(announced)) & ~(page - 1);
            constexpr std::uintptr_t step = 1024 * 1024;
            for (std::uintptr_t from = (start + page - 1) & ~(page - 1); from < to; from += step)
                Memory::populateForWriting(reinterpret_cast<void *>(from),
                                           std::min(step, to - from));
        }
        body.append(piece);
    }
};

Transfer::Transfer(QNetworkAccessManager *session, const APIClient::Request &request, int hopsTaken,
                   QObject *parent)
    : QObject(parent), m_session(session), m_request(request), m_hopsBefore(hopsTaken),
      m_origin(request.request.url()), m_maxBodyBytes(request.maxBodyBytes),
      m_readAhead(request.readAheadBytes)
{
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
    startHop();
}

void Transfer::startHop()
{
    if (!m_session) {
        QMetaObject::invokeMethod(this, &Transfer::onFinished, Qt::QueuedConnection);
        return; // the session went away between hops: the transfer ends as cancelled
    }
    QNetworkRequest prepared = m_request.request;
    // Redirects are followed here, each hop a request of its own: a hop Qt followed by itself
    // would read without the bound below, whatever was set on the reply.
    prepared.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                          QNetworkRequest::ManualRedirectPolicy);
    prepared.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                          QNetworkRequest::AlwaysNetwork);
    // Over HTTP/2 Qt hands the service more room as soon as its network thread has the data,
    // whether or not anyone read it, so nothing below could bound what a sender pushes at us.
    prepared.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Without a body no device is attached, so no content type is made up for it.
    QNetworkAccessManager *session = m_session;
    if (m_hops > 0 && !m_request.body.isEmpty()) {
        // A hop after a redirect goes out on a connection of its own: on one the last answer was
        // closing, Qt sends the request again by itself, and that second try reads unbounded.
        // (A request without a body always has a connection of its own, see BoundedSession.)
        if (m_hopSession)
            m_hopSession.release()->deleteLater(); // the last hop's reply may still be emitting
        m_hopSession = std::make_unique<QNetworkAccessManager>();
        m_hopSession->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        session = m_hopSession.get();
    }
    m_reply = m_request.body.isEmpty()
                  ? session->sendCustomRequest(prepared, m_request.method)
                  : session->sendCustomRequest(prepared, m_request.method, m_request.body);
    // The network thread reads a body that arrives without a pause in one loop and hands it on
    // only when the sender pauses; a read buffer stops that loop once this much waits unread, so
    // the window's thread sees a limit passed before much more has come, however busy it is.
    limitReadAhead(2);

    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        progress();
        if (m_hasHead || m_redirect ||
            !m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            return;
        if (followRedirect())
            return;
        m_hasHead = true;
        emit headReceived();
        if (!std::exchange(m_headOrFinished, true))
            emit headOrFinished();
    });
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        progress();
        if (m_redirect) {
            dropRedirectBody();
            return;
        }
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
    // Qt reports a body it cannot decode (compressed data that is broken, or would grow past its
    // bound) at once, but ends the reply only when the service closes the connection, which it
    // may never do. An answer's body cannot fail so before its end otherwise: an error status
    // (400 and up) is reported with the end, so only a success is stopped here.
    connect(m_reply, &QNetworkReply::errorOccurred, this,
            [this](QNetworkReply::NetworkError error) {
                const int code = status();
                if (m_finished || m_reply->isFinished() ||
                    error == QNetworkReply::OperationCanceledError || isTransportFailure(error) ||
                    code < 200 || code > 299)
                    return;
                m_unreadableBody = TransportError(TransportError::Kind::Other, error,
                                                  redacted(m_reply->errorString(), m_reply->url()));
                // Not aborted, which would report a second error: the reply is let go as it stands
                // (it closes its connection when deleted with the transfer).
                m_reply->disconnect(this);
                onFinished();
            });
    connect(m_reply, &QNetworkReply::uploadProgress, this, &Transfer::progress);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &Transfer::progress);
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
    if (m_hopSession)
        m_hopSession.release()->deleteLater(); // takes the last reply with it
    dropAssembly();
}

void Transfer::collectBody()
{
    m_collecting = true;
    collect();
}

void Transfer::collect()
{
    // Taken out of the reply as it arrives, so the reader (which stops once its bound waits
    // unread) goes on; the limit is checked on what was taken.
    if (!m_reply || m_tooLarge)
        return;
    const qint64 waiting = m_reply->bytesAvailable();
    if (waiting <= 0)
        return;
    QByteArray piece = m_reply->read(waiting);
    m_bodyBytes += piece.size();
    if (m_maxBodyBytes > 0 && m_bodyBytes > m_maxBodyBytes) {
        m_body = QByteArray();
        dropAssembly();
        stopTooLarge();
        return;
    }
    if (!m_assembly && m_bodyBytes <= assembleAfterBytes) {
        m_body += piece;
        return;
    }
    // A long body goes to the assembling thread a piece at a time. Written there, its fresh pages
    // cost this thread nothing (tens of megabytes took hundreds of milliseconds here); each piece
    // is let go there too, and its heap block, handed back, holds the next piece read here.
    if (!m_assembly) {
        m_assembly = std::make_shared<Assembly>();
        bool known = false;
        const qint64 announced =
            m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        constexpr qint64 unlimitedRoom = 16 * 1024 * 1024;
        if (known && announced > 0)
            m_assembly->announced =
                std::min(announced, m_maxBodyBytes > 0 ? m_maxBodyBytes : unlimitedRoom);
    }
    for (QByteArray *next : {&m_body, &piece}) {
        if (!next->isEmpty())
            assembling()->start([assembly = m_assembly, next = std::exchange(*next, QByteArray())] {
                assembly->append(next);
            });
    }
}

void Transfer::dropAssembly()
{
    if (!m_assembly)
        return;
    // Let go on the assembling thread, after the pieces still on their way there.
    assembling()->start([assembly = std::exchange(m_assembly, nullptr)]() mutable {
        assembly->body = QByteArray();
    });
}

QFuture<QByteArray> Transfer::takeBody()
{
    if (!m_assembly)
        return QtFuture::makeReadyFuture(std::exchange(m_body, QByteArray()));
    return QtConcurrent::run(assembling(), [assembly = std::exchange(m_assembly, nullptr)] {
        return std::move(assembly->body);
    });
}

void Transfer::limitReadAhead(int turns)
{
    // Qt hands the size to its network thread only once the request was started there, a turn of
    // the event loop after it was sent for a request with a body; set before that, it never
    // reaches it. So it is set now and again after each of the next turns, on the hop it was set
    // for. The network thread reads no answer before it has the body, which this thread hands
    // over only after the size went out. A request without a body is read on this thread by the
    // client's sessions (BoundedSession), before anything was read.
    if (m_readAhead <= 0 || !m_reply)
        return;
    m_reply->setReadBufferSize(m_readAhead);
    if (turns > 0)
        QMetaObject::invokeMethod(
            this,
            [this, turns, hop = m_hops] {
                if (hop == m_hops)
                    limitReadAhead(turns - 1);
            },
            Qt::QueuedConnection);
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

bool Transfer::followRedirect()
{
    const int code = status();
    const bool redirect = code == 301 || code == 302 || code == 303 || code == 307 || code == 308;
    const QByteArray location = m_reply->rawHeader("Location");
    if (!redirect || location.isEmpty())
        return false;
    const QUrl target = m_reply->url().resolved(QUrl::fromEncoded(location));
    // Every hop of the exchange counts, those to another origin too.
    if (m_hopsBefore + ++m_hops > m_request.request.maximumRedirectsAllowed()) {
        m_tooManyRedirects = true;
        m_reply->abort();
        return true;
    }
    if (!target.isValid() || !sameOrigin(target, m_origin)) {
        // Another origin: stop here. The caller may follow it itself without the token.
        m_crossOrigin = target;
        m_reply->abort();
        return true;
    }
    // The redirect's own body, if any, is read and dropped; its end starts the next hop, so a
    // connection the service keeps open is left in order for the next request.
    m_redirect = Redirect{target, code};
    if (m_reply->isFinished())
        nextHop();
    return true;
}

std::optional<APIClient::Request> Transfer::crossOriginFollowUp() const
{
    if (!m_crossOrigin || m_request.method != "GET" ||
        !BoundedFetch::isWebHop(m_request.request.url(), *m_crossOrigin))
        return std::nullopt;
    APIClient::Request next = m_request;
    next.request.setUrl(*m_crossOrigin);
    next.request.setRawHeader("Authorization", QByteArray());
    next.authorized = false;
    next.sessionToken = false;
    return next;
}

void Transfer::dropRedirectBody()
{
    // A few bytes of text at most; past that the hop is stopped and the next one started.
    constexpr qint64 redirectBodyBytes = 64 * 1024;
    m_redirectBodyBytes += m_reply->skip(m_reply->bytesAvailable());
    if (m_redirectBodyBytes > redirectBodyBytes)
        nextHop();
}

void Transfer::nextHop()
{
    const Redirect redirect = *std::exchange(m_redirect, std::nullopt);
    m_redirectBodyBytes = 0;
    QNetworkReply *spent = m_reply;
    spent->disconnect(this);
    if (!spent->isFinished())
        spent->abort();
    spent->deleteLater();
    // As browsers do: a "see other", or a moved POST, asks for the target with a GET.
    if ((redirect.status == 303 && m_request.method != "HEAD") ||
        ((redirect.status == 301 || redirect.status == 302) && m_request.method == "POST")) {
        m_request.method = "GET";
        m_request.body.clear();
        m_request.request.setHeader(QNetworkRequest::ContentTypeHeader, QVariant());
    }
    m_request.request.setUrl(redirect.target);
    startHop();
}

void Transfer::onFinished()
{
    if (m_finished)
        return;
    if (m_redirect && m_reply && !m_timedOut) {
        nextHop();
        return;
    }
    // A redirect whose head was not seen before its end is followed all the same.
    if (!m_hasHead && !m_timedOut && !m_crossOrigin && !m_tooManyRedirects && m_reply &&
        m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() &&
        followRedirect() && !m_crossOrigin && !m_tooManyRedirects)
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

TransportError Transfer::tooManyRedirects()
{
    return TransportError(TransportError::kindOf(QNetworkReply::TooManyRedirectsError),
                          QNetworkReply::TooManyRedirectsError,
                          QStringLiteral("The service sent the request on too many times."));
}

std::optional<TransportError> Transfer::transportError() const
{
    if (m_timedOut)
        return TransportError(TransportError::Kind::TimedOut, QNetworkReply::TimeoutError,
                              QStringLiteral("The request timed out."));
    if (m_unreadableBody)
        return m_unreadableBody;
    if (m_crossOrigin)
        return std::nullopt;
    if (m_tooManyRedirects)
        return tooManyRedirects();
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
