#pragma once

// A workspace (the service's "team") with the user's standing in it, its member directory and
// invitations, and the contacts it knows.

#include "API/Models/FlexibleDate.h"

#include <QHashFunctions>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

enum class MemberAutoJoinMode { created, invited };
inline size_t qHash(MemberAutoJoinMode mode, size_t seed = 0)
{
    return ::qHash(static_cast<int>(mode), seed);
}

namespace MemberAutoJoinModes {
QString rawValue(MemberAutoJoinMode mode); // "only-meetings-i-create", "only-when-i-invite"
std::optional<MemberAutoJoinMode> fromRawValue(QStringView raw);
const QList<MemberAutoJoinMode> &allCases();
} // namespace MemberAutoJoinModes

struct Team {
    QString id;
    QString name;
    std::optional<QString> language;
    bool recordVideo = true;
    std::optional<bool> autoJoin;
    std::optional<bool> emailRecap;
    std::optional<QString> memberRole;
    std::optional<MemberAutoJoinMode> memberAutoJoin;

    static Team fromJson(const QJsonValue &value);
    friend bool operator==(const Team &, const Team &) = default;
};
size_t qHash(const Team &team, size_t seed = 0);

struct TeamMemberUser {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString displayName READ displayName CONSTANT)
public:
    struct Membership {
        std::optional<QString> role;
        std::optional<FlexibleDate> createdAt;
    };
    QString id;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<QString> email;
    std::optional<QString> pictureUrl;
    std::optional<bool> googleConnected;
    std::optional<bool> microsoftConnected;
    std::optional<Membership> member;

    // Names joined (untrimmed), else the e-mail, else "Unknown".
    QString displayName() const;
    static TeamMemberUser fromJson(const QJsonValue &value);
};

struct TeamInvite {
    QString id;
    std::optional<QString> email;
    std::optional<FlexibleDate> createdAt;
    static TeamInvite fromJson(const QJsonValue &value);
};

struct TeamDetail {
    QString id;
    std::optional<QString> name;
    QList<TeamMemberUser> users;
    QList<TeamInvite> invites;
    static TeamDetail fromJson(const QJsonValue &value);
};

struct TeamContact {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString resolvedName READ resolvedName CONSTANT)
    Q_PROPERTY(QString initials READ initials CONSTANT)
public:
    struct ContactUser {
        std::optional<QString> firstName;
        std::optional<QString> lastName;
    };
    QString id;
    std::optional<QString> displayName;
    std::optional<QString> email;
    std::optional<QString> pictureUrl;
    std::optional<QString> source;
    std::optional<QString> userId;
    std::optional<ContactUser> user;

    // The linked member's trimmed names, else the saved name, else the e-mail, else
    // "Unnamed contact".
    QString resolvedName() const;
    // Upper-cased first characters of the first two words ("?" for none).
    QString initials() const;
    static TeamContact fromJson(const QJsonValue &value);
};
