// User defaults, configuration, desktop preferences and launch at login.

#include "Platform/Desktop/UrlSchemeHandler.h"
#include "Platform/Desktop/XdgAutostart.h"
#include "Preferences/Config.h"
#include "Preferences/DesktopPrefs.h"
#include "Preferences/UserDefaults.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

class RefusingLoginItems : public Desktop::LoginItemService {
public:
    int attempts = 0;
    bool refuse = true;
    bool enabled = false;
    bool isEnabled() const override { return enabled; }
    bool setEnabled(bool on, QString *error) override
    {
        ++attempts;
        if (refuse) {
            *error = QStringLiteral("read-only folder");
            return false;
        }
        enabled = on;
        return true;
    }
};

} // namespace

class AppCoreTests : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString file(const QString &name) const { return m_dir.filePath(name); }

    QJsonObject onDisk(const QString &path) const
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }

private slots:
    void defaultsKeepJsonTypesAndTheRunScriptFormat()
    {
        const QString path = file(QStringLiteral("typed/defaults.json"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{\n  \"apiUrl\": \"http://127.0.0.1:4100\",\n  \"dashboardUrl\": "
                    "\"http://127.0.0.1:4100\"\n}\n");
        }
        UserDefaults defaults(path);
        QCOMPARE(*defaults.string(QStringLiteral("apiUrl")),
                 QStringLiteral("http://127.0.0.1:4100"));
        defaults.setValue(QStringLiteral("pref.eventReminders"), true);
        defaults.setValue(QStringLiteral("overlay.width"), 320);
        const QJsonObject stored = onDisk(path);
        QVERIFY(stored.value(QStringLiteral("pref.eventReminders")).isBool());
        QVERIFY(stored.value(QStringLiteral("overlay.width")).isDouble());
        QCOMPARE(stored.value(QStringLiteral("apiUrl")).toString(),
                 QStringLiteral("http://127.0.0.1:4100"));

        // Booleans and numbers read as switches; text does not.
        defaults.setValue(QStringLiteral("a"), QStringLiteral("true"));
        defaults.setValue(QStringLiteral("b"), 1);
        QVERIFY(!defaults.boolean(QStringLiteral("a")));
        QCOMPARE(defaults.boolean(QStringLiteral("b")), std::optional<bool>(true));

        QVERIFY(defaults.problem().isEmpty());
    }

    // Storing the value already there leaves the file as it is (a start confirms the team each
    // time); another value, or another type, is written.
    void storingTheSameValueAgainLeavesTheFile()
    {
        const QString path = file(QStringLiteral("same/defaults.json"));
        UserDefaults defaults(path);
        defaults.setValue(QStringLiteral("activeTeamId"), QStringLiteral("tm_lumen"));
        defaults.setValue(QStringLiteral("width"), 1);
        QVERIFY(QFile::remove(path));
        defaults.setValue(QStringLiteral("activeTeamId"), QStringLiteral("tm_lumen"));
        defaults.setValue(QStringLiteral("width"), 1.0);
        QVERIFY(!QFile::exists(path));
        defaults.setValue(QStringLiteral("width"), true);
        QCOMPARE(onDisk(path).value(QStringLiteral("activeTeamId")).toString(),
                 QStringLiteral("tm_lumen"));
        QCOMPARE(onDisk(path).value(QStringLiteral("width")), QJsonValue(true));
    }

    // A settings file that is there but cannot be read is never written over: the program runs
    // on the built-in settings (the service's address too), keeps changes in memory and says
    // which file to mend.
    void unreadableDefaultsAreKeptAndNamed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not json") << QByteArray("{\"apiUrl\": \"https://api.example.org\",");
        QTest::newRow("not an object") << QByteArray("[\"apiUrl\"]");
        QTest::newRow("not text") << QByteArray("\xff\xfe\x00{");
    }
    void unreadableDefaultsAreKeptAndNamed()
    {
        QFETCH(QByteArray, bytes);
        UserDefaults broken(file(QStringLiteral("broken-%1.json").arg(QTest::currentDataTag())));
        QFile f(broken.path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        QVERIFY(!broken.contains(QStringLiteral("x")));
        QVERIFY2(broken.problem().contains(broken.path()), qPrintable(broken.problem()));
        QCOMPARE(Config::apiURL(broken), QUrl(QString::fromLatin1(Config::kDefaultAPIURL)));
        broken.setValue(QStringLiteral("x"), false);
        QCOMPARE(broken.boolean(QStringLiteral("x")), std::optional<bool>(false));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
        QVERIFY(!broken.problem().isEmpty());
    }

    // A settings folder that cannot be searched hides whether the file is there: it is not taken
    // for an absent file (which would send the session to the built-in address without a word),
    // but treated as the unreadable file is, and nothing is written into it.
    void unreachableDefaultsAreTreatedAsUnreadable_data()
    {
        QTest::addColumn<QString>("kind");
        if (::geteuid() != 0) // root searches any folder
            QTest::newRow("folder without search permission") << "locked";
        QTest::newRow("a link loop in the path") << "loop";
    }
    void unreachableDefaultsAreTreatedAsUnreadable()
    {
        QFETCH(QString, kind);
        const QString folder = file(QStringLiteral("unreachable-%1").arg(kind));
        if (kind == QLatin1String("loop")) {
            QVERIFY(QFile::link(folder, folder));
        } else {
            QVERIFY(QDir().mkpath(folder));
            QFile f(QDir(folder).filePath(QStringLiteral("defaults.json")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{\"apiUrl\": \"http://127.0.0.1:4100\"}");
            f.close();
            QVERIFY(
                QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        }
        UserDefaults defaults(QDir(folder).filePath(QStringLiteral("defaults.json")));
        QVERIFY2(defaults.problem().contains(defaults.path()), qPrintable(defaults.problem()));
        QCOMPARE(Config::apiURL(defaults), QUrl(QString::fromLatin1(Config::kDefaultAPIURL)));
        defaults.setValue(QStringLiteral("x"), true);
        QCOMPARE(defaults.boolean(QStringLiteral("x")), std::optional<bool>(true));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner) ||
                kind == QLatin1String("loop"));
        if (kind != QLatin1String("loop"))
            QCOMPARE(onDisk(defaults.path()).value(QStringLiteral("apiUrl")).toString(),
                     QStringLiteral("http://127.0.0.1:4100"));
        // An absent file in a folder that can be searched is no problem.
        UserDefaults absent(file(QStringLiteral("absent-%1/defaults.json").arg(kind)));
        QVERIFY(absent.problem().isEmpty());
    }

    void addresses_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QString>("expected");
        const QString builtIn = QString::fromLatin1(Config::kDefaultAPIURL);
        QTest::newRow("absent") << QJsonValue() << builtIn;
        QTest::newRow("empty") << QJsonValue(QString()) << builtIn;
        QTest::newRow("https override") << QJsonValue(QStringLiteral("https://api.example.org/v2"))
                                        << QStringLiteral("https://api.example.org/v2");
        QTest::newRow("loopback http") << QJsonValue(QStringLiteral("http://127.0.0.1:4100"))
                                       << QStringLiteral("http://127.0.0.1:4100");
        QTest::newRow("localhost http") << QJsonValue(QStringLiteral("http://localhost:8080"))
                                        << QStringLiteral("http://localhost:8080");
        // The token travels to this address: plain http elsewhere is refused.
        QTest::newRow("remote http")
            << QJsonValue(QStringLiteral("http://api.example.org")) << builtIn;
        QTest::newRow("no scheme") << QJsonValue(QStringLiteral("api.example.org")) << builtIn;
        QTest::newRow("unparsable") << QJsonValue(QStringLiteral("http://[::1")) << builtIn;
        QTest::newRow("not text") << QJsonValue(12) << builtIn;
    }
    void addresses()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(QString, expected);
        UserDefaults defaults(file(QStringLiteral("addr-%1.json").arg(QTest::currentDataTag())));
        if (!stored.isUndefined())
            defaults.setValue(QStringLiteral("apiUrl"), stored);
        QCOMPARE(Config::apiURL(defaults).toString(), expected);
    }

    void storingAddressesClearsDefaultsAndEmptyValues()
    {
        UserDefaults defaults(file(QStringLiteral("store.json")));
        Config::setDashboardURL(defaults, QStringLiteral("  odd value "));
        QCOMPARE(*defaults.string(QStringLiteral("dashboardUrl")), QStringLiteral("  odd value "));
        Config::setDashboardURL(defaults, QString::fromLatin1(Config::kDefaultDashboardURL));
        QVERIFY(!defaults.contains(QStringLiteral("dashboardUrl")));
        Config::setAPIURL(defaults, QStringLiteral("https://x.example"));
        Config::setAPIURL(defaults, QString());
        QVERIFY(!defaults.contains(QStringLiteral("apiUrl")));
    }

    void reprocessSwitchNeedsTheExactArgument()
    {
        QVERIFY(Config::reprocessEnabled(
            {QStringLiteral("/usr/bin/mivra"), QStringLiteral("--enable-reprocess")}));
        QVERIFY(!Config::reprocessEnabled(
            {QStringLiteral("/usr/bin/mivra"), QStringLiteral("--enable-reprocess=1")}));
    }

    // Both folders are the user's alone: created 0700, and an existing open one is tightened.
    void foldersAreCreatedPrivateOnRead()
    {
        const auto owner = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
        const QString data =
            QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                .filePath(QStringLiteral("mivra"));
        QVERIFY(QDir().mkpath(data));
        QVERIFY(QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                QFileDevice::ExeOther));
        const QString recordings = Config::recordingsDir();
        QVERIFY(QFileInfo(recordings).isDir());
        QCOMPARE(QFileInfo(recordings).fileName(), QStringLiteral("recordings"));
        QCOMPARE(QFileInfo(recordings).absolutePath(), data);
        QCOMPARE(QFileInfo(data).permissions() & 0x0777, owner);
        QCOMPARE(QFileInfo(recordings).permissions() & 0x0777, owner);
    }

    void preferenceDefaultsAndStoredValues()
    {
        UserDefaults defaults(file(QStringLiteral("prefs.json")));
        defaults.setValue(QStringLiteral("pref.autoStopOnMeetingLeave"), QStringLiteral("yes"));
        defaults.setValue(QStringLiteral("pref.notifySlack"), 0);
        DesktopPrefs prefs(defaults, nullptr);
        QVERIFY(prefs.notifyZoom() && prefs.notifyGoogleMeet() && prefs.notifyTeams());
        QVERIFY(!prefs.notifySlack());
        QVERIFY(!prefs.eventReminders() && !prefs.notifyBotJoinFailures());
        QVERIFY(prefs.botMeetingOverlay() && prefs.voiceWakeOnDevice());
        QVERIFY(!prefs.autoStopOnMeetingLeave()); // text reads as the default
        QVERIFY(!prefs.notifies(DesktopPrefs::Platform::Slack));
        QVERIFY(prefs.notifies(DesktopPrefs::Platform::Teams));
        // Reading never rewrote the stored text.
        QCOMPARE(defaults.value(QStringLiteral("pref.autoStopOnMeetingLeave")).toString(),
                 QStringLiteral("yes"));

        defaults.setValue(QStringLiteral("pref.autoStopOnMeetingLeave"), 1);
        QVERIFY(DesktopPrefs(defaults, nullptr).autoStopOnMeetingLeave());
    }

    void notificationSwitchesAskForPermissionOnlyWhenTurnedOn()
    {
        UserDefaults defaults(file(QStringLiteral("perm.json")));
        DesktopPrefs prefs(defaults, nullptr);
        prefs.setEventReminders(
            true); // no requester (no notification server): stored, nothing asked
        QCOMPARE(defaults.boolean(QStringLiteral("pref.eventReminders")),
                 std::optional<bool>(true));
        int asked = 0;
        prefs.setAuthorizationRequester([&] { ++asked; });
        prefs.setNotifyBotJoinFailures(true);
        prefs.setNotifyBotJoinFailures(false);
        prefs.setEventReminders(false);
        QCOMPARE(asked, 1);
        QSignalSpy changed(&prefs, &DesktopPrefs::notifyTeamsChanged);
        prefs.setNotifyTeams(false);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(defaults.value(QStringLiteral("pref.notifyTeams")), QJsonValue(false));
    }

    void refusedLaunchAtLoginFlipsBackOnce()
    {
        UserDefaults defaults(file(QStringLiteral("login.json")));
        auto refusing = std::make_shared<RefusingLoginItems>();
        DesktopPrefs prefs(defaults, refusing);
        QVERIFY(!prefs.launchAtLogin());
        prefs.setLaunchAtLogin(true);
        QVERIFY(!prefs.launchAtLogin());
        QVERIFY(
            prefs.launchAtLoginError().startsWith(QLatin1String("Couldn't update login items: ")));
        QCOMPARE(refusing->attempts, 1);
        QVERIFY(!defaults.contains(QStringLiteral("launchAtLogin")));
        // A later change that goes through takes the error away.
        refusing->refuse = false;
        QSignalSpy errorChanged(&prefs, &DesktopPrefs::launchAtLoginErrorChanged);
        prefs.setLaunchAtLogin(true);
        QVERIFY(prefs.launchAtLogin());
        QVERIFY(refusing->enabled);
        QCOMPARE(prefs.launchAtLoginError(), QString());
        QCOMPARE(errorChanged.size(), 1);
    }

    void autostartEntryFollowsTheSwitch()
    {
        const QString dir = file(QStringLiteral("autostart"));
        Desktop::XdgAutostart autostart(QStringLiteral("/opt/mivra dir/mivra"), dir);
        QVERIFY(!autostart.isEnabled());
        QString error;
        QVERIFY(autostart.setEnabled(true, &error));
        QVERIFY(autostart.isEnabled());
        QFile entry(autostart.entryPath());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QByteArray text = entry.readAll();
        QVERIFY(text.contains("Exec=\"/opt/mivra dir/mivra\" --background"));
        QVERIFY(text.contains("\nIcon=mivra\n"));
        entry.close();
        // An entry the desktop's settings switched off reads as off.
        QVERIFY(entry.open(QIODevice::Append));
        entry.write("Hidden=true\n");
        entry.close();
        QVERIFY(!autostart.isEnabled());
        QVERIFY(autostart.setEnabled(false, &error));
        QVERIFY(!QFile::exists(autostart.entryPath()));

        UserDefaults defaults(file(QStringLiteral("login2.json")));
        DesktopPrefs prefs(
            defaults, std::make_shared<Desktop::XdgAutostart>(QStringLiteral("/bin/true"), dir));
        prefs.setLaunchAtLogin(true);
        QVERIFY(prefs.launchAtLogin());
        QVERIFY(prefs.launchAtLoginError().isEmpty());
        QVERIFY(DesktopPrefs(defaults, std::make_shared<Desktop::XdgAutostart>(
                                           QStringLiteral("/bin/true"), dir))
                    .launchAtLogin());
    }

    // The link handler's entry names the program's icon, and the icon lies where the desktop
    // looks it up by that name.
    void linkHandlerEntryCarriesTheIcon()
    {
        const QString data = file(QStringLiteral("data"));
        const QString config = file(QStringLiteral("config"));
        QVERIFY(Desktop::UrlSchemeHandler::ensureRegistered(QStringLiteral("/usr/bin/mivra"), data,
                                                            config));
        QFile entry(data + QStringLiteral("/applications/mivra.desktop"));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        QVERIFY(entry.readAll().contains("\nIcon=mivra\n"));
        QFile icon(data + QStringLiteral("/icons/hicolor/scalable/apps/mivra.svg"));
        QVERIFY(icon.open(QIODevice::ReadOnly));
        QVERIFY(icon.readAll().startsWith("<svg"));
        // A second start leaves a current icon alone (dated an hour back, a rewrite would show).
        icon.close();
        const QDateTime written = QFileInfo(icon).lastModified().addSecs(-3600);
        {
            QFile dated(icon.fileName());
            QVERIFY(dated.open(QIODevice::ReadWrite));
            QVERIFY(dated.setFileTime(written, QFileDevice::FileModificationTime));
        }
        QCOMPARE(QFileInfo(icon).lastModified(), written);
        QVERIFY(Desktop::UrlSchemeHandler::ensureRegistered(QStringLiteral("/usr/bin/mivra"), data,
                                                            config));
        QCOMPARE(QFileInfo(icon).lastModified(), written);
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(AppCoreTests, Core)
#include "tst_appcore.moc"
