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
#include <QMap>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Qt::ISODate writes whole seconds, so milliseconds are lost on the way to the service. An
// expected time is therefore sent through here and parsed back before it is compared with a
// reminder's time.
QString iso(const QDateTime &t)
{
    return t.toUTC().toString(Qt::ISODate);
}

// A notification server that keeps every request it is handed, so the texts and their routing can
// be read back; it can refuse requests or be missing altogether (no permission).
class KeepingCenter : public Desktop::NotificationCenter {
public:
    bool isAvailable() const override { return available; }
    // The id is noted before the answer is chosen, so `attempts` also shows refused requests. A
    // request with a future deliverAt lands in both `pending` and `taken`; one without a valid
    // time, or with a past one, lands in `taken` alone. Time passing does not move anything out of
    // `pending`; that takes removePending().
    QCoro::Task<bool> add(Desktop::NotificationRequest request) override
    {
        attempts << request.id;
        if (refuse)
            co_return false;
        if (request.deliverAt.isValid() && request.deliverAt > QDateTime::currentDateTimeUtc())
            pending.insert(request.id, request);
        taken.insert(request.id, request);
        co_return true;
    }
    // QMap keeps its keys sorted, so tests can compare this list without regard to the order of
    // the add() calls.
    QStringList pendingIds() const override { return pending.keys(); }
    void removePending(const QStringList &ids) override
    {
        for (const QString &id : ids)
            pending.remove(id);
    }
    // An id that was never taken yields an empty request, and so an empty list, the same answer as
    // for a request without buttons.
    QStringList actionIds(const QString &id) const
    {
        QStringList out;
        for (const Desktop::NotificationAction &action : taken.value(id).actions)
            out << action.id;
        return out;
    }

    bool available = true;
    bool refuse = false;
    // Ids in the order of the calls, repeats included. Tests clear it to count afresh from some
    // point.
    QStringList attempts;
    QMap<QString, Desktop::NotificationRequest> pending;
    QMap<QString, Desktop::NotificationRequest> taken; // the newest of each id
};

// The notification service posts through `center` while this lives, then through `previous`.
class CenterSwap {
public:
    CenterSwap(Desktop::NotificationCenter *center, Desktop::NotificationCenter *previous)
        : m_previous(previous)
    {
        // The shared notifier keeps using `center` until the destructor runs, so `center` has to
        // outlive this object. Tests declare the centre first and the swap after it, which makes
        // the swap go first.
        AppNotifier::shared().setCenter(center);
        AppNotifier::shared().configure();
    }
    ~CenterSwap()
    {
        AppNotifier::shared().setCenter(m_previous);
        AppNotifier::shared().configure();
    }
    // A copy would put `previous` back a second time, possibly while the other one is still meant
    // to be in force.
    CenterSwap(const CenterSwap &) = delete;
    CenterSwap &operator=(const CenterSwap &) = delete;

private:
    Desktop::NotificationCenter *m_previous;
};
} // namespace

// The tests share one desktop session, one local service and one signed-in account, made once in
// initTestCase(). Each test builds its own BackgroundNotifier, so what a notifier remembers starts
// empty, while the service's events and reviews carry over from test to test. That is why tests
// set the events they need and put changed reviews back with keepReviews().
class BackgroundNotifierTests : public QObject {
    Q_OBJECT

    std::unique_ptr<DesktopSession> m_session;
    // Members are destroyed from the last to the first, so the order here matters: the centre goes
    // before the session whose bus it uses, and the preferences and the account go before the
    // defaults they were built on.
    std::unique_ptr<Desktop::DBusNotificationCenter> m_center;
    std::unique_ptr<LocalService::Server> m_service;
    QTemporaryDir m_dir;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<APIClient> m_api;
    std::unique_ptr<AuthManager> m_auth;
    std::unique_ptr<DesktopPrefs> m_prefs;

