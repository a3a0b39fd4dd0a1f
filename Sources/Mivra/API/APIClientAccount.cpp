// The signed-in account, the workspace, its members and invitations, API tokens and contacts.

#include "APIClient.h"

#include "API/Models/JsonWriter.h"

using namespace Qt::StringLiterals;

namespace {

struct ActiveTeam {
    QString activeTeamId;
    static ActiveTeam fromJson(const QJsonValue &value)
    {
        return {Json::requiredString(Json::object(value), "activeTeamId"_L1)};
    }
};

QByteArray oneString(const char *key, const QString &value)
{
    JsonWriter body;
    body.beginObject().member(key, value).endObject();
    return body.bytes();
}

} // namespace

QCoro::Task<AuthInfoResponse> APIClient::authInfo(QString token)
{
    // The token under test, never the provider's: it may not be the signed-in one yet.
    Request request =
        makeRequest(Path::of({u"auth"_s, u"info"_s}), "POST", {}, QByteArray("{}"), false);
    request.request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    request.authorized = true;
    co_return co_await perform<AuthInfoResponse>(std::move(request));
}

QCoro::Task<QString> APIClient::setActiveTeam(QString teamId)
{
    const Path path = Path::of({u"user"_s, u"active-team"_s});
    const ActiveTeam answer =
        co_await data<ActiveTeam>(path, "PATCH", {}, oneString("teamId", teamId));
    co_return answer.activeTeamId;
}

QCoro::Task<void> APIClient::patchUser(std::optional<QString> firstName,
                                       std::optional<QString> lastName)
{
    JsonWriter body;
    body.beginObject().optional("firstName", firstName).optional("lastName", lastName).endObject();
    Request request = makeRequest(Path::of({u"user"_s}), "PATCH", {}, body.bytes());
    co_await performSuccessOnly(std::move(request));
}

QCoro::Task<void> APIClient::requestPasswordReset(QString email)
{
    Request request = makeRequest(Path::of({u"auth"_s, u"password"_s, u"reset"_s}), "POST", {},
                                  oneString("email", email));
    co_await performSuccessOnly(std::move(request));
}

QCoro::Task<QList<ApiToken>> APIClient::listApiTokens()
{
    const Path path = Path::of({u"user"_s, u"tokens"_s});
    const ApiTokenList answer = co_await data<ApiTokenList>(path, "GET");
    co_return answer.tokens;
}

QCoro::Task<CreatedApiToken> APIClient::createApiToken(QString name)
{
    const Path path = Path::of({u"user"_s, u"tokens"_s});
    co_return co_await data<CreatedApiToken>(path, "POST", {}, oneString("name", name));
}

QCoro::Task<void> APIClient::revokeApiToken(QString id)
{
    Request request = makeRequest(Path::of({u"user"_s, u"tokens"_s, id}), "DELETE");
    co_await perform<APIClientTypes::SuccessFlag>(std::move(request));
}

QCoro::Task<TeamDetail> APIClient::getTeamDetail(QString teamId)
{
    const Path path = teamPath(teamId, {});
    co_return co_await data<TeamDetail>(path, "GET");
}

QCoro::Task<void> APIClient::patchTeam(QString teamId, std::optional<QString> name,
                                       std::optional<QString> language,
                                       std::optional<bool> recordVideo,
                                       std::optional<bool> autoJoin, std::optional<bool> emailRecap)
{
    JsonWriter body;
    body.beginObject()
        .optional("name", name)
        .optional("language", language)
        .optional("recordVideo", recordVideo);
    body.optional("autoJoin", autoJoin).optional("emailRecap", emailRecap).endObject();
    Request request = makeRequest(teamPath(teamId, {}), "PATCH", {}, body.bytes());
    co_await performSuccessOnly(std::move(request));
}

QCoro::Task<void> APIClient::patchMemberSettings(QString teamId, MemberAutoJoinMode autoJoin)
{
    Request request = makeRequest(teamPath(teamId, {u"member-settings"_s}), "PATCH", {},
                                  oneString("autoJoin", MemberAutoJoinModes::rawValue(autoJoin)));
    co_await performSuccessOnly(std::move(request));
}

QCoro::Task<void> APIClient::inviteUser(QString teamId, QString email)
{
    Request request =
        makeRequest(teamPath(teamId, {u"invite"_s}), "PUT", {}, oneString("email", email));
    co_await performSuccessOnly(std::move(request));
}

QCoro::Task<void> APIClient::deleteInvite(QString inviteId)
{
    Request request = makeRequest(Path::of({u"team"_s, u"invite"_s, u"delete"_s}), "POST", {},
                                  oneString("inviteId", inviteId));
    co_await performSuccessOnly(std::move(request));
}

QCoro::Task<void> APIClient::removeMember(QString teamId, QString userId)
{
    Request request = makeRequest(teamPath(teamId, {u"user"_s, userId, u"delete"_s}), "POST");
    co_await performSuccessOnly(std::move(request));
}

QCoro::Task<QList<TeamContact>> APIClient::listContacts(QString teamId)
{
    const Path path = teamPath(teamId, {u"contacts"_s});
    co_return co_await data<QList<TeamContact>>(path, "GET");
}

QCoro::Task<QList<TeamContact>> APIClient::searchContacts(QString teamId, QString query)
{
    const Path path = teamPath(teamId, {u"contacts"_s, u"search"_s});
    const Query items{{u"q"_s, query}};
    co_return co_await data<QList<TeamContact>>(path, "GET", items);
}

QCoro::Task<TeamContact> APIClient::createContact(QString teamId, QString name,
                                                  std::optional<QString> email)
{
    JsonWriter body;
    body.beginObject().member("name", name).optional("email", email).endObject();
    const Path path = teamPath(teamId, {u"contacts"_s});
    co_return co_await data<TeamContact>(path, "POST", {}, body.bytes());
}

QCoro::Task<TeamContact> APIClient::renameContact(QString teamId, QString contactId, QString name)
{
    const Path path = teamPath(teamId, {u"contacts"_s, contactId});
    co_return co_await data<TeamContact>(path, "PATCH", {}, oneString("name", name));
}
