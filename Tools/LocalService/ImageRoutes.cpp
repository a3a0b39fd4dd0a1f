#include "Server.h"

namespace LocalService {

namespace {
// An 8 x 8 blue PNG.
QByteArray picture()
{
    return QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAgAAAAICAIAAABLbSncAAAAEUlEQVR4nGNQTX6N"
                                  "FTEMLQkADGRcwcht3uAAAAAASUVORK5CYII=");
}
} // namespace

// Pictures for the avatar cache: "/images/avatar/:name.png" answers a PNG after `delay` ms (so
// several requests can overlap); the others answer the failures a picture host may give.
void registerImageRoutes(Server &server)
{
    server.route(
        "GET", QStringLiteral("/images/avatar/:name"), [](const Request &request, Reply &reply) {
            const int delay =
                qBound(0, request.query.queryItemValue(QStringLiteral("delay")).toInt(), 5000);
            if (delay == 0) {
                reply.send(200, picture(), "image/png");
                return;
            }
            reply.after(delay, [](Reply later) { later.send(200, picture(), "image/png"); });
        });
    server.route("GET", QStringLiteral("/images/missing"),
                 [](const Request &, Reply &reply) { reply.send(404, "not found", "text/plain"); });
    // An error status whose body happens to be a picture.
    server.route("GET", QStringLiteral("/images/error-with-picture"),
                 [](const Request &, Reply &reply) { reply.send(404, picture(), "image/png"); });
    server.route("GET", QStringLiteral("/images/not-a-picture"), [](const Request &, Reply &reply) {
        reply.send(200, "<html>hello</html>", "text/html");
    });
    // A body beyond what a picture may be (9 MiB).
    server.route("GET", QStringLiteral("/images/huge"), [](const Request &, Reply &reply) {
        QByteArray body = picture();
        body.append(QByteArray(9 * 1024 * 1024, '\0'));
        reply.send(200, body, "image/png");
    });
    // Echoes whether the request carried credentials.
    server.route(
        "GET", QStringLiteral("/images/auth-check"), [](const Request &request, Reply &reply) {
            if (!request.header("authorization").isEmpty() || !request.header("cookie").isEmpty())
                reply.send(403, "credentials sent", "text/plain");
            else
                reply.send(200, picture(), "image/png");
        });
}

} // namespace LocalService
