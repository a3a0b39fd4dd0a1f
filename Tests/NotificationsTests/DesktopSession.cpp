/*
 * Brings up a virtual X server, a session bus and dunst as child processes and lets tests talk to
 * them. start() goes in that order because dunst needs the display number Xvfb reports and the
 * address dbus-daemon prints; environment() hands both to dunst and later to dunstctl. bus() looks
 * the connection up again by its name, so it is usable after start() has returned true. A failed
 * step leaves its text in m_error, and the destructor stops whatever was already running.
 */
#include "DesktopSession.h"

#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>
#include <QUuid>

DesktopSession::DesktopSession() = default;

DesktopSession::~DesktopSession()
{
    // The name is still empty when start() stopped before reaching the bus; then there is no
    // connection to drop.
    if (!m_connectionName.isEmpty())
        QDBusConnection::disconnectFromBus(m_connectionName);
    // Reverse of the starting order, so dunst goes while its bus and display still exist. A
    // process gets two seconds to end before it is killed.
    for (QProcess *process : {&m_dunst, &m_bus, &m_xvfb}) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(2000))
                process->kill();
            process->waitForFinished(2000);
        }
    }
}

QProcessEnvironment DesktopSession::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    return env;
}

bool DesktopSession::start()
{
    for (const char *tool : {"Xvfb", "dbus-daemon", "dunst", "dunstctl"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            m_error = QStringLiteral("%1 is not installed").arg(QLatin1String(tool));
            return false;
        }
    }
    // Xvfb picks a free display and writes its number to the given descriptor (stdout here).
    m_xvfb.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                  QStringLiteral("0"), QStringLiteral("800x600x24"), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp")});
    if (!m_xvfb.waitForReadyRead(10000)) {
        m_error = QStringLiteral("Xvfb did not start");
        return false;
    }
    // The output is the bare number with a line end: "99\n" becomes ":99".
    m_display = u':' + QString::fromLatin1(m_xvfb.readAllStandardOutput()).trimmed();

    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--session"), QStringLiteral("--nofork"),
                 QStringLiteral("--print-address=1")});
    if (!m_bus.waitForReadyRead(10000)) {
        m_error = QStringLiteral("dbus-daemon did not start");
        return false;
    }
    m_busAddress = QString::fromLatin1(m_bus.readLine()).trimmed();
    // Connection names are shared by the whole process, so a fresh UUID keeps two sessions apart.
    m_connectionName = QStringLiteral("test-session-") + QUuid::createUuid().toString(QUuid::Id128);
    QDBusConnection connection = QDBusConnection::connectToBus(m_busAddress, m_connectionName);
    if (!connection.isConnected()) {
        m_error = QStringLiteral("cannot connect to the private bus");
        return false;
    }

    // Must come after m_display and m_busAddress are set, or dunst would get empty values.
    m_dunst.setProcessEnvironment(environment());
    m_dunst.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_dunst.start(QStringLiteral("dunst"), {});
    if (!waitForName(QStringLiteral("org.freedesktop.Notifications"), 10000)) {
        m_error = QStringLiteral("dunst did not take the notifications name");
        return false;
    }
    return true;
}

QDBusConnection DesktopSession::bus() const
{
    return QDBusConnection(m_connectionName);
}

bool DesktopSession::waitForName(const QString &name, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // Asks the bus every 50 ms, since a started dunst process has not necessarily claimed its
        // name yet.
        if (bus().interface()->isServiceRegistered(name).value())
            return true;
        QThread::msleep(50);
    }
    return false;
}

int DesktopSession::dunstctl(const QStringList &arguments, QString *output) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral("dunstctl"), arguments);
    // Covers both a dunstctl that could not be started and one still running after five seconds;
    // `output` is then left untouched.
    if (!process.waitForFinished(5000))
        return -1;
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    return process.exitCode();
}
