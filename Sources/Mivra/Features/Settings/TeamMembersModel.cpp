/*
 * Keeps the member and invitation rows of the active workspace and runs the changes made to them:
 * inviting, revoking an invitation and removing a member. load reads through fetch, which numbers
 * each read and lets show rebuild both lists only from the newest answer for the workspace on
 * screen. A change takes m_busy, sends its request and, once that succeeded, calls fetch for the
 * new list instead of altering rows itself. The right to remove is also worked out again when the
 * team or the signed-in user changes.
 */
#include "TeamMembersModel.h"

#include "API/APIError.h"
#include "API/AccountApi.h"
#include "Look/Colors.h"
#include "Models/WorkedApart.h"
#include "SettingsRules.h"
#include "UI/Kit/Logic/LocaleDates.h"
#include "UI/Kit/Logic/TextHelpers.h"

#include <QLocale>
#include <QSet>

TeamMembersModel::TeamMembersModel(QObject *parent)
    : ScreenModel(parent), m_members(new RowList<MemberRow>(this)),
      m_invites(new RowList<InviteRow>(this))
{
    m_members->setStretch(shownStretch);
    m_invites->setStretch(shownStretch);
    connect(this, &ScreenModel::teamChanged, this, &TeamMembersModel::updateRemoveRights);
    connect(this, &ScreenModel::dependenciesChanged, this, &TeamMembersModel::followUser);
}

// Moves the userChanged connection from the manager used before to the present one. The same
// manager returns early, as a second connection would run updateRemoveRights twice per change. The
// direct call at the end covers a manager that already has its user and sends no signal.
void TeamMembersModel::followUser()
{
    if (auth() == m_userSource)
        return;
    if (m_userSource)
        disconnect(m_userSource, &AuthManager::userChanged, this,
                   &TeamMembersModel::updateRemoveRights);
    m_userSource = auth();
    if (m_userSource)
        connect(m_userSource, &AuthManager::userChanged, this,
                &TeamMembersModel::updateRemoveRights);
    updateRemoveRights();
}

// An admin may remove others but not themselves: for viewer u1, row u1 gives false and row u2
// true. For a non-admin each row gives false.
bool TeamMembersModel::mayRemove(const QString &userId) const
{
    // Without the viewer's own record, an admin may remove every line.
    const QString me = auth() && auth()->user() ? auth()->user()->id : QString();
    return isAdmin() && userId != me;
}

void TeamMembersModel::updateRemoveRights()
{
    // Every row held, those not yet shown too: a row shown later shows the right it has now.
    QList<MemberRow> rows = m_members->allRows();
    for (MemberRow &row : rows)
        row.canRemove = mayRemove(row.userId);
    // rows is a copy, so the new rights count only once it is handed back.
    m_members->setRows(std::move(rows));
}

bool TeamMembersModel::isAdmin() const
{
    return auth() && SettingsRules::isAdmin(auth()->teams(), activeTeamId());
}

// Raising the generation drops the answer to a read still on its way. m_busy is left alone: a
// change still running clears it when it ends, and no other starts before that.
void TeamMembersModel::clearData()
{
    // Another workspace: nothing of the old one stays on screen.
    ++m_generation;
    m_members->setRows({});
    m_invites->setRows({});
    // The new workspace's lists start again with their first stretch.
    m_members->setStretch(shownStretch);
    m_invites->setStretch(shownStretch);
    m_unlistedMembers = 0;
    m_unlistedInvites = 0;
    m_loading = true;
    m_error.clear();
    emit stateChanged();
}

// Only sets the text; the callers emit stateChanged. A cancelled request leaves the error as it
// was.
void TeamMembersModel::fail(const std::exception_ptr &failure)
{
    const FailureText text = describeFailure(failure);
    if (text.isCancelled)
        return;
    m_error = text.message;
}

// Releases the busy state even if the workspace was left, or no further change could start; the
// failure shows only in the workspace the change was made in.
void TeamMembersModel::finishAction(const QString &teamId, const std::exception_ptr &failure)
{
    if (failure && teamId == activeTeamId())
        fail(failure);
    m_busy = false;
    m_busyId.clear();
    emit stateChanged();
}

