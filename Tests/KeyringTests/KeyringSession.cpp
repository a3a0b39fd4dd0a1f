/*
 * Runs a private D-Bus session bus and a gnome-keyring-daemon on it as child processes. startBus
 * has to succeed first, since it reads the address that the keyring daemon and the name checks
 * connect to. Both starts return false with a reason in `why`, which must not be null. The keyring
 * can be stopped and started again on the same bus, and the destructor ends both.
 */
#include "KeyringSession.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <sys/prctl.h>

namespace {
const QString kSecrets = QStringLiteral("org.freedesktop.secrets");

// Asks politely first and kills after three seconds. The last wait collects a killed process and
// returns at once for one that has already ended.
void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000))
        process.kill();
    process.waitForFinished(3000);
}

// A test that aborts runs no destructor; the daemons must not outlive it.
void endWithParent(QProcess &process)
{
    // Runs in the child between fork and exec, where only simple system calls are allowed. The
    // setting survives the exec.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}
} // namespace

KeyringSession::~KeyringSession()
{
    // The keyring is a client of the bus, so it goes first.
    stop(m_keyring);
    stop(m_bus);
}

bool KeyringSession::startBus(QString *why)
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
        *why = QStringLiteral("dbus-daemon is not installed");
        return false;
    }
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!m_dir.isValid() || !file.open(QIODevice::WriteOnly)) {
        *why = QStringLiteral("cannot write the bus configuration");
        return false;
    }
    // The stock session policy and limits, less service activation: without them the bus's
    // defaults leave a new connection's greeting unanswered here.
    file.write("<busconfig><type>session</type><listen>unix:dir=" + m_dir.path().toUtf8() +
               "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
               "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
               "<limit name=\"max_incoming_bytes\">1000000000</limit>"
               "<limit name=\"max_incoming_unix_fds\">250000000</limit>"
               "<limit name=\"max_outgoing_bytes\">1000000000</limit>"
               "<limit name=\"max_outgoing_unix_fds\">250000000</limit>"
               "<limit name=\"max_message_size\">1000000000</limit>"
               "<limit name=\"max_message_unix_fds\">4096</limit></busconfig>");
    file.close();
    m_bus.setProcessChannelMode(QProcess::SeparateChannels);
    endWithParent(m_bus);
    // Without --nofork the daemon would detach and QProcess would lose hold of it. The address is
    // printed to standard output, kept apart from the error text by the separate channels.
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                 QStringLiteral("--print-address=1")});
    if (!m_bus.waitForReadyRead(10000)) {
        *why = QStringLiteral("dbus-daemon did not start: ") +
               QString::fromLocal8Bit(m_bus.readAllStandardError());
        return false;
    }
    m_busAddress = QString::fromLatin1(m_bus.readLine()).trimmed();
    return true;
}

bool KeyringSession::startKeyring(QString *why)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty()) {
        *why = QStringLiteral("gnome-keyring-daemon is not installed");
        return false;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    // Without a display the daemon cannot turn to the desktop of whoever runs the test.
    env.remove(QStringLiteral("DISPLAY"));
    m_keyring.setProcessEnvironment(env);
    m_keyring.setProcessChannelMode(QProcess::MergedChannels);
    endWithParent(m_keyring);
    m_keyring.start(QStringLiteral("gnome-keyring-daemon"),
                    {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                     QStringLiteral("--components=secrets")});
    if (!m_keyring.waitForStarted(10000)) {
        *why = QStringLiteral("gnome-keyring-daemon did not start");
        return false;
    }
    // The login keyring is created (first run) or unlocked with what arrives on standard input.
    // Flushed here: the wait below runs no event loop that would write it later.
    m_keyring.write("keyring-test-password");
    m_keyring.waitForBytesWritten(5000);
    // The end of input tells the daemon that the password is complete.
    m_keyring.closeWriteChannel();
    // A started process is not yet a usable service; owning the name is.
    if (!waitForName(kSecrets, true, 15000)) {
        *why = QStringLiteral("gnome-keyring-daemon did not take %1: %2").arg(kSecrets, output());
        return false;
    }
    return true;
}

void KeyringSession::stopKeyring()
{
    output();
    stop(m_keyring);
    // Waits for the name to be free, so that a following startKeyring cannot mistake the old owner
    // for the new one.
    waitForName(kSecrets, false, 5000);
}

// Reading empties the processes' buffers, so the text is gathered in m_output and each call
// returns all of it so far.
QString KeyringSession::output()
{
    m_output += QString::fromLocal8Bit(m_keyring.readAll());
    m_output += QString::fromLocal8Bit(m_bus.readAllStandardError());
    return m_output;
}

// Polls every 25 ms until the name's ownership equals `owned`. Gives false at the timeout or when
// the bus cannot be reached.
bool KeyringSession::waitForName(const QString &name, bool owned, int timeoutMs) const
{
    // A connection of our own, so the check does not depend on the process's session bus.
    const QString connectionName = QStringLiteral("keyring-session-probe");
    bool reached = false;
    {
        // The inner scope drops this handle before the disconnect below, as the connection stays
        // open while a handle still refers to it.
        QDBusConnection bus = QDBusConnection::connectToBus(m_busAddress, connectionName);
        QDeadlineTimer deadline(timeoutMs);
        while (bus.isConnected() && !deadline.hasExpired()) {
            if (bus.interface()->isServiceRegistered(name).value() == owned) {
                reached = true;
                break;
            }
            QThread::msleep(25);
        }
    }
    QDBusConnection::disconnectFromBus(connectionName);
    return reached;
}