    // Replaces the whole calendar; an event missing from `events` is gone at the next read, which
    // is how tests delete one.
    void setEvents(const QJsonArray &events)
    {
        m_service->state().insert(QStringLiteral("calendarEvents"), events);
    }
    // The event lasts half an hour. Without a link the hangoutLink key is left out altogether.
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
    // The JSON values taken from the state are copies, so a change has to be written back twice:
    // the review into the array, then the array into the state. An unknown uriId changes nothing.
    void setReviewField(const QString &uriId, const QString &key, const QString &value)
    {
        QJsonArray reviews = m_service->state().value(QStringLiteral("reviews")).toArray();
        for (qsizetype i = 0; i < reviews.size(); ++i) {
            QJsonObject r = reviews[i].toObject();
            if (r.value(QStringLiteral("uriId")).toString() == uriId) {
                r.insert(key, value);
                reviews[i] = r;
            }
        }
        m_service->state().insert(QStringLiteral("reviews"), reviews);
    }
    void setReviewStatus(const QString &uriId, const QString &status)
    {
        setReviewField(uriId, QStringLiteral("status"), status);
    }
    // Tests pick a review by its uriId, but the notifier's known failures and its "botfail-"
    // notification ids use the id. An unknown uriId gives an empty string.
    QString reviewId(const QString &uriId) const
    {
        for (const QJsonValue &value :
             m_service->state().value(QStringLiteral("reviews")).toArray())
            if (value[QStringLiteral("uriId")].toString() == uriId)
                return value[QStringLiteral("id")].toString();
        return {};
    }
    // Every review's status and title back to what they were when this was made.
    auto keepReviews()
    {
        // The captured value is a copy that later edits of the state do not reach. The guard must
        // be kept in a variable: dropped at once, it would restore at once and protect nothing. It
        // also runs when a failed check leaves the test early.
        const QJsonValue reviews = m_service->state().value(QStringLiteral("reviews"));
        return qScopeGuard(
            [this, reviews] { m_service->state().insert(QStringLiteral("reviews"), reviews); });
    }

    // Requests of the two lists a pass reads, from the start of the log on.
    int calendarRequests() const
    {
        // The log is not emptied between tests, so callers take the count before and after and
        // compare the difference. The space after the path keeps longer paths out of the count.
        return int(m_service->requestLog().filter(QStringLiteral("GET /calendar/events ")).size());
    }
    int meetingRequests() const
    {
        // The middle part matches one path segment, so requests for whichever workspace is active
        // are counted.
        static const QRegularExpression reviews(QStringLiteral("^GET /team/[^/]+/reviews "));
        return int(m_service->requestLog().filter(reviews).size());
    }

private slots:
    void initTestCase()
    {
        m_session = std::make_unique<DesktopSession>();
        // A skip here skips the whole suite, so a machine without the desktop tools does not
        // report failures.
        if (!m_session->start())
            QSKIP(qPrintable(m_session->error()));
        m_center = std::make_unique<Desktop::DBusNotificationCenter>(m_session->bus());
        AppNotifier::shared().setCenter(m_center.get());
        AppNotifier::shared().configure();
        m_service = TestSupport::startLocalService();
        m_defaults =
            std::make_unique<UserDefaults>(m_dir.filePath(QStringLiteral("defaults.json")));
        // Has to be set before the sign-in below, so that the website address in the defaults is
        // already the local service.
        Config::setDashboardURL(*m_defaults, m_service->baseUrl().toString());
        m_api = std::make_unique<APIClient>([this] { return m_service->baseUrl(); });
        m_auth = std::make_unique<AuthManager>(m_api.get(), *m_defaults,
                                               std::make_shared<MivraAccounts::AccountStore>(
                                                   m_dir.filePath(QStringLiteral("accounts"))));
        AuthManager *auth = m_auth.get();
        // AuthManager needs the client when it is built, so the client gets its token source
        // afterwards. The token is read through the function when asked for, not fixed here,
        // because there is no signed-in account yet.
        m_api->setTokenProvider([auth] { return auth->token(); });
        m_auth->signInViaWebsite();
        // Stands in for the browser coming back from the website. The sign-in may still need the
        // event loop, so its result is polled.
        m_auth->handleCallback(TestSupport::signInCallback(QStringLiteral("token=demo-token")));
        QTRY_VERIFY(m_auth->isSignedIn());
        m_prefs = std::make_unique<DesktopPrefs>(*m_defaults, nullptr);
        // Both kinds of notification are on for the tests using m_prefs; the test that needs other
        // settings makes its own preferences.
        m_prefs->setEventReminders(true);
        m_prefs->setNotifyBotJoinFailures(true);
    }
    // The shared notifier does not belong to this suite and would otherwise keep a pointer to
    // m_center after it is destroyed.
    void cleanupTestCase() { AppNotifier::shared().setCenter(nullptr); }

