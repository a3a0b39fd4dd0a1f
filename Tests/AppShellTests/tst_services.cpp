// The long-lived services that talk to the outside: connectivity against the local service, the
// update feed, and the single instance that receives links.

#include "Await.h"
#include "Connectivity/ConnectivityMonitor.h"
#include "FloodServer.h"
#include "LocalServiceFixture.h"
#include "Platform/Desktop/SingleInstance.h"
#include "TlsStandIn.h"
#include "Updates/UpdateMonitor.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using MivraConnectivity::ConnectivityState;

namespace {
constexpr auto kOwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QString &value) : m_name(name)
    {
        m_had = qEnvironmentVariableIsSet(name);
        m_old = qgetenv(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had = false;
    QByteArray m_old;
};

// Leaves a socket file at `path` with nobody listening, as a killed instance does.
bool leaveDeadSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray local = QFile::encodeName(path);
    qstrncpy(address.sun_path, local.constData(), sizeof address.sun_path);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}
} // namespace

class ServicesTests : public QObject {
    Q_OBJECT

    // What a user's check of the feed at `address` ends with: empty when it found a newer release
    // (and opened its page). The check a monitor makes at its start finds no feed, so this one is
    // the only reader.
    static QString checkFeedAt(const QUrl &address)
    {
        QUrl feedUrl;
        int asked = 0;
        UpdateMonitor monitor(QStringLiteral("1.0.0"), [&] {
            ++asked;
            return feedUrl;
        });
        monitor.start();
        if (!QTest::qWaitFor([&] { return asked == 1; }, 30000))
            return QStringLiteral("no check at start");
        feedUrl = address;
        QSignalSpy finished(&monitor, &UpdateMonitor::userCheckFinished);
        QSignalSpy opened(&monitor, &UpdateMonitor::openReleasePage);
        monitor.checkForUpdates();
        if (!QTest::qWaitFor([&] { return !finished.isEmpty(); }, 60000))
            return QStringLiteral("no answer");
        const QString message = finished.first().at(0).toString();
        if (message.isEmpty() && opened.size() != 1)
            return QStringLiteral("found, but no page opened");
        return message;
    }

private slots:
    void connectivityFollowsTheService()
    {
        auto service = TestSupport::startLocalService(QString());
        const quint16 port = service->port();
        QUrl url = service->baseUrl();
        ConnectivityMonitor monitor([&] { return url; });
        monitor.setIntervals(100, 100);
        QCOMPARE(monitor.state(), ConnectivityState::Checking);
        QCOMPARE(monitor.stateName(), QStringLiteral("checking"));
        QSignalSpy reports(&monitor, &ConnectivityMonitor::stateChanged);
        QTRY_COMPARE(monitor.state(), ConnectivityState::Connected);

        service.reset(); // the service goes away
        QTRY_COMPARE(monitor.state(), ConnectivityState::Disconnected);
        QVERIFY(monitor.offline());

        // Back on the same port: connected again, and every report was heard.
        QTcpServer again;
        QVERIFY(again.listen(QHostAddress::LocalHost, port));
        const qsizetype before = reports.size();
        QTRY_COMPARE(monitor.state(), ConnectivityState::Connected);
        QTRY_VERIFY(reports.size() >= before + 2); // repeated reports are not swallowed
        QCOMPARE(reports.last().at(0).value<ConnectivityState>(), ConnectivityState::Connected);
    }

