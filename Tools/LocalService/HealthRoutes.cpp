#include "Server.h"

#include <QJsonObject>

namespace LocalService {

// "/health" says the stand-in is up; "/health/stream" sends `count` numbered events, and
// "/health/echo" is a web socket that echoes every message, so the transport can be checked
// before any feature routes exist.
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

    server.webSocket(QStringLiteral("/health/echo"), [](QWebSocket *socket, const Request &) {
        QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                         [socket](const QString &text) { socket->sendTextMessage(text); });
        QObject::connect(socket, &QWebSocket::binaryMessageReceived, socket,
                         [socket](const QByteArray &bytes) { socket->sendBinaryMessage(bytes); });
    });
}

} // namespace LocalService
