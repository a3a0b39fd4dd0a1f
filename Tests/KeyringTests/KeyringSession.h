#pragma once

// A private Secret Service for one test: a session bus of its own (no service activation, so
// nothing else starts behind the test's back) and gnome-keyring-daemon with its login keyring
// unlocked by a fixed test password. Both stop with the object.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class KeyringSession {
public:
    KeyringSession() = default;
    ~KeyringSession();

    // Starts the bus only; `busAddress()` is then valid.
    bool startBus(QString *why);
    // Starts the keyring daemon on the bus and waits until it owns org.freedesktop.secrets.
    bool startKeyring(QString *why);
    void stopKeyring();

    QString busAddress() const { return m_busAddress; }
    // What the daemons printed so far.
    QString output();

private:
    bool waitForName(const QString &name, bool owned, int timeoutMs) const;

    QTemporaryDir m_dir;
    QProcess m_bus;
    QProcess m_keyring;
    QString m_busAddress;
    QString m_output;
};
