#include "WindowFixture.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

// The record menu's new-meeting links, asked of the local service over loopback HTTP through the
// application's own meeting-link service.
class MeetingLinkTests : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> m_fixture;

    MeetingLinks *links() const { return m_fixture->app->meetingLinks(); }

private slots:
    void init() { m_fixture = std::make_unique<WindowFixture>(); }
    void cleanup() { m_fixture.reset(); }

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
        QSignalSpy finished(links(), &MeetingLinks::finished);
        links()->schedule(google);
        QVERIFY(links()->isScheduling());
        // A second request while the first runs is ignored.
        links()->schedule(!google);
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.first().first().toBool(), true);
        QVERIFY(!links()->isScheduling());
        QCOMPARE(m_fixture->opened.size(), 1);
        const QUrl link = m_fixture->opened.first();
        QCOMPARE(link.host(), host);
        // The request carried the system's time zone (the test runner fixes it to UTC).
        QCOMPARE(QUrlQuery(link).queryItemValue(QStringLiteral("ctz")), QStringLiteral("UTC"));
    }

    void rejectedSessionReachesTheAccountManagerAfterTheMenuClosed()
    {
        m_fixture->service->endSession(QStringLiteral("demo-token"));
        m_fixture->service->override("GET", QStringLiteral("/calendar/generate-meet-url"),
                                     [](const LocalService::Request &, LocalService::Reply &reply) {
                                         reply.error(403, QStringLiteral("auth_invalid_session"),
                                                     QStringLiteral("no"));
                                     });
        links()->schedule(true);
        links()->reset(); // the menu is gone before the answer arrives
        QTRY_VERIFY(m_fixture->needsLogin(QStringLiteral("u_ana")));
        // Ben's stored session takes over.
        QTRY_COMPARE(m_fixture->auth()->user()->id, QStringLiteral("u_ben"));
        QVERIFY(m_fixture->opened.isEmpty());
    }

    void otherFailuresEndSilently_data()
    {
        QTest::addColumn<bool>("google");
        QTest::newRow("Google Calendar") << true;
        QTest::newRow("Outlook") << false;
    }
    void otherFailuresEndSilently()
    {
        QFETCH(bool, google);
        m_fixture->service->override("GET",
                                     google ? QStringLiteral("/calendar/generate-meet-url")
                                            : QStringLiteral("/calendar/generate-teams-url"),
                                     [](const LocalService::Request &, LocalService::Reply &reply) {
                                         reply.send(500, "{\"error\":\"boom\"}",
                                                    "application/json");
                                     });
        QSignalSpy finished(links(), &MeetingLinks::finished);
        links()->schedule(google);
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.first().first().toBool(), false);
        QVERIFY(m_fixture->auth()->isSignedIn());
        QVERIFY(!m_fixture->auth()->lastError());
        QVERIFY(m_fixture->opened.isEmpty());
    }

    void aLinkThatIsNoWebPageIsDropped()
    {
        m_fixture->service->override(
            "GET", QStringLiteral("/calendar/generate-meet-url"),
            [](const LocalService::Request &, LocalService::Reply &reply) {
                reply.json(
                    QJsonObject{{QStringLiteral("url"), QStringLiteral("file:///etc/passwd")}});
            });
        QSignalSpy finished(links(), &MeetingLinks::finished);
        links()->schedule(true);
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.first().first().toBool(), false);
        QVERIFY(m_fixture->opened.isEmpty());
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(MeetingLinkTests, Core)
#include "tst_recordmenulinks.moc"
