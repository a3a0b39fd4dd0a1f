#pragma once

// A private desktop session for notification tests: a virtual X server, a session bus and the
// dunst notification daemon, all started by the test and stopped with it.

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <memory>

class DesktopSession {
public:
    DesktopSession();
    ~DesktopSession();

    // False (with `error()` saying why) when a part could not be started.
    bool start();
    QString error() const { return m_error; }
    QString busAddress() const { return m_busAddress; }
    QDBusConnection bus() const;
    // Runs dunstctl with the session's bus (e.g. {"action", "0"}); returns its exit code.
    int dunstctl(const QStringList &arguments, QString *output = nullptr) const;

private:
    bool waitForName(const QString &name, int timeoutMs) const;
    QProcessEnvironment environment() const;

    QProcess m_xvfb;
    QProcess m_bus;
    QProcess m_dunst;
    QString m_display;
    QString m_busAddress;
    QString m_connectionName;
    QString m_error;
};
