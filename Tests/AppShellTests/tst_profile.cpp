// A profile that cannot be read whole: the settings file, the account list, a saved sign-in.
// Nothing in it is lost or written over, the user is told which file and what to do, and a
// saved session goes only to the service address that issued it.

#include "SessionFixture.h"

#include <QDir>
#include <QFile>

using MivraAccounts::AccountStatus;
using MivraAccounts::StoredAccount;
using State = AuthManager::State;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

StoredAccount ana(std::optional<QString> service)
{
    StoredAccount account;
    account.userId = QStringLiteral("u_ana");
    account.email = QStringLiteral("ana@lumen.example");
    account.name = QStringLiteral("Ana Ortiz");
    account.service = std::move(service);
    return account;
}

} // namespace

class ProfileTests : public QObject {
    Q_OBJECT
private slots:
    // The settings file names the service; when it cannot be read the built-in address is the
    // one in use, and a session another address issued must not travel there.
    void aSessionGoesOnlyToTheAddressThatIssuedIt_data()
    {
        QTest::addColumn<QByteArray>("settings"); // empty: the fixture's own, readable
        QTest::addColumn<QString>("issuer");      // empty: a list written before issuers were kept
        QTest::addColumn<bool>("sent");
        const QString builtIn = QString::fromLatin1(Config::kDefaultAPIURL);
        const QByteArray garbage("{\"apiUrl\": \"http://127.0.0.1:4100\",");
        QTest::newRow("unreadable settings, session of another address")
            << garbage << QStringLiteral("http://127.0.0.1:4100") << false;
        QTest::newRow("unreadable settings, session of unknown address")
            << garbage << QString() << false;
        QTest::newRow("unreadable settings, session of the built-in address")
            << garbage << builtIn << true;
        QTest::newRow("settings moved to another service")
            << QByteArray("{\"apiUrl\": \"https://api.example.org\"}") << builtIn << false;
        QTest::newRow("same address") << QByteArray() << builtIn << true;
        QTest::newRow("old list, readable settings") << QByteArray() << QString() << true;
    }
    void aSessionGoesOnlyToTheAddressThatIssuedIt()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, issuer);
        QFETCH(bool, sent);
        SessionFixture f;
        if (!settings.isEmpty()) {
            writeFile(f.defaults.path(), settings);
            f.defaults.reload();
        }
        f.store->upsert(ana(issuer.isEmpty() ? std::nullopt : std::optional<QString>(issuer)),
                        QStringLiteral("demo-token"));
        f.auth.restore();
        if (sent) {
            QCOMPARE(f.auth.state(), State::Validating);
            QTRY_COMPARE(f.auth.state(), State::SignedIn);
            return;
        }
        QCOMPARE(f.auth.state(), State::SignedOut);
        QVERIFY(!f.auth.token());
        const QString said = f.auth.lastError().value_or(QString());
        if (settings.startsWith("{") && !settings.endsWith(","))
            QVERIFY2(said.contains(QStringLiteral("https://api.example.org")), qPrintable(said));
        else
            QVERIFY2(said.contains(f.defaults.path()) &&
                         f.auth.profileProblem().contains(f.defaults.path()),
                     qPrintable(said));
        // The session and the settings stay as they were, for the user to mend.
        QCOMPARE(f.store->token(QStringLiteral("u_ana")),
                 std::optional<QString>(QStringLiteral("demo-token")));
        QCOMPARE(f.store->load().accounts.size(), 1);
        QFile file(f.defaults.path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), settings);
    }

    // One record of the wrong shape leaves the intact account signed in; the user hears which
    // file, and the next sign-in writes the list back with the record it could not read.
    void aBadAccountRecordKeepsTheOthers()
    {
        SessionFixture f;
        const QString list = f.store->listPath();
        const QByteArray bad(
            "{\"userId\":\"u_ben\",\"email\":\"ben@lumen.example\",\"status\":\"active\"}");
        writeFile(list,
                  "{\"accounts\":[" + bad +
                      ",{\"userId\":\"u_ana\",\"email\":\"ana@lumen.example\",\"name\":\"Ana\","
                      "\"status\":\"active\"}],\"activeUserId\":\"u_ana\"}");
        writeFile(QDir(f.store->directory()).filePath(QStringLiteral("session-u_ana.token")),
                  "demo-token");
        writeFile(QDir(f.store->directory()).filePath(QStringLiteral("session-u_ben.token")),
                  "ben-token");
        f.auth.restore();
        QTRY_COMPARE(f.auth.state(), State::SignedIn);
        QCOMPARE(f.auth.user()->id, QStringLiteral("u_ana"));
        QVERIFY2(f.auth.profileProblem().contains(list), qPrintable(f.auth.profileProblem()));
        // Signed in, the window says so too.
        QVERIFY2(f.auth.profileAlert().contains(list), qPrintable(f.auth.profileAlert()));

        // Written back (the sign-in stored its account) with the record it could not read.
        const MivraAccounts::AccountList after = f.store->load();
        QCOMPARE(after.accounts.size(), 1);
        QCOMPARE(after.unreadRecords.size(), 1);
        QCOMPARE(after.unreadRecords.first().toObject().value(QStringLiteral("userId")).toString(),
                 QStringLiteral("u_ben"));
        QCOMPARE(f.store->token(QStringLiteral("u_ben")),
                 std::optional<QString>(QStringLiteral("ben-token")));
    }

    // A service address in the settings that is not used is named, not passed over in silence;
    // the built-in address's own session still signs in.
    void anAddressThatIsNotUsedIsNamed_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::newRow("to another computer in the clear")
            << QByteArray("{\"apiUrl\": \"http://api.example.org\"}");
        QTest::newRow("not text") << QByteArray("{\"apiUrl\": 42}");
        QTest::newRow("not an address") << QByteArray("{\"apiUrl\": \"::\"}");
    }
    void anAddressThatIsNotUsedIsNamed()
    {
        QFETCH(QByteArray, settings);
        SessionFixture f;
        writeFile(f.defaults.path(), settings);
        f.defaults.reload();
        f.store->upsert(ana(QString::fromLatin1(Config::kDefaultAPIURL)),
                        QStringLiteral("demo-token"));
        f.auth.restore();
        QTRY_COMPARE(f.auth.state(), State::SignedIn);
        QVERIFY2(f.auth.profileAlert().contains(f.defaults.path()) &&
                     f.auth.profileAlert().contains(QStringLiteral("apiUrl")),
                 qPrintable(f.auth.profileAlert()));
        f.auth.dismissProfileAlert();
        QVERIFY(f.auth.profileAlert().isEmpty());
    }

    // The active account's own record cannot be read: nothing says which service issued its
    // session, so the session is not sent; the message names the list.
    void aSessionWithoutItsRecordIsNotSent()
    {
        SessionFixture f;
        const QString list = f.store->listPath();
        writeFile(list, "{\"accounts\":[{\"userId\":\"u_ana\",\"email\":\"ana@lumen.example\","
                        "\"status\":\"active\"}],\"activeUserId\":\"u_ana\"}");
        writeFile(QDir(f.store->directory()).filePath(QStringLiteral("session-u_ana.token")),
                  "demo-token");
        f.auth.restore();
        QCOMPARE(f.auth.state(), State::SignedOut);
        QVERIFY(!f.auth.token());
        QVERIFY2(f.auth.profileProblem().contains(list), qPrintable(f.auth.profileProblem()));
        QCOMPARE(f.requests(QStringLiteral("POST /auth/info 200")), 0);
    }

    // A new service address in the settings ends the session of the old one at once: its token
    // is not sent there. Set back, the stored session comes back.
    void aSessionEndsWhenTheServiceAddressChanges()
    {
        SessionFixture f;
        f.signInWith(QStringLiteral("demo-token"));
        QTRY_COMPARE(f.auth.state(), State::SignedIn);
        const QString elsewhere = QStringLiteral("https://api.example.org");
        Config::setAPIURL(f.defaults, elsewhere);
        QCOMPARE(f.auth.state(), State::SignedOut);
        QVERIFY(!f.auth.token());
        const QString said = f.auth.lastError().value_or(QString());
        QVERIFY2(said.contains(elsewhere), qPrintable(said));
        QCOMPARE(f.store->token(QStringLiteral("u_ana")),
                 std::optional<QString>(QStringLiteral("demo-token")));

        Config::setAPIURL(f.defaults, QString::fromLatin1(Config::kDefaultAPIURL));
        QTRY_COMPARE(f.auth.state(), State::SignedIn);
        QCOMPARE(f.auth.token(), std::optional<QString>(QStringLiteral("demo-token")));
    }

    // A list or a saved sign-in that cannot be read shows the sign-in screen with a message that
    // names the file; the file stays.
    void unreadableAccountFilesAreNamed_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("account list not json")
            << QStringLiteral("accounts.json") << QByteArray("{\"accounts\":[");
        QTest::newRow("token not text")
            << QStringLiteral("session-u_ana.token") << QByteArray("\xff\xfe");
    }
    void unreadableAccountFilesAreNamed()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        SessionFixture f;
        f.store->upsert(ana(std::nullopt), QStringLiteral("demo-token"));
        const QString path = QDir(f.store->directory()).filePath(file);
        writeFile(path, bytes);
        f.auth.restore();
        QCOMPARE(f.auth.state(), State::SignedOut);
        const QString said = f.auth.lastError().value_or(QString());
        QVERIFY2(said.contains(path), qPrintable(said));
        QFile kept(path);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), bytes);
    }

    // An account folder that cannot be opened (a file stands where it or its parent should be):
    // the start names it on the sign-in screen instead of signing out in silence, and a sign-in
    // then lasts this run only and says so; the file in the way is left as it is. Once it is
    // moved away, the next sign-in is kept.
    void anAccountFolderThatCannotBeOpenedIsNamed_data()
    {
        QTest::addColumn<QString>("blocker"); // under the fixture's data folder ("data/mivra")
        QTest::newRow("folder is a file") << QStringLiteral("data/mivra");
        QTest::newRow("parent is a file") << QStringLiteral("data");
    }
    void anAccountFolderThatCannotBeOpenedIsNamed()
    {
        QFETCH(QString, blocker);
        SessionFixture f;
        const QString inTheWay = f.dir.filePath(blocker);
        writeFile(inTheWay, "not a folder");
        const QString folder = f.store->directory();

        // The start, as the program makes it: the folder is prepared, then the session restored.
        QVERIFY(!f.store->prepareDirectory());
        f.auth.restore();
        QCOMPARE(f.auth.state(), State::SignedOut);
        const QString said = f.auth.lastError().value_or(QString());
        QVERIFY2(said.contains(folder) && said.contains(inTheWay) &&
                     said.contains(QStringLiteral("is a file, not a folder")),
                 qPrintable(said));
        QCOMPARE(f.auth.profileProblem(), said);

        // A sign-in works for this run, and is not reported as kept.
        f.signInWith(QStringLiteral("demo-token"));
        QTRY_COMPARE(f.auth.state(), State::SignedIn);
        QVERIFY2(f.auth.notSaved().contains(inTheWay) &&
                     f.auth.notSaved().contains(QStringLiteral("until mivra quits")),
                 qPrintable(f.auth.notSaved()));
        QVERIFY(f.auth.profileProblem().contains(folder));
        QVERIFY(f.store->load().accounts.isEmpty());
        QVERIFY(f.auth.accounts().isEmpty());
        QFile kept(inTheWay);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("not a folder"));
        kept.close();
        f.auth.dismissNotSaved();
        QVERIFY(f.auth.notSaved().isEmpty());

        // Moved away: the next sign-in is stored, and the start after it restores it.
        QVERIFY(QFile::remove(inTheWay));
        f.auth.signOut();
        f.signInWith(QStringLiteral("demo-token"));
        QTRY_COMPARE(f.auth.state(), State::SignedIn);
        QVERIFY(f.auth.notSaved().isEmpty());
        QCOMPARE(f.store->load().activeUserId, std::optional<QString>(QStringLiteral("u_ana")));
        QCOMPARE(f.store->token(QStringLiteral("u_ana")),
                 std::optional<QString>(QStringLiteral("demo-token")));
    }

    // A saved sign-in that cannot be read is named when a switch or a sign-out passes over it:
    // in the window while another account stays signed in, on the sign-in screen when none is.
    void aSessionPassedOverIsNamed()
    {
        SessionFixture f;
        QVERIFY(f.signInBenThenAna());
        const QString ben =
            QDir(f.store->directory()).filePath(QStringLiteral("session-u_ben.token"));
        writeFile(ben, "\xff\xfe");

        f.auth.switchAccount(QStringLiteral("u_ben"));
        QVERIFY2(f.auth.profileAlert().contains(ben), qPrintable(f.auth.profileAlert()));
        QCOMPARE(f.auth.user()->id, QStringLiteral("u_ana"));
        // Ben signs in again: his new session is stored and the word about the old one goes.
        f.signInWith(QStringLiteral("ben-token"));
        QTRY_COMPARE(f.auth.user()->id, QStringLiteral("u_ben"));
        QCOMPARE(f.auth.profileAlert(), QString());
        f.auth.switchAccount(QStringLiteral("u_ana"));
        QTRY_COMPARE(f.auth.user()->id, QStringLiteral("u_ana"));
        writeFile(ben, "\xff\xfe");

        f.auth.signOut();
        QCOMPARE(f.auth.state(), State::SignedOut);
        const QString said = f.auth.lastError().value_or(QString());
        QVERIFY2(said.contains(ben), qPrintable(said));
        QFile kept(ben);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("\xff\xfe"));
    }

    // A switch or a sign-out the account folder cannot store takes effect for this run and says
    // so; the list on disk stays as it was. A link in place of the folder reads, but the store
    // writes nothing through it.
    void aSwitchOrSignOutThatCannotBeStoredSaysSo()
    {
        SessionFixture f;
        QVERIFY(f.signInBenThenAna());
        const QString folder = f.store->directory();
        QVERIFY(QDir().rename(folder, folder + QStringLiteral("-real")));
        QVERIFY(QFile::link(QFileInfo(folder).fileName() + QStringLiteral("-real"), folder));
        const QString inTheWay = QStringLiteral("it is a link, not a folder");

        f.auth.switchAccount(QStringLiteral("u_ben"));
        QTRY_COMPARE(f.auth.user()->id, QStringLiteral("u_ben"));
        QTRY_COMPARE(f.auth.state(), State::SignedIn);
        QCOMPARE(f.auth.notSavedTitle(), QStringLiteral("Your account switch is not saved"));
        QVERIFY2(f.auth.notSaved().contains(QStringLiteral("ben.clarke@")) &&
                     f.auth.notSaved().contains(folder) && f.auth.notSaved().contains(inTheWay),
                 qPrintable(f.auth.notSaved()));
        QCOMPARE(f.store->load().activeUserId, std::optional<QString>(QStringLiteral("u_ana")));
        f.auth.dismissNotSaved();
        QVERIFY(f.auth.notSavedTitle().isEmpty());

        // Ben stays signed out for this run even though the list still names him: Ana's
        // account, the next one, takes over.
        f.auth.signOut();
        QCOMPARE(f.auth.notSavedTitle(), QStringLiteral("Your sign-out is not saved"));
        QTRY_COMPARE(f.auth.state(), State::SignedIn);
        QCOMPARE(f.auth.user()->id, QStringLiteral("u_ana"));
        QVERIFY2(f.auth.notSaved().contains(QStringLiteral("signed out until mivra quits")) &&
                     f.auth.notSaved().contains(inTheWay),
                 qPrintable(f.auth.notSaved()));
        QCOMPARE(f.store->load().accounts.size(), 2);
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(ProfileTests, Core)
#include "tst_profile.moc"
