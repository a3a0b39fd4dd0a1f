#include "MeetingPanelTests.h"

#include "Await.h"
#include "ClientIdle.h"
#include "Features/MeetingPanel/LinkRecordingModel.h"
#include "HeldRoute.h"
#include "ListModelChecker.h"
#include "PanelFixture.h"
#include "RoundTrip.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PanelTesting;
using TestSupport::await;

// Linking a meeting's recording to another meeting, from the panel's dialog.

void MeetingPanelModelTests::linkRecordingSearchesChoosesAndMerges()
{
    PanelFixture f;
    f.open(u"weekly-product-sync-0303"_s);
    QTRY_VERIFY(f.settled());
    QCOMPARE(f.panel->draft()->linkBlockedReason(), QString());
    LinkRecordingModel link;
    link.setSearchDelay(50);
    link.setPanel(f.panel.get());
    auto checker = TestSupport::checkListModel(link.matches());
    // A burst of typing sends one search, for the last text.
    for (const QString &text : {u"W"_s, u"We"_s, u"Weekly"_s})
        link.setQuery(text);
    QTRY_VERIFY(link.matches()->rowCount() > 0);
    QCOMPARE(f.window.requests(u"GET /team/tm_lumen/reviews/search 200"_s), 1);
    QStringList found;
    for (const MeetingSearchMatch &m : link.matches()->matches())
        found << m.reviewUriId;
    QVERIFY(found.contains(u"weekly-product-sync-0224"_s));
    QVERIFY(!found.contains(u"weekly-product-sync-0303"_s)); // never the source itself
    QCOMPARE(found.removeDuplicates(), 0);

    // A meeting not yet processed cannot take the link.
    link.choose(kKickoff);
    QTRY_VERIFY(!link.loadingTarget());
    QCOMPARE(link.message(), u"Available after this meeting finishes processing."_s);
    QVERIFY(link.hasTarget() && !link.canLink());

    link.choose(u"weekly-product-sync-0224"_s);
    QTRY_VERIFY(link.canLink());
    QCOMPARE(link.targetCard().recordingsText, u"1 recording(s)"_s);
    QSignalSpy merged(&link, &LinkRecordingModel::merged);
    QSignalSpy dismissed(&link, &LinkRecordingModel::dismissRequested);
    QSignalSpy replaced(f.panel.get(), &MeetingDetailsPanelModel::replaceMeetingRequested);
    QSignalSpy closed(f.panel.get(), &MeetingDetailsPanelModel::closeRequested);
    link.merge();
    link.merge(); // a second press while it runs sends nothing
    QTRY_COMPARE(merged.size(), 1);
    QCOMPARE(merged.first().first().toString(), u"weekly-product-sync-0224"_s);
    QCOMPARE(dismissed.size(), 1);
    QCOMPARE(f.sent(u"POST "_s),
             QStringList{u"POST /team/tm_lumen/reviews/weekly-product-sync-0303/merge "
                         u"{\"canonical_review_id\":\"weekly-product-sync-0224\"}"_s});

    // The panel closes and asks for the canonical meeting in the source's place.
    QCOMPARE(replaced.size(), 1);
    QCOMPARE(replaced.first().first().toString(), u"weekly-product-sync-0224"_s);
    QCOMPARE(closed.size(), 1);
}

// The dialog's failures: each shows the service's words and keeps what the user can go on with.
void MeetingPanelModelTests::linkRecordingFailuresKeepWhatWasThere()
{
    PanelFixture f;
    await(f.window.app->api()->meetings().mergeReview(u"tm_lumen"_s, u"design-review-settings"_s,
                                                      u"northwind-renewal"_s));
    f.open(u"weekly-product-sync-0303"_s);
    QTRY_VERIFY(f.settled());
    LinkRecordingModel link;
    link.setSearchDelay(0);
    link.setPanel(f.panel.get());
    link.setQuery(u"Weekly"_s);
    QTRY_VERIFY(link.showResults());
    const int found = link.matches()->rowCount();

    // A failed search keeps the list it replaces.
    const QString searchRoute = u"/team/:teamId/reviews/search"_s;
    f.window.service->override("GET", searchRoute,
                               [](const LocalService::Request &, LocalService::Reply &reply) {
                                   reply.error(500, u"server_error"_s, u"Search is down"_s);
                               });
    link.setQuery(u"Weekly product"_s);
    QTRY_COMPARE(link.message(), u"Search is down"_s);
    QVERIFY(!link.searching());
    QCOMPARE(link.matches()->rowCount(), found);
    QVERIFY(link.showResults());
    f.window.service->dropOverride("GET", searchRoute);

    // A candidate that cannot be loaded (here: merged away itself) brings the list back, and its
    // reason stands over the search's.
    link.choose(u"design-review-settings"_s);
    QTRY_VERIFY(!link.loadingTarget());
    QCOMPARE(link.message(), u"This meeting was linked to another meeting."_s);
    QVERIFY(!link.hasTarget() && !link.canLink());
    QVERIFY(link.showResults());

    // A failed merge keeps the candidate; pressing again retries.
    link.choose(u"weekly-product-sync-0224"_s);
    QTRY_VERIFY(link.canLink());
    const QString mergeRoute = u"/team/:teamId/reviews/:uriId/merge"_s;
    f.window.service->override("POST", mergeRoute,
                               [](const LocalService::Request &, LocalService::Reply &reply) {
                                   reply.error(500, u"server_error"_s, u"Could not link"_s);
                               });
    QSignalSpy merged(&link, &LinkRecordingModel::merged);
    link.merge();
    QTRY_VERIFY(!link.submitting());
    QCOMPARE(link.message(), u"Could not link"_s);
    QVERIFY(link.hasTarget() && link.canLink());
    QCOMPARE(merged.size(), 0);
    QCOMPARE(f.changedCalls, 0);
    f.window.service->dropOverride("POST", mergeRoute);
    link.merge();
    QTRY_COMPARE(merged.size(), 1);
}

