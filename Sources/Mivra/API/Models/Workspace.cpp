#include "API/Models/Workspace.h"

#include "API/Models/JsonDecode.h"
#include "API/Models/ModelHash.h"
#include "API/Models/Person.h"
#include "MivraModelText/ModelText.h"

using namespace Qt::Literals::StringLiterals;

namespace MemberAutoJoinModes {

QString rawValue(MemberAutoJoinMode mode)
{
    return mode == MemberAutoJoinMode::created ? u"only-meetings-i-create"_s
                                               : u"only-when-i-invite"_s;
}

std::optional<MemberAutoJoinMode> fromRawValue(QStringView raw)
{
    for (const MemberAutoJoinMode mode : allCases()) {
        if (rawValue(mode) == raw)
            return mode;
    }
    return std::nullopt;
}

const QList<MemberAutoJoinMode> &allCases()
{
    static const QList<MemberAutoJoinMode> cases{MemberAutoJoinMode::created,
                                                 MemberAutoJoinMode::invited};
    return cases;
}

} // namespace MemberAutoJoinModes

Team Team::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "Team");
    Team t;
    t.id = Json::requiredString(o, "id"_L1);
    t.name = Json::requiredString(o, "name"_L1);
    t.language = Json::lenientString(o, "language"_L1);
    t.recordVideo = Json::lenientBool(o, "recordVideo"_L1).value_or(true);
    t.autoJoin = Json::lenientBool(o, "autoJoin"_L1);
    t.emailRecap = Json::lenientBool(o, "emailRecap"_L1);
    // The member object is read strictly inside and dropped whole on any fault.
    const auto member = Json::lenientRecord(o, "member"_L1, [](const QJsonValue &v) {
        const QJsonObject m = Json::object(v, "member");
        const auto role = Json::optionalString(m, "role"_L1);
        const auto rawMode = Json::optionalString(m, "autoJoin"_L1);
        std::optional<MemberAutoJoinMode> mode;
        if (rawMode) {
            mode = MemberAutoJoinModes::fromRawValue(*rawMode);
            if (!mode)
                Json::fail(u"member auto-join: unknown mode"_s);
        }
        return std::pair{role, mode};
    });
    if (member) {
        t.memberRole = member->first;
        t.memberAutoJoin = member->second;
    }
    return t;
}

size_t qHash(const Team &t, size_t seed)
{
    return ModelHash::multi(seed, t.id, t.name, t.language, t.recordVideo, t.autoJoin, t.emailRecap,
                            t.memberRole, t.memberAutoJoin);
}

QString TeamMemberUser::displayName() const
{
    const QString joined = ModelText::joinNames(firstName, lastName);
    if (!joined.isEmpty())
        return joined;
    return email.value_or(u"Unknown"_s);
}

TeamMemberUser TeamMemberUser::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "TeamMemberUser");
    TeamMemberUser u;
    u.id = Json::requiredString(o, "id"_L1);
    u.firstName = Json::lenientString(o, "firstName"_L1);
    u.lastName = Json::lenientString(o, "lastName"_L1);
    u.email = Json::lenientString(o, "email"_L1);
    u.pictureUrl = Json::lenientString(o, "pictureUrl"_L1);
    u.googleConnected = Json::lenientBool(o, "googleConnected"_L1);
    u.microsoftConnected = Json::lenientBool(o, "microsoftConnected"_L1);
    u.member = Json::lenientRecord(o, "member"_L1, [](const QJsonValue &v) {
        const QJsonObject m = Json::object(v, "membership");
        return Membership{Json::lenientString(m, "role"_L1), Json::lenientDate(m, "createdAt"_L1)};
    });
    return u;
}

TeamInvite TeamInvite::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "TeamInvite");
    return {Json::requiredString(o, "id"_L1), Json::lenientString(o, "email"_L1),
            Json::lenientDate(o, "createdAt"_L1)};
}

TeamDetail TeamDetail::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "TeamDetail");
    TeamDetail d;
    d.id = Json::requiredString(o, "id"_L1);
    d.name = Json::lenientString(o, "name"_L1);
    d.users = Json::lenientList(o, "users"_L1, &TeamMemberUser::fromJson)
                  .value_or(QList<TeamMemberUser>());
    d.invites =
        Json::lenientList(o, "invites"_L1, &TeamInvite::fromJson).value_or(QList<TeamInvite>());
    return d;
}

QString TeamContact::resolvedName() const
{
    if (user) {
        const QString name = ModelText::joinTrimmedNames(user->firstName, user->lastName);
        if (!name.isEmpty())
            return name;
    }
    if (displayName && !displayName->isEmpty())
        return *displayName;
    if (email)
        return *email;
    return u"Unnamed contact"_s;
}

QString TeamContact::initials() const
{
    const QStringList words = resolvedName().split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return u"?"_s;
    QString out = ModelText::firstGrapheme(words[0]);
    if (words.size() > 1)
        out += ModelText::firstGrapheme(words[1]);
    return out.toUpper();
}

TeamContact TeamContact::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "TeamContact");
    TeamContact c;
    c.id = Json::requiredString(o, "id"_L1);
    c.displayName = Json::lenientString(o, "displayName"_L1);
    c.email = Json::lenientString(o, "email"_L1);
    c.pictureUrl = Json::lenientString(o, "pictureUrl"_L1);
    c.source = Json::lenientString(o, "source"_L1);
    c.userId = Json::lenientString(o, "userId"_L1);
    c.user = Json::lenientRecord(o, "user"_L1, [](const QJsonValue &v) {
        const QJsonObject u = Json::object(v, "contact user");
        return ContactUser{Json::lenientString(u, "firstName"_L1),
                           Json::lenientString(u, "lastName"_L1)};
    });
    return c;
}
