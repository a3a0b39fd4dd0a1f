#pragma once

// The workspace's members and pending invitations, and the three actions on them: invite an
// address, revoke an invitation, remove a member. After each action the whole list is fetched
// again. One action at a time: while one runs every action button rests (the invite button says
// "Sending…", the row acted on shows it), and a press that still reaches the model is refused. A
// failed refetch keeps the list
// shown and shows the failure; an answer for a workspace no longer active is dropped, and so is
// the outcome (notice or failure) of an action made in a workspace left meanwhile; a cancelled
// request stays silent.

#include "Models/RowList.h"
#include "Models/ScreenModel.h"
#include "SettingsRowTypes.h"

#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>

class TeamMembersModel : public ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TypedListModel *members READ members CONSTANT)
    Q_PROPERTY(TypedListModel *invites READ invites CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool actionBusy READ actionBusy NOTIFY stateChanged)
    // The invitation or member whose revocation or removal runs; empty: none.
    Q_PROPERTY(QString busyId READ busyId NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY stateChanged)
    Q_PROPERTY(bool isAdmin READ isAdmin NOTIFY teamChanged)
    // Members and invitations past the listed ones (each counted once): the tab says they exist.
    Q_PROPERTY(int unlistedMembers READ unlistedMembers NOTIFY stateChanged)
    Q_PROPERTY(int unlistedInvites READ unlistedInvites NOTIFY stateChanged)
public:
    // The most members, and the most invitations, the tab lists: a service listing thousands
    // holds no more than these. A member listed twice shows once.
    static constexpr qsizetype mostRows = 300;
    // The rows of each list made at once, and again each time the view nears the end of them;
    // counts and removal rights are always of every row held.
    static constexpr int shownStretch = 20;
    explicit TeamMembersModel(QObject *parent = nullptr);

    RowList<MemberRow> *members() const { return m_members; }
    RowList<InviteRow> *invites() const { return m_invites; }
    bool loading() const { return m_loading; }
    bool actionBusy() const { return m_busy; }
    QString busyId() const { return m_busyId; }
    QString error() const { return m_error; }
    QString notice() const { return m_notice; }
    int unlistedMembers() const { return m_unlistedMembers; }
    int unlistedInvites() const { return m_unlistedInvites; }
    bool isAdmin() const;

    Q_INVOKABLE bool submitInvite(const QString &email);
    Q_INVOKABLE void revokeInvitation(const QString &inviteId) { revokeInvite(inviteId); }
    Q_INVOKABLE void remove(const QString &userId) { removeMember(userId); }
    QCoro::Task<void> load();
    QCoro::Task<bool> invite(QString email);
    QCoro::Task<void> revokeInvite(QString inviteId);
    QCoro::Task<void> removeMember(QString userId);

Q_SIGNALS:
    void stateChanged();

protected:
    void reload() override { load(); }
    void clearData() override;

private:
    QCoro::Task<void> fetch(QString teamId);
    void show(const TeamDetail &detail);
    // Who may be removed follows the session (the viewer's role, the viewer's own record), not
    // only the list as it was read.
    void updateRemoveRights();
    bool mayRemove(const QString &userId) const;
    void followUser();
    void fail(const std::exception_ptr &failure);
    // Ends an action: its failure shows only in the workspace it was made in.
    void finishAction(const QString &teamId, const std::exception_ptr &failure);

    RowList<MemberRow> *m_members;
    RowList<InviteRow> *m_invites;
    bool m_loading = true;
    bool m_busy = false;
    QString m_busyId;
    QString m_error;
    QString m_notice;
    int m_unlistedMembers = 0;
    int m_unlistedInvites = 0;
    quint64 m_generation = 0;
    QPointer<AuthManager> m_userSource;
};
