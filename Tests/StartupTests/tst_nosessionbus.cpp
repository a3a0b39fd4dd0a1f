// Starting without a session bus. libdbus and GDBus would start dbus-launch and a dbus-daemon of
// their own (with a display to tie them to), and those outlive the program; we use only a bus the
// session has, and otherwise run on without notifications or keyring.

#include "LocalServiceFixture.h"
#include "Platform/Desktop/DBusNotificationCenter.h"
#include "Platform/Desktop/KeyringTokenVault.h"
#include "Platform/Desktop/SessionBus.h"
#include "RunProgram.h"
#include "XServer.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <csignal>

namespace {

// Bus daemons whose environment carries `marker`, that is, started on behalf of our program.
QList<qint64> busDaemonsMarked(const QByteArray &marker)
{
    QList<qint64> found;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &pid : pids) {
        bool number = false;
        const qint64 id = pid.toLongLong(&number);
        if (!number)
            continue;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        const QByteArray name = comm.readAll().trimmed();
        if (name != "dbus-daemon" && name != "dbus-launch")
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(marker))
            found << id;
    }
    return found;
}

} // namespace

class NoSessionBusTests : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The whole program, started with a display but no bus, leaves no bus daemon behind.
    void theProgramLaunchesNoBus()
    {
        DesktopKit::XServer display;
        QString why;
        if (!display.start(&why, false))
            QSKIP(qPrintable(why));
        auto service = TestSupport::startLocalService();
        QTemporaryDir profile;
        for (const char *dir : {"home", "config/mivra", "data", "runtime"})
            QVERIFY(QDir().mkpath(profile.filePath(QLatin1String(dir))));
        QVERIFY(QFile::setPermissions(profile.filePath(QStringLiteral("runtime")),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner));
        QFile defaults(profile.filePath(QStringLiteral("config/mivra/defaults.json")));
        QVERIFY(defaults.open(QIODevice::WriteOnly));
        const QByteArray base = service->baseUrl().toString().toUtf8();
        defaults.write("{\"apiUrl\": \"" + base + "\", \"dashboardUrl\": \"" + base + "\"}\n");
        defaults.close();

        const QByteArray marker =
            "MIVRA_BUS_PROBE=" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        env.insert(QStringLiteral("DISPLAY"), display.display());
        env.insert(QStringLiteral("HOME"), profile.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), profile.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), profile.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), profile.filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("MIVRA_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
        env.insert(QString::fromLatin1(marker.split('=').first()),
                   QString::fromLatin1(marker.split('=').last()));
        QProcess program;
        program.setProcessEnvironment(env);
        runProgramServing(program);
        const QByteArray output = program.readAllStandardOutput();

        QTest::qWait(500); // a launched daemon would have registered by now
        const QList<qint64> daemons = busDaemonsMarked(marker);
        for (qint64 pid : daemons) // leave nothing running, whatever the outcome
            ::kill(pid_t(pid), SIGKILL);
        QVERIFY2(daemons.isEmpty(), "a bus daemon was launched for the program");
        QVERIFY2(output.contains("first frame after"),
                 output.constData() + program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    // The same rule in this process: with no bus in the environment nothing connects, and the
    // notifications and the keyring say they are unavailable; the tokens go to files.
    void withoutABusEverythingReportsUnavailable()
    {
        QTemporaryDir runtime;
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        Desktop::useExistingSessionBusOnly();
        QCOMPARE(qgetenv("DBUS_SESSION_BUS_ADDRESS"), QByteArray(Desktop::kNoSessionBus));
        QVERIFY(!QDBusConnection::sessionBus().isConnected());
        QVERIFY(!Desktop::DBusNotificationCenter().isAvailable());
        QVERIFY(!Desktop::KeyringTokenVault::isAvailable());
        const auto vault = Desktop::preferredTokenVault(runtime.path());
        QVERIFY(dynamic_cast<MivraAccounts::FileTokenVault *>(vault.get()));
    }

    // A bus the session has at $XDG_RUNTIME_DIR/bus is the one used.
    void theRuntimeBusIsUsedWhenThere()
    {
        QTemporaryDir runtime;
        QLocalServer bus;
        QVERIFY(bus.listen(runtime.filePath(QStringLiteral("bus"))));
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        Desktop::useExistingSessionBusOnly();
        QCOMPARE(qgetenv("DBUS_SESSION_BUS_ADDRESS"),
                 "unix:path=" + QFile::encodeName(runtime.filePath(QStringLiteral("bus"))));
        // An address the session set is left as it is.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1/bus");
        Desktop::useExistingSessionBusOnly();
        QCOMPARE(qgetenv("DBUS_SESSION_BUS_ADDRESS"), QByteArray("unix:path=/run/user/1/bus"));
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(NoSessionBusTests, Core)
#include "tst_nosessionbus.moc"