    void remindersFollowTheCalendar()
    {
        BackgroundNotifier notifier(m_api.get(), m_auth.get());
        notifier.setPrefs(m_prefs.get());
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Four cases in one calendar: a reminder that lies ahead, one already due, and two events
        // that get none because they last all day or have begun.
        setEvents({eventAt(QStringLiteral("later"), now.addSecs(1200),
                           QStringLiteral("https://meet.google.com/abc-defg-hij")),
                   eventAt(QStringLiteral("soon"), now.addSecs(180)),
                   eventAt(QStringLiteral("allday"), now.addSecs(1200), {}, true),
                   eventAt(QStringLiteral("past"), now.addSecs(-60))});
        TestSupport::await(notifier.runPass());
        // The later event waits for its time; the one starting soon was shown at once.
        QCOMPARE(m_center->pendingIds(), QStringList{QStringLiteral("event-later")});
        // "later" and "soon": a reminder shown at once is remembered like a waiting one, which
        // keeps the next pass from showing it again.
        QCOMPARE(notifier.scheduledEventReminders().size(), 2);
        // Reminders come five minutes before the start: 1200 - 300 = 900 seconds from now. For
        // "soon" that is 180 - 300 = -120, already past, so it was shown instead of scheduled.
        QCOMPARE(notifier.scheduledEventReminders().value(QStringLiteral("later")),
                 QDateTime::fromString(iso(now.addSecs(900)), Qt::ISODate));
        QString shown;
        // dunst is another process and shows the popup in its own time, so the count is polled.
        QTRY_VERIFY(m_session->dunstctl({QStringLiteral("count"), QStringLiteral("displayed")},
                                        &shown) == 0 &&
                    shown.toInt() >= 1);

        // A second pass adds nothing; a moved event is added again; a vanished one is withdrawn.
        TestSupport::await(notifier.runPass());
        QCOMPARE(m_center->pendingIds(), QStringList{QStringLiteral("event-later")});
        // The start moves by ten minutes, so the reminder goes from 900 to 1500 seconds. "soon"
        // has left the calendar, and its remembered reminder must go with it.
        setEvents({eventAt(QStringLiteral("later"), now.addSecs(1800))});
        TestSupport::await(notifier.runPass());
        QCOMPARE(notifier.scheduledEventReminders().value(QStringLiteral("later")),
                 QDateTime::fromString(iso(now.addSecs(1500)), Qt::ISODate));
        QVERIFY(!notifier.scheduledEventReminders().contains(QStringLiteral("soon")));
        setEvents({});
        TestSupport::await(notifier.runPass());
        QVERIFY(m_center->pendingIds().isEmpty());
        // Popups left on the screen could disturb the displayed count another test compares.
        m_session->dunstctl({QStringLiteral("close-all")});
    }

