// The once-a-minute watcher against the local service, posting through a real notification
// server (dunst) on a private bus: calendar reminders and notetaker join failures.

#include "API/APIClient.h"
#include "API/Models/CalendarEvent.h"
#include "Auth/AuthManager.h"
#include "Await.h"
#include "DesktopSession.h"
#include "LocalServiceFixture.h"
#include "Notifications/AppNotifier.h"
#include "Notifications/BackgroundNotifier.h"
#include "Platform/Desktop/DBusNotificationCenter.h"
#include "Preferences/Config.h"
#include "Preferences/DesktopPrefs.h"
#include "Preferences/UserDefaults.h"
#include "SignInLink.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

namespace {
QString iso(const QDateTime &t)
{
    return t.toUTC().toString(Qt::ISODate);
}
} // namespace

class BackgroundNotifierTests : public QObject {
    Q_OBJECT

    std::unique_ptr<DesktopSession> m_session;
    std::unique_ptr<Desktop::DBusNotificationCenter> m_center;
    std::unique_ptr<LocalService::Server> m_service;
    QTemporaryDir m_dir;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<APIClient> m_api;
    std::unique_ptr<AuthManager> m_auth;
    std::unique_ptr<DesktopPrefs> m_prefs;

    void setEvents(const QJsonArray &events)
    {
        m_service->state().insert(QStringLiteral("calendarEvents"), events);
    }
    QJsonObject eventAt(const QString &id, const QDateTime &start, const QString &link = {},
                        bool allDay = false)
    {
        QJsonObject e{{QStringLiteral("id"), id},
                      {QStringLiteral("userId"), QStringLiteral("u_ana")},
                      {QStringLiteral("title"), QStringLiteral("Event ") + id},
                      {QStringLiteral("start"), iso(start)},
                      {QStringLiteral("end"), iso(start.addSecs(1800))},
                      {QStringLiteral("allDay"), allDay}};
        if (!link.isEmpty())
            e.insert(QStringLiteral("hangoutLink"), link);
        return e;
    }
    void setReviewStatus(const QString &uriId, const QString &status)
    {
        QJsonArray reviews = m_service->state().value(QStringLiteral("reviews")).toArray();
        for (qsizetype i = 0; i < reviews.size(); ++i) {
            QJsonObject r = reviews[i].toObject();
            if (r.value(QStringLiteral("uriId")).toString() == uriId) {
                r.insert(QStringLiteral("status"), status);
                reviews[i] = r;
            }
        }
        m_service->state().insert(QStringLiteral("reviews"), reviews);
    }

private slots:
    void initTestCase()
    {
        m_session = std::make_unique<DesktopSession>();
        if (!m_session->start())
            QSKIP(qPrintable(m_session->error()));
        m_center = std::make_unique<Desktop::DBusNotificationCenter>(m_session->bus());
        AppNotifier::shared().setCenter(m_center.get());
        AppNotifier::shared().configure();
        m_service = TestSupport::startLocalService();
        m_defaults =
            std::make_unique<UserDefaults>(m_dir.filePath(QStringLiteral("defaults.json")));
        Config::setDashboardURL(*m_defaults, m_service->baseUrl().toString());
        m_api = std::make_unique<APIClient>([this] { return m_service->baseUrl(); });
        m_auth = std::make_unique<AuthManager>(m_api.get(), *m_defaults,
                                               std::make_shared<MivraAccounts::AccountStore>(
                                                   m_dir.filePath(QStringLiteral("accounts"))));
        AuthManager *auth = m_auth.get();
        m_api->setTokenProvider([auth] { return auth->token(); });
        m_auth->signInViaWebsite();
        m_auth->handleCallback(TestSupport::signInCallback(QStringLiteral("token=demo-token")));
        QTRY_VERIFY(m_auth->isSignedIn());
        m_prefs = std::make_unique<DesktopPrefs>(*m_defaults, nullptr);
        m_prefs->setEventReminders(true);
        m_prefs->setNotifyBotJoinFailures(true);
    }
    void cleanupTestCase() { AppNotifier::shared().setCenter(nullptr); }