// A choice or the merge pressed while a candidate loads or the merge runs: the dialog shows what
// runs (the spinner, the merge's own), nothing more is sent, and the candidate the first press
// asked for is the one shown and linked.
void MeetingPanelModelTests::linkPressesWhileOneRuns_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("merge twice") << u"merge"_s << u"merge"_s;
    QTest::newRow("another candidate while merging") << u"merge"_s << u"choose"_s;
    QTest::newRow("another candidate while one loads") << u"choose"_s << u"choose"_s;
    QTest::newRow("merge while a candidate loads") << u"choose"_s << u"merge"_s;
}

void MeetingPanelModelTests::linkPressesWhileOneRuns()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    const QString target = u"weekly-product-sync-0224"_s;
    PanelFixture f;
    f.open(u"weekly-product-sync-0303"_s);
    QTRY_VERIFY(f.settled());
    LinkRecordingModel link;
    link.setSearchDelay(0);
    link.setPanel(f.panel.get());
    QSignalSpy merged(&link, &LinkRecordingModel::merged);
    if (first == u"merge") {
        link.choose(target);
        QTRY_VERIFY(link.canLink());
    }
    TestSupport::HeldRoute review(*f.window.service, "GET", u"/team/:teamId/reviews/:uriId"_s);
    TestSupport::HeldRoute merge(*f.window.service, "POST",
                                 u"/team/:teamId/reviews/:uriId/merge"_s);
    TestSupport::HeldRoute &held = first == u"merge" ? merge : review;
    const auto press = [&](const QString &what) {
        if (what == u"merge")
            link.merge();
        else
            link.choose(what == first ? target : kKickoff);
    };
    press(first);
    QTRY_COMPARE(held.waiting(), 1);
    QVERIFY(first == u"merge" ? link.submitting() : link.loadingTarget());
    QVERIFY(!link.canLink());
    press(second);
    QVERIFY(TestSupport::roundTrip(*f.window.app->api()));
    QCOMPARE(review.count() + merge.count(), 1);
    QVERIFY(first == u"merge" ? link.submitting() : link.loadingTarget());

    review.stopHolding();
    merge.stopHolding();
    if (first == u"merge") {
        QTRY_COMPARE(merged.size(), 1);
        QCOMPARE(merged.first().first().toString(), target);
    } else {
        // (The other candidate, not yet processed, could not take the link.)
        QTRY_VERIFY(link.canLink());
        QCOMPARE(link.message(), QString());
    }
    QVERIFY(TestSupport::roundTrip(*f.window.app->api()));
    QCOMPARE(review.count() + merge.count(), 1);
}

// Cancel while the merge runs closes the dialog and its model; the merge the service completes
// still reaches the panel.
void MeetingPanelModelTests::aMergeOutlivesItsDialog()
{
    PanelFixture f;
    f.window.service->override(
        "POST", u"/team/:teamId/reviews/:uriId/merge"_s,
        [](const LocalService::Request &, LocalService::Reply &reply) {
            reply.after(300, [](LocalService::Reply late) { LocalService::success(late); });
        });
    f.open(u"weekly-product-sync-0303"_s);
    QTRY_VERIFY(f.settled());
    auto link = std::make_unique<LinkRecordingModel>();
    link->setPanel(f.panel.get());
    link->choose(u"weekly-product-sync-0224"_s);
    QTRY_VERIFY(link->canLink());
    QSignalSpy replaced(f.panel.get(), &MeetingDetailsPanelModel::replaceMeetingRequested);
    QSignalSpy closed(f.panel.get(), &MeetingDetailsPanelModel::closeRequested);
    link->merge();
    QTRY_COMPARE(f.sent(u"POST "_s).size(), 1);
    link.reset();
    QTRY_COMPARE(replaced.size(), 1);
    QCOMPARE(replaced.first().first().toString(), u"weekly-product-sync-0224"_s);
    QCOMPARE(closed.size(), 1);
}

void MeetingPanelModelTests::emptiedSearchStopsTheSpinner()
{
    PanelFixture f;
    f.window.service->override(
        "GET", u"/team/:teamId/reviews/search"_s,
        [](const LocalService::Request &, LocalService::Reply &reply) {
            reply.after(300, [](LocalService::Reply late) {
                late.envelope(QJsonArray{QJsonObject{{u"id"_s, u"h1"_s},
                                                     {u"reviewUriId"_s, u"northwind-renewal"_s},
                                                     {u"reviewTitle"_s, u"Northwind"_s}}});
            });
        });
    f.open(u"weekly-product-sync-0303"_s);
    QTRY_VERIFY(f.settled());
    LinkRecordingModel link;
    link.setSearchDelay(0);
    link.setPanel(f.panel.get());
    link.setQuery(u"North"_s);
    QTRY_VERIFY(link.searching());
    link.setQuery(u""_s);
    QVERIFY(!link.searching());
    // The emptied search's answer arrives and is dropped.
    QTRY_VERIFY_WITH_TIMEOUT(TestSupport::clientIdle(f.window.app->api()->session()), 60000);
    QVERIFY(!link.searching());
    QCOMPARE(link.matches()->rowCount(), 0);
}