    void updateFeed_data()
    {
        QTest::addColumn<QByteArray>("feed");
        QTest::addColumn<QString>("available");
        QTest::newRow("newer") << QByteArray(
                                      "{\"version\":\"2.4.1\",\"url\":\"https://example.org/r\"}")
                               << "2.4.1";
        QTest::newRow("same") << QByteArray("{\"version\":\"1.0.0\"}") << "";
        QTest::newRow("older") << QByteArray("{\"version\":\"0.9.9\"}") << "";
        QTest::newRow("broken") << QByteArray("<html>") << "";
    }
    void updateFeed()
    {
        QFETCH(QByteArray, feed);
        QFETCH(QString, available);
        auto service = TestSupport::startLocalService(QString());
        int hits = 0;
        service->override("GET", QStringLiteral("/desktop/linux/latest.json"),
                          [&](const LocalService::Request &, LocalService::Reply &reply) {
                              ++hits;
                              reply.send(200, feed);
                          });
        const QUrl feedUrl =
            service->baseUrl().resolved(QUrl(QStringLiteral("/desktop/linux/latest.json")));
        UpdateMonitor monitor(QStringLiteral("1.0.0"), [&] { return feedUrl; });
        monitor.start();
        QTRY_COMPARE(hits, 1);
        QTRY_COMPARE(monitor.availableVersion(), available);
        // A check of the same feed run to its end after it: the first one's answer has landed
        // too, and it published nothing else.
        TestSupport::await(monitor.backgroundCheck());
        QCOMPARE(hits, 2);
        QCOMPARE(monitor.availableVersion(), available);
    }

    // The feed may be sent on: each hop is checked before it is asked (a web address, never from
    // https down to http) and only so many are followed; a feed past its size is no feed, however
    // its start reads.
    void updateFeedHops_data()
    {
        QTest::addColumn<QString>("from"); // "http": the local service, "https": the stand-in
        QTest::addColumn<int>("hops");     // through the local service's "/redirect" (0: none)
        QTest::addColumn<QString>("to");   // a path on the local service, or "file"
        QTest::addColumn<bool>("found");
        const int most = UpdateMonitor::maxRedirects;
        QTest::newRow("one hop") << "http" << 1 << "/feed" << true;
        QTest::newRow("two hops") << "http" << 2 << "/feed" << true;
        QTest::newRow("as many as allowed") << "http" << most << "/feed" << true;
        QTest::newRow("one too many") << "http" << most + 1 << "/feed" << false;
        QTest::newRow("to a file") << "http" << 1 << "file" << false;
        QTest::newRow("https to https") << "https" << 1 << "/feed" << true;
        QTest::newRow("https down to http") << "https" << 1 << "/feed" << false;
        QTest::newRow("past its size") << "http" << 0 << "/padded-feed" << false;
        QTest::newRow("past its size after a hop") << "http" << 1 << "/padded-feed" << false;
    }
    void updateFeedHops()
    {
        QFETCH(QString, from);
        QFETCH(int, hops);
        QFETCH(QString, to);
        QFETCH(bool, found);
        auto service = TestSupport::startLocalService(QString());
        const QByteArray release = R"({"version":"2.4.1","url":"https://example.org/r"})";
        service->override("GET", QStringLiteral("/feed"),
                          [&](const LocalService::Request &, LocalService::Reply &reply) {
                              reply.send(200, release);
                          });
        // Whole, a release; its first 64 KiB read the same.
        service->override("GET", QStringLiteral("/padded-feed"),
                          [&](const LocalService::Request &, LocalService::Reply &reply) {
                              reply.send(200,
                                         release + QByteArray(UpdateMonitor::maxFeedBytes, ' '));
                          });
        QTemporaryDir dir;
        QUrl target = service->baseUrl().resolved(QUrl(to));
        if (to == QLatin1String("file")) {
            QFile file(dir.filePath(QStringLiteral("latest.json")));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(release) > 0);
            target = QUrl::fromLocalFile(file.fileName());
        }
        // From https on to its own feed, or down to the local service's.
        TlsStandIn tls([&](const QByteArray &path) {
            return path == "/feed" ? TlsStandIn::ok(release, "application/json")
                                   : TlsStandIn::redirect(found ? "/feed" : target.toEncoded());
        });
        QUrl start = tls.url(QStringLiteral("/moved"));
        if (from == QLatin1String("http") && hops == 0) {
            start = target;
        } else if (from == QLatin1String("http")) {
            start = service->baseUrl().resolved(QUrl(QStringLiteral("/redirect")));
            start.setQuery(QStringLiteral("hops=%1&to=%2")
                               .arg(hops)
                               .arg(QString::fromLatin1(QUrl::toPercentEncoding(
                                   QString::fromUtf8(target.toEncoded())))));
        }

