/*
 * Answers HTTP and web-socket requests on one loopback port by looking up handlers in two ordered
 * route tables. handleRequest() builds a Request, takes the first route that fits and gives its
 * handler a Reply; missingHandler() answers the rest with a 404. Copies of a Reply and the Stream
 * it opens share one Exchange, whose flag makes begin() refuse a second answer. A web-socket path
 * is matched twice: handleRequest() accepts the upgrade, then acceptWebSockets() finds the handler
 * and passes it the socket. Streams write to the socket directly after the header block and delete
 * themselves when they end.
 */
#include "Server.h"

#include "Notetaker.h"
#include "Pipeline.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>

Q_LOGGING_CATEGORY(lcLocalService, "mivra.localservice")

namespace LocalService {

// Held by shared pointer, so it outlives handleRequest() when a handler keeps its Reply for later.
// The socket and server pointers turn null when those objects are destroyed, so code here tests
// them before use.
struct Reply::Exchange {
    QHttpServerResponder responder;
    QPointer<QTcpSocket> socket;
    QPointer<Server> server;
    QByteArray method;
    QString path;
    bool answered = false;
};

namespace {

QByteArray methodName(QHttpServerRequest::Method method)
{
    using M = QHttpServerRequest::Method;
    switch (method) {
    case M::Get:
        return "GET";
    case M::Put:
        return "PUT";
    case M::Delete:
        return "DELETE";
    case M::Post:
        return "POST";
    case M::Head:
        return "HEAD";
    case M::Options:
        return "OPTIONS";
    case M::Patch:
        return "PATCH";
    case M::Connect:
        return "CONNECT";
    case M::Trace:
        return "TRACE";
    // Such a request can still reach a route registered for method "*".
    default:
        return "UNKNOWN";
    }
}

QStringList segmentsOf(const QString &path)
{
    return path.split(u'/', Qt::SkipEmptyParts);
}

// Matches `path` against a route pattern, filling `params`.
bool matches(const QStringList &pattern, const QStringList &path, QHash<QString, QString> &params)
{
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QString &want = pattern[i];
        // Tested before the length check, so "*" also matches an empty rest: "/files/7" fits the
        // pattern above with "*" = "".
        if (want == u"*") {
            params.insert(QStringLiteral("*"), path.mid(i).join(u'/'));
            return true;
        }
        if (i >= path.size())
            return false;
        if (want.startsWith(u':'))
            params.insert(want.mid(1), path[i]);
        else if (want != path[i])
            return false;
    }
    // Without a "*", a longer path has passed every segment test so far; the sizes tell it apart
    // from a real match.
    return pattern.size() == path.size();
}

Request requestFrom(const QHttpServerRequest &request)
{
    Request r;
    r.method = methodName(request.method());
    r.path = request.url().path();
    r.query = request.query();
    // Lookups use lower-case names. When a header name comes more than once, the last value
    // replaces the earlier ones.
    for (const auto &[name, value] : request.headers())
        r.headers.insert(name.toLower(), value);
    r.body = request.body();
    return r;
}

} // namespace

QJsonValue Request::json() const
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return QJsonValue(QJsonValue::Undefined);
    // A QJsonDocument holds either an array or an object at its top level, so these two cases are
    // enough once parsing has succeeded.
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

QByteArray Request::bearerToken() const
{
    const QByteArray value = header("authorization");
    // 7 is the length of "Bearer ", trailing space included. The scheme is compared with case, so
    // "bearer abc" gives an empty token.
    return value.startsWith("Bearer ") ? value.mid(7).trimmed() : QByteArray();
}

// Every way of answering except drop() passes through here. It claims the exchange and logs the
// status before anything is written, so a null result means the caller must write nothing.
QHttpServerResponder *Reply::begin(int status)
{
    if (m_exchange->answered || !m_exchange->socket)
        return nullptr;
    m_exchange->answered = true;
    if (m_exchange->server)
        m_exchange->server->logLine(m_exchange->method, m_exchange->path, status);
    return &m_exchange->responder;
}