    void remindersFollowTheCalendar()
    {
        BackgroundNotifier notifier(m_api.get(), m_auth.get());
        notifier.setPrefs(m_prefs.get());
        const QDateTime now = QDateTime::currentDateTimeUtc();
        setEvents({eventAt(QStringLiteral("later"), now.addSecs(1200),
                           QStringLiteral("https://meet.google.com/abc-defg-hij")),
                   eventAt(QStringLiteral("soon"), now.addSecs(180)),
                   eventAt(QStringLiteral("allday"), now.addSecs(1200), {}, true),
                   eventAt(QStringLiteral("past"), now.addSecs(-60))});
        TestSupport::await(notifier.runPass());
        // The later event waits for its time; the one starting soon was shown at once.
        QCOMPARE(m_center->pendingIds(), QStringList{QStringLiteral("event-later")});
        QCOMPARE(notifier.scheduledEventReminders().size(), 2);
        QCOMPARE(notifier.scheduledEventReminders().value(QStringLiteral("later")),
                 QDateTime::fromString(iso(now.addSecs(900)), Qt::ISODate));
        QString shown;
        QTRY_VERIFY(m_session->dunstctl({QStringLiteral("count"), QStringLiteral("displayed")},
                                        &shown) == 0 &&
                    shown.toInt() >= 1);

        // A second pass adds nothing; a moved event is added again; a vanished one is withdrawn.
        TestSupport::await(notifier.runPass());
        QCOMPARE(m_center->pendingIds(), QStringList{QStringLiteral("event-later")});
        setEvents({eventAt(QStringLiteral("later"), now.addSecs(1800))});
        TestSupport::await(notifier.runPass());
        QCOMPARE(notifier.scheduledEventReminders().value(QStringLiteral("later")),
                 QDateTime::fromString(iso(now.addSecs(1500)), Qt::ISODate));
        QVERIFY(!notifier.scheduledEventReminders().contains(QStringLiteral("soon")));
        setEvents({});
        TestSupport::await(notifier.runPass());
        QVERIFY(m_center->pendingIds().isEmpty());
        m_session->dunstctl({QStringLiteral("close-all")});
    }

    void failedMeetingsAreReportedOnceAfterTheFirstLook()
    {
        BackgroundNotifier notifier(m_api.get(), m_auth.get());
        notifier.setPrefs(m_prefs.get());
        setEvents({});
        TestSupport::await(notifier.runPass());
        const qsizetype alreadyFailed = notifier.knownFailedReviewIds().size();
        QVERIFY(alreadyFailed >= 1); // the seed has a failed meeting: not news at the first look
        QString before;
        m_session->dunstctl({QStringLiteral("count"), QStringLiteral("displayed")}, &before);

        setReviewStatus(QStringLiteral("harbor-discovery-call"), QStringLiteral("failed"));
        TestSupport::await(notifier.runPass());
        QCOMPARE(notifier.knownFailedReviewIds().size(), alreadyFailed + 1);
        QString after;
        QTRY_VERIFY(m_session->dunstctl({QStringLiteral("count"), QStringLiteral("displayed")},
                                        &after) == 0 &&
                    after.toInt() == before.toInt() + 1);
        TestSupport::await(notifier.runPass());
        QString again;
        m_session->dunstctl({QStringLiteral("count"), QStringLiteral("displayed")}, &again);
        QCOMPARE(again.toInt(), after.toInt());
    }

    void reminderBodies()
    {
        CalendarEvent e;
        e.start = FlexibleDate{
            double(QDateTime(QDate(2025, 3, 10), QTime(15, 0), Qt::UTC).toMSecsSinceEpoch())};
        e.end = FlexibleDate{
            double(QDateTime(QDate(2025, 3, 10), QTime(15, 30), Qt::UTC).toMSecsSinceEpoch())};
        e.meetingPlatform = QStringLiteral("google-meet");
        e.attendees = QList<CalendarEventAttendee>(3);
        const QString body = BackgroundNotifier::reminderBody(e);
        // The locale's short times (tests run in UTC and the C locale, whose own short form would
        // show seconds).
        QCOMPARE(body, QStringLiteral("15:00 \u2013 15:30 \u00b7 Google Meet \u00b7 3 attendees"));
        e.attendees = QList<CalendarEventAttendee>(1);
        e.end = e.start;
        e.meetingPlatform.reset();
        QVERIFY(!BackgroundNotifier::reminderBody(e).contains(u'\u00b7'));
        QVERIFY(!BackgroundNotifier::reminderBody(e).contains(u'\u2013'));
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(BackgroundNotifierTests, Core)
#include "tst_backgroundnotifier.moc"
