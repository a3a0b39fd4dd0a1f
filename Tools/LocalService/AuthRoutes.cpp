#include "RouteHelpers.h"

#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

namespace LocalService {

// The dashboard's "authorize this app" page: the browser half of the desktop sign-in. The page
// lists the demo people; choosing one opens a new session and sends the browser back to the app
// through "mivra://auth-callback?token=...&teamId=...", as the service does. Only the app's own
// scheme is accepted, so the page can never hand a session to another program.
namespace {

const QString kScheme = QStringLiteral("mivra");

QString page(const QString &title, const QString &body)
{
    return QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                          "<style>body{font-family:sans-serif;max-width:420px;margin:64px auto;"
                          "color:#111827}a.user{display:block;padding:12px 16px;margin:8px 0;"
                          "border:1px solid #E5E7EB;border-radius:10px;color:#2563EB;"
                          "text-decoration:none}</style></head><body>%2</body></html>")
        .arg(title.toHtmlEscaped(), body);
}

void sendPage(Reply &reply, int status, const QString &title, const QString &body)
{
    reply.send(status, page(title, body).toUtf8(), "text/html; charset=utf-8");
}

} // namespace

void registerAuthRoutes(Server &server)
{
    server.route(
        "GET", QStringLiteral("/authorize-app"), [&server](const Request &request, Reply &reply) {
            if (request.query.queryItemValue(QStringLiteral("scheme")) != kScheme) {
                sendPage(
                    reply, 400, QStringLiteral("Unknown app"),
                    QStringLiteral("<p>This sign-in link is not for the mivra desktop app.</p>"));
                return;
            }
            QString links;
            for (const QJsonValue &value : list(server, QStringLiteral("users"))) {
                const QJsonObject user = value.toObject();
                QUrlQuery approve;
                approve.addQueryItem(QStringLiteral("scheme"), kScheme);
                approve.addQueryItem(QStringLiteral("userId"),
                                     user.value(QStringLiteral("id")).toString());
                const QString name = QStringLiteral("%1 %2")
                                         .arg(user.value(QStringLiteral("firstName")).toString(),
                                              user.value(QStringLiteral("lastName")).toString())
                                         .trimmed();
                links +=
                    QStringLiteral("<a class=\"user\" "
                                   "href=\"/authorize-app/approve?%1\">%2<br><small>%3</small></a>")
                        .arg(approve.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                             name.toHtmlEscaped(),
                             user.value(QStringLiteral("email")).toString().toHtmlEscaped());
            }
            sendPage(reply, 200, QStringLiteral("Authorize mivra"),
                     QStringLiteral("<h1>Authorize mivra</h1><p>Continue as:</p>") + links);
        });

    server.route(
        "GET", QStringLiteral("/authorize-app/approve"),
        [&server](const Request &request, Reply &reply) {
            const QString userId =
                request.query.queryItemValue(QStringLiteral("userId"), QUrl::FullyDecoded);
            const std::optional<QJsonObject> user =
                find(server, QStringLiteral("users"), QStringLiteral("id"), userId);
            if (request.query.queryItemValue(QStringLiteral("scheme")) != kScheme || !user) {
                sendPage(reply, 400, QStringLiteral("Cannot authorize"),
                         QStringLiteral("<p>This sign-in link is not valid.</p>"));
                return;
            }
            const QString token =
                QStringLiteral("sess_") + QUuid::createUuid().toString(QUuid::Id128);
            QJsonObject sessions = server.state().value(QStringLiteral("sessions")).toObject();
            sessions.insert(token, userId);
            server.state().insert(QStringLiteral("sessions"), sessions);

            QUrl back;
            back.setScheme(kScheme);
            back.setHost(QStringLiteral("auth-callback"));
            QUrlQuery query;
            query.addQueryItem(QStringLiteral("token"), token);
            const QString teamId = user->value(QStringLiteral("activeTeamId")).toString();
            if (!teamId.isEmpty())
                query.addQueryItem(QStringLiteral("teamId"), teamId);
            back.setQuery(query);
            const QByteArray location = back.toEncoded();
            reply.send(302,
                       page(QStringLiteral("Returning to mivra"),
                            QStringLiteral("<p><a href=\"%1\">Open mivra</a></p>")
                                .arg(QString::fromUtf8(location).toHtmlEscaped()))
                           .toUtf8(),
                       "text/html; charset=utf-8", {{"Location", location}});
        });

    // The dashboard pages the settings link to (integrations, the MCP guide): a plain page that
    // names what the real dashboard would show, so the links lead somewhere under scripts/run.
    const auto dashboardPage = [](const Request &request, Reply &reply) {
        const QString path = request.path;
        QString title = QStringLiteral("mivra dashboard");
        QString text = QStringLiteral("This page of the web dashboard is not part of the local "
                                      "stand-in.");
        if (path == QLatin1String("/dashboard/account/integrations")) {
            title = QStringLiteral("Your integrations");
            text = QStringLiteral("Connect Google Calendar or Microsoft Outlook to this account.");
        } else if (path == QLatin1String("/dashboard/team/integrations")) {
            title = QStringLiteral("Workspace integrations");
            text = QStringLiteral("Connect Slack to post meeting recaps to a channel.");
        } else if (path == QLatin1String("/docs/mcp-server")) {
            title = QStringLiteral("MCP server");
            text = QStringLiteral("Point your MCP client at the service's /mcp address and send an "
                                  "API token as Bearer authorization.");
        }
        sendPage(reply, 200, title,
                 QStringLiteral("<h1>%1</h1><p>%2</p><p><small>%3</small></p>")
                     .arg(title.toHtmlEscaped(), text.toHtmlEscaped(), path.toHtmlEscaped()));
    };
    server.route("GET", QStringLiteral("/dashboard/*"), dashboardPage);
    server.route("GET", QStringLiteral("/docs/*"), dashboardPage);
}

} // namespace LocalService
