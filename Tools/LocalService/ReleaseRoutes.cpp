#include "Server.h"

#include <QJsonObject>

namespace LocalService {

// The desktop release feed: the newest release is the one being built, so a client run against
// the stand-in finds itself up to date.
void registerReleaseRoutes(Server &server)
{
    server.route(
        "GET", QStringLiteral("/desktop/linux/latest.json"), [](const Request &, Reply &reply) {
            reply.json(
                QJsonObject{{QStringLiteral("version"), QStringLiteral(MIVRA_RELEASE_VERSION)}});
        });
}

} // namespace LocalService
