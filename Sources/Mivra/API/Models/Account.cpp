#include "API/Models/Account.h"

#include "API/Models/JsonDecode.h"
#include "API/Models/Person.h"
#include "MivraModelText/ModelText.h"

#include <QJsonArray>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

PassportFlags PassportFlags::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "passport");
    return {Json::lenientBool(o, "googleConnected"_L1),
            Json::lenientBool(o, "microsoftConnected"_L1),
            Json::lenientBool(o, "zoomConnected"_L1)};
}

QString AuthUser::displayName() const
{
    const QString joined = ModelText::joinNames(firstName, lastName);
    return joined.isEmpty() ? email : joined;
}

namespace {

// The workspaces as `AuthTeamLimits` keeps them; anything but an array, or a fault in a team
// kept, gives none.
QList<Team> signedInTeams(const QJsonValue &value, const std::optional<QString> &activeId)
{
    if (!value.isArray())
        return {};
    const QJsonArray array = value.toArray();
    QList<Team> out;
    QSet<QString> ids;
    bool activeKept = !activeId;
    try {
        for (const QJsonValue &element : array) {
            if (out.size() >= AuthTeamLimits::teams) {
                if (activeKept)
                    break;
                // Past the first ones only the active workspace is looked for.
                if (element.toObject().value("id"_L1).toString() != *activeId)
                    continue;
            }
            Team team = Team::fromJson(element);
            if (ids.contains(team.id))
                continue;
            ids.insert(team.id);
            activeKept = activeKept || team.id == *activeId;
            ModelText::shorten(team.name, AuthTeamLimits::nameCharacters);
            out.append(std::move(team));
        }
    } catch (const DecodeError &) {
        return {};
    }
    return out;
}

} // namespace

AuthUser AuthUser::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "AuthUser");
    AuthUser u;
    u.id = Json::requiredString(o, "id"_L1);
    u.email = Json::requiredString(o, "email"_L1);
    u.firstName = Json::lenientString(o, "firstName"_L1);
    u.lastName = Json::lenientString(o, "lastName"_L1);
    u.pictureUrl = Json::lenientString(o, "pictureUrl"_L1);
    u.activeTeamId = Json::lenientString(o, "activeTeamId"_L1);
    u.teams = signedInTeams(o.value("teams"_L1), u.activeTeamId);
    return u;
}

AuthSession AuthSession::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "AuthSession");
    AuthSession s;
    s.id = Json::requiredString(o, "id"_L1);
    const QJsonValue user = o.value("user"_L1);
    if (!user.isObject())
        Json::failKey("user"_L1, "an object");
    s.user = AuthUser::fromJson(user);
    s.passport = Json::lenientRecord(o, "passport"_L1, &PassportFlags::fromJson);
    return s;
}

AuthInfoResponse AuthInfoResponse::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "AuthInfoResponse");
    AuthInfoResponse r;
    r.success = Json::requiredBool(o, "success"_L1);
    const QJsonValue session = o.value("session"_L1);
    if (!session.isObject())
        Json::failKey("session"_L1, "an object");
    r.session = AuthSession::fromJson(session);
    return r;
}

ApiToken ApiToken::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "ApiToken");
    ApiToken t;
    t.id = Json::requiredString(o, "id"_L1);
    t.name = Json::requiredString(o, "name"_L1);
    t.tokenPrefix = Json::requiredString(o, "tokenPrefix"_L1);
    t.lastUsedAt = Json::optionalString(o, "lastUsedAt"_L1);
    t.createdAt = Json::optionalString(o, "createdAt"_L1);
    return t;
}

ApiTokenList ApiTokenList::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "token list");
    // One unreadable token fails the whole list: a list without it would show a live token as
    // gone.
    return {Json::requiredList(o, "tokens"_L1, &ApiToken::fromJson)};
}

CreatedApiToken CreatedApiToken::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "CreatedApiToken");
    return {Json::requiredString(o, "id"_L1), Json::requiredString(o, "name"_L1),
            Json::requiredString(o, "tokenPrefix"_L1), Json::requiredString(o, "token"_L1)};
}
