#include "API/APIClient.h"
#include "LocalServiceFixture.h"
#include "UI/Shell/MeetingLinkScheduler.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

// Stands for the account manager: counts the session rejections the record menu reports.
class SessionSink : public QObject {
    Q_OBJECT
public:
    int rejected = 0;
    Q_INVOKABLE void sessionRejected() { ++rejected; }
};

// The record menu's new-meeting links, asked of the local service over loopback HTTP.
class MeetingLinkTests : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalService::Server> m_server;
    std::optional<QString> m_token;
    std::unique_ptr<APIClient> m_api;
    QStringList m_opened;

private slots:
    void init()
    {
        m_server = TestSupport::startLocalService();
        m_token = QStringLiteral("demo-token");
        const QUrl base = m_server->baseUrl();
        m_api = std::make_unique<APIClient>([base] { return base; }, [this] { return m_token; });
        m_opened.clear();
        MeetingLinkScheduler::setFetcher(MeetingLinkScheduler::serviceFetcher(m_api.get()));
        MeetingLinkScheduler::setOpener([this](const QString &link) {
            m_opened << link;
            return true;
        });
    }
    void cleanup()
    {
        MeetingLinkScheduler::setFetcher({});
        m_api.reset();
        m_server.reset();
    }

    void opensTheNewLinkOfEachProvider_data()
    {
        QTest::addColumn<bool>("google");
        QTest::addColumn<QString>("host");
        QTest::newRow("Google Calendar") << true << "calendar.google.com";
        QTest::newRow("Outlook") << false << "outlook.office.com";
    }
    void opensTheNewLinkOfEachProvider()
    {
        QFETCH(bool, google);
        QFETCH(QString, host);
        MeetingLinkScheduler scheduler;
        QSignalSpy finished(&scheduler, &MeetingLinkScheduler::finished);
        scheduler.schedule(google);
        QVERIFY(scheduler.isScheduling());
        // A second request while the first runs is ignored.
        scheduler.schedule(!google);
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.first().first().toBool(), true);
        QVERIFY(!scheduler.isScheduling());
        QCOMPARE(m_opened.size(), 1);
        const QUrl link(m_opened.first());
        QCOMPARE(link.host(), host);
        // The request carried the system's time zone (the test runner fixes it to UTC).
        QCOMPARE(QUrlQuery(link).queryItemValue(QStringLiteral("ctz")), QStringLiteral("UTC"));
    }

    void rejectedSessionReachesTheAccountManagerAfterTheMenuClosed()
    {
        m_token = QStringLiteral("not-a-session");
        SessionSink auth;
        auto scheduler = std::make_unique<MeetingLinkScheduler>();
        scheduler->setAuth(&auth);
        scheduler->schedule(true);
        scheduler.reset(); // the menu is gone before the answer arrives
        QTRY_COMPARE(auth.rejected, 1);
        QVERIFY(m_opened.isEmpty());
    }

    void otherFailuresEndSilently()
    {
        SessionSink auth;
        MeetingLinkScheduler scheduler;
        scheduler.setAuth(&auth);
        m_server->override("GET", QStringLiteral("/calendar/generate-meet-url"),
                           [](const LocalService::Request &, LocalService::Reply &reply) {
                               reply.send(500, "{\"error\":\"boom\"}", "application/json");
                           });
        QSignalSpy finished(&scheduler, &MeetingLinkScheduler::finished);
        scheduler.schedule(true);
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.first().first().toBool(), false);
        QCOMPARE(auth.rejected, 0);
        QVERIFY(m_opened.isEmpty());
    }
};

QTEST_GUILESS_MAIN(MeetingLinkTests)
#include "tst_recordmenulinks.moc"
