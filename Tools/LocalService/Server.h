#pragma once

// The local stand-in of the meeting-notes service: JSON over HTTP, chunked server-sent events and
// web sockets on one loopback port, with in-memory state seeded from a JSON file. Tests start it
// in-process on port 0; scripts/run starts the mivra-local-service program with demo data.

#include "Flood.h"

#include <QAbstractHttpServer>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <QUrl>
#include <QUrlQuery>
#include <functional>
#include <memory>

class QHttpServerResponder;
class QTimer;
class QWebSocket;

namespace LocalService {

struct Request {
    QByteArray method; // "GET", "POST", ...
    QString path;      // decoded path, no query
    QUrlQuery query;
    QHash<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;
    QHash<QString, QString> params; // values of ":name" segments of the route pattern

    QByteArray header(const QByteArray &lowerName) const { return headers.value(lowerName); }
    QString param(const QString &name) const { return params.value(name); }
    // The body as JSON; an empty or malformed body gives an undefined value.
    QJsonValue json() const;
    // The token of an "Authorization: Bearer ..." header, or empty.
    QByteArray bearerToken() const;
};

class Server;
class Stream;
class Pipeline;
class Notetaker;

class Reply {
public:
    struct Exchange; // the responder plus what the request log needs
    explicit Reply(std::shared_ptr<Exchange> exchange) : m_exchange(std::move(exchange)) {}

    void json(const QJsonValue &value, int status = 200);
    // The service's envelope: {"success": true, "data": value}.
    void envelope(const QJsonValue &data, int status = 200);
    // The service's error body: {"success": false, "error": {"code", "message"}}.
    void error(int status, const QString &code, const QString &message);
    void send(int status, const QByteArray &body,
              const QByteArray &contentType = "application/json",
              const QList<QPair<QByteArray, QByteArray>> &extraHeaders = {});
    // Starts a chunked body; the stream lives until closed, aborted or the peer goes away.
    // `extraHeaders` go out as they are (a test's "Content-Encoding" says nothing of the bytes).
    Stream *stream(int status = 200, const QByteArray &contentType = "text/event-stream",
                   const QList<QPair<QByteArray, QByteArray>> &extraHeaders = {});
    // Starts a body of exactly `length` bytes that the caller writes in pieces (no chunk framing),
    // pacing itself by Stream::bytesToWrite() and Stream::drained(): large files without holding
    // them in the connection's buffer.
    Stream *body(int status, const QByteArray &contentType, qint64 length,
                 const QList<QPair<QByteArray, QByteArray>> &extraHeaders = {});
    // Answers after `ms` milliseconds: `then` runs with this reply unless the peer went away.
    void after(int ms, std::function<void(Reply)> then) const;
    // Closes the connection without any answer.
    void drop();

private:
    QHttpServerResponder *begin(int status); // null when already answered or the peer is gone
    std::shared_ptr<Exchange> m_exchange;
};

// A response body kept open and written in HTTP chunks, for event streams.
class Stream : public QObject {
    Q_OBJECT
public:
    bool isOpen() const;
    void write(const QByteArray &bytes);
    // Bytes written but not yet handed to the connection: a writer that waits for them keeps
    // pace with the reader instead of piling up memory here.
    qint64 bytesToWrite() const;
    // Writes one server-sent event; a multi-line data value becomes several "data:" lines.
    void event(const QByteArray &data, const QByteArray &name = {});
    void close(); // the terminating chunk; the connection stays usable
    void abort(); // ends the connection mid-stream, after what was written
Q_SIGNALS:
    void closed();
    // The connection handed written bytes on to the peer (a paced writer writes more).
    void drained();

private:
    friend class Reply;
    explicit Stream(std::shared_ptr<Reply::Exchange> exchange, bool framed = true);
    // The peer went away: closed without a word to the socket.
    void peerGone();
    std::shared_ptr<Reply::Exchange> m_exchange;
    bool m_open = true;
    bool m_framed = true; // chunked; a body of known length is written as it is
};

// How a handler answers. Copyable, so a handler can answer later (slow answers) from a timer.
using Handler = std::function<void(const Request &, Reply &)>;
using SocketHandler = std::function<void(QWebSocket *socket, const Request &)>;

class Server : public QAbstractHttpServer {
    Q_OBJECT
public:
    explicit Server(QObject *parent = nullptr);
    ~Server() override;

