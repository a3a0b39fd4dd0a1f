#include "API/Models/Account.h"

#include "API/Models/JsonDecode.h"
#include "API/Models/Person.h"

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
    u.teams = Json::lenientList(o, "teams"_L1, &Team::fromJson).value_or(QList<Team>());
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
