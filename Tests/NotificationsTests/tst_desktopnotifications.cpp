// Notifications through a real notification server (dunst) on a private session bus.

#include "Await.h"
#include "DesktopSession.h"
#include "Notifications/AppNotifier.h"
#include "Platform/Desktop/DBusNotificationCenter.h"

#include <QSignalSpy>
#include <QTest>

using Desktop::DBusNotificationCenter;

class DesktopNotificationTests : public QObject {
    Q_OBJECT

    std::unique_ptr<DesktopSession> m_session;
    std::unique_ptr<DBusNotificationCenter> m_center;

    int displayed() const
    {
        QString count;
        m_session->dunstctl({QStringLiteral("count"), QStringLiteral("displayed")}, &count);
        return count.toInt();
    }

private slots:
    void initTestCase()
    {
        m_session = std::make_unique<DesktopSession>();
        if (!m_session->start())
            QSKIP(qPrintable(m_session->error()));
        m_center = std::make_unique<DBusNotificationCenter>(m_session->bus());
        QVERIFY(m_center->isAvailable());
        AppNotifier::shared().setCenter(m_center.get());
        AppNotifier::shared().configure();
    }
    void cleanupTestCase()
    {
        AppNotifier::shared().setCenter(nullptr);
        m_center.reset();
        m_session.reset();
    }

    void postsAtOnceAndAnswersTheDefaultClick()
    {
        QSignalSpy openApp(&AppNotifier::shared(), &AppNotifier::openAppUrl);
        const bool posted = TestSupport::await(AppNotifier::shared().schedule(
            QStringLiteral("botfail-r1"), QStringLiteral("Notetaker couldn't join"),
            QStringLiteral("Weekly <sync>"), QStringLiteral("Open the meeting for details."),
            QStringLiteral("BOT_JOIN_FAILED"),
            {{QStringLiteral("meetingUriId"), QStringLiteral("abc")}},
            QDateTime::currentDateTimeUtc()));
        QVERIFY(posted);
        QVERIFY(m_center->pendingIds().isEmpty());
        // dunst's "action" command invokes the default action of the newest notification.
        QTRY_COMPARE_WITH_TIMEOUT(displayed(), 1, 5000);
        QCOMPARE(m_session->dunstctl({QStringLiteral("action"), QStringLiteral("0")}), 0);
        QTRY_COMPARE_WITH_TIMEOUT(openApp.size(), 1, 5000);
        m_session->dunstctl({QStringLiteral("close-all")});
        QTRY_COMPARE_WITH_TIMEOUT(displayed(), 0, 5000);
        QCOMPARE(openApp.at(0).at(0).toUrl(), QUrl(QStringLiteral("mivra://meeting/abc")));
    }

    void timedRequestsWaitAndCanBeWithdrawn()
    {
        AppNotifier &notifier = AppNotifier::shared();
        const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(600);
        for (const char *id : {"event-42", "event-7", "botfail-9"}) {
            QVERIFY(TestSupport::await(
                notifier.schedule(QString::fromLatin1(id), QStringLiteral("t"), std::nullopt,
                                  QStringLiteral("b"), std::nullopt, {}, later)));
        }
        QCOMPARE(m_center->pendingIds(),
                 (QStringList{QStringLiteral("botfail-9"), QStringLiteral("event-42"),
                              QStringLiteral("event-7")}));
        TestSupport::await(notifier.removeEventReminders({QStringLiteral("event-42")}));
        QCOMPARE(m_center->pendingIds(),
                 (QStringList{QStringLiteral("botfail-9"), QStringLiteral("event-42")}));
        m_center->removePending(m_center->pendingIds());
    }

    void dueRequestIsDeliveredAtItsTime()
    {
        QVERIFY(TestSupport::await(AppNotifier::shared().schedule(
            QStringLiteral("event-soon"), QStringLiteral("Meeting in 5 minutes"), std::nullopt,
            QStringLiteral("10:00"), QStringLiteral("EVENT_REMINDER"), {},
            QDateTime::currentDateTimeUtc().addMSecs(300))));
        QCOMPARE(m_center->pendingIds(), QStringList{QStringLiteral("event-soon")});
        QTRY_VERIFY_WITH_TIMEOUT(m_center->pendingIds().isEmpty(), 3000);
        // Shown now: the server counts it among its displayed notifications.
        QTRY_COMPARE_WITH_TIMEOUT(displayed(), 1, 3000);
        m_session->dunstctl({QStringLiteral("close-all")});
        QTRY_COMPARE_WITH_TIMEOUT(displayed(), 0, 3000);
    }

    // A timer's interval holds about 24 days of milliseconds: a reminder further off is waited
    // for in steps, never handed whole to one timer (which wrapped: 30 days never came, 55 days
    // came after 5.3).
    void farOffRequestsWaitInSteps_data()
    {
        QTest::addColumn<int>("days");
        QTest::newRow("2 days") << 2;
        QTest::newRow("30 days") << 30;
        QTest::newRow("55 days") << 55;
        QTest::newRow("400 days") << 400;
    }
    void farOffRequestsWaitInSteps()
    {
        QFETCH(int, days);
        const QString id = QStringLiteral("event-far");
        QVERIFY(TestSupport::await(AppNotifier::shared().schedule(
            id, QStringLiteral("Meeting in 5 minutes"), std::nullopt, QStringLiteral("10:00"),
            QStringLiteral("EVENT_REMINDER"), {}, QDateTime::currentDateTimeUtc().addDays(days))));
        QCOMPARE(m_center->pendingIds(), QStringList{id});
        const auto wake = m_center->nextWakeIn(id);
        m_center->removePending({id});
        QVERIFY(wake);
        // A coarse timer may come round up to 5 % of its interval later.
        const auto limit = DBusNotificationCenter::maxStep + DBusNotificationCenter::maxStep / 20;
        QVERIFY2(*wake > std::chrono::milliseconds(0) && *wake <= limit,
                 qPrintable(QString::number(wake->count())));
    }

