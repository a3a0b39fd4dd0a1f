#include "RouteHelpers.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QUuid>

namespace LocalService {

namespace {

QJsonObject teamForUser(const QJsonObject &team, const QString &userId)
{
    QJsonObject out{{str("id"), team.value(str("id"))}, {str("name"), team.value(str("name"))}};
    for (const char *key : {"language", "recordVideo", "autoJoin", "emailRecap"})
        if (team.contains(QLatin1String(key)))
            out.insert(QLatin1String(key), team.value(QLatin1String(key)));
    QJsonObject member{
        {str("role"), team.value(str("roles")).toObject().value(userId).toString(str("member"))}};
    const QJsonValue autoJoin = team.value(str("memberAutoJoin")).toObject().value(userId);
    if (autoJoin.isString())
        member.insert(str("autoJoin"), autoJoin);
    out.insert(str("member"), member);
    return out;
}

QJsonObject contactJson(Server &s, const QJsonObject &contact)
{
    QJsonObject out;
    for (const char *key : {"id", "displayName", "email", "pictureUrl", "source", "userId"})
        if (contact.contains(QLatin1String(key)))
            out.insert(QLatin1String(key), contact.value(QLatin1String(key)));
    if (contact.contains(str("userId"))) {
        const QJsonObject person = personJson(s, contact.value(str("userId")).toString());
        out.insert(str("user"), QJsonObject{{str("firstName"), person.value(str("firstName"))},
                                            {str("lastName"), person.value(str("lastName"))}});
    }
    return out;
}

bool isAdmin(const QJsonObject &team, const QJsonObject &user)
{
    return team.value(str("roles")).toObject().value(user.value(str("id")).toString()).toString() ==
           str("admin");
}

} // namespace

// The signed-in account (session check, profile, active workspace, password reset, API tokens),
// the workspace (detail, settings, the member's own auto-join), members and invitations, and the
// workspace's contacts.
void registerAccountRoutes(Server &server)
{
    Server *s = &server;

    server.route("POST", str("/auth/info"), [s](const Request &request, Reply &reply) {
        const std::optional<QJsonObject> user = requireUser(*s, request, reply);
        if (!user)
            return;
        const QString userId = user->value(str("id")).toString();
        QJsonArray teams;
        for (const QJsonValue &t : list(*s, str("teams")))
            if (t.toObject().value(str("memberIds")).toArray().contains(userId))
                teams.append(teamForUser(t.toObject(), userId));
        QJsonObject authUser{
            {str("id"), userId}, {str("email"), user->value(str("email"))}, {str("teams"), teams}};
        for (const char *key : {"firstName", "lastName", "pictureUrl", "activeTeamId"})
            if (user->contains(QLatin1String(key)))
                authUser.insert(QLatin1String(key), user->value(QLatin1String(key)));
        // The session id is stable per token without revealing it.
        const QByteArray digest =
            QCryptographicHash::hash(request.bearerToken(), QCryptographicHash::Sha256)
                .toHex()
                .left(16);
        reply.json(QJsonObject{
            {str("success"), true},
            {str("session"), QJsonObject{{str("id"), str("sess_") + QString::fromLatin1(digest)},
                                         {str("user"), authUser},
                                         {str("passport"), user->value(str("passport"))}}}});
    });

    server.route("PATCH", str("/user/active-team"), [s](const Request &request, Reply &reply) {
        std::optional<QJsonObject> user = requireUser(*s, request, reply);
        if (!user)
            return;
        const QString teamId = request.json().toObject().value(str("teamId")).toString();
        if (!requireMember(*s, request, reply, teamId))
            return;
        user->insert(str("activeTeamId"), teamId);
        put(*s, str("users"), *user);
        reply.envelope(QJsonObject{{str("activeTeamId"), teamId}});
    });

    server.route("PATCH", str("/user"), [s](const Request &request, Reply &reply) {
        std::optional<QJsonObject> user = requireUser(*s, request, reply);
        QJsonObject body;
        if (!user || !requireObjectBody(request, reply, body))
            return;
        for (const char *key : {"firstName", "lastName"})
            if (body.value(QLatin1String(key)).isString())
                user->insert(QLatin1String(key),
                             body.value(QLatin1String(key)).toString().trimmed());
        put(*s, str("users"), *user);
        success(reply);
    });

    // Answers the same whether or not the address is known, so it cannot be used to probe.
    server.route("POST", str("/auth/password/reset"), [](const Request &request, Reply &reply) {
        if (!request.json().toObject().value(str("email")).toString().contains(u'@')) {
            reply.error(400, str("invalid_email"), str("Enter an e-mail address"));
            return;
        }
        success(reply);
    });

    server.route("GET", str("/user/tokens"), [s](const Request &request, Reply &reply) {
        const std::optional<QJsonObject> user = requireUser(*s, request, reply);
        if (!user)
            return;
        QJsonArray tokens;
        for (const QJsonValue &t : list(*s, str("apiTokens"))) {
            QJsonObject token = t.toObject();
            if (token.value(str("userId")) != user->value(str("id")))
                continue;
            token.remove(str("userId"));
            token.remove(str("secretHash"));
            tokens.append(token);
        }
        reply.envelope(QJsonObject{{str("tokens"), tokens}});
    });

    server.route("POST", str("/user/tokens"), [s](const Request &request, Reply &reply) {
        const std::optional<QJsonObject> user = requireUser(*s, request, reply);
        if (!user)
            return;
        const QString name = request.json().toObject().value(str("name")).toString().trimmed();
        if (name.isEmpty()) {
            reply.error(400, str("invalid_name"), str("Name the token"));
            return;
        }
        const QString secret = str("mvr_") + QUuid::createUuid().toString(QUuid::Id128);
        const QString id = newId(str("tok"));
        // Only a hash of the secret is kept: the full token is shown once.
        put(*s, str("apiTokens"),
            QJsonObject{{str("id"), id},
                        {str("userId"), user->value(str("id"))},
                        {str("name"), name},
                        {str("tokenPrefix"), secret.left(8)},
                        {str("createdAt"), nowIso()},
                        {str("secretHash"),
                         QString::fromLatin1(
                             QCryptographicHash::hash(secret.toUtf8(), QCryptographicHash::Sha256)
                                 .toHex())}});
        reply.envelope(QJsonObject{{str("id"), id},
                                   {str("name"), name},
                                   {str("tokenPrefix"), secret.left(8)},
                                   {str("token"), secret}});
    });

    server.route("DELETE", str("/user/tokens/:id"), [s](const Request &request, Reply &reply) {
        const std::optional<QJsonObject> user = requireUser(*s, request, reply);
        if (!user)
            return;
        QJsonArray tokens = list(*s, str("apiTokens"));
        const qsizetype at = indexOf(tokens, str("id"), request.param(str("id")));
        if (at < 0 || tokens.at(at).toObject().value(str("userId")) != user->value(str("id"))) {
            reply.error(404, str("token_not_found"), str("Token not found"));
            return;
        }
        tokens.removeAt(at);
        setList(*s, str("apiTokens"), tokens);
        success(reply);
    });

    server.route("GET", str("/team/:teamId"), [s](const Request &request, Reply &reply) {
        const QString teamId = request.param(str("teamId"));
        if (!requireMember(*s, request, reply, teamId))
            return;
        const QJsonObject team = *find(*s, str("teams"), str("id"), teamId);
        QJsonArray users;
        for (const QJsonValue &id : team.value(str("memberIds")).toArray()) {
            const std::optional<QJsonObject> u = find(*s, str("users"), str("id"), id.toString());
            if (!u)
                continue;
            QJsonObject member = personJson(*s, id.toString());
            const QJsonObject passport = u->value(str("passport")).toObject();
            for (const char *key : {"googleConnected", "microsoftConnected"})
                if (passport.contains(QLatin1String(key)))
                    member.insert(QLatin1String(key), passport.value(QLatin1String(key)));
            member.insert(
                str("member"),
                QJsonObject{{str("role"), team.value(str("roles"))
                                              .toObject()
                                              .value(id.toString())
                                              .toString(str("member"))},
                            {str("createdAt"),
                             team.value(str("memberSince")).toObject().value(id.toString())}});
            users.append(member);
        }
        reply.envelope(QJsonObject{{str("id"), teamId},
                                   {str("name"), team.value(str("name"))},
                                   {str("users"), users},
                                   {str("invites"), team.value(str("invites")).toArray()}});
    });

    // Workspace changes: the member must be an administrator unless `anyMember`.
    auto withTeam = [s](const char *method, const QString &pattern, bool anyMember,
                        std::function<bool(QJsonObject &, const QJsonObject &, const QJsonObject &,
                                           const Request &, Reply &)>
                            change) {
        s->route(method, pattern, [s, anyMember, change](const Request &request, Reply &reply) {
            const QString teamId = request.param(str("teamId"));
            const std::optional<QJsonObject> user = requireMember(*s, request, reply, teamId);
            if (!user)
                return;
            QJsonObject team = *find(*s, str("teams"), str("id"), teamId);
            if (!anyMember && !isAdmin(team, *user)) {
                reply.error(403, str("forbidden"),
                            str("Only workspace administrators can do this"));
                return;
            }
            QJsonObject body;
            if (!request.body.isEmpty() && !requireObjectBody(request, reply, body))
                return;
            if (change(team, *user, body, request, reply)) {
                put(*s, str("teams"), team);
                success(reply);
            }
        });
    };

    withTeam(
        "PATCH", str("/team/:teamId"), false,
        [](QJsonObject &team, const QJsonObject &, const QJsonObject &body, const Request &,
           Reply &reply) {
            if (body.contains(str("name")) &&
                body.value(str("name")).toString().trimmed().isEmpty()) {
                reply.error(400, str("invalid_name"), str("The workspace needs a name"));
                return false;
            }
            for (const char *key : {"name", "language", "recordVideo", "autoJoin", "emailRecap"})
                if (body.contains(QLatin1String(key)))
                    team.insert(QLatin1String(key), body.value(QLatin1String(key)));
            return true;
        });
    withTeam("PATCH", str("/team/:teamId/member-settings"), true,
             [](QJsonObject &team, const QJsonObject &user, const QJsonObject &body,
                const Request &, Reply &reply) {
                 const QString mode = body.value(str("autoJoin")).toString();
                 if (mode != str("only-meetings-i-create") && mode != str("only-when-i-invite")) {
                     reply.error(400, str("invalid_auto_join"), str("Unknown auto-join mode"));
                     return false;
                 }
                 QJsonObject modes = team.value(str("memberAutoJoin")).toObject();
                 modes.insert(user.value(str("id")).toString(), mode);
                 team.insert(str("memberAutoJoin"), modes);
                 return true;
             });
    withTeam("PUT", str("/team/:teamId/invite"), false,
             [s](QJsonObject &team, const QJsonObject &, const QJsonObject &body, const Request &,
                 Reply &reply) {
                 const QString email = body.value(str("email")).toString().trimmed().toLower();
                 if (!email.contains(u'@')) {
                     reply.error(400, str("invalid_email"), str("Enter an e-mail address"));
                     return false;
                 }
                 for (const QJsonValue &id : team.value(str("memberIds")).toArray())
                     if (personJson(*s, id.toString()).value(str("email")).toString().toLower() ==
                         email) {
                         reply.error(409, str("already_member"),
                                     str("%1 is already a member").arg(email));
                         return false;
                     }
                 QJsonArray invites = team.value(str("invites")).toArray();
                 if (indexOf(invites, str("email"), email) < 0)
                     invites.append(QJsonObject{{str("id"), newId(str("inv"))},
                                                {str("email"), email},
                                                {str("createdAt"), nowIso()}});
                 team.insert(str("invites"), invites);
                 return true;
             });
    withTeam("POST", str("/team/:teamId/user/:userId/delete"), false,
             [](QJsonObject &team, const QJsonObject &user, const QJsonObject &,
                const Request &request, Reply &reply) {
                 const QString userId = request.param(str("userId"));
                 QJsonArray members = team.value(str("memberIds")).toArray();
                 if (userId == user.value(str("id")).toString() || !members.contains(userId)) {
                     reply.error(400, str("invalid_member"), str("This member cannot be removed"));
                     return false;
                 }
                 for (qsizetype i = 0; i < members.size(); ++i)
                     if (members.at(i).toString() == userId)
                         members.removeAt(i--);
                 team.insert(str("memberIds"), members);
                 return true;
             });

    server.route("POST", str("/team/invite/delete"), [s](const Request &request, Reply &reply) {
        const std::optional<QJsonObject> user = requireUser(*s, request, reply);
        if (!user)
            return;
        const QString inviteId = request.json().toObject().value(str("inviteId")).toString();
        for (const QJsonValue &value : list(*s, str("teams"))) {
            QJsonObject team = value.toObject();
            QJsonArray invites = team.value(str("invites")).toArray();
            const qsizetype at = indexOf(invites, str("id"), inviteId);
            if (at < 0)
                continue;
            if (!isAdmin(team, *user)) {
                reply.error(403, str("forbidden"),
                            str("Only workspace administrators can do this"));
                return;
            }
            invites.removeAt(at);
            team.insert(str("invites"), invites);
            put(*s, str("teams"), team);
            success(reply);
            return;
        }
        reply.error(404, str("invite_not_found"), str("Invitation not found"));
    });

    server.route("GET", str("/team/:teamId/contacts"), [s](const Request &request, Reply &reply) {
        const QString teamId = request.param(str("teamId"));
        if (!requireMember(*s, request, reply, teamId))
            return;
        QJsonArray out;
        for (const QJsonValue &c : list(*s, str("contacts")))
            if (c.toObject().value(str("teamId")).toString() == teamId)
                out.append(contactJson(*s, c.toObject()));
        reply.envelope(out);
    });
    server.route(
        "GET", str("/team/:teamId/contacts/search"), [s](const Request &request, Reply &reply) {
            const QString teamId = request.param(str("teamId"));
            if (!requireMember(*s, request, reply, teamId))
                return;
            const QString q = request.query.queryItemValue(str("q"), QUrl::FullyDecoded).trimmed();
            QJsonArray out;
            for (const QJsonValue &c : list(*s, str("contacts"))) {
                const QJsonObject contact = c.toObject();
                if (contact.value(str("teamId")).toString() == teamId &&
                    (contact.value(str("displayName"))
                         .toString()
                         .contains(q, Qt::CaseInsensitive) ||
                     contact.value(str("email")).toString().contains(q, Qt::CaseInsensitive)))
                    out.append(contactJson(*s, contact));
            }
            reply.envelope(out);
        });
    server.route("POST", str("/team/:teamId/contacts"), [s](const Request &request, Reply &reply) {
        const QString teamId = request.param(str("teamId"));
        QJsonObject body;
        if (!requireMember(*s, request, reply, teamId) || !requireObjectBody(request, reply, body))
            return;
        if (body.value(str("name")).toString().trimmed().isEmpty()) {
            reply.error(400, str("invalid_name"), str("A contact needs a name"));
            return;
        }
        QJsonObject contact{{str("id"), newId(str("ct"))},
                            {str("teamId"), teamId},
                            {str("displayName"), body.value(str("name"))},
                            {str("source"), str("manual")}};
        if (body.contains(str("email")))
            contact.insert(str("email"), body.value(str("email")));
        put(*s, str("contacts"), contact);
        reply.envelope(contactJson(*s, contact));
    });
    server.route("PATCH", str("/team/:teamId/contacts/:contactId"),
                 [s](const Request &request, Reply &reply) {
                     const QString teamId = request.param(str("teamId"));
                     QJsonObject body;
                     if (!requireMember(*s, request, reply, teamId) ||
                         !requireObjectBody(request, reply, body))
                         return;
                     std::optional<QJsonObject> contact =
                         find(*s, str("contacts"), str("id"), request.param(str("contactId")));
                     if (!contact || contact->value(str("teamId")).toString() != teamId) {
                         reply.error(404, str("contact_not_found"), str("Contact not found"));
                         return;
                     }
                     if (body.value(str("name")).toString().trimmed().isEmpty()) {
                         reply.error(400, str("invalid_name"), str("A contact needs a name"));
                         return;
                     }
                     contact->insert(str("displayName"), body.value(str("name")));
                     put(*s, str("contacts"), *contact);
                     reply.envelope(contactJson(*s, *contact));
                 });
}

} // namespace LocalService
