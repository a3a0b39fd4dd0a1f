// The roads into the main window against the local service: a link to a merged meeting opens the
// one it became (a chain that comes back to a meeting it left ends in "Meeting unavailable"), an
// opening without a workspace does nothing, a time asked for by another opening stays behind, a
// sign-in link back counts only with its scheme written "mivra", only a link brings the main
// window forward, and a minimised main window comes back as it was.

#include "App/App.h"
#include "AppFixture.h"
#include "Contracts/Navigator.h"
#include "RouteHelpers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

const QString kMerged = u"northwind-renewal"_s;
const QString kCanonical = u"harbor-discovery-call"_s;

void merge(AppFixture &f, const QString &uriId, const QString &into)
{
    QJsonObject record = *LocalService::find(*f.service, u"reviews"_s, u"uriId"_s, uriId);
    record.insert(u"status"_s, u"merged"_s);
    record.insert(u"mergedInto"_s, into);
    LocalService::put(*f.service, u"reviews"_s, record);
}

int fetches(const AppFixture &f, const QString &uriId)
{
    return f.requests(u"GET /team/tm_lumen/reviews/"_s + uriId + u" 200"_s);
}

} // namespace

class LinkTests : public QObject {
    Q_OBJECT
private slots:
    // The time asked for goes with the opening to the meeting it became; a merge into nothing or
    // into itself ends the opening without a word.
    void aMergedMeetingOpensTheOneItBecame_data()
    {
        QTest::addColumn<QString>("into");
        QTest::addColumn<QString>("opened");
        QTest::newRow("merged") << kCanonical << kCanonical;
        QTest::newRow("into itself") << kMerged << QString();
        QTest::newRow("into nothing") << QString() << QString();
    }
    void aMergedMeetingOpensTheOneItBecame()
    {
        QFETCH(QString, into);
        QFETCH(QString, opened);
        AppFixture f;
        f.signIn();
        merge(f, kMerged, into);
        QSignalSpy unavailable(f.app->links(), &DeepLinks::meetingUnavailable);
        f.app->navigator()->openMeetingId(kMerged, 12.0);
        QTRY_COMPARE(fetches(f, kMerged), 1);
        if (!opened.isEmpty()) {
            QTRY_COMPARE(f.openedUriId(), opened);
            QCOMPARE(f.app->navigator()->pendingSearchSeek(), std::optional<double>(12));
        } else {
            QTest::qWait(200);
            QCOMPARE(f.openedUriId(), QString());
        }
        QCOMPARE(unavailable.size(), 0);
    }

    // Two meetings merged into each other: the opening stops where it came back, once per
    // meeting, whether the link or the meeting page found the merge.
    void meetingsMergedIntoEachOtherEndTheOpening()
    {
        AppFixture f;
        f.signIn();
        const QJsonObject canonical =
            *LocalService::find(*f.service, u"reviews"_s, u"uriId"_s, kCanonical);
        merge(f, kMerged, kCanonical);
        merge(f, kCanonical, kMerged);
        QSignalSpy unavailable(f.app->links(), &DeepLinks::meetingUnavailable);
        f.app->links()->handleIncomingURL(QUrl(u"mivra://meeting/"_s + kMerged));
        QTRY_COMPARE(unavailable.size(), 1);
        QCOMPARE(unavailable.at(0).at(0).toString(), u"Meeting unavailable"_s);
        QCOMPARE(fetches(f, kMerged), 1);
        QCOMPARE(fetches(f, kCanonical), 1);
        QCOMPARE(f.openedUriId(), QString());

        // The canonical meeting opens; then its page learns it was merged back into the first.
        LocalService::put(*f.service, u"reviews"_s, canonical);
        f.app->links()->openMeeting(kMerged);
        QTRY_COMPARE(f.openedUriId(), kCanonical);
        f.app->navigator()->openMergedMeeting(kCanonical, kMerged, std::nullopt);
        QTRY_COMPARE(unavailable.size(), 2);
        QCOMPARE(fetches(f, kMerged), 2);
    }

