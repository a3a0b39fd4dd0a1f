/*
 * Keeps copies of the sign-in state and turns them into the texts, flags and rows that QML reads.
 * AuthManager pushes values in through the setters, and the change signals follow the stored
 * value. The two lists compare first and stay silent when nothing changed, while the two plain
 * objects signal on every call. No row stores its active mark: data() works it out from an id kept
 * apart from the records.
 */
#include "AccountModels.h"

using MivraAccounts::AccountStatus;
using MivraAccounts::StoredAccount;

// ---- SignedInUser

QString SignedInUser::firstName() const
{
    return m_user ? m_user->firstName.value_or(QString()) : QString();
}

QString SignedInUser::lastName() const
{
    return m_user ? m_user->lastName.value_or(QString()) : QString();
}

QString SignedInUser::shownName() const
{
    if (!m_user)
        return {};
    QStringList parts;
    // Empty parts are dropped before joining, so "Ada" without a last name gives "Ada" with no
    // trailing space.
    for (const QString &part : {firstName(), lastName()}) {
        if (!part.isEmpty())
            parts << part;
    }
    return parts.isEmpty() ? m_user->email : parts.join(u' ');
}

QString SignedInUser::pictureUrl() const
{
    return m_user ? m_user->pictureUrl.value_or(QString()) : QString();
}

void SignedInUser::set(const std::optional<AuthUser> &user)
{
    m_user = user;
    Q_EMIT changed();
}

void ConnectedServices::set(const std::optional<PassportFlags> &flags)
{
    m_flags = flags;
    Q_EMIT changed();
}

// ---- TeamListModel

int TeamListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_teams.size());
}

QVariant TeamListModel::data(const QModelIndex &index, int role) const
{
    // Turns away invalid indexes, rows outside the list and child indexes, since at() needs a row
    // in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Team &team = m_teams.at(index.row());
    switch (role) {
    case TeamIdRole:
        return team.id;
    case NameRole:
    case Qt::DisplayRole:
        return team.name;
    case ActiveRole:
        return index.row() == activeRow();
    default:
        return {};
    }
}

QHash<int, QByteArray> TeamListModel::roleNames() const
{
    return {{TeamIdRole, "teamId"}, {NameRole, "name"}, {ActiveRole, "active"}};
}

// Gives -1 both for no active id and for an id that matches no team, as can happen between
// setTeams() and setActiveTeamId().
int TeamListModel::activeRow() const
{
    if (!m_activeTeamId)
        return -1;
    for (qsizetype i = 0; i < m_teams.size(); ++i) {
        if (m_teams[i].id == *m_activeTeamId)
            return int(i);
    }
    return -1;
}

QString TeamListModel::activeName() const
{
    const int row = activeRow();
    return row >= 0 ? m_teams.at(row).name : QString();
}

void TeamListModel::setTeams(const QList<Team> &teams)
{
    if (teams == m_teams)
        return;
    const int before = count();
    beginResetModel();
    m_teams = teams;
    endResetModel();
    if (before != count())
        Q_EMIT countChanged();
    // Sent even when the count stays the same: new records can rename the active team or change
    // whether the kept id matches one.
    Q_EMIT activeChanged();
}

void TeamListModel::setActiveTeamId(const std::optional<QString> &teamId)
{
    if (m_activeTeamId == teamId)
        return;
    // Must be read before the id is replaced, or the old row would keep its mark in the views.
    // With teams a, b, c, going from a to c refreshes rows 0 and 2; a -1 is skipped.
    const int before = activeRow();
    m_activeTeamId = teamId;
    const int after = activeRow();
    for (int row : {before, after}) {
        if (row >= 0)
            Q_EMIT dataChanged(index(row), index(row), {ActiveRole});
    }
    Q_EMIT activeChanged();
}

// ---- AccountListModel

int AccountListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_accounts.size());
}

QVariant AccountListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const StoredAccount &account = m_accounts.at(index.row());
    switch (role) {
    case UserIdRole:
        return account.userId;
    case EmailRole:
        return account.email;
    case NameRole:
    case Qt::DisplayRole:
        return account.name;
    case PictureRole:
        return account.picture.value_or(QString());
    case NeedsLoginRole:
        return account.status == AccountStatus::NeedsLogin;
    case ActiveRole:
        // Without the empty check, a record with an empty user id would be marked while nobody is
        // signed in.
        return !m_signedInUserId.isEmpty() && account.userId == m_signedInUserId;
    default:
        return {};
    }
}

QHash<int, QByteArray> AccountListModel::roleNames() const
{
    return {{UserIdRole, "userId"},   {EmailRole, "email"},           {NameRole, "name"},
            {PictureRole, "picture"}, {NeedsLoginRole, "needsLogin"}, {ActiveRole, "active"}};
}

void AccountListModel::setAccounts(const QList<StoredAccount> &accounts)
{
    if (accounts == m_accounts)
        return;
    const int before = count();
    beginResetModel();
    m_accounts = accounts;
    endResetModel();
    if (before != count())
        Q_EMIT countChanged();
}

void AccountListModel::setSignedInUserId(const QString &userId)
{
    if (m_signedInUserId == userId)
        return;
    m_signedInUserId = userId;
    // Refreshes the mark on the whole range without looking up the old and new rows; an empty list
    // has no last row to name.
    if (!m_accounts.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_accounts.size()) - 1), {ActiveRole});
}