        const QString message = checkFeedAt(start);
        QCOMPARE(message,
                 found ? QString() : QStringLiteral("Couldn't check for updates right now."));
        // The stand-in answered (its certificate held), and a refused hop was never asked for.
        if (from == QLatin1String("https"))
            QCOMPARE(tls.requests(), found ? 2 : 1);
        if (target.scheme() == QLatin1String("http")) {
            int asked = 0;
            for (const QString &line : service->requestLog())
                asked += line.startsWith(QStringLiteral("GET ") + target.path() + u' ') ? 1 : 0;
            QCOMPARE(asked,
                     from == QLatin1String("https") || hops > UpdateMonitor::maxRedirects ? 0 : 1);
        }
    }

    // A feed that is sent on and then never ends (a release, then blanks without end) is stopped
    // once it passed a feed's size, not read on, and is no release. The flood's count also holds
    // what the kernel took on the way.
    void endlessFeedAfterRedirectsIsStopped()
    {
        constexpr qint64 MiB = qint64(1) << 20;
        FloodServer flood(200, "application/json",
                          R"({"version":"2.4.1","url":"https://example.org/r"})",
                          QByteArray(MiB / 4, ' '), 256 * MiB, 2);
        const QString message =
            checkFeedAt(flood.baseUrl().resolved(QUrl(QStringLiteral("/latest.json"))));
        QCOMPARE(message, QStringLiteral("Couldn't check for updates right now."));
        QTRY_VERIFY_WITH_TIMEOUT(flood.isDone(), 10000);
        const QString past = flood.pastTheLimit(UpdateMonitor::maxFeedBytes);
        QVERIFY2(past.isEmpty(), qPrintable(past));
    }

    void choosingTheUpdateOpensItsPageAndEndsTheSession()
    {
        auto service = TestSupport::startLocalService(QString());
        QByteArray feed = "{\"version\":\"2.4.1\",\"url\":\"https://example.org/release\"}";
        service->route("GET", QStringLiteral("/feed"),
                       [&](const LocalService::Request &, LocalService::Reply &reply) {
                           reply.send(200, feed);
                       });
        const QUrl feedUrl = service->baseUrl().resolved(QUrl(QStringLiteral("/feed")));
        UpdateMonitor monitor(QStringLiteral("2.0"), [&] { return feedUrl; });
        monitor.start();
        QTRY_COMPARE(monitor.availableVersion(), QStringLiteral("2.4.1"));
        QSignalSpy opened(&monitor, &UpdateMonitor::openReleasePage);
        QSignalSpy finished(&monitor, &UpdateMonitor::userCheckFinished);
        monitor.checkForUpdates();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.at(0).at(0).toUrl(), QUrl(QStringLiteral("https://example.org/release")));
        QVERIFY(monitor.availableVersion().isEmpty());

        // A user check with nothing newer says so; a page that is not a web address never opens.
        feed = "{\"version\":\"1.0\",\"url\":\"file:///etc/passwd\"}";
        monitor.checkForUpdates();
        QTRY_COMPARE(finished.size(), 2);
        QCOMPARE(finished.last().at(0).toString(), QStringLiteral("You're up to date."));
        QVERIFY(
            !UpdateMonitor::parseFeed("{\"version\":\"3\",\"url\":\"file:///x\"}")->url.isValid());
        QVERIFY(UpdateMonitor::isNewer(QStringLiteral("2.10.0"), QStringLiteral("2.9.1")));

        // An offer whose page cannot be opened names its version when chosen, and ends.
        feed = "{\"version\":\"2.5\",\"url\":\"file:///etc/passwd\"}";
        TestSupport::await(monitor.backgroundCheck());
        QCOMPARE(monitor.availableVersion(), QStringLiteral("2.5"));
        monitor.checkForUpdates();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(finished.size(), 3);
        QCOMPARE(finished.last().at(0).toString(), QStringLiteral("mivra 2.5 is available."));
        QVERIFY(monitor.availableVersion().isEmpty());
    }

    void secondInstanceHandsItsLinksOver()
    {
        const QString name = QDir(qEnvironmentVariable("XDG_RUNTIME_DIR", QDir::tempPath()))
                                 .filePath(QStringLiteral("mivra-test.sock"));
        Desktop::SingleInstance first(name);
        Desktop::SingleInstance second(name);
        QVERIFY(!second.handOver({QStringLiteral("mivra://x")}, 200)); // nobody listens yet
        QVERIFY(first.listen());
        QSignalSpy received(&first, &Desktop::SingleInstance::linksReceived);
        const QStringList links{QStringLiteral("mivra://meeting/abc"),
                                QStringLiteral("mivra://auth?token=t%2B1&teamId=x")};
        QVERIFY(second.handOver(links));
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.at(0).at(0).toStringList(), links);
        QVERIFY(second.handOver({}));
        QTRY_COMPARE(received.size(), 2);
        QVERIFY(received.at(1).at(0).toStringList().isEmpty());
    }

    // The socket lives in a folder only we may enter: the runtime folder when it is ours and
    // 0700, else a folder of our own in the temporary folder, never a guessable name in /tmp.
    void theSocketFolderIsOursAlone_data()
    {
        QTest::addColumn<QString>("runtime");  // "private", "open", "link" or "unset"
        QTest::addColumn<QString>("fallback"); // what already stands at the fallback's place
        QTest::addColumn<QString>("expected"); // "runtime", "fallback" or "" (none)
        QTest::newRow("private runtime folder") << "private"
                                                << ""
                                                << "runtime";
        QTest::newRow("no runtime folder") << "unset"
                                           << ""
                                           << "fallback";
        QTest::newRow("runtime folder open to others") << "open"
                                                       << ""
                                                       << "fallback";
        QTest::newRow("runtime folder is a link") << "link"
                                                  << ""
                                                  << "fallback";
        QTest::newRow("fallback of ours, 0755: tightened") << "unset"
                                                           << "open"
                                                           << "fallback";
        QTest::newRow("fallback is a link") << "unset"
                                            << "link"
                                            << "";
        if (::geteuid() == 0)
            QTest::newRow("fallback of another user") << "unset"
                                                      << "foreign"
                                                      << "";
    }
    void theSocketFolderIsOursAlone()
    {
        QFETCH(QString, runtime);
        QFETCH(QString, fallback);
        QFETCH(QString, expected);
        QTemporaryDir root;
        const QString tmp = root.filePath(QStringLiteral("tmp"));
        const QString run = root.filePath(QStringLiteral("run"));
        const QString target = root.filePath(QStringLiteral("target"));
        const QString own = QDir(tmp).filePath(QStringLiteral("mivra-%1").arg(::geteuid()));
        QVERIFY(QDir().mkpath(tmp) && QDir().mkpath(target));
        QVERIFY(QFile::setPermissions(target, kOwnerOnly));
        auto make = [&](const QString &kind, const QString &path) {
            if (kind == QLatin1String("link")) {
                QVERIFY(QFile::link(target, path));
                return;
            }
            QVERIFY(QDir().mkpath(path));
            QVERIFY(QFile::setPermissions(path, kind == QLatin1String("private")
                                                    ? kOwnerOnly
                                                    : kOwnerOnly | QFileDevice::ReadOther |
                                                          QFileDevice::ExeOther));
            if (kind == QLatin1String("foreign"))
                QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        };
        if (runtime != QLatin1String("unset"))
            make(runtime, run);
        if (!fallback.isEmpty())
            make(fallback, own);
        ScopedEnv runtimeEnv("XDG_RUNTIME_DIR",
                             runtime == QLatin1String("unset") ? QString() : run);
        ScopedEnv tmpEnv("TMPDIR", tmp);

        if (expected.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no private folder"));
        const QString name = Desktop::SingleInstance::defaultSocketName();
        if (expected.isEmpty()) {
            QVERIFY(name.isEmpty());
            Desktop::SingleInstance instance(name);
            QVERIFY(!instance.handOver({QStringLiteral("mivra://auth?token=t")}));
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("running without link hand-over"));
            QVERIFY(!instance.listen());
            QVERIFY(QDir(target).isEmpty());
            return;
        }
        const QString folder = expected == QLatin1String("runtime") ? run : own;
        QCOMPARE(QFileInfo(name).absolutePath(), folder);
        QVERIFY(!QFileInfo(folder).isSymLink());
        QCOMPARE(QFileInfo(folder).permissions() & 0x7077, kOwnerOnly);
        Desktop::SingleInstance first(name);
        QVERIFY(first.listen());
        QVERIFY(QDir(target).isEmpty());
    }

    // A start that cannot listen runs without hand-over: a running instance keeps its socket
    // (it was only slow), while a socket nobody answers at is taken over.
    void aRunningInstanceIsNeverTakenOver()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("mivra-test.sock"));
        Desktop::SingleInstance first(name);
        Desktop::SingleInstance late(name);
        Desktop::SingleInstance second(name);
        QVERIFY(first.listen());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("running without link hand-over"));
        QVERIFY(!late.listen());
        QSignalSpy toFirst(&first, &Desktop::SingleInstance::linksReceived);
        QSignalSpy toLate(&late, &Desktop::SingleInstance::linksReceived);
        QVERIFY(second.handOver({QStringLiteral("mivra://meeting/abc")}));
        QTRY_COMPARE(toFirst.size(), 1);
        QCOMPARE(toLate.size(), 0);

        const QString stale = dir.filePath(QStringLiteral("stale.sock"));
        QVERIFY(leaveDeadSocket(stale));
        Desktop::SingleInstance restarted(stale);
        QVERIFY(restarted.listen());
        QSignalSpy toRestarted(&restarted, &Desktop::SingleInstance::linksReceived);
        QVERIFY(Desktop::SingleInstance(stale).handOver({QStringLiteral("mivra://x")}));
        QTRY_COMPARE(toRestarted.size(), 1);
    }

    // Another user who reaches the socket anyway (here through a folder opened on purpose) is
    // cut off before a byte is read; a hand-over of ours still arrives.
    void connectionsFromAnotherUserAreDropped()
    {
        if (::geteuid() != 0)
            QSKIP("acting as another user needs root");
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("mivra-test.sock"));
        Desktop::SingleInstance first(name);
        QVERIFY(first.listen());
        QVERIFY(QFile::setPermissions(dir.path(),
                                      kOwnerOnly | QFileDevice::ExeGroup | QFileDevice::ExeOther));
        QCOMPARE(::chmod(QFile::encodeName(name).constData(), 0777), 0);
        QSignalSpy received(&first, &Desktop::SingleInstance::linksReceived);
        QTest::ignoreMessage(QtWarningMsg, "dropped a connection from another user");

        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, QFile::encodeName(name).constData(), sizeof address.sun_path);
        static const char message[] = "mivra://auth?token=stolen\n\n";
        const pid_t child = ::fork();
        if (child == 0) {
            // Only calls that are safe after fork() in a threaded process.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(2);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
                ::_exit(3);
            const bool wrote = ::write(fd, message, sizeof message - 1) > 0;
            ::close(fd);
            ::_exit(wrote ? 0 : 4);
        }
        QVERIFY(child > 0);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(received.size(), 0);

        // Connections are taken in the order they came: ours, after the other user's, is the
        // only one heard.
        QVERIFY(Desktop::SingleInstance(name).handOver({QStringLiteral("mivra://meeting/abc")}));
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.at(0).at(0).toStringList(),
                 QStringList{QStringLiteral("mivra://meeting/abc")});
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(ServicesTests, Core)
#include "tst_services.moc"