    // Pattern segments starting with ":" match one path segment and land in Request::params; a
    // final "*" segment matches the rest of the path (in params["*"]).
    void route(const QByteArray &method, const QString &pattern, Handler handler);
    // Like route(), but ahead of every route installed so far: tests use it to make one path
    // misbehave (an HTML error page, a dropped connection) while the others stay faithful.
    void override(const QByteArray &method, const QString &pattern, Handler handler);
    // Takes the newest override of `method pattern` away: what was there before answers again.
    void dropOverride(const QByteArray &method, const QString &pattern);
    // What answers `method pattern` now (the newest override, else the route): a test that holds
    // a path's requests answers them later as the service would. Empty when nothing does.
    Handler handlerFor(const QByteArray &method, const QString &pattern) const;
    // Sees every request before its route answers (tests check what the client sent).
    void setObserver(std::function<void(const Request &)> observer)
    {
        m_observer = std::move(observer);
    }
    // Web-socket upgrades whose path matches `pattern`; the server owns the socket.
    void webSocket(const QString &pattern, SocketHandler handler);

    // Listens on 127.0.0.1; port 0 picks a free one. Returns false when the port is taken.
    bool listenLoopback(quint16 port = 0);
    quint16 port() const { return m_port; }
    // A service that went away and comes back: `goAway()` stops listening and drops every open
    // connection (web sockets included), so connections to the port are refused; `comeBack()`
    // listens on the same port again, with the state and the blobs as they were. False when the
    // port could not be taken again.
    void goAway();
    bool comeBack();
    QUrl baseUrl() const;
    QUrl webSocketUrl(const QString &path) const;

    // The in-memory state: one JSON object whose top-level keys the route files own.
    QJsonObject &state() { return m_state; }
    // Forgets an issued session, as when it expires: every request with `token`, the session
    // check ("/auth/info") included, is refused from now on.
    void endSession(const QString &token);
    // Binary contents (uploaded chunks, recordings) by key, kept beside the JSON state. The map
    // holds what this run received or has read back; putBlob() and blob() also keep them on disk
    // when there is a state file.
    QHash<QString, QByteArray> &blobs() { return m_blobs; }
    // Stores `bytes` under `key`; with a state file also in the folder beside it (owner-only), so
    // a restarted service still serves the recordings it received.
    void putBlob(const QString &key, const QByteArray &bytes);
    // The bytes under `key`, from memory or from the folder beside the state file; empty when
    // unknown.
    QByteArray blob(const QString &key);
    // Replaces the state with the object in `path`; false (state unchanged) if it is not one.
    bool loadSeed(const QString &path);
    // Keeps the JSON state (issued tokens included) in `path` across restarts: the file, when it
    // exists, replaces the state; afterwards the state is written back (atomically, owner-only)
    // shortly after requests, when it changed, and when the server goes away. Without a state
    // file the state lives in memory only. False (nothing changed) when the file exists but holds
    // no JSON object. Binary contents (blobs) are kept in the folder "<name>.blobs" beside it.
    bool setStateFile(const QString &path);
    // Writes the state file now when the state changed since it was last read or written; false
    // when writing failed.
    bool saveState();

    // What happens to recorded meetings: live recognition, then transcription and notes.
    Pipeline &pipeline() { return *m_pipeline; }
    // The notetaker sent into calls: it joins, hears the call line by line and leaves.
    Notetaker &notetaker() { return *m_notetaker; }

    // One line per handled request: "METHOD /path STATUS" (the query is left out; it may hold
    // tokens).
    const QStringList &requestLog() const { return m_log; }
    // Flood mode (see Flood.h): every JSON answer and every JSON event goes out inflated.
    void setFlood(const FloodOptions &options) { m_flood = options; }
    const FloodOptions &flood() const { return m_flood; }
    void setEchoLog(bool echo) { m_echoLog = echo; }

Q_SIGNALS:
    void requestHandled(const QString &line);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Route {
        QByteArray method;
        QStringList segments;
        Handler handler;
    };
    struct SocketRoute {
        QStringList segments;
        SocketHandler handler;
    };
    void acceptWebSockets();
    friend class Reply;
    void logLine(const QByteArray &method, const QString &path, int status);

    QList<Route> m_routes;
    QList<SocketRoute> m_socketRoutes;
    QJsonObject m_state;
    QString m_stateFile;
    QByteArray m_savedState; // the state file's contents as last read or written
    QTimer *m_saveTimer = nullptr;
    QHash<QString, QByteArray> m_blobs;
    QString m_blobDir; // beside the state file; empty: blobs live in memory only
    std::function<void(const Request &)> m_observer;
    QStringList m_log;
    quint16 m_port = 0;
    bool m_echoLog = false;
    FloodOptions m_flood;
    Pipeline *m_pipeline = nullptr;   // a child, so it outlives the base classes' destructors
    Notetaker *m_notetaker = nullptr; // a child too
};

// Installs every route of the stand-in service (see Routes.cpp).
void registerRoutes(Server &server);

} // namespace LocalService