    // A meeting link whose lookups fail: the list is only a shortcut (the meeting itself is asked
    // for and opens), while a meeting that cannot be read says "Meeting unavailable".
    void anOpeningWhoseLookupFails_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("dropped"); // the connection is cut instead of an error answer
        QTest::addColumn<bool>("opens");
        QTest::newRow("list refused") << u"/team/:teamId/reviews"_s << false << true;
        QTest::newRow("list cut off") << u"/team/:teamId/reviews"_s << true << true;
        QTest::newRow("meeting refused") << u"/team/:teamId/reviews/:uriId"_s << false << false;
        QTest::newRow("meeting cut off") << u"/team/:teamId/reviews/:uriId"_s << true << false;
    }
    void anOpeningWhoseLookupFails()
    {
        QFETCH(QString, route);
        QFETCH(bool, dropped);
        QFETCH(bool, opens);
        AppFixture f;
        f.signIn();
        f.service->override("GET", route,
                            [dropped](const LocalService::Request &, LocalService::Reply &reply) {
                                if (dropped)
                                    reply.drop();
                                else
                                    reply.error(500, u"internal"_s, u"Service down"_s);
                            });
        if (!opens) // not on the list's first page: the meeting itself is asked for
            f.service->override("GET", u"/team/:teamId/reviews"_s,
                                [](const LocalService::Request &, LocalService::Reply &reply) {
                                    reply.envelope(QJsonObject{{u"reviews"_s, QJsonArray()}});
                                });
        QSignalSpy unavailable(f.app->links(), &DeepLinks::meetingUnavailable);
        f.app->links()->handleIncomingURL(QUrl(u"mivra://meeting/"_s + kCanonical));
        if (opens) {
            QTRY_COMPARE(f.openedUriId(), kCanonical);
            QCOMPARE(fetches(f, kCanonical), 1);
            QCOMPARE(unavailable.size(), 0);
        } else {
            QTRY_COMPARE(unavailable.size(), 1);
            QCOMPARE(unavailable.at(0).at(0).toString(), u"Meeting unavailable"_s);
            QCOMPARE(f.openedUriId(), QString());
        }
    }

    // With no workspace within the wait (shortened here) nothing is asked, shown or focused.
    void withoutAWorkspaceAnOpeningDoesNothing()
    {
        AppFixture f;
        int windowsOpened = 0;
        f.app->focus()->setOpenMainWindow([&] { ++windowsOpened; });
        QSignalSpy unavailable(f.app->links(), &DeepLinks::meetingUnavailable);
        f.app->links()->openMeeting(kCanonical);
        QTest::qWait(1000); // 20 looks 20 ms apart
        for (const QString &line : f.service->requestLog())
            QVERIFY2(!line.contains(u"/team/"_s), qPrintable(line));
        QCOMPARE(unavailable.size(), 0);
        QCOMPARE(windowsOpened, 0);
        QCOMPARE(f.openedUriId(), QString());
    }

    // A link brings the main window forward as it arrives (the user just clicked it); a meeting
    // opened from inside the program (the page a saved recording opens by itself, perhaps long
    // after the user went to another program) is shown without taking the keyboard.
    void onlyALinkBringsTheWindowForward_data()
    {
        QTest::addColumn<bool>("link");
        QTest::addColumn<int>("brought");
        QTest::newRow("a link") << true << 1;
        QTest::newRow("an opening in the program") << false << 0;
    }
    void onlyALinkBringsTheWindowForward()
    {
        QFETCH(bool, link);
        QFETCH(int, brought);
        AppFixture f;
        f.signIn();
        int windowsOpened = 0;
        f.app->focus()->setOpenMainWindow([&] { ++windowsOpened; });
        if (link)
            f.app->links()->handleIncomingURL(QUrl(u"mivra://meeting/"_s + kCanonical));
        else
            f.app->navigator()->openMeetingId(kCanonical);
        QTRY_COMPARE(f.openedUriId(), kCanonical);
        QCOMPARE(windowsOpened, brought);
    }

    // A time asked for by an opening that failed, or that a link overtook, is not shown in the
    // meeting the link opens.
    void aTimeStaysWithItsOwnOpening_data()
    {
        QTest::addColumn<bool>("failedFirst");
        QTest::newRow("after a failed opening") << true;
        QTest::newRow("overtaken by the link") << false;
    }
    void aTimeStaysWithItsOwnOpening()
    {
        QFETCH(bool, failedFirst);
        AppFixture f;
        f.signIn();
        Navigator *nav = f.app->navigator();
        QSignalSpy unavailable(f.app->links(), &DeepLinks::meetingUnavailable);
        nav->openMeetingId(u"no-such-meeting"_s, 120.0);
        if (failedFirst) {
            QTRY_COMPARE(unavailable.size(), 1);
            QCOMPARE(nav->pendingSearchSeek(), std::nullopt);
        }
        f.app->links()->handleIncomingURL(QUrl(u"mivra://meeting/"_s + kCanonical));
        QTRY_COMPARE(f.openedUriId(), kCanonical);
        QCOMPARE(nav->pendingSearchSeek(), std::nullopt);
    }

    // The desktop hands links over as text; a scheme in capitals is no link back.
    void signInLinksGoByTheSchemeAsWritten_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("taken");
        QTest::newRow("mivra") << u"mivra"_s << true;
        QTest::newRow("MIVRA") << u"MIVRA"_s << false;
        QTest::newRow("Mivra") << u"Mivra"_s << false;
    }
    void signInLinksGoByTheSchemeAsWritten()
    {
        QFETCH(QString, scheme);
        QFETCH(bool, taken);
        AppFixture f;
        f.app->auth()->signInViaWebsite();
        f.app->links()->handleIncomingURL(scheme + u"://auth-callback?token=demo-token"_s);
        QCOMPARE(f.app->auth()->state() == AuthManager::State::Validating, taken);
        QCOMPARE(f.app->auth()->token().has_value(), taken);
        if (!taken) // the sign-in still waits for its real link back
            f.app->links()->handleIncomingURL(u"mivra://auth-callback?token=demo-token"_s);
        QTRY_VERIFY(f.app->auth()->isSignedIn());
    }

    // Only the minimised state goes: a maximised window comes back maximised, and in front.
    void aMinimisedMainWindowComesBackAsItWas_data()
    {
        QTest::addColumn<Qt::WindowStates>("states");
        QTest::newRow("normal") << Qt::WindowStates(Qt::WindowNoState);
        QTest::newRow("maximised") << Qt::WindowStates(Qt::WindowMaximized);
    }
    void aMinimisedMainWindowComesBackAsItWas()
    {
        QFETCH(Qt::WindowStates, states);
        AppFixture f;
        QWindow main;
        main.resize(980, 620);
        main.setWindowStates(states);
        f.app->focus()->addMainWindow(&main);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        main.setWindowStates(states | Qt::WindowMinimized);
        f.app->focus()->focusMainWindow(true);
        QCOMPARE(main.windowStates(), states);
        QVERIFY(main.isVisible());
        QVERIFY(QTest::qWaitForWindowActive(&main));
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(LinkTests, Widgets)
#include "tst_links.moc"