void Reply::send(int status, const QByteArray &body, const QByteArray &contentType,
                 const QList<QPair<QByteArray, QByteArray>> &extraHeaders)
{
    QHttpServerResponder *responder = begin(status);
    if (!responder)
        return;
    // The status line, the headers and the body have to go out in this order, as HTTP lays them
    // out on the wire.
    responder->writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(status));
    responder->writeHeader("Content-Type", contentType);
    responder->writeHeader("Content-Length", QByteArray::number(body.size()));
    for (const auto &[name, value] : extraHeaders)
        responder->writeHeader(name, value);
    responder->writeBody(body);
}

void Reply::json(const QJsonValue &given, int status)
{
    // Inflation happens here, below envelope() and error(), so their bodies are inflated too,
    // while bytes given straight to send() are left alone.
    const QJsonValue value =
        m_exchange->server && m_exchange->server->flood().isOn()
            ? flooded(given, m_exchange->server->flood(), m_exchange->server->flood().answerBytes)
            : given;
    // A value that is neither array nor object, such as a string or null, goes out as an empty
    // object because toObject() falls back to one. envelope() wraps such values safely inside
    // "data".
    const QByteArray body = value.isArray()
                                ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    send(status, body);
}

void Reply::envelope(const QJsonValue &data, int status)
{
    json(QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("data"), data}}, status);
}

void Reply::error(int status, const QString &code, const QString &message)
{
    json(QJsonObject{{QStringLiteral("success"), false},
                     {QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), code},
                                                           {QStringLiteral("message"), message}}}},
         status);
}

// The caller gets null when the exchange was already answered or the socket is gone. The status is
// logged at the start of the stream, not at its end.
Stream *Reply::stream(int status, const QByteArray &contentType,
                      const QList<QPair<QByteArray, QByteArray>> &extraHeaders)
{
    QHttpServerResponder *responder = begin(status);
    if (!responder)
        return nullptr;
    responder->writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(status));
    responder->writeHeaders({{"Content-Type", contentType},
                             {"Cache-Control", "no-cache"},
                             {"Transfer-Encoding", "chunked"}});
    for (const auto &[name, value] : extraHeaders)
        responder->writeHeader(name, value);
    responder->writeBody(QByteArray()); // ends the header block; chunks go straight to the socket
    // The stream has no parent: it frees itself through deleteLater() when it is closed, aborted
    // or loses its peer, so holders should let go of it on closed().
    auto *stream = new Stream(m_exchange);
    // Both signals may arrive for one lost connection; the second finds the stream no longer open
    // and does nothing.
    QObject::connect(m_exchange->socket, &QObject::destroyed, stream, &Stream::peerGone);
    QObject::connect(m_exchange->socket, &QTcpSocket::disconnected, stream, &Stream::peerGone);
    return stream;
}

// The length is promised in the header before any byte is written, so the caller has to write
// exactly that many: fewer leave the client waiting, more would be read as part of the next
// answer.
Stream *Reply::body(int status, const QByteArray &contentType, qint64 length,
                    const QList<QPair<QByteArray, QByteArray>> &extraHeaders)
{
    QHttpServerResponder *responder = begin(status);
    if (!responder)
        return nullptr;
    responder->writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(status));
    responder->writeHeader("Content-Type", contentType);
    responder->writeHeader("Content-Length", QByteArray::number(length));
    for (const auto &[name, value] : extraHeaders)
        responder->writeHeader(name, value);
    responder->writeBody(QByteArray()); // ends the header block; the body goes straight out
    auto *stream = new Stream(m_exchange, false);
    QObject::connect(m_exchange->socket, &QObject::destroyed, stream, &Stream::peerGone);
    QObject::connect(m_exchange->socket, &QTcpSocket::disconnected, stream, &Stream::peerGone);
    // Only a body of known length reports drained(); a stream from stream() does not emit it.
    QObject::connect(m_exchange->socket, &QTcpSocket::bytesWritten, stream, &Stream::drained);
    return stream;
}

