// The signed-in account, the workspace, its members and invitations, API tokens and contacts.

#include "AccountApi.h"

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

QCoro::Task<AuthInfoResponse> AccountApi::authInfo(QString token)
{
    // The token under test, never the provider's: it may not be the signed-in one yet.
    Request request =
        m_client.makeRequest(Path::of({u"auth"_s, u"info"_s}), "POST", {}, QByteArray("{}"), false);
    request.request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    request.authorized = true;
    co_return co_await m_client.perform<AuthInfoResponse>(std::move(request));
}

QCoro::Task<QString> AccountApi::setActiveTeam(QString teamId, Cancellation cancellation)
{
    const Path path = Path::of({u"user"_s, u"active-team"_s});
    const ActiveTeam team = co_await m_client.data<ActiveTeam>(
        path, "PATCH", {}, oneString("teamId", teamId), std::move(cancellation));
    co_return team.activeTeamId;
}

QCoro::Task<void> AccountApi::patchUser(std::optional<QString> firstName,
                                        std::optional<QString> lastName)
{
    JsonWriter body;
    body.beginObject().optional("firstName", firstName).optional("lastName", lastName).endObject();
    Request request = m_client.makeRequest(Path::of({u"user"_s}), "PATCH", {}, body.bytes());
    co_await m_client.performSuccessOnly(std::move(request));
}

QCoro::Task<void> AccountApi::requestPasswordReset(QString email)
{
    Request request = m_client.makeRequest(Path::of({u"auth"_s, u"password"_s, u"reset"_s}), "POST",
                                           {}, oneString("email", email));
    co_await m_client.performSuccessOnly(std::move(request));
}

QCoro::Task<QList<ApiToken>> AccountApi::listApiTokens()
{
    const Path path = Path::of({u"user"_s, u"tokens"_s});
    const ApiTokenList answer = co_await m_client.data<ApiTokenList>(path, "GET");
    co_return answer.tokens;
}

QCoro::Task<CreatedApiToken> AccountApi::createApiToken(QString name)
{
    const Path path = Path::of({u"user"_s, u"tokens"_s});
    co_return co_await m_client.data<CreatedApiToken>(path, "POST", {}, oneString("name", name));
}

QCoro::Task<void> AccountApi::revokeApiToken(QString id)
{
    Request request = m_client.makeRequest(Path::of({u"user"_s, u"tokens"_s, id}), "DELETE");
    co_await m_client.perform<APIClientTypes::SuccessFlag>(std::move(request));
}

QCoro::Task<TeamDetail> AccountApi::getTeamDetail(QString teamId)
{
    const Path path = APIClient::teamPath(teamId, {});
    co_return co_await m_client.data<TeamDetail>(path, "GET");
}

QCoro::Task<void> AccountApi::patchTeam(QString teamId, std::optional<QString> name,
                                        std::optional<QString> language,
                                        std::optional<bool> recordVideo,
                                        std::optional<bool> autoJoin,
                                        std::optional<bool> emailRecap, Cancellation cancellation)
{
    JsonWriter body;
    body.beginObject()
        .optional("name", name)
        .optional("language", language)
        .optional("recordVideo", recordVideo);
    body.optional("autoJoin", autoJoin).optional("emailRecap", emailRecap).endObject();
    Request request =
        m_client.makeRequest(APIClient::teamPath(teamId, {}), "PATCH", {}, body.bytes());
    request.cancellation = std::move(cancellation);
    co_await m_client.performSuccessOnly(std::move(request));
}

QCoro::Task<void> AccountApi::patchMemberSettings(QString teamId, MemberAutoJoinMode autoJoin,
                                                  Cancellation cancellation)
{
    Request request =
        m_client.makeRequest(APIClient::teamPath(teamId, {u"member-settings"_s}), "PATCH", {},
                             oneString("autoJoin", MemberAutoJoinModes::rawValue(autoJoin)));
    request.cancellation = std::move(cancellation);
    co_await m_client.performSuccessOnly(std::move(request));
}

QCoro::Task<void> AccountApi::inviteUser(QString teamId, QString email)
{
    Request request = m_client.makeRequest(APIClient::teamPath(teamId, {u"invite"_s}), "PUT", {},
                                           oneString("email", email));
    co_await m_client.performSuccessOnly(std::move(request));
}

QCoro::Task<void> AccountApi::deleteInvite(QString inviteId)
{
    Request request = m_client.makeRequest(Path::of({u"team"_s, u"invite"_s, u"delete"_s}), "POST",
                                           {}, oneString("inviteId", inviteId));
    co_await m_client.performSuccessOnly(std::move(request));
}

QCoro::Task<void> AccountApi::removeMember(QString teamId, QString userId)
{
    Request request =
        m_client.makeRequest(APIClient::teamPath(teamId, {u"user"_s, userId, u"delete"_s}), "POST");
    co_await m_client.performSuccessOnly(std::move(request));
}

QCoro::Task<QList<TeamContact>> AccountApi::listContacts(QString teamId)
{
    const Path path = APIClient::teamPath(teamId, {u"contacts"_s});
    co_return co_await m_client.data<QList<TeamContact>>(path, "GET");
}

QCoro::Task<QList<TeamContact>> AccountApi::searchContacts(QString teamId, QString query)
{
    const Path path = APIClient::teamPath(teamId, {u"contacts"_s, u"search"_s});
    const Query items{{u"q"_s, query}};
    co_return co_await m_client.data<QList<TeamContact>>(path, "GET", items);
}

QCoro::Task<TeamContact> AccountApi::createContact(QString teamId, QString name,
                                                   std::optional<QString> email)
{
    JsonWriter body;
    body.beginObject().member("name", name).optional("email", email).endObject();
    const Path path = APIClient::teamPath(teamId, {u"contacts"_s});
    co_return co_await m_client.data<TeamContact>(path, "POST", {}, body.bytes());
}

QCoro::Task<TeamContact> AccountApi::renameContact(QString teamId, QString contactId, QString name)
{
    const Path path = APIClient::teamPath(teamId, {u"contacts"_s, contactId});
    co_return co_await m_client.data<TeamContact>(path, "PATCH", {}, oneString("name", name));
}