    // Each step is measured against the clock: a request several steps off is shown once its
    // time came, not at the first step.
    void stepsEndAtTheRequestsTime()
    {
        m_center->setMaxStep(std::chrono::milliseconds(40));
        const QDateTime at = QDateTime::currentDateTimeUtc().addMSecs(400);
        QVERIFY(TestSupport::await(AppNotifier::shared().schedule(
            QStringLiteral("event-steps"), QStringLiteral("Meeting in 5 minutes"), std::nullopt,
            QStringLiteral("10:00"), QStringLiteral("EVENT_REMINDER"), {}, at)));
        QTRY_VERIFY_WITH_TIMEOUT(m_center->pendingIds().isEmpty(), 5000);
        QVERIFY(QDateTime::currentDateTimeUtc() >= at);
        m_center->setMaxStep(DBusNotificationCenter::maxStep);
        QTRY_COMPARE_WITH_TIMEOUT(displayed(), 1, 3000);
        m_session->dunstctl({QStringLiteral("close-all")});
        QTRY_COMPARE_WITH_TIMEOUT(displayed(), 0, 3000);
    }

    void clickResponsesRouteByActionAndUserInfo_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("joinUrl");
        QTest::addColumn<QString>("uriId");
        QTest::addColumn<QString>("expect"); // external:, app:, activate
        QTest::newRow("join opens the call") << "JOIN_MEETING"
                                             << "https://meet.example/abc"
                                             << "m1"
                                             << "external:https://meet.example/abc";
        QTest::newRow("join without web link opens meeting") << "JOIN_MEETING"
                                                             << "not a url"
                                                             << "m1"
                                                             << "app:mivra://meeting/m1";
        QTest::newRow("join with other scheme opens meeting") << "JOIN_MEETING"
                                                              << "file:///etc/passwd"
                                                              << "m1"
                                                              << "app:mivra://meeting/m1";
        QTest::newRow("view button") << "VIEW_MEETING"
                                     << ""
                                     << "m2"
                                     << "app:mivra://meeting/m2";
        QTest::newRow("body click without meeting") << "default"
                                                    << ""
                                                    << ""
                                                    << "activate";
    }
    void clickResponsesRouteByActionAndUserInfo()
    {
        QFETCH(QString, action);
        QFETCH(QString, joinUrl);
        QFETCH(QString, uriId);
        QFETCH(QString, expect);
        QHash<QString, QString> info;
        if (!joinUrl.isEmpty())
            info.insert(QStringLiteral("joinUrl"), joinUrl);
        if (!uriId.isEmpty())
            info.insert(QStringLiteral("meetingUriId"), uriId);
        AppNotifier &notifier = AppNotifier::shared();
        QSignalSpy external(&notifier, &AppNotifier::openExternalUrl);
        QSignalSpy app(&notifier, &AppNotifier::openAppUrl);
        QSignalSpy activate(&notifier, &AppNotifier::activateRequested);
        notifier.handleResponse(action, info);
        QCOMPARE(external.size() + app.size() + activate.size(), 1);
        if (expect.startsWith(QLatin1String("external:")))
            QCOMPARE(external.at(0).at(0).toUrl().toString(), expect.mid(9));
        else if (expect.startsWith(QLatin1String("app:")))
            QCOMPARE(app.at(0).at(0).toUrl().toString(), expect.mid(4));
        else
            QCOMPARE(activate.size(), 1);
    }

    void withoutServerNothingIsPostedAndTheDropIsLoggedOnce()
    {
        // A bus without any notification server.
        DBusNotificationCenter absent(QDBusConnection(QStringLiteral("no-such-connection")));
        AppNotifier &notifier = AppNotifier::shared();
        notifier.setCenter(&absent);
        notifier.resetForTests();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "dropped: unauthorized \\(status=1\\)")));
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!TestSupport::await(notifier.schedule(QStringLiteral("x"), QStringLiteral("t"),
                                                          std::nullopt, QStringLiteral("b"),
                                                          std::nullopt, {}, QDateTime())));
        }
        NotificationAuthState::shared().refresh();
        QCOMPARE(NotificationAuthState::shared().permission(), QStringLiteral("denied"));
        notifier.setCenter(nullptr);
        QVERIFY(!TestSupport::await(notifier.schedule(QStringLiteral("x"), QStringLiteral("t"),
                                                      std::nullopt, QStringLiteral("b"),
                                                      std::nullopt, {}, QDateTime())));
        notifier.setCenter(m_center.get());
        notifier.configure();
        NotificationAuthState::shared().refresh();
        QCOMPARE(NotificationAuthState::shared().permission(), QStringLiteral("authorized"));
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(DesktopNotificationTests, Core)
#include "tst_desktopnotifications.moc"
