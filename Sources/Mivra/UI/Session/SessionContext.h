#pragma once

// The few desktop actions the session screens offer (network settings, the desktop's settings for
// sound and screen) and the service's web domain. The screens are handed the services they use
// (the sign-in manager, the window chrome); they do not know the centre.

#include <QObject>
#include <QQmlEngine>
#include <functional>

class SessionContext : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString webDomain READ webDomain CONSTANT)
public:
    static SessionContext *instance();
    static SessionContext *create(QQmlEngine *, QJSEngine *);

    QString webDomain() const;

    // Opens the desktop's network settings where a known settings program is installed; false
    // when none is, so the screen can say what to do instead.
    Q_INVOKABLE bool openNetworkSettings();
    // The sound settings (microphone) or the display settings, the same way.
    Q_INVOKABLE bool openPrivacySettings(const QString &pane);

    // Replaces the program launcher of every settings button (tests).
    void setLauncher(std::function<bool(const QString &, const QStringList &)> launcher);

private:
    SessionContext() = default;
};