void Reply::after(int ms, std::function<void(Reply)> then) const
{
    // The server is the timer's context, so a pending answer is cancelled when the server is
    // destroyed. The captured exchange keeps the responder alive until then.
    QTimer::singleShot(ms, m_exchange->server, [exchange = m_exchange, then = std::move(then)] {
        if (exchange->socket)
            then(Reply(exchange));
    });
}

// Marking the exchange answered makes later send() or json() calls on any copy of this reply do
// nothing. Status 0 is what logLine() prints as "dropped".
void Reply::drop()
{
    m_exchange->answered = true;
    if (m_exchange->server)
        m_exchange->server->logLine(m_exchange->method, m_exchange->path, 0);
    if (m_exchange->socket)
        m_exchange->socket->abort();
}

Stream::Stream(std::shared_ptr<Reply::Exchange> exchange, bool framed)
    : m_exchange(std::move(exchange)), m_framed(framed)
{
}

bool Stream::isOpen() const
{
    return m_open && m_exchange->socket;
}

void Stream::write(const QByteArray &bytes)
{
    // An empty chunk must not be written: in chunked encoding a size of 0 ends the body.
    if (!isOpen() || bytes.isEmpty())
        return;
    if (!m_framed)
        return void(m_exchange->socket->write(bytes));
    // The size is in hexadecimal and counts the payload without the line breaks: 26 bytes are sent
    // as "1a", a line break, the bytes and another line break.
    m_exchange->socket->write(QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n");
}

qint64 Stream::bytesToWrite() const
{
    // Gives 0 once the socket is gone, so a paced writer has to check isOpen() as well, or it
    // would take a lost peer for an empty buffer.
    return m_exchange->socket ? m_exchange->socket->bytesToWrite() : 0;
}

void Stream::event(const QByteArray &given, const QByteArray &name)
{
    const QByteArray data = m_exchange->server && m_exchange->server->flood().isOn()
                                ? floodedEventData(given, m_exchange->server->flood())
                                : given;
    QByteArray frame;
    if (!name.isEmpty())
        frame += "event: " + name + "\n";
    // Data "a\nb" becomes "data: a" and "data: b", which the client joins again with a line break.
    // A raw line break would otherwise cut the value short.
    for (const QByteArray &line : data.split('\n'))
        frame += "data: " + line + "\n";
    // The extra line break makes the blank line that tells the client the event is complete.
    write(frame + "\n");
}

void Stream::close()
{
    if (!m_open)
        return;
    // A body of known length needs no end mark, and a socket that is already disconnecting is not
    // written to.
    if (m_exchange->socket && m_framed && m_exchange->socket->isOpen() &&
        m_exchange->socket->state() == QAbstractSocket::ConnectedState)
        m_exchange->socket->write(QByteArrayLiteral("0\r\n\r\n"));
    // Cleared before closed() is emitted, so a slot that calls close() or abort() again returns at
    // once. deleteLater() keeps the object valid until the slots have run.
    m_open = false;
    emit closed();
    deleteLater();
}

void Stream::peerGone()
{
    // There is no one left to tell, and the socket is not touched: it may be in the middle of
    // being destroyed (it says it disconnected from its destructor).
    if (!m_open)
        return;
    m_open = false;
    emit closed();
    deleteLater();
}

void Stream::abort()
{
    if (!m_open)
        return;
    m_open = false;
    // What was written goes out first, then the connection ends without the final chunk (a
    // reset would throw away what is still queued, and the client would see no answer at all).
    if (m_exchange->socket)
        m_exchange->socket->disconnectFromHost();
    emit closed();
    deleteLater();
}

Server::Server(QObject *parent)
    : QAbstractHttpServer(parent), m_pipeline(new Pipeline(*this)),
      m_notetaker(new Notetaker(*this))
{
    // Upgrades that handleRequest() accepts wait in the base class's queue; acceptWebSockets()
    // empties it.
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, &Server::acceptWebSockets);
}

Server::~Server()
{
    // Its recognisers and steps stop before the state they write to goes.
    m_pipeline->shutdown();
    m_notetaker->shutdown();
    // Saved after both shutdowns, so the file holds the state they left behind.
    if (!m_stateFile.isEmpty())
        saveState();
}

