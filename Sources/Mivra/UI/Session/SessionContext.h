#pragma once

// What the session screens reach: the sign-in manager and the root state, set once by the
// program, and the few desktop actions the screens offer (network settings, the desktop's
// settings for sound and screen). Screens take these as defaults of their own properties, so a
// test can hand in others.

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <functional>

class SessionContext : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QObject *auth READ auth NOTIFY changed)
    Q_PROPERTY(QObject *app READ app NOTIFY changed)
    Q_PROPERTY(QString webDomain READ webDomain CONSTANT)
public:
    static SessionContext *instance();
    static SessionContext *create(QQmlEngine *, QJSEngine *);

    QObject *auth() const { return m_auth; }
    QObject *app() const { return m_app; }
    void setObjects(QObject *app, QObject *auth);
    QString webDomain() const;

    // Opens the desktop's network settings where a known settings program is installed; false
    // when none is, so the screen can say what to do instead.
    Q_INVOKABLE bool openNetworkSettings();
    // The sound settings (microphone) or the display settings, the same way.
    Q_INVOKABLE bool openPrivacySettings(const QString &pane);

    // Replaces the program launcher (tests).
    void setLauncher(std::function<bool(const QString &, const QStringList &)> launcher);

Q_SIGNALS:
    void changed();

private:
    SessionContext() = default;
    bool launchFirst(const QList<QStringList> &commands);
    QPointer<QObject> m_auth;
    QPointer<QObject> m_app;
    std::function<bool(const QString &, const QStringList &)> m_launcher;
};
