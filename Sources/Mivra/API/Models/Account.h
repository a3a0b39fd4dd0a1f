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

struct AuthUser {
    QString id;
    QString email;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<QString> pictureUrl;
    std::optional<QString> activeTeamId;
    QList<Team> teams;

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