void Server::route(const QByteArray &method, const QString &pattern, Handler handler)
{
    m_routes.push_back({method, segmentsOf(pattern), std::move(handler)});
}

void Server::override(const QByteArray &method, const QString &pattern, Handler handler)
{
    // Lookups stop at the first match, so the front position puts this handler ahead of the others
    // and the newest override ahead of older ones.
    m_routes.push_front({method, segmentsOf(pattern), std::move(handler)});
}

// Patterns are compared as written, not matched: "/notes/:id" finds only a route with that same
// ":id" segment. The first equal entry is removed, so pair each call with one override() that is
// still in place.
void Server::dropOverride(const QByteArray &method, const QString &pattern)
{
    const QStringList segments = segmentsOf(pattern);
    for (auto it = m_routes.begin(); it != m_routes.end(); ++it) {
        if (it->method == method && it->segments == segments) {
            m_routes.erase(it);
            return;
        }
    }
}

// Uses the same exact comparison as dropOverride() and returns a copy, which stays usable after
// the route is removed.
Handler Server::handlerFor(const QByteArray &method, const QString &pattern) const
{
    const QStringList segments = segmentsOf(pattern);
    for (const Route &route : m_routes)
        if (route.method == method && route.segments == segments)
            return route.handler;
    return {};
}

void Server::webSocket(const QString &pattern, SocketHandler handler)
{
    m_socketRoutes.push_back({segmentsOf(pattern), std::move(handler)});
}

bool Server::listenLoopback(quint16 port)
{
    // listen() returns the port it really took, which matters when 0 was asked for, and 0 on
    // failure. The number is kept for the URLs and for comeBack().
    m_port = listen(QHostAddress::LocalHost, port);
    return m_port != 0;
}

void Server::goAway()
{
    // Each listener is closed before its connections are cut, so a client that reconnects at once
    // is refused. The listener object itself stays, which lets comeBack() listen on it again.
    for (QTcpServer *listener : servers()) {
        listener->close();
        for (QTcpSocket *socket : listener->findChildren<QTcpSocket *>())
            socket->abort();
    }
    // Web sockets are direct children of the server because acceptWebSockets() makes them so; the
    // search above does not look there.
    for (QWebSocket *socket : findChildren<QWebSocket *>(Qt::FindDirectChildrenOnly))
        socket->abort();
}

bool Server::comeBack()
{
    const QList<QTcpServer *> listeners = servers();
    // Nothing to reopen when listenLoopback() never succeeded.
    if (listeners.isEmpty() || m_port == 0)
        return false;
    return listeners.first()->listen(QHostAddress::LocalHost, m_port);
}

void Server::endSession(const QString &token)
{
    // toObject() returns a copy, so the changed object has to be inserted back to take effect.
    QJsonObject sessions = m_state.value(QStringLiteral("sessions")).toObject();
    sessions.remove(token);
    m_state.insert(QStringLiteral("sessions"), sessions);
}

QUrl Server::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

QUrl Server::webSocketUrl(const QString &path) const
{
    // The path is filled in last, so a "%2F" in it is not taken for a place marker. It has to
    // start with "/", as nothing is put between it and the port.
    return QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(m_port).arg(path));
}

bool Server::loadSeed(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return false;
    // Assigned only after the document proved to be an object, so a failed load leaves the old
    // state whole.
    m_state = document.object();
    return true;
}