void TeamMembersModel::show(const TeamDetail &detail)
{
    QList<MemberRow> rows;
    QSet<QString> listed;
    m_unlistedMembers = 0;
    for (const TeamMemberUser &user : detail.users) {
        if (listed.contains(user.id))
            continue;
        // Marked before the limit is checked, so a repeat past the limit is not counted again.
        // With mostRows at 3, the ids a, b, c, d, d, e give three rows and m_unlistedMembers 2.
        listed.insert(user.id);
        if (rows.size() == mostRows) {
            ++m_unlistedMembers;
            continue;
        }
        const QString name = Kit::rowText(user.displayName());
        const QString role = user.member && user.member->role ? *user.member->role : QString();
        MemberRow row;
        row.userId = user.id;
        row.name = name;
        row.email = Kit::rowText(user.email.value_or(QString()));
        // A missing role and an empty one both give None; any other text than "admin" gives
        // Member.
        row.role = role.isEmpty()                   ? MemberRole::None
                   : role == QLatin1String("admin") ? MemberRole::Admin
                                                    : MemberRole::Member;
        row.roleLabel = SettingsRules::roleLabel(role);
        row.pictureUrl = user.pictureUrl.value_or(QString());
        row.initials =
            Look::initialsFor(user.firstName.value_or(QString()), user.lastName.value_or(QString()),
                              user.email.value_or(QString()));
        row.googleConnected = user.googleConnected.value_or(false);
        row.microsoftConnected = user.microsoftConnected.value_or(false);
        // Turned to local time before the day is taken: 23:30 UTC on the 4th is the 5th for a
        // viewer two hours ahead.
        row.joined =
            user.member && user.member->createdAt
                ? Kit::abbreviatedDate(user.member->createdAt->date().toLocalTime().date(), true)
                : QStringLiteral("—");
        row.canRemove = mayRemove(user.id);
        rows.append(std::move(row));
    }
    m_members->setRows(std::move(rows));
    QList<InviteRow> invites;
    // Emptied before the invitations, or a member's id could hide an invitation with the same one.
    listed.clear();
    m_unlistedInvites = 0;
    for (const TeamInvite &invite : detail.invites) {
        if (listed.contains(invite.id))
            continue;
        listed.insert(invite.id);
        if (invites.size() == mostRows) {
            ++m_unlistedInvites;
            continue;
        }
        invites.append({invite.id, Kit::rowText(invite.email.value_or(QString())),
                        invite.createdAt ? Kit::abbreviatedDate(
                                               invite.createdAt->date().toLocalTime().date(), false)
                                         : QString()});
    }
    m_invites->setRows(std::move(invites));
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
    co_await fetch(team);
}

QCoro::Task<void> TeamMembersModel::fetch(QString teamId)
{
    // The reload after a change made just before a workspace switch: the list it would bring is
    // no longer shown, and taking a generation would put the shown workspace's load out of date.
    if (teamId != activeTeamId())
        co_return;
    QPointer<TeamMembersModel> self(this);
    QPointer<APIClient> client = api();
    // The newest read wins by number, not by arrival: with reads 4 and 5 both out, the answer to 4
    // is dropped even when it comes last.
    const quint64 generation = ++m_generation;
    try {
        TeamDetail detail = co_await client->account().getTeamDetail(teamId);
        // Only the newest answer for the workspace still shown applies.
        if (!self || generation != m_generation || teamId != activeTeamId()) {
            WorkedApart::empty(detail);
            co_return;
        }
        show(detail);
        // The rows hold what they show; the thousands of records read are let go apart.
        WorkedApart::empty(detail);
    } catch (...) {
        // The failure of an outdated read is dropped as well; self is tested first because the
        // other checks use members.
        if (!self || generation != m_generation || teamId != activeTeamId())
            co_return;
        // A failed refetch keeps the list shown beside the failure.
        fail(std::current_exception());
    }
    m_loading = false;
    emit stateChanged();
}

// True means the address was handed to invite, not that the request succeeded; the task is not
// awaited, and its outcome shows later as m_notice or m_error.
bool TeamMembersModel::submitInvite(const QString &email)
{
    const QString address = email.trimmed();
    if (address.isEmpty() || m_busy || activeTeamId().isEmpty())
        return false;
    invite(address);
    return true;
}

// The result speaks of the request alone: it is also true when the workspace was left meanwhile or
// the reload failed.
QCoro::Task<bool> TeamMembersModel::invite(QString email)
{
    const QString team = activeTeamId();
    if (team.isEmpty() || m_busy || !api())
        co_return false;
    QPointer<TeamMembersModel> self(this);
    QPointer<APIClient> client = api();
    // Set before the first co_await, so a second press meanwhile is turned away by the check
    // above.
    m_busy = true;
    m_error.clear();
    m_notice.clear();
    emit stateChanged();
    std::exception_ptr failure;
    try {
        co_await client->account().inviteUser(team, email);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    // Sent from a workspace left meanwhile: its notice and its form are no longer on screen.
    if (failure || team != activeTeamId()) {
        finishAction(team, failure);
        co_return !failure;
    }
    // Set before the reload, so it shows while the list is read and stays if that read fails.
    m_notice = QStringLiteral("Invitation sent to ") + email + u'.';
    emit stateChanged();
    co_await fetch(team);
    if (!self)
        co_return true;
    // Held until the reload is over, so no other change starts while the list is still the old
    // one.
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
    m_busyId = inviteId;
    m_error.clear();
    emit stateChanged();
    std::exception_ptr failure;
    try {
        co_await client->account().deleteInvite(inviteId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // fetch returns at once if the workspace was left. It puts its own failure into m_error, and
    // finishAction, given an empty failure, leaves that text in place.
    if (!failure)
        co_await fetch(team);
    // The reload was a second wait during which the model may have gone.
    if (!self)
        co_return;
    finishAction(team, failure);
}

// The workspace is read once, before the request: the removal, the reload and a failure all refer
// to the one the press was made in, even after a switch.
QCoro::Task<void> TeamMembersModel::removeMember(QString userId)
{
    const QString team = activeTeamId();
    if (team.isEmpty() || m_busy || !api())
        co_return;
    QPointer<TeamMembersModel> self(this);
    QPointer<APIClient> client = api();
    m_busy = true;
    m_busyId = userId;
    m_error.clear();
    emit stateChanged();
    std::exception_ptr failure;
    try {
        co_await client->account().removeMember(team, userId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure)
        co_await fetch(team);
    if (!self)
        co_return;
    finishAction(team, failure);
}