    // Started, the loop makes its first pass at once and each next one a pause after the last
    // ended, so each pass reads the two lists once; a second start() adds no second loop.
    void theLoopMakesOnePassAtATime()
    {
        BackgroundNotifier notifier(m_api.get(), m_auth.get());
        notifier.setPrefs(m_prefs.get());
        notifier.setPauseMs(30);
        setEvents({});
        // The spy and both request counts are in place before start(), so the first pass is not
        // missed by either.
        QSignalSpy passes(&notifier, &BackgroundNotifier::passFinished);
        const int calendarBefore = calendarRequests();
        const int meetingsBefore = meetingRequests();
        notifier.start();
        notifier.start();
        QVERIFY(passes.wait(5000)); // the first, without a pause before it
        QTRY_VERIFY(passes.size() >= 4);
        // The next pause outlasts the test: no pass runs while the notifier goes away.
        notifier.setPauseMs(600000);
        // One more pass has to end under the new pause: the wait or pass under way when the pause
        // changed still runs out. After it the loop sits in the ten-minute wait, and the counts
        // hold still while they are read.
        QVERIFY(passes.wait(5000));
        const int made = int(passes.size());
        // A pass still running would have read a list without being in `made`, and a second loop
        // would leave one running or add passes; equal numbers need whole passes.
        QCOMPARE(calendarRequests() - calendarBefore, made);
        QCOMPARE(meetingRequests() - meetingsBefore, made);
    }

