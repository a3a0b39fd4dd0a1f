#include "TeamMembersModel.h"

#include "API/APIError.h"
#include "SettingsRules.h"

#include <QLocale>

TeamMembersModel::TeamMembersModel(QObject *parent)
    : ScreenModel(parent),
      m_members(new RowListModel({"userId", "name", "email", "role", "roleLabel", "pictureUrl",
                                  "initials", "googleConnected", "microsoftConnected", "joined",
                                  "canRemove"},
                                 this)),
      m_invites(new RowListModel({"inviteId", "email", "sent"}, this))
{
}

bool TeamMembersModel::isAdmin() const
{
    return auth() && SettingsRules::isAdmin(auth()->teams(), activeTeamId());
}

void TeamMembersModel::clearData()
{
    // Another workspace: nothing of the old one stays on screen.
    ++m_generation;
    m_members->setRows({});
    m_invites->setRows({});
    m_loading = true;
    m_error.clear();
    emit stateChanged();
}

void TeamMembersModel::fail(const std::exception_ptr &failure, const QString &prefix)
{
    const FailureText text = describeFailure(failure);
    if (text.isCancelled)
        return;
    m_error = prefix + text.message;
}

void TeamMembersModel::show(const TeamDetail &detail)
{
    const bool admin = isAdmin();
    const QString me = auth() && auth()->user() ? auth()->user()->id : QString();
    QList<QVariantMap> rows;
    for (const TeamMemberUser &user : detail.users) {
        const QString name = user.displayName();
        const QString role = user.member && user.member->role ? *user.member->role : QString();
        QString initials;
        for (const QString &part : name.split(u' ', Qt::SkipEmptyParts).mid(0, 2))
            initials += part.at(0).toUpper();
        rows.append(
            {{QStringLiteral("userId"), user.id},
             {QStringLiteral("name"), name},
             {QStringLiteral("email"), user.email.value_or(QString())},
             {QStringLiteral("role"), role},
             {QStringLiteral("roleLabel"), SettingsRules::roleLabel(role)},
             {QStringLiteral("pictureUrl"), user.pictureUrl.value_or(QString())},
             {QStringLiteral("initials"), initials},
             {QStringLiteral("googleConnected"), user.googleConnected.value_or(false)},
             {QStringLiteral("microsoftConnected"), user.microsoftConnected.value_or(false)},
             {QStringLiteral("joined"),
              user.member && user.member->createdAt
                  ? QLocale::c().toString(user.member->createdAt->date().date(),
                                          QStringLiteral("MMM d, yyyy"))
                  : QStringLiteral("—")},
             {QStringLiteral("canRemove"), admin && user.id != me}});
    }
    m_members->setRows(rows);
    QList<QVariantMap> invites;
    for (const TeamInvite &invite : detail.invites)
        invites.append(QVariantMap{
            {QStringLiteral("inviteId"), invite.id},
            {QStringLiteral("email"), invite.email.value_or(QString())},
            {QStringLiteral("sent"),
             invite.createdAt
                 ? QLocale::c().toString(invite.createdAt->date().date(), QStringLiteral("MMM d"))
                 : QString()}});
    m_invites->setRows(invites);
}

QCoro::Task<void> TeamMembersModel::load()
{
    const QString team = activeTeamId();
    if (team.isEmpty() || !api())
        co_return;
    if (team != teamId())
        setTeamId(team);
    m_error.clear();
    emit stateChanged();
    co_await fetch(team, Fetch::Load);
}

QCoro::Task<void> TeamMembersModel::fetch(QString teamId, Fetch kind)
{
    QPointer<TeamMembersModel> self(this);
    QPointer<APIClient> client = api();
    const quint64 generation = ++m_generation;
    try {
        const TeamDetail detail = co_await client->getTeamDetail(teamId);
        // Only the newest answer for the workspace still shown applies.
        if (!self || generation != m_generation || teamId != activeTeamId())
            co_return;
        show(detail);
    } catch (...) {
        if (!self || generation != m_generation || teamId != activeTeamId())
            co_return;
        // A failed refetch keeps the list shown and says it may be out of date.
        fail(std::current_exception(),
             kind == Fetch::Refetch ? QStringLiteral("Couldn't refresh the list: ") : QString());
    }
    m_loading = false;
    emit stateChanged();
}

bool TeamMembersModel::submitInvite(const QString &email)
{
    if (m_busy || activeTeamId().isEmpty())
        return false;
    invite(email.trimmed());
    return true;
}

QCoro::Task<bool> TeamMembersModel::invite(QString email)
{
    const QString team = activeTeamId();
    if (team.isEmpty() || m_busy || !api())
        co_return false;
    QPointer<TeamMembersModel> self(this);
    QPointer<APIClient> client = api();
    m_busy = true;
    m_error.clear();
    m_notice.clear();
    emit stateChanged();
    std::exception_ptr failure;
    try {
        co_await client->inviteUser(team, email);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    if (failure) {
        fail(failure);
        m_busy = false;
        emit stateChanged();
        co_return false;
    }
    m_notice = QStringLiteral("Invitation sent to ") + email + u'.';
    emit stateChanged();
    co_await fetch(team, Fetch::Refetch);
    if (!self)
        co_return true;
    m_busy = false;
    emit stateChanged();
    co_return true;
}

QCoro::Task<void> TeamMembersModel::revokeInvite(QString inviteId)
{
    const QString team = activeTeamId();
    if (team.isEmpty() || m_busy || !api())
        co_return;
    QPointer<TeamMembersModel> self(this);
    QPointer<APIClient> client = api();
    m_busy = true;
    m_error.clear();
    emit stateChanged();
    std::exception_ptr failure;
    try {
        co_await client->deleteInvite(inviteId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        fail(failure);
    else
        co_await fetch(team, Fetch::Refetch);
    if (!self)
        co_return;
    m_busy = false;
    emit stateChanged();
}

QCoro::Task<void> TeamMembersModel::removeMember(QString userId)
{
    const QString team = activeTeamId();
    if (team.isEmpty() || m_busy || !api())
        co_return;
    QPointer<TeamMembersModel> self(this);
    QPointer<APIClient> client = api();
    m_busy = true;
    m_error.clear();
    emit stateChanged();
    std::exception_ptr failure;
    try {
        co_await client->removeMember(team, userId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        fail(failure);
    else
        co_await fetch(team, Fetch::Refetch);
    if (!self)
        co_return;
    m_busy = false;
    emit stateChanged();
}
