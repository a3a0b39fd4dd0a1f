#pragma once

// What the window shows of the sign-in: the signed-in user, their workspaces and the stored
// accounts, typed for the views (the sidebar's profile, the profile menu's workspace card and
// accounts page). The sign-in manager owns one of each and keeps them current; a list is rebuilt
// only when its records changed, and the active mark moves row by row.

#include "API/Models/Account.h"
#include "MivraAccounts/AccountStore.h"

#include <QAbstractListModel>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

class SignedInUser : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The signed-in user is App.auth.user.")
    // False while nobody is signed in; the texts are empty then.
    Q_PROPERTY(bool present READ present NOTIFY changed)
    Q_PROPERTY(QString id READ id NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(QString firstName READ firstName NOTIFY changed)
    Q_PROPERTY(QString lastName READ lastName NOTIFY changed)
    // The names that are not empty, joined by a space; else the e-mail.
    Q_PROPERTY(QString shownName READ shownName NOTIFY changed)
    Q_PROPERTY(QString pictureUrl READ pictureUrl NOTIFY changed)
public:
    using QObject::QObject;

    bool present() const { return m_user.has_value(); }
    QString id() const { return m_user ? m_user->id : QString(); }
    QString email() const { return m_user ? m_user->email : QString(); }
    QString firstName() const;
    QString lastName() const;
    QString shownName() const;
    QString pictureUrl() const;

    void set(const std::optional<AuthUser> &user);

Q_SIGNALS:
    void changed();

private:
    std::optional<AuthUser> m_user;
};

// Which services the signed-in user connected to their account, as the service's session says;
// all false while nobody is signed in or the service did not say.
class ConnectedServices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The user's connected services are App.auth.passport.")
    // The session said which services are connected.
    Q_PROPERTY(bool known READ known NOTIFY changed)
    Q_PROPERTY(bool googleConnected READ googleConnected NOTIFY changed)
    Q_PROPERTY(bool microsoftConnected READ microsoftConnected NOTIFY changed)
    Q_PROPERTY(bool zoomConnected READ zoomConnected NOTIFY changed)
public:
    using QObject::QObject;

    bool known() const { return m_flags.has_value(); }
    bool googleConnected() const { return m_flags && m_flags->googleConnected.value_or(false); }
    bool microsoftConnected() const
    {
        return m_flags && m_flags->microsoftConnected.value_or(false);
    }
    bool zoomConnected() const { return m_flags && m_flags->zoomConnected.value_or(false); }

    void set(const std::optional<PassportFlags> &flags);

Q_SIGNALS:
    void changed();

private:
    std::optional<PassportFlags> m_flags;
};

// The signed-in user's workspaces in the service's order, the active one marked.
class TeamListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The signed-in user's workspaces are App.auth.teams.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The active workspace's name; empty without one.
    Q_PROPERTY(QString activeName READ activeName NOTIFY activeChanged)
    Q_PROPERTY(bool hasActive READ hasActive NOTIFY activeChanged)
public:
    enum Role { TeamIdRole = Qt::UserRole + 1, NameRole, ActiveRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_teams.size()); }
    QString activeName() const;
    bool hasActive() const { return activeRow() >= 0; }

    void setTeams(const QList<Team> &teams);
    void setActiveTeamId(const std::optional<QString> &teamId);

Q_SIGNALS:
    void countChanged();
    void activeChanged();

private:
    int activeRow() const;

    QList<Team> m_teams;
    std::optional<QString> m_activeTeamId;
};

// The accounts stored on this computer in the store's order; the signed-in one is marked.
class AccountListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The stored accounts are App.auth.accounts.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        UserIdRole = Qt::UserRole + 1,
        EmailRole,
        NameRole,
        PictureRole, // empty without a picture
        NeedsLoginRole,
        ActiveRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_accounts.size()); }

    void setAccounts(const QList<MivraAccounts::StoredAccount> &accounts);
    // The signed-in account's user id; empty when nobody is signed in.
    void setSignedInUserId(const QString &userId);

Q_SIGNALS:
    void countChanged();

private:
    QList<MivraAccounts::StoredAccount> m_accounts;
    QString m_signedInUserId;
};
