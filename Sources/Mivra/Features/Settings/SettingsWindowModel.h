#pragma once

// The separate settings window (the desktop's "Settings" action of mivra): who is signed in (and
// the workspace picker), call detection, the display check, and the service and dashboard
// addresses for development. A typed address reaches the configuration only when submitted; one
// the address rule refuses (https, or http to this computer only) is kept but not used, and the
// window says so.

#include "Auth/AuthManager.h"
#include "UI/Kit/Logic/Choice.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class UserDefaults;

class SettingsWindowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AuthManager *auth READ auth WRITE setAuth NOTIFY accountChanged)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY accountChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY accountChanged)
    Q_PROPERTY(QString email READ email NOTIFY accountChanged)
    Q_PROPERTY(QStringList teamNames READ teamNames NOTIFY accountChanged)
    Q_PROPERTY(int teamIndex READ teamIndex NOTIFY accountChanged)
    Q_PROPERTY(QList<Kit::Choice> teamOptions READ teamOptions NOTIFY accountChanged)
    Q_PROPERTY(bool showTeamPicker READ showTeamPicker NOTIFY accountChanged)
    Q_PROPERTY(QString signInLabel READ signInLabel CONSTANT)
    Q_PROPERTY(bool screenAvailable READ screenAvailable NOTIFY screenChanged)
    Q_PROPERTY(QString apiUrl READ apiUrl WRITE setApiUrl NOTIFY addressesChanged)
    Q_PROPERTY(QString dashboardUrl READ dashboardUrl WRITE setDashboardUrl NOTIFY addressesChanged)
    Q_PROPERTY(QString apiWarning READ apiWarning NOTIFY addressesChanged)
    Q_PROPERTY(QString dashboardWarning READ dashboardWarning NOTIFY addressesChanged)
    Q_PROPERTY(QString defaultsCaption READ defaultsCaption CONSTANT)
public:
    // `defaults` null: the process's own.
    explicit SettingsWindowModel(QObject *parent = nullptr);
    explicit SettingsWindowModel(UserDefaults *defaults, QObject *parent = nullptr);

    AuthManager *auth() const { return m_auth; }
    void setAuth(AuthManager *auth);
    bool signedIn() const;
    QString displayName() const;
    QString email() const;
    QStringList teamNames() const;
    // The picker's row: the active workspace, else the first.
    int teamIndex() const;
    // The picker's choices: {value: the row as text, label: the workspace's name}.
    QList<Kit::Choice> teamOptions() const;
    bool showTeamPicker() const;
    QString signInLabel() const;
    bool screenAvailable() const { return m_screenAvailable; }
    QString apiUrl() const { return m_apiUrl; }
    void setApiUrl(const QString &text);
    QString dashboardUrl() const { return m_dashboardUrl; }
    void setDashboardUrl(const QString &text);
    QString apiWarning() const { return m_apiWarning; }
    QString dashboardWarning() const { return m_dashboardWarning; }
    QString defaultsCaption() const;

    Q_INVOKABLE void selectTeam(int row);
    Q_INVOKABLE void signIn();
    Q_INVOKABLE void signOut();
    // Return in an address field: the text as typed becomes the override (empty or the default
    // removes it).
    Q_INVOKABLE void submitApiUrl();
    Q_INVOKABLE void submitDashboardUrl();
    Q_INVOKABLE void refreshScreen();

Q_SIGNALS:
    void accountChanged();
    void screenChanged();
    void addressesChanged();

private:
    UserDefaults &defaults() const;
    static QString refusal(const QString &text, const char *fallback);

    UserDefaults *m_defaults;
    QPointer<AuthManager> m_auth;
    bool m_screenAvailable = false;
    QString m_apiUrl;
    QString m_dashboardUrl;
    QString m_apiWarning;
    QString m_dashboardWarning;
};