    // Nothing is asked of the service while signed out, and a list whose notifications are off
    // is not read.
    void aPassAsksOnlyForWhatIsOn_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("reminders");
        QTest::addColumn<bool>("failures");
        // Both preferences are on in this row, so the missing requests can come from nothing but
        // the missing sign-in.
        QTest::newRow("signed out") << false << true << true;
        QTest::newRow("both off") << true << false << false;
        QTest::newRow("reminders off") << true << false << true;
        QTest::newRow("failures off") << true << true << false;
    }
    void aPassAsksOnlyForWhatIsOn()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, reminders);
        QFETCH(bool, failures);
        // Preferences are stored, so this test writes them to its own directory and leaves the
        // shared m_prefs as the other tests expect.
        QTemporaryDir dir;
        UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
        DesktopPrefs prefs(defaults, nullptr);
        prefs.setEventReminders(reminders);
        prefs.setNotifyBotJoinFailures(failures);
        // Its account store is a new, empty directory, so this manager has no account, while
        // m_auth stays signed in.
        AuthManager signedOut(m_api.get(), defaults,
                              std::make_shared<MivraAccounts::AccountStore>(
                                  dir.filePath(QStringLiteral("accounts"))));
        BackgroundNotifier notifier(m_api.get(), signedIn ? m_auth.get() : &signedOut);
        notifier.setPrefs(&prefs);
        setEvents({});
        const int calendarBefore = calendarRequests();
        const int meetingsBefore = meetingRequests();
        TestSupport::await(notifier.runPass());
        // The two lists are checked apart, so a pass that reads one needlessly shows up:
        // "reminders off" must give 0 calendar requests and 1 meeting request.
        QCOMPARE(calendarRequests() - calendarBefore, signedIn && reminders ? 1 : 0);
        QCOMPARE(meetingRequests() - meetingsBefore, signedIn && failures ? 1 : 0);
    }

    void failedMeetingsAreReportedOnceAfterTheFirstLook()
    {
        BackgroundNotifier notifier(m_api.get(), m_auth.get());
        notifier.setPrefs(m_prefs.get());
        setEvents({});
        TestSupport::await(notifier.runPass());
        // The first pass fills the set without notifying; later passes report what is not in it.
        const qsizetype alreadyFailed = notifier.knownFailedReviewIds().size();
        QVERIFY(alreadyFailed >= 1); // the seed has a failed meeting: not news at the first look
        QString before;
        // The count is taken just before the change because dunst may still show popups from
        // elsewhere; the test compares differences.
        m_session->dunstctl({QStringLiteral("count"), QStringLiteral("displayed")}, &before);

        // This status is not put back. Later tests that run the failure check begin with a first
        // look of their own, which takes it as known.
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
        // The review is still failed in the third pass, but its id is now in the known set, so no
        // second popup comes.
        QCOMPARE(again.toInt(), after.toInt());
    }

    // A calendar that cannot be read counts as empty: every waiting reminder goes, and the next
    // pass that reads it puts them back.
    void failedCalendarRequestWithdrawsThenRestores()
    {
        KeepingCenter center;
        // From here on requests reach `center` instead of dunst, so they can be read back exactly
        // and without waiting.
        const CenterSwap swap(&center, m_center.get());
        BackgroundNotifier notifier(m_api.get(), m_auth.get());
        notifier.setPrefs(m_prefs.get());
        const QDateTime now = QDateTime::currentDateTimeUtc();
        setEvents({eventAt(QStringLiteral("a"), now.addSecs(1200)),
                   eventAt(QStringLiteral("b"), now.addSecs(2400))});
        // Runs the calendar half of a pass by itself, so failed meetings cannot add to `attempts`.
        TestSupport::await(notifier.remindUpcomingEvents());
        // Starts in 1200 and 2400 seconds put the reminders 900 and 2100 seconds ahead, so both
        // wait.
        QCOMPARE(center.pendingIds(), (QStringList{"event-a", "event-b"}));

        const QString route = QStringLiteral("/calendar/events");
        m_service->override("GET", route,
                            [](const LocalService::Request &, LocalService::Reply &reply) {
                                reply.error(500, QStringLiteral("internal"),
                                            QStringLiteral("Calendar unavailable"));
                            });
        TestSupport::await(notifier.remindUpcomingEvents());
        QVERIFY(center.pendingIds().isEmpty());
        // The remembered times must go together with the waiting requests. If they stayed, the
        // next good pass would take both reminders as already scheduled and not add them again.
        QVERIFY(notifier.scheduledEventReminders().isEmpty());

        m_service->dropOverride("GET", route);
        // Cleared so that the comparison below shows one request for each event, not those of the
        // first pass as well.
        center.attempts.clear();
        TestSupport::await(notifier.remindUpcomingEvents());
        QCOMPARE(center.pendingIds(), (QStringList{"event-a", "event-b"}));
        QCOMPARE(center.attempts, (QStringList{"event-a", "event-b"}));
    }

    // A meeting list that cannot be read ends the failure pass without a change: nothing is shown,
    // what was known stays known, and the next pass that reads it reports a new failure once.
    void failedMeetingListChangesNothing_data()
    {
        QTest::addColumn<bool>("dropped"); // the connection is cut instead of an error answer
        QTest::newRow("service error") << false;
        QTest::newRow("connection dropped") << true;
    }
    void failedMeetingListChangesNothing()
    {
        QFETCH(bool, dropped);
        // Made before the notifier and the swap, so the reviews are put back after both are gone.
        const auto restore = keepReviews();
        KeepingCenter center;
        const CenterSwap swap(&center, m_center.get());
        BackgroundNotifier notifier(m_api.get(), m_auth.get());
        notifier.setPrefs(m_prefs.get());
        setEvents({});
        TestSupport::await(notifier.runPass());
        // Kept as a copy of the set, so it can be compared as a whole after the failed read.
        const QSet<QString> known = notifier.knownFailedReviewIds();

        const QString route = QStringLiteral("/team/:teamId/reviews");
        // The override is set before the review fails, so the pass below has no way to learn of
        // the new failure.
        m_service->override("GET", route,
                            [dropped](const LocalService::Request &, LocalService::Reply &reply) {
                                if (dropped)
                                    reply.drop();
                                else
                                    reply.error(500, QStringLiteral("internal"),
                                                QStringLiteral("Meetings unavailable"));
                            });
        setReviewStatus(QStringLiteral("customer-support-triage"), QStringLiteral("failed"));
        TestSupport::await(notifier.runPass());
        // The set must neither grow nor be emptied: treated as an empty list, the failed read
        // would make the old failures look new at the next pass.
        QCOMPARE(notifier.knownFailedReviewIds(), known);
        QVERIFY(center.attempts.isEmpty());

        m_service->dropOverride("GET", route);
        TestSupport::await(notifier.runPass());
        // Exactly one request: the new failure is reported late but not lost, and those known
        // before the outage stay silent.
        QCOMPARE(center.attempts, QStringList{QStringLiteral("botfail-") +
                                              reviewId(QStringLiteral("customer-support-triage"))});
    }

    // A notification the desktop does not take is not remembered: every pass tries it again, and
    // the first pass after notifications are allowed shows it, once.
    void refusedNotificationsAreTriedAgain()
    {
        const auto restore = keepReviews();
        KeepingCenter center;
        const CenterSwap swap(&center, m_center.get());
        BackgroundNotifier notifier(m_api.get(), m_auth.get());
        notifier.setPrefs(m_prefs.get());
        const QDateTime now = QDateTime::currentDateTimeUtc();
        setEvents({});
        TestSupport::await(notifier.runPass()); // the first look
        // Two minutes is less than the five-minute lead, so this reminder is due at once and is
        // posted in the same pass that finds it.
        setEvents({eventAt(QStringLiteral("soon"), now.addSecs(120))});
        setReviewStatus(QStringLiteral("roadmap-q2-planning"), QStringLiteral("failed"));
        const QString failure =
            QStringLiteral("botfail-") + reviewId(QStringLiteral("roadmap-q2-planning"));

        // No notification server (no permission): nothing reaches it, nothing is remembered.
        center.available = false;
        AppNotifier::shared().resetForTests();
        // Expecting the warning is also a check: the test fails if no such message is logged.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^mivra notification dropped: ")));
        for (int pass = 0; pass < 2; ++pass)
            TestSupport::await(notifier.runPass());
        // An unavailable centre is not even asked, so `attempts` stays empty; this tells the case
        // apart from the refusal below, where add() is called and says no.
        QVERIFY(center.attempts.isEmpty());
        QVERIFY(!notifier.knownFailedReviewIds().contains(
            reviewId(QStringLiteral("roadmap-q2-planning"))));
        QVERIFY(notifier.scheduledEventReminders().isEmpty());

        // A server that refuses: asked again at every pass.
        center.available = true;
        center.refuse = true;
        for (int pass = 0; pass < 2; ++pass)
            TestSupport::await(notifier.runPass());
        // Two passes with two requests each. Within a pass the reminders come before the failed
        // meetings, which fixes this order.
        QCOMPARE(center.attempts, (QStringList{"event-soon", failure, "event-soon", failure}));

        center.refuse = false;
        center.attempts.clear();
        TestSupport::await(notifier.runPass());
        QCOMPARE(center.attempts, (QStringList{"event-soon", failure}));
        TestSupport::await(notifier.runPass());
        // Still the two from the pass before: once taken, both are remembered, and this pass adds
        // nothing.
        QCOMPARE(center.attempts.size(), 2);
    }

    // The first pass that sees another workspace only looks: what failed there, also while the
    // user was away from it, is not news.
    void aWorkspaceSwitchFirstOnlyLooks()
    {
        const auto restore = keepReviews();
        KeepingCenter center;
        const CenterSwap swap(&center, m_center.get());
        BackgroundNotifier notifier(m_api.get(), m_auth.get());
        notifier.setPrefs(m_prefs.get());
        setEvents({});
        // A failed check returns from the test early; the guard still switches back, so later
        // tests do not run in the wrong workspace.
        const auto back = qScopeGuard([this] { m_auth->selectTeam(QStringLiteral("tm_lumen")); });
        TestSupport::await(notifier.runPass());
        m_auth->selectTeam(QStringLiteral("tm_side"));
        QCOMPARE(m_auth->activeTeamId(), std::optional<QString>(QStringLiteral("tm_side")));
        // The review fails while the other workspace is active, so no pass has seen the change by
        // the time the user returns.
        setReviewStatus(QStringLiteral("eng-standup-0303"), QStringLiteral("failed"));
        TestSupport::await(notifier.runPass());
        m_auth->selectTeam(QStringLiteral("tm_lumen"));
        TestSupport::await(notifier.runPass());
        // Covers three passes: the first look, the one in tm_side and the one after coming back.
        // The return counts as a new first look, although this notifier had read tm_lumen before.
        QVERIFY(center.attempts.isEmpty());
        // Silent does not mean ignored: the failure must be in the known set, or the next pass
        // would report it.
        QVERIFY(
            notifier.knownFailedReviewIds().contains(reviewId(QStringLiteral("eng-standup-0303"))));
        // From then on a new failure there is reported.
        setReviewStatus(QStringLiteral("customer-support-triage"), QStringLiteral("failed"));
        TestSupport::await(notifier.runPass());
        QCOMPARE(center.attempts, QStringList{QStringLiteral("botfail-") +
                                              reviewId(QStringLiteral("customer-support-triage"))});
    }

    // What each notification says, and where a click on it leads.
    void notificationTextsAndRouting()
    {
        const auto restore = keepReviews();
        KeepingCenter center;
        const CenterSwap swap(&center, m_center.get());
        BackgroundNotifier notifier(m_api.get(), m_auth.get());
        notifier.setPrefs(m_prefs.get());
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QString link = QStringLiteral("https://meet.google.com/abc-defg-hij");
        setEvents({});
        TestSupport::await(notifier.runPass()); // the first look

        QJsonObject later = eventAt(QStringLiteral("later"), now.addSecs(1200), link);
        // Spaces and the line end around the title must not reach the notification, which shows
        // "Board sync".
        later.insert(QStringLiteral("title"), QStringLiteral("  Board sync \n"));
        later.insert(QStringLiteral("reviewUriId"), QStringLiteral("board-sync"));
        QJsonObject soon = eventAt(QStringLiteral("soon"), now.addSecs(120));
        // A title of blanks counts as no title and is replaced by a fallback text; the failed
        // review below gets the same treatment.
        soon.insert(QStringLiteral("title"), QStringLiteral("   "));
        soon.insert(QStringLiteral("hangoutLink"), QString());
        soon.insert(QStringLiteral("reviewUriId"), QStringLiteral("stand-up"));
        setEvents({later, soon});
        setReviewStatus(QStringLiteral("one-on-one-ana-ben"), QStringLiteral("failed"));
        setReviewField(QStringLiteral("one-on-one-ana-ben"), QStringLiteral("title"),
                       QStringLiteral("   "));
        TestSupport::await(notifier.runPass());
        const QString failure =
            QStringLiteral("botfail-") + reviewId(QStringLiteral("one-on-one-ana-ben"));
        // The calendar holds "later" first, yet "soon" is asked for first: the requests follow the
        // start times, 120 seconds before 1200.
        QCOMPARE(center.attempts, (QStringList{"event-soon", "event-later", failure}));

        // For a missing id operator[] would insert an empty request; the check of `attempts` above
        // has shown that these ids were asked for.
        const Desktop::NotificationRequest &a = center.taken[QStringLiteral("event-later")];
        QCOMPARE(a.title, QStringLiteral("Meeting in 5 minutes"));
        QCOMPARE(a.subtitle, QStringLiteral("Board sync"));
        QCOMPARE(center.actionIds(a.id), QStringList{QStringLiteral("JOIN_MEETING")});
        // Both targets travel with the request, because a click is handled from userInfo alone:
        // the call for the Join button, the meeting for a click elsewhere.
        QCOMPARE(a.userInfo, (QHash<QString, QString>{
                                 {QStringLiteral("joinUrl"), link},
                                 {QStringLiteral("meetingUriId"), QStringLiteral("board-sync")}}));
        QCOMPARE(a.deliverAt, QDateTime::fromString(iso(now.addSecs(900)), Qt::ISODate));

        const Desktop::NotificationRequest &b = center.taken[QStringLiteral("event-soon")];
        // It starts in 120 seconds, so "in 5 minutes" would be untrue; a reminder posted after its
        // proper time gets this wording.
        QCOMPARE(b.title, QStringLiteral("Meeting starting soon"));
        QCOMPARE(b.subtitle, QStringLiteral("Untitled event"));
        QCOMPARE(center.actionIds(b.id), QStringList());
        QCOMPARE(b.userInfo, (QHash<QString, QString>{
                                 {QStringLiteral("meetingUriId"), QStringLiteral("stand-up")}}));
        // No delivery time means show now, so the centre does not keep it waiting.
        QVERIFY(!b.deliverAt.isValid());

        const Desktop::NotificationRequest &c = center.taken[failure];
        QCOMPARE(c.title, QStringLiteral("Notetaker couldn't join"));
        QCOMPARE(c.subtitle, QStringLiteral("Untitled meeting"));
        QCOMPARE(c.body,
                 QStringLiteral(
                     "The notetaker couldn't get into the call. Open the meeting for details."));
        QCOMPARE(center.actionIds(c.id), QStringList{QStringLiteral("VIEW_MEETING")});
        QCOMPARE(c.userInfo, (QHash<QString, QString>{{QStringLiteral("meetingUriId"),
                                                       QStringLiteral("one-on-one-ana-ben")}}));

        // Join opens the call; any other click on a reminder or an alert opens its meeting.
        QSignalSpy external(&AppNotifier::shared(), &AppNotifier::openExternalUrl);
        // Both spies are needed to see that a click leads to one place and not to two.
        QSignalSpy inApp(&AppNotifier::shared(), &AppNotifier::openAppUrl);
        // The signal is what a server sends on a click; the swap has connected this centre to the
        // shared notifier. `a` also carries a meeting, so this shows that the button decides: the
        // call opens and the meeting does not.
        Q_EMIT center.responded(QStringLiteral("JOIN_MEETING"), a.userInfo);
        Q_EMIT center.responded(QStringLiteral("default"), b.userInfo);
        Q_EMIT center.responded(QStringLiteral("VIEW_MEETING"), c.userInfo);
        QCOMPARE(external.size(), 1);
        QCOMPARE(external.first().first().toUrl(), QUrl(link));
        QCOMPARE(inApp.size(), 2);
        // The path is the meetingUriId from userInfo. "default" and VIEW_MEETING lead to the same
        // kind of address.
        QCOMPARE(inApp.at(0).first().toUrl(), QUrl(QStringLiteral("mivra://meeting/stand-up")));
        QCOMPARE(inApp.at(1).first().toUrl(),
                 QUrl(QStringLiteral("mivra://meeting/one-on-one-ana-ben")));
    }

    void reminderBodies()
    {
        CalendarEvent e;
        // Times are given as milliseconds since the epoch, the number form a FlexibleDate is built
        // from here.
        e.start = FlexibleDate{
            double(QDateTime(QDate(2025, 3, 10), QTime(15, 0), Qt::UTC).toMSecsSinceEpoch())};
        e.end = FlexibleDate{
            double(QDateTime(QDate(2025, 3, 10), QTime(15, 30), Qt::UTC).toMSecsSinceEpoch())};
        e.meetingPlatform = QStringLiteral("google-meet");
        // Three blank attendees are enough, as the text gives their number and no names.
        e.attendees = QList<CalendarEventAttendee>(3);
        const QString body = BackgroundNotifier::reminderBody(e);
        // The locale's short times (tests run in UTC and the C locale, whose own short form would
        // show seconds).
        QCOMPARE(body, QStringLiteral("15:00 \u2013 15:30 \u00b7 Google Meet \u00b7 3 attendees"));
        // Takes away the optional parts together: one attendee is not worth a count, an end equal
        // to the start gives no range, and there is no platform. What is left is a single time,
        // with neither a dot between parts nor a dash between times.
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
