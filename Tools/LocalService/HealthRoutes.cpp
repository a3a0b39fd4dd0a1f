#include "Server.h"

#include <QJsonObject>

namespace LocalService {

// "/health" says the stand-in is up; "/health/stream" sends `count` numbered events, and
// "/health/echo" is a web socket that echoes every message, so the transport can be checked
// before any feature routes exist. "/redirect" sends the client on `hops` times (1 unless given),
// the last time to `to`, whatever its scheme or host.
void registerHealthRoutes(Server &server)
{
    server.route("GET", QStringLiteral("/health"), [](const Request &, Reply &reply) {
        reply.json(QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}});
    });

    server.route("GET", QStringLiteral("/health/stream"), [](const Request &request, Reply &reply) {
        const int count =
            qBound(0, request.query.queryItemValue(QStringLiteral("count")).toInt(), 100000);
        Stream *stream = reply.stream();
        if (!stream)
            return;
        for (int i = 0; i < count; ++i)
            stream->event(QByteArray::number(i), "tick");
        stream->close();
    });

    server.route("GET", QStringLiteral("/redirect"), [](const Request &request, Reply &reply) {
        const int hops =
            qBound(1, request.query.queryItemValue(QStringLiteral("hops")).toInt(), 1000);
        const QString to = request.query.queryItemValue(QStringLiteral("to"), QUrl::FullyDecoded);
        QByteArray location = to.toUtf8();
        if (hops > 1)
            location = "/redirect?hops=" + QByteArray::number(hops - 1) +
                       "&to=" + QUrl::toPercentEncoding(to);
        reply.send(302, QByteArray(), "text/plain", {{"Location", location}});
    });

    server.webSocket(QStringLiteral("/health/echo"), [](QWebSocket *socket, const Request &) {
        QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                         [socket](const QString &text) { socket->sendTextMessage(text); });
        QObject::connect(socket, &QWebSocket::binaryMessageReceived, socket,
                         [socket](const QByteArray &bytes) { socket->sendBinaryMessage(bytes); });
    });
}

} // namespace LocalService
