// The long-lived services that talk to the outside: connectivity against the local service, the
// update feed, and the single instance that receives links.

#include "Connectivity/ConnectivityMonitor.h"
#include "LocalServiceFixture.h"
#include "Platform/Desktop/SingleInstance.h"
#include "Updates/UpdateMonitor.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using MivraConnectivity::ConnectivityState;

class ServicesTests : public QObject {
    Q_OBJECT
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
        QTRY_COMPARE(hits, 1);
        QTest::qWait(50);
        QCOMPARE(monitor.availableVersion(), available);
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
};

QTEST_GUILESS_MAIN(ServicesTests)
#include "tst_services.moc"