bool Server::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // Small writes (an event, a stream's last chunk) go out at once instead of waiting for the
    // peer's delayed acknowledgement.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    Request r = requestFrom(request);
    // Segments are split before they are decoded, so an id holding an encoded "/" stays one
    // segment.
    QStringList path;
    // "/notes/a%2Fb" gives the segments "notes" and "a/b", while r.path reads "/notes/a/b". Routes
    // are therefore matched on this list and not on r.path.
    for (const QString &segment :
         request.url().path(QUrl::FullyEncoded).split(u'/', Qt::SkipEmptyParts))
        path.push_back(QUrl::fromPercentEncoding(segment.toUtf8()));
    // The observer runs before a route is chosen, so it sees empty params, and it also sees
    // upgrades and requests that end in a 404.
    if (m_observer)
        m_observer(r);
    // Any request may change the state (even a GET issues a session on the authorize page). A
    // running timer is left alone, so steady polling cannot put the write off for ever.
    if (m_saveTimer && !m_saveTimer->isActive())
        m_saveTimer->start();
    // A web-socket upgrade counts as handled when a socket route takes its path; the base class
    // then hands the connection to acceptWebSockets().
    if (r.header("upgrade").compare("websocket", Qt::CaseInsensitive) == 0) {
        QHash<QString, QString> params;
        // Just the yes or no counts here; the params are worked out again in acceptWebSockets().
        for (const SocketRoute &route : std::as_const(m_socketRoutes))
            if (matches(route.segments, path, params))
                return true;
        return false; // answered 404 by missingHandler
    }
    // The first fit wins, so registration order decides between overlapping patterns. A known path
    // with another method falls through to the 404.
    for (const Route &route : std::as_const(m_routes)) {
        if (route.method != r.method && route.method != "*")
            continue;
        QHash<QString, QString> params;
        if (!matches(route.segments, path, params))
            continue;
        r.params = std::move(params);
        // Made only after a route has matched; otherwise missingHandler() creates its own
        // responder for the same request.
        auto exchange = std::make_shared<Reply::Exchange>(
            Reply::Exchange{makeResponder(request, socket), socket, this, r.method, r.path});
        Reply reply(exchange);
        // `r` and `reply` end with this call. A handler that answers later has to copy the reply
        // and whatever it needs from the request.
        route.handler(r, reply);
        return true;
    }
    return false;
}

void Server::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    auto exchange = std::make_shared<Reply::Exchange>(
        Reply::Exchange{makeResponder(request, socket), socket, this, methodName(request.method()),
                        request.url().path()});
    Reply(exchange).error(404, QStringLiteral("not_found"), QStringLiteral("No such route"));
}

void Server::acceptWebSockets()
{
    while (hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = nextPendingWebSocketConnection();
        const QUrl url = socket->requestUrl();
        Request r;
        r.method = "GET";
        r.path = url.path();
        r.query = QUrlQuery(url);
        const QNetworkRequest upgrade = socket->request();
        for (const QByteArray &name : upgrade.rawHeaderList())
            r.headers.insert(name.toLower(), upgrade.rawHeader(name));
        const QStringList path = segmentsOf(r.path);
        const SocketRoute *match = nullptr;
        for (const SocketRoute &route : std::as_const(m_socketRoutes)) {
            if (matches(route.segments, path, r.params)) {
                match = &route;
                break;
            }
            // Drops what a failed match left behind, so the handler sees only values of its own
            // route.
            r.params.clear();
        }
        logLine("WS", r.path, match ? 101 : 404);
        // From here the server owns the socket as its parent, and the socket deletes itself on
        // disconnect. This is set up before the route check, so a refused socket is cleaned up
        // too.
        QWebSocket *raw = socket.release();
        raw->setParent(this);
        connect(raw, &QWebSocket::disconnected, raw, &QObject::deleteLater);
        if (!match) {
            raw->close(QWebSocketProtocol::CloseCodePolicyViolated,
                       QStringLiteral("no such route"));
            continue;
        }
        match->handler(raw, r);
    }
}

void Server::logLine(const QByteArray &method, const QString &path, int status)
{
    // One arg() call fills all three markers at once, so a "%3" inside the path stays as it is. A
    // typical line is "GET /notes 200".
    const QString line = QStringLiteral("%1 %2 %3")
                             .arg(QString::fromLatin1(method), path,
                                  status ? QString::number(status) : QStringLiteral("dropped"));
    m_log.push_back(line);
    if (m_echoLog)
        qCInfo(lcLocalService).noquote() << line;
    emit requestHandled(line);
}

} // namespace LocalService
