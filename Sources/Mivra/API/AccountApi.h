#pragma once

// The signed-in account, the workspace, its members and invitations, API tokens and contacts.
// Reached as `client.account()` of the APIClient that sends them.

#include "API/APIClient.h"
#include "API/Models/Account.h"
#include "API/Models/Workspace.h"

#include <QCoro/QCoroTask>
#include <optional>

class AccountApi {
public:
    explicit AccountApi(APIClient &client) : m_client(client) {}
    Q_DISABLE_COPY_MOVE(AccountApi)

    // Checks `token` (not the provider's): the session check of sign-in.
    QCoro::Task<AuthInfoResponse> authInfo(QString token);
    // Returns the workspace the service now holds as active. The writes below and this one end
    // as cancelled when `cancellation` withdraws them.
    QCoro::Task<QString> setActiveTeam(QString teamId, Cancellation cancellation = {});
    QCoro::Task<void> patchUser(std::optional<QString> firstName, std::optional<QString> lastName);
    QCoro::Task<void> requestPasswordReset(QString email);
    QCoro::Task<QList<ApiToken>> listApiTokens();
    // The answer holds the full secret once; it is neither kept nor logged here.
    QCoro::Task<CreatedApiToken> createApiToken(QString name);
    QCoro::Task<void> revokeApiToken(QString id);
    QCoro::Task<TeamDetail> getTeamDetail(QString teamId);
    QCoro::Task<void> patchTeam(QString teamId, std::optional<QString> name,
                                std::optional<QString> language, std::optional<bool> recordVideo,
                                std::optional<bool> autoJoin, std::optional<bool> emailRecap,
                                Cancellation cancellation = {});
    QCoro::Task<void> patchMemberSettings(QString teamId, MemberAutoJoinMode autoJoin,
                                          Cancellation cancellation = {});
    QCoro::Task<void> inviteUser(QString teamId, QString email);
    QCoro::Task<void> deleteInvite(QString inviteId);
    QCoro::Task<void> removeMember(QString teamId, QString userId);
    QCoro::Task<QList<TeamContact>> listContacts(QString teamId);
    QCoro::Task<QList<TeamContact>> searchContacts(QString teamId, QString query);
    QCoro::Task<TeamContact> createContact(QString teamId, QString name,
                                           std::optional<QString> email);
    QCoro::Task<TeamContact> renameContact(QString teamId, QString contactId, QString name);

private:
    using Path = APIClient::Path;
    using Request = APIClient::Request;
    using Query = APIClient::Query;

    APIClient &m_client;
};
