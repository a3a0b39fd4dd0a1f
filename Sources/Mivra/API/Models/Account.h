#pragma once

// The signed-in user as the sign-in check describes them, and the user's personal API tokens.

#include "API/Models/Workspace.h"

#include <QList>
#include <QString>
#include <optional>

struct PassportFlags {
    std::optional<bool> googleConnected;
    std::optional<bool> microsoftConnected;
    std::optional<bool> zoomConnected;
    static PassportFlags fromJson(const QJsonValue &value);
};

// How much of the user's workspaces is kept when the sign-in check is read. A user is in a few
// workspaces; a broken or hostile service may name ten thousands. The list keeps its first
// workspaces and the active one, each id once (the first entry of an id stands), a name its first
// characters ending with "…". The count is far beyond any real user's, as a recording's upload
// and the workspace chosen on this machine are looked up among them.
namespace AuthTeamLimits {
inline constexpr int teams = 10000;
// Many times what a menu row or the sidebar shows.
inline constexpr int nameCharacters = 300;
} // namespace AuthTeamLimits

struct AuthUser {
    QString id;
    QString email;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<QString> pictureUrl;
    std::optional<QString> activeTeamId;
    QList<Team> teams; // cut to `AuthTeamLimits`; a fault in one kept drops all

    // Names joined (untrimmed), else the e-mail.
    QString displayName() const;
    static AuthUser fromJson(const QJsonValue &value);
};

struct AuthSession {
    QString id;
    AuthUser user;
    std::optional<PassportFlags> passport;
    static AuthSession fromJson(const QJsonValue &value);
};

// The bare answer of the sign-in check.
struct AuthInfoResponse {
    bool success = false;
    AuthSession session;
    static AuthInfoResponse fromJson(const QJsonValue &value);
};

struct ApiToken {
    QString id;
    QString name;
    QString tokenPrefix;
    std::optional<QString> lastUsedAt; // ISO-8601 text, kept as sent
    std::optional<QString> createdAt;
    static ApiToken fromJson(const QJsonValue &value);
};

// The token list answer's payload {"tokens": [...]}.
struct ApiTokenList {
    QList<ApiToken> tokens;
    static ApiTokenList fromJson(const QJsonValue &value);
};

// A new token; `token` is the secret, shown once and never logged.
struct CreatedApiToken {
    QString id;
    QString name;
    QString tokenPrefix;
    QString token;
    static CreatedApiToken fromJson(const QJsonValue &value);
};
