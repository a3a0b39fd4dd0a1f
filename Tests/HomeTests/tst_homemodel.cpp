/*
 * Checks the meetings view model and the live meeting form by running them against a LocalService
 * server whose stored state and answers a test can change. A WindowFixture supplies the server,
 * the API object and the account; a typical test hands the last two to the model, starts a load,
 * waits with await or a QTRY macro, and compares rows, states and texts. State has to be seeded
 * before the load that should read it, and an override or observer counts from the moment it is
 * set, so the order of steps is part of what is tested. Signal spies and recorded requests show
 * how a result came about, not just that it did.
 */
#include "HomeTests.h"

#include "API/AccountApi.h"
#include "Await.h"
#include "Features/Home/AddLiveMeetingModel.h"
#include "Features/Home/MeetingsViewModel.h"
#include "ListModelChecker.h"
#include "MivraMeetingSettings/MeetingLanguages.h"
#include "RoundTrip.h"
#include "RouteHelpers.h"
#include "WindowFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

using TestSupport::await;
using namespace Qt::StringLiterals;

namespace {

// A workspace of `count` finished meetings, one every six hours back from now, plus three still
// processing, put into Ana's sandbox workspace.
void seedSandbox(LocalService::Server &service, int count)
{
    QJsonArray reviews = service.state().value(QStringLiteral("reviews")).toArray();
    // Read once, so the meetings lie exactly six hours apart: the one with index 0 is six hours
    // old, the next twelve.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QStringList topics{QStringLiteral("Pipeline review"), QStringLiteral("Design sync"),
                             QStringLiteral("Customer call"), QStringLiteral("Standup")};
    for (int i = 0; i < count + 3; ++i) {
        // The three extra meetings have the highest indices and so the oldest dates. With a count
        // of 30 they are 30, 31 and 32, dated 186, 192 and 198 hours back.
        const bool processing = i >= count;
        reviews.append(QJsonObject{
            {QStringLiteral("id"), QStringLiteral("bulk_%1").arg(i)},
            {QStringLiteral("uriId"), QStringLiteral("bulk-%1").arg(i)},
            {QStringLiteral("teamId"), QStringLiteral("tm_side")},
            {QStringLiteral("title"), topics[i % topics.size()] + QStringLiteral(" #%1").arg(i)},
            {QStringLiteral("callAt"),
             now.addSecs(-3600 * 6 * (i + 1)).toString(Qt::ISODateWithMs)},
            {QStringLiteral("status"),
             processing ? QStringLiteral("transcribing") : QStringLiteral("ready")},
            {QStringLiteral("accessLevel"), QStringLiteral("team")},
            {QStringLiteral("ownerId"), QStringLiteral("u_ana")},
            {QStringLiteral("recordedVia"), QStringLiteral("bot")},
            {QStringLiteral("captures"), QJsonArray()},
            {QStringLiteral("overview"),
             QJsonArray{QStringLiteral("Notes of meeting %1 for the team.").arg(i)}}});
    }
    // The array taken above is a copy, so the service sees the additions only through this insert.
    service.state().insert(QStringLiteral("reviews"), reviews);
}

// Waits in the event loop until the account reports the new team, so a model built right
// afterwards starts in that workspace. No active team reads as an empty string here, which matches
// no real id.
void selectTeam(AuthManager *auth, const QString &teamId)
{
    auth->selectTeam(teamId);
    QTRY_COMPARE(auth->activeTeamId().value_or(QString()), teamId);
}

// Flattens the rows in feed order and marks day headings with "# ", so a day with two meetings
// gives its marked heading and then two plain titles. Tests rely on the mark to drop headings or
// to walk back from a title to its day.
QStringList feedTitles(const FeedListModel *feed)
{
    QStringList titles;
    for (int row = 0; row < feed->rowCount(); ++row) {
        const QModelIndex index = feed->index(row);
        titles << (feed->data(index, FeedListModel::KindRole).value<FeedListModel::RowKind>() ==
                           FeedListModel::RowKind::Day
                       ? QStringLiteral("# ") +
                             feed->data(index, FeedListModel::DayLabelRole).toString()
                       : feed->data(index, FeedListModel::TitleRole).toString());
    }
    return titles;
}

} // namespace

// One refresh has to bring in the finished list, the processing list and the calendar. The test
// checks both the questions sent and what the feed and the rail make of the answers.
void HomeModelTests::demoWorkspaceLoadsFeedAndRail()
{
    WindowFixture fixture;
    MeetingsViewModel model;
    // The checkers are made before the load and stay in scope, so they are in place while the rows
    // arrive and not merely for the final list.
    auto checker = TestSupport::checkListModel(model.feed());
    auto upcomingChecker = TestSupport::checkListModel(model.upcoming());
    QStringList asked;
    // Set before the load so that its first requests are recorded. Decoding the query fully turns
    // an encoded comma in the status list back into a plain one, which the expected texts below
    // need.
    fixture.service->setObserver([&](const LocalService::Request &request) {
        if (request.path.endsWith(QStringLiteral("/reviews")) ||
            request.path == u"/calendar/events")
            asked << request.path + u'?' + request.query.toString(QUrl::FullyDecoded);
    });
    // The refresh needs both: the API to ask through, and the account for the team id that goes
    // into the request path.
    model.setApi(fixture.app->api());
    model.setAuth(fixture.auth());
    await(model.refresh());

    QCOMPARE(model.status(), PageModel::Status::Ready);
    QVERIFY(asked.contains(QStringLiteral("/team/tm_lumen/reviews?status=ready")));
    QVERIFY(asked.contains(QStringLiteral(
        "/team/tm_lumen/reviews?status=recorded,transcribing,transcribed,analyzing,failed")));
    QVERIFY(asked.contains(QStringLiteral("/calendar/events?upcoming=true&limit=30")));
    // Finished meetings first (one is private to Ben), then the failed one; no bot meeting.
    QCOMPARE(model.reviews().size(), 10);
    QCOMPARE(model.reviews().last().status, ReviewStatus::failed);
    // The failed meeting is hidden until the switch; every day has its heading.
    QCOMPARE(model.feed()->meetingCount(), 9);
    // Row 0 is a heading, so the newest meeting sits at row 1. Code that takes row numbers for
    // meeting numbers would be off by one or more.
    QCOMPARE(model.feed()
                 ->data(model.feed()->index(0), FeedListModel::KindRole)
                 .value<FeedListModel::RowKind>(),
             FeedListModel::RowKind::Day);
    // The newest meeting is expanded, even a hidden one would be.
    QCOMPARE(model.expandedReviewId(), QStringLiteral("rv_10"));
    // No refresh runs between the two counts: the failed meeting was loaded all along, and the
    // switch alone takes the feed from 9 to 10.
    model.setShowHiddenStatuses(true);
    QCOMPARE(model.feed()->meetingCount(), 10);
    QVERIFY(feedTitles(model.feed()).contains(QStringLiteral("Board prep")));
    // Tomorrow's kickoff is listed once: the calendar event links the bot meeting.
    QVERIFY(model.upcomingLoaded());
    QStringList upcoming;
    for (int row = 0; row < model.upcoming()->rowCount(); ++row)
        upcoming << model.upcoming()
                        ->data(model.upcoming()->index(row), UpcomingListModel::TitleRole)
                        .toString();
    // Counting, rather than asking whether the title is contained, is what catches a kickoff
    // listed once for the calendar event and again for the bot meeting.
    QCOMPARE(upcoming.count(QStringLiteral("Harbor Freight pilot kickoff")), 1);
    // An upper bound, not an exact number: the rail may hold fewer rows than six.
    QVERIFY(model.upcoming()->rowCount() <= 6);
    QCOMPARE(model.teamLanguageName(), QStringLiteral("English"));
}

// The service is made to answer with full meetings, then the model is read in two ways: its stored
// reviews must lack the heavy fields, and its row roles must still give the same texts.
void HomeModelTests::listedMeetingsAreKeptAsTheirRowsShowThem()
{
    // Three hundred meetings (worked out apart, as a long list is), each with an overview of
    // twenty lines, attendees beside its speakers and a description under its summary items:
    // the feed keeps none of what its rows do not read (the overview, the attendees, the
    // description), while the rows read as the meetings do.
    WindowFixture fixture;
    QJsonArray overview;
    for (int line = 0; line < 20; ++line)
        overview << u"Overview line %1"_s.arg(line);
    QJsonArray reviews;
    // One minute lies between neighbours, so rv_0 is the newest and rv_299 about five hours old.
    for (int i = 0; i < 300; ++i)
        reviews << QJsonObject{
            {u"id"_s, u"rv_%1"_s.arg(i)},
            {u"uriId"_s, u"uri_%1"_s.arg(i)},
            {u"title"_s, u"Sync %1"_s.arg(i)},
            {u"status"_s, u"ready"_s},
            {u"callAt"_s, QDateTime::currentDateTimeUtc().addSecs(-60 * i).toString(Qt::ISODate)},
            {u"summary"_s,
             QJsonArray{QJsonObject{{u"title"_s, u"Pricing"_s}, {u"sentence"_s, u"Tiers"_s}}}},
            {u"overview"_s, overview},
            {u"attendees"_s, QJsonArray{u"ana@lumen.example"_s, u"ben@lumen.example"_s}},
            {u"transcriptSpeakers"_s, QJsonArray{QJsonObject{{u"name"_s, u"Ana"_s}}}},
            {u"description"_s, u"Goal: ship"_s}};
    fixture.service->override(
        "GET", u"/team/:teamId/reviews"_s,
        [&reviews](const LocalService::Request &request, LocalService::Reply &reply) {
            // Other lists are asked for on the same path with another status. They get an empty
            // array, since the same three hundred meetings would otherwise come back for the
            // processing list too and spoil the counts.
            const bool finished = request.query.queryItemValue(u"status"_s) == u"ready"_s;
            reply.envelope(QJsonObject{{u"reviews"_s, finished ? reviews : QJsonArray()}});
        });
    MeetingsViewModel model;
    model.setApi(fixture.app->api());
    model.setAuth(fixture.auth());
    await(model.refresh());
    QCOMPARE(model.status(), PageModel::Status::Ready);
    QCOMPARE(model.reviews().size(), 300);
    QCOMPARE(model.feed()->meetingCount(), 300);
    for (const Review &review : model.reviews()) {
        QVERIFY(!review.overview);
        QVERIFY(!review.attendees && !review.description);
        // The speakers must survive although the attendees beside them are dropped; a slimming
        // that cleared both would fail here.
        QCOMPARE(review.transcriptSpeakers.size(), 1);
    }
    // Looking a meeting up by its id gives the slimmed copy as well, so a caller cannot get the
    // attendees from the feed.
    const std::optional<Review> opened = model.feed()->review(u"rv_7"_s);
    QVERIFY(opened && !opened->attendees);
    // Row 0 is the day's heading and row 1 the newest meeting. Its preview joins the title and
    // sentence of the summary item with a colon.
    QCOMPARE(model.feed()->data(model.feed()->index(1), FeedListModel::PreviewRole).toString(),
             u"Pricing: Tiers"_s);
}

// The empty code means that there is no workspace at all, not a workspace with a blank language:
// the test skips signing in for that row.
void HomeModelTests::railLanguage_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("shown");
    QTest::newRow("German") << "de"
                            << "German";
    QTest::newRow("a code without a name") << "zz"
                                           << "English";
    QTest::newRow("no workspace") << ""
                                  << "English";
}

// The rail's language card names the active workspace's language, else English.
void HomeModelTests::railLanguage()
{
    QFETCH(QString, code);
    QFETCH(QString, shown);
    // The fixture starts signed out here, so the language can be written into the service's team
    // before signing in reads it.
    WindowFixture fixture(false);
    if (!code.isEmpty()) {
        QJsonObject team = LocalService::find(*fixture.service, QStringLiteral("teams"),
                                              QStringLiteral("id"), QStringLiteral("tm_lumen"))
                               .value();
        // The team found above is a copy; it has to be put back, and before the sign-in, for the
        // new code to reach the account.
        team.insert(QStringLiteral("language"), code);
        LocalService::put(*fixture.service, QStringLiteral("teams"), team);
        fixture.signInWith(QStringLiteral("demo-token"));
        // Compared without waiting: signInWith must have settled the active team by the time it
        // returns.
        QCOMPARE(fixture.auth()->activeTeamId().value_or(QString()), QStringLiteral("tm_lumen"));
    }
    MeetingsViewModel model;
    model.setApi(fixture.app->api());
    model.setAuth(fixture.auth());
    // No refresh was made, so the name has to come from the account's team and not from any loaded
    // list.
    QCOMPARE(model.teamLanguageName(), shown);
}

// Searching and choosing a date must work on the meetings already held. The checks at the end show
// that rows were removed, that the model was never reset and that nothing was asked of the
// service.
void HomeModelTests::filtersChangeRowsNotTheModel()
{
    WindowFixture fixture;
    MeetingsViewModel model;
    model.setApi(fixture.app->api());
    model.setAuth(fixture.auth());
    await(model.refresh());
    auto checker = TestSupport::checkListModel(model.feed());
    // Made after the load, so resets and removals during the first fill do not count against the
    // filters.
    QSignalSpy resets(model.feed(), &QAbstractItemModel::modelReset);
    QSignalSpy removed(model.feed(), &QAbstractItemModel::rowsRemoved);
    int requests = 0;
    fixture.service->setObserver([&](const LocalService::Request &) { ++requests; });

    // Blanks and the line break around the query must be ignored, and so must the case: this has
    // to find "Weekly product sync".
    model.setSearchQuery(QStringLiteral("  weekly PRODUCT \n"));
    QCOMPARE(model.feed()->meetingCount(), 2);
    // Equal to the meeting count above, so both hits carry this title and nothing else slipped in.
    QCOMPARE(feedTitles(model.feed()).count(QStringLiteral("Weekly product sync")), 2);
    // Found by the owner's name, in any case: Chen's meetings and no one else's.
    model.setSearchQuery(QStringLiteral("chen WEI"));
    QVERIFY(model.feed()->meetingCount() > 0);
    QVERIFY(feedTitles(model.feed()).contains(QStringLiteral("Design review: settings redesign")));
    QVERIFY(!feedTitles(model.feed()).contains(QStringLiteral("Weekly product sync")));
    // And by the preview line shown under a title.
    model.setSearchQuery({});
    QString preview;
    // The preview is read from the feed instead of being written out here, so the search below
    // uses exactly what a row shows. The loop ends at the first text found.
    for (int row = 0; row < model.feed()->rowCount() && preview.isEmpty(); ++row) {
        const QModelIndex index = model.feed()->index(row);
        if (model.feed()->data(index, FeedListModel::TitleRole).toString() == u"Support triage")
            preview = model.feed()->data(index, FeedListModel::PreviewRole).toString();
    }
    // A preview that held the title would let the search below succeed through the title and prove
    // nothing about previews.
    QVERIFY(!preview.isEmpty() && !preview.contains(QStringLiteral("Support triage")));
    model.setSearchQuery(preview.toUpper());
    // The pattern drops the entries that start with "#", the day headings, and leaves the meeting
    // titles. There must be exactly one.
    QCOMPARE(feedTitles(model.feed()).filter(QRegularExpression(QStringLiteral("^[^#]"))),
             QStringList{QStringLiteral("Support triage")});
    model.setSearchQuery(QStringLiteral("nothing like this"));
    QCOMPARE(model.contentState(), ContentState::NoMatch);
    QCOMPARE(model.emptyKind(), MeetingsViewModel::EmptyKind::Search);
    QCOMPARE(
        model.emptyMessage(),
        QStringLiteral("No meetings match \"nothing like this\". Try a different title, owner, "
                       "or summary keyword."));
    // The search is cleared first, so that the date window alone empties the list and is named as
    // the reason.
    model.setSearchQuery({});
    model.setDateFilter(QStringLiteral("Today"));
    QCOMPARE(model.emptyKind(), MeetingsViewModel::EmptyKind::Date);
    QVERIFY(model.emptyMessage().startsWith(QStringLiteral("No meetings match the today filter.")));
    QVERIFY(!model.showsViewMore());
    model.setDateFilter(QStringLiteral("All"));
    QCOMPARE(model.feed()->meetingCount(), 9);
    // A reset would make an attached view throw away its delegates and its position at each
    // keystroke, so the filters have to go through row removals and insertions.
    QCOMPARE(resets.count(), 0);
    QVERIFY(removed.count() > 0);
    QCOMPARE(requests, 0);
}

// Goes through a first page, a second one, a third that repeats a known meeting, and then several
// polls. The workspace is seeded and chosen before the model exists, so its first load already
// reads the large list.
void HomeModelTests::pagingAndPollingOverAThousandMeetings()
{
    WindowFixture fixture;
    seedSandbox(*fixture.service, 1000);
    selectTeam(fixture.auth(), QStringLiteral("tm_side"));
    MeetingsViewModel model;
    auto checker = TestSupport::checkListModel(model.feed());
    QStringList pages;
    int upcomingAsks = 0;
    fixture.service->setObserver([&](const LocalService::Request &request) {
        // Calendar requests and the like are of no interest here. Among the list requests, "page"
        // marks a further page and "callAtAfter" the question for upcoming meetings.
        if (!request.path.endsWith(QStringLiteral("/reviews")))
            return;
        if (request.query.hasQueryItem(QStringLiteral("page")))
            pages << request.query.queryItemValue(QStringLiteral("page"));
        if (request.query.hasQueryItem(QStringLiteral("callAtAfter"))) {
            ++upcomingAsks;
            // Both bounds are sent as milliseconds since the epoch, which do not fit into 32 bits.
            const qint64 after =
                request.query.queryItemValue(QStringLiteral("callAtAfter")).toLongLong();
            const qint64 before =
                request.query.queryItemValue(QStringLiteral("callAtBefore")).toLongLong();
            // Four hours back, seven days ahead, whole milliseconds.
            QVERIFY(qAbs(QDateTime::currentMSecsSinceEpoch() - 14'400'000 - after) < 60'000);
            // The span should be 604,800,000 ms for seven days plus 14,400,000 ms for four hours,
            // 619,200,000 in all. The tolerance admits a difference of one whole hour, as arises
            // when a daylight saving change falls within seven local days.
            QVERIFY(qAbs(before - after - (7 * 86'400'000LL + 14'400'000)) < 3'600'001);
        }
    });
    model.setApi(fixture.app->api());
    model.setAuth(fixture.auth());
    // Set before the page becomes active, so that polling starts at this pace and several polls
    // fit into the wait further down.
    model.setPollInterval(200);
    // No refresh is called in this test: becoming active must start both the first load and the
    // polling.
    model.setActive(true);
    QTRY_COMPARE(model.status(), PageModel::Status::Ready);
    // The first page brings 20 of the 1000 finished meetings, and the three being transcribed come
    // with it. The feed below counts 20, since those three stay hidden.
    QCOMPARE(model.reviews().size(), 20 + 3);
    QVERIFY(model.showsViewMore());
    QCOMPARE(model.feed()->meetingCount(), 20);

    await(model.loadMore());
    // The first load sends no page number at all, so the first recorded one is "2".
    QCOMPARE(pages, QStringList{QStringLiteral("2")});
    QCOMPARE(model.feed()->meetingCount(), 40);
    // A page that repeats a listed meeting (the service's list moved) does not list it twice.
    fixture.service->override(
        "GET", QStringLiteral("/team/:teamId/reviews"),
        [&](const LocalService::Request &request, LocalService::Reply &reply) {
            // Questions without a page number, the polls among them, get an empty list, so the
            // repeated meeting can come in through loadMore alone.
            if (!request.query.hasQueryItem(QStringLiteral("page"))) {
                reply.envelope(QJsonObject{{QStringLiteral("reviews"), QJsonArray()}});
                return;
            }
            reply.envelope(QJsonObject{
                {QStringLiteral("reviews"),
                 QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("bulk_0")},
                                        {QStringLiteral("uriId"), QStringLiteral("bulk-0")},
                                        {QStringLiteral("status"), QStringLiteral("ready")}}}}});
        });
    // The spy starts before the repeated page and is read at the very end, so it covers that page
    // and the polls. The repeat is bulk_0, the newest meeting, listed since the first page.
    QSignalSpy inserted(model.feed(), &QAbstractItemModel::rowsInserted);
    await(model.loadMore());
    QCOMPARE(pages.last(), QStringLiteral("3"));
    QCOMPARE(model.feed()->meetingCount(), 40);
    QVERIFY(!model.hasNextPage()); // an answer without a next page ends paging
    QVERIFY(!model.showsViewMore());

    // Polling asks for the upcoming lists again and again; a poll that changes nothing leaves the
    // feed and the rail untouched.
    QSignalSpy feedChanged(model.feed(), &QAbstractItemModel::dataChanged);
    QSignalSpy upcomingReset(model.upcoming(), &QAbstractItemModel::modelReset);
    // Counting starts from here, since polls have been running since the page became active. Three
    // more at 200 ms take a little over half a second, well within the default wait of
    // QTRY_VERIFY.
    const int before = upcomingAsks;
    QTRY_VERIFY(upcomingAsks >= before + 3);
    QCOMPARE(feedChanged.count(), 0);
    QCOMPARE(upcomingReset.count(), 0);
    QCOMPARE(inserted.count(), 0);
}

// A page of hundreds of meetings (its rows are worked out apart from the window): each meeting is
// listed once, and a workspace chosen while they are worked out shows only its own.
void HomeModelTests::aLongPageIsListedOnceWhateverComesMeanwhile()
{
    WindowFixture fixture;
    MeetingsViewModel model;
    auto checker = TestSupport::checkListModel(model.feed());
    // The two workspaces answer with different id prefixes and lengths, 600 and 250, so a mixture
    // of them would show in the ids as well as in the count.
    fixture.service->override(
        "GET", QStringLiteral("/team/:teamId/reviews"),
        [](const LocalService::Request &request, LocalService::Reply &reply) {
            const bool lumen = request.param(QStringLiteral("teamId")) == u"tm_lumen";
            QJsonArray reviews;
            // None of the statuses of the processing list contains "ready", so that list stays
            // empty and the counts below come from the finished one.
            const bool finished = request.query.queryItemValue(QStringLiteral("status"))
                                      .contains(QStringLiteral("ready"));
            for (int i = 0; finished && i < (lumen ? 600 : 250); ++i) {
                // Indices 7, 247 and 487 take the id of index 0. With 600 meetings "lumen_0"
                // therefore comes four times and 597 remain; with 250 meetings 487 is out of
                // reach, so "side_0" comes three times and 248 remain.
                const QString id = (lumen ? u"lumen_%1"_s : u"side_%1"_s).arg(i % 240 == 7 ? 0 : i);
                reviews.append(QJsonObject{
                    {QStringLiteral("id"), id},
                    {QStringLiteral("uriId"), id},
                    {QStringLiteral("title"), u"Meeting "_s + id},
                    {QStringLiteral("status"), QStringLiteral("ready")},
                    {QStringLiteral("callAt"),
                     QDateTime::currentDateTimeUtc().addSecs(-60 * i).toString(Qt::ISODate)}});
            }
            reply.envelope(QJsonObject{{QStringLiteral("reviews"), reviews}});
        });
    model.setApi(fixture.app->api());
    model.setAuth(fixture.auth());
    model.setActive(true);
    QTRY_COMPARE(model.status(), PageModel::Status::Ready);
    QCOMPARE(model.teamId(), QStringLiteral("tm_lumen"));
    QCOMPARE(model.feed()->meetingCount(), 600 - 3); // "lumen_0" four times
    // Deliberately not awaited, so that the change of workspace below can fall into the middle of
    // this second load.
    model.refresh();
    // Six answers are three lists, finished, processing and upcoming, for each of two loads. Once
    // they are read, the second load has its data and its rows may still be in the making when the
    // workspace changes.
    QVERIFY(TestSupport::answersRead(*fixture.service, *fixture.app->api(),
                                     QStringLiteral("GET /team/tm_lumen/reviews 200"), 6));
    fixture.auth()->selectTeam(QStringLiteral("tm_side"));
    QTRY_COMPARE(model.teamId(), QStringLiteral("tm_side"));
    QTRY_COMPARE(model.status(), PageModel::Status::Ready);
    QCOMPARE(model.feed()->meetingCount(), 250 - 2); // "side_0" three times
    // Rows of the old workspace still being worked out on the global pool finish here, and
    // processEvents delivers what they queued. Checking the ids before that could pass simply
    // because the late result had not come yet.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    for (const Review &review : model.reviews())
        QVERIFY2(review.id.startsWith(u"side_"_s), qPrintable(review.id));
    QCOMPARE(model.feed()->meetingCount(), 248);
}

// Holds back the old workspace's answers, switches while they are pending, and then waits for them
// to arrive. Checking right after the switch would not show whether a late answer is dropped.
void HomeModelTests::workspaceSwitchMidLoadDropsTheStaleAnswer()
{
    WindowFixture fixture;
    MeetingsViewModel model;
    auto checker = TestSupport::checkListModel(model.feed());
    // Lumen's meetings answer late; the sandbox answers at once with one meeting.
    int lumenAsked = 0;
    fixture.service->override(
        "GET", QStringLiteral("/team/:teamId/reviews"),
        [&lumenAsked](const LocalService::Request &request, LocalService::Reply &reply) {
            const bool lumen = request.param(QStringLiteral("teamId")) == u"tm_lumen";
            // Counted so that the wait further down knows how many late answers are due; the
            // number of lists a load asks for need not be written out here.
            lumenAsked += lumen ? 1 : 0;
            const QJsonObject page{
                {QStringLiteral("reviews"),
                 QJsonArray{
                     QJsonObject{{QStringLiteral("id"),
                                  lumen ? QStringLiteral("stale") : QStringLiteral("fresh")},
                                 {QStringLiteral("uriId"),
                                  lumen ? QStringLiteral("stale") : QStringLiteral("fresh")},
                                 {QStringLiteral("title"), lumen ? QStringLiteral("Old workspace")
                                                                 : QStringLiteral("Sandbox")},
                                 {QStringLiteral("status"), QStringLiteral("ready")},
                                 {QStringLiteral("callAt"),
                                  QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}}}}};
            // The page is captured by value because the handler has returned long before the 600
            // ms are over.
            if (lumen)
                reply.after(600, [page](LocalService::Reply late) { late.envelope(page); });
            else
                reply.envelope(page);
        });
    model.setApi(fixture.app->api());
    model.setAuth(fixture.auth());
    // Records the state and error text at each announced change. A brief empty state or error
    // between two good ones would be missed by comparing at the end.
    QList<std::pair<ContentState::Value, QString>> states;
    connect(&model, &MeetingsViewModel::viewStateChanged, &model, [&] {
        states.append({model.contentState(), model.errorText()});
    });
    // The recording is connected before this call, so the very first change to the spinner is
    // included.
    model.setActive(true);
    // The load of the old workspace has to be under way before the switch, or there would be no
    // stale answer to drop.
    QTRY_VERIFY(model.busy());
    fixture.auth()->selectTeam(QStringLiteral("tm_side"));
    QTRY_COMPARE(model.status(), PageModel::Status::Ready);
    QCOMPARE(model.teamId(), QStringLiteral("tm_side"));
    QCOMPARE(model.reviews().size(), 2); // the sandbox's page twice (finished + processing)
    QCOMPARE(model.reviews().first().id, QStringLiteral("fresh"));
    // The old workspace's late answer arrives and changes nothing.
    QVERIFY(TestSupport::answersRead(*fixture.service, *fixture.app->api(),
                                     QStringLiteral("GET /team/tm_lumen/reviews 200"), lumenAsked));
    QCOMPARE(model.reviews().first().id, QStringLiteral("fresh"));
    QCOMPARE(model.errorText(), QString());
    // Never an empty state or an error on the way: spinner until the new list.
    for (const auto &[state, error] : std::as_const(states)) {
        // The enum's key is passed as the failure message, so a bad state is reported by name
        // instead of by number.
        QVERIFY2(state == ContentState::Loading || state == ContentState::List,
                 QMetaEnum::fromType<ContentState::Value>().valueToKey(int(state)));
        QCOMPARE(error, QString());
    }
}

// Puts the model through a failing refresh, a failing upcoming refresh and a refresh held open
// halfway. The rows of the first good load must outlast them all.
void HomeModelTests::failedRefreshKeepsRowsAndSaysSo()
{
    WindowFixture fixture;
    MeetingsViewModel model;
    model.setApi(fixture.app->api());
    model.setAuth(fixture.auth());
    await(model.refresh());
    // Taken from the good load and compared after each failure, so the test does not depend on how
    // many meetings the workspace holds.
    const int shown = model.feed()->meetingCount();
    fixture.service->override("GET", QStringLiteral("/team/:teamId/reviews"),
                              [](const LocalService::Request &, LocalService::Reply &reply) {
                                  reply.error(500, QStringLiteral("internal"),
                                              QStringLiteral("The list is resting"));
                              });
    await(model.refresh());
    QCOMPARE(model.feed()->meetingCount(), shown);
    QCOMPARE(model.errorText(), QStringLiteral("The list is resting"));
    // With rows at hand the content stays a list: the error text stands beside them and does not
    // take their place.
    QCOMPARE(model.contentState(), ContentState::List);
    // An upcoming refresh that fails stays silent.
    await(model.refreshUpcoming());
    QCOMPARE(model.errorText(), QStringLiteral("The list is resting"));
    // The next refresh clears the old failure as it starts, keeping the rows; its own failure
    // shows again.
    QList<LocalService::Reply> held;
    // Keeping the replies without answering stops the refresh in mid-course, which is the moment
    // the next checks look at.
    fixture.service->override(
        "GET", QStringLiteral("/team/:teamId/reviews"),
        [&](const LocalService::Request &, LocalService::Reply &reply) { held.append(reply); });
    auto again = model.refresh();
    // Nothing turns the event loop between the call and these checks, so the refresh must mark
    // itself busy and clear the old text before it returns.
    QVERIFY(model.busy());
    QCOMPARE(model.errorText(), QString());
    QCOMPARE(model.feed()->meetingCount(), shown);
    // One held request is enough: a single failing list ends the load, so it does not matter
    // whether the others have arrived by now.
    QTRY_VERIFY(!held.isEmpty());
    for (LocalService::Reply &reply : held)
        reply.error(500, QStringLiteral("internal"), QStringLiteral("Still resting"));
    await(std::move(again));
    QCOMPARE(model.errorText(), QStringLiteral("Still resting"));
    QCOMPARE(model.feed()->meetingCount(), shown);
}

// One list failing ends the load at once with its error: the other lists and the calendar, which
// never answer here, are withdrawn rather than waited for under the spinner.
void HomeModelTests::aFailedListEndsTheLoadAtOnce()
{
    WindowFixture fixture;
    fixture.service->override(
        "GET", QStringLiteral("/team/:teamId/reviews"),
        [](const LocalService::Request &request, LocalService::Reply &reply) {
            // The processing list is the one whose statuses begin with "recorded". It alone gets
            // an answer; for the others the handler returns without replying and they stay open.
            if (request.query.queryItemValue(QStringLiteral("status")).startsWith(u"recorded"))
                reply.error(500, QStringLiteral("internal"), QStringLiteral("The list is resting"));
        });
    // An empty handler leaves the calendar request open for good, so a load that waited for it
    // would never end.
    fixture.service->override("GET", QStringLiteral("/calendar/events"),
                              [](const LocalService::Request &, LocalService::Reply &) {});
    MeetingsViewModel model;
    model.setApi(fixture.app->api());
    model.setAuth(fixture.auth());
    model.setActive(true);
    // The error has to appear while the other requests are still unanswered; that it shows at all
    // proves the load did not wait for them.
    QTRY_COMPARE(model.errorText(), QStringLiteral("The list is resting"));
    QCOMPARE(model.status(), PageModel::Status::Error);
    QVERIFY(!model.busy());
    QVERIFY(model.contentState() != ContentState::Loading); // no spinner left
}

// A meeting the service answers as deleted is never listed: not among the finished or processing
// ones, not in the rail, not on a further page.
void HomeModelTests::deletedMeetingsAreNeverListed()
{
    WindowFixture fixture;
    // One text serves as id, link id and title. The time is an hour ahead, so the scheduled
    // meeting belongs to the time the rail looks at.
    const auto meeting = [](const QString &id, const QString &status) {
        return QJsonObject{{QStringLiteral("id"), id},
                           {QStringLiteral("uriId"), id},
                           {QStringLiteral("title"), id},
                           {QStringLiteral("status"), status},
                           {QStringLiteral("callAt"),
                            QDateTime::currentDateTimeUtc().addSecs(3600).toString(Qt::ISODate)}};
    };
    // Each list answers one meeting of its own kind and a deleted one; the first page says more.
    fixture.service->override(
        "GET", QStringLiteral("/team/:teamId/reviews"),
        [&](const LocalService::Request &request, LocalService::Reply &reply) {
            const QString page = request.query.queryItemValue(QStringLiteral("page"));
            // The first status names the list: "recorded,transcribing,..." gives "recorded". The
            // query is decoded fully because an encoded comma would not split.
            const QString kind =
                request.query.queryItemValue(QStringLiteral("status"), QUrl::FullyDecoded)
                    .section(u',', 0, 0);
            QJsonObject answer{
                {QStringLiteral("reviews"),
                 QJsonArray{meeting(u"gone-"_s + kind + page, QStringLiteral("deleted")),
                            meeting(kind + page, kind)}}};
            // Page 2 is offered on first answers alone, so paging ends after one further page.
            if (page.isEmpty())
                answer.insert(QStringLiteral("nextPage"), 2);
            reply.envelope(answer);
        });
    MeetingsViewModel model;
    model.setApi(fixture.app->api());
    model.setAuth(fixture.auth());
    await(model.refresh());
    await(model.loadMore());
    QStringList listed;
    // The feed's meetings and the rail's are kept apart in the model, so both are joined here.
    // Sorting follows because the order is not what this test is about.
    for (const Review &review : model.reviews() + model.upcomingReviews())
        listed << review.id;
    listed.sort();
    // Four requests bring eight meetings, one deleted in each pair. There is no "recorded2":
    // although the other lists also announce a second page, loadMore asks for finished meetings
    // alone.
    QCOMPARE(listed, (QStringList{u"ready"_s, u"ready2"_s, u"recorded"_s, u"scheduled"_s}));
}

// The calendar failing leaves the rail without events and says nothing; a further page failing
// says why and can be asked for again.
void HomeModelTests::failedCalendarAndFurtherPageKeepTheFeed()
{
    WindowFixture fixture;
    // Thirty finished meetings make a full first page of 20 and a second one of 10.
    seedSandbox(*fixture.service, 30);
    selectTeam(fixture.auth(), QStringLiteral("tm_side"));
    fixture.service->override("GET", QStringLiteral("/calendar/events"),
                              [](const LocalService::Request &, LocalService::Reply &reply) {
                                  reply.error(500, QStringLiteral("internal"),
                                              QStringLiteral("Calendar resting"));
                              });
    MeetingsViewModel model;
    model.setApi(fixture.app->api());
    model.setAuth(fixture.auth());
    await(model.refresh());
    // A failing calendar does not fail the load, unlike a failing list of meetings.
    QCOMPARE(model.status(), PageModel::Status::Ready);
    QCOMPARE(model.errorText(), QString());
    QVERIFY(model.upcomingEvents().isEmpty());
    // A failed calendar still counts as loaded, so the rail does not go on waiting for events that
    // will not come.
    QVERIFY(model.upcomingLoaded());

    QStringList pages;
    fixture.service->setObserver([&](const LocalService::Request &request) {
        if (request.query.hasQueryItem(QStringLiteral("page")))
            pages << request.query.queryItemValue(QStringLiteral("page"));
    });
    fixture.service->override("GET", QStringLiteral("/team/:teamId/reviews"),
                              [](const LocalService::Request &, LocalService::Reply &reply) {
                                  reply.error(500, QStringLiteral("internal"),
                                              QStringLiteral("The list is resting"));
                              });
    await(model.loadMore());
    QCOMPARE(model.errorText(), QStringLiteral("The list is resting"));
    QVERIFY(!model.busy());
    // The failed page must still be on offer, otherwise there would be no way to ask for it again.
    QVERIFY(model.hasNextPage());
    QCOMPARE(model.feed()->meetingCount(), 20);
    // From here on the service answers from its own state again, so the same question succeeds.
    fixture.service->dropOverride("GET", QStringLiteral("/team/:teamId/reviews"));
    await(model.loadMore());
    // A failure does not move the page number on: page 2 is asked for twice, and its 10 meetings
    // bring the feed from 20 to 30. Moving on to page 3 would have lost them.
    QCOMPARE(pages, (QStringList{u"2"_s, u"2"_s}));
    QCOMPARE(model.feed()->meetingCount(), 30);
    // The page came this time: the failure no longer holds and its text goes.
    QCOMPARE(model.errorText(), QString());
}

// The rail looks back four hours. A call that began three hours ago is listed, and two hours later
// it is five hours old and has to go, even when the service gives no new list.
void HomeModelTests::upcomingLookBackMovesWithTheClock()
{
    WindowFixture fixture;
    const QDateTime now = QDateTime::currentDateTime();
    QJsonArray reviews = fixture.service->state().value(QStringLiteral("reviews")).toArray();
    // The status "in_call" is in neither of the two lists the feed asks for, so this meeting can
    // show in the rail alone.
    reviews.append(QJsonObject{
        {QStringLiteral("id"), QStringLiteral("bot_long")},
        {QStringLiteral("uriId"), QStringLiteral("bot-long")},
        {QStringLiteral("teamId"), QStringLiteral("tm_lumen")},
        {QStringLiteral("title"), QStringLiteral("Long workshop")},
        {QStringLiteral("callAt"), now.addSecs(-3 * 3600).toUTC().toString(Qt::ISODateWithMs)},
        {QStringLiteral("status"), QStringLiteral("in_call")},
        {QStringLiteral("accessLevel"), QStringLiteral("team")},
        {QStringLiteral("ownerId"), QStringLiteral("u_ana")},
        {QStringLiteral("recordedVia"), QStringLiteral("bot")},
        {QStringLiteral("captures"), QJsonArray()}});
    fixture.service->state().insert(QStringLiteral("reviews"), reviews);
    MeetingsViewModel model;
    model.setApi(fixture.app->api());
    model.setAuth(fixture.auth());
    // The model is given its time instead of reading the clock, so two hours can pass within the
    // test. It is set before the load, as the look-back starts from it.
    model.setNow(now);
    await(model.refresh());
    // Reads the rail's rows rather than the model's stored meetings, since the rows are what has
    // to change.
    const auto listed = [&] {
        for (int row = 0; row < model.upcoming()->rowCount(); ++row)
            if (model.upcoming()->data(model.upcoming()->index(row),
                                       UpcomingListModel::TitleRole) ==
                QStringLiteral("Long workshop"))
                return true;
        return false;
    };
    QVERIFY(listed());

    // Two hours on, the poll fails: the call started five hours ago leaves the rail all the same.
    fixture.service->override("GET", QStringLiteral("/team/:teamId/reviews"),
                              [](const LocalService::Request &, LocalService::Reply &reply) {
                                  reply.error(500, QStringLiteral("internal"),
                                              QStringLiteral("The list is resting"));
                              });
    // The clock moves first and the failing poll follows. As no list arrives, the row can leave
    // only if the model measures the meetings it already holds against the new time.
    model.setNow(now.addSecs(2 * 3600));
    await(model.refreshUpcoming());
    QVERIFY(!listed());
    // The failed poll must not put the rail back into its waiting state.
    QVERIFY(model.upcomingLoaded());
}

// A page left open past midnight moves to the new day: yesterday's meeting leaves the "Today"
// window and its heading says "Yesterday".
void HomeModelTests::aPageLeftOpenPastMidnightMovesToTheNewDay()
{
    WindowFixture fixture;
    const QDate day = QDate::currentDate();
    QJsonArray reviews = fixture.service->state().value(QStringLiteral("reviews")).toArray();
    // The meeting is at nine in the evening local time, written in UTC for the service. The
    // headings go by the local day, so building it from a UTC date could put it on the wrong one.
    reviews.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("late_retro")},
                               {QStringLiteral("uriId"), QStringLiteral("late-retro")},
                               {QStringLiteral("teamId"), QStringLiteral("tm_lumen")},
                               {QStringLiteral("title"), QStringLiteral("Late retro")},
                               {QStringLiteral("callAt"),
                                QDateTime(day, QTime(21, 0)).toUTC().toString(Qt::ISODateWithMs)},
                               {QStringLiteral("status"), QStringLiteral("ready")},
                               {QStringLiteral("accessLevel"), QStringLiteral("team")},
                               {QStringLiteral("ownerId"), QStringLiteral("u_ana")},
                               {QStringLiteral("recordedVia"), QStringLiteral("bot")},
                               {QStringLiteral("captures"), QJsonArray()}});
    fixture.service->state().insert(QStringLiteral("reviews"), reviews);
    MeetingsViewModel model;
    auto checker = TestSupport::checkListModel(model.feed());
    model.setApi(fixture.app->api());
    model.setAuth(fixture.auth());
    // Half a minute before midnight: the meeting at 21:00 is past but still belongs to today.
    model.setNow(QDateTime(day, QTime(23, 59, 30)));
    model.setPollInterval(50);
    model.setActive(true);
    QTRY_COMPARE(model.status(), PageModel::Status::Ready);
    // Finds a title and walks back to the nearest entry marked "# ", which is the heading of its
    // day. For a title that is not listed the search gives -1, the loop does not run, and the
    // empty result fails the comparisons below.
    const auto headingOf = [&model](const QString &title) {
        const QStringList titles = feedTitles(model.feed());
        for (qsizetype i = titles.indexOf(title); i >= 0; --i) {
            if (titles[i].startsWith(QStringLiteral("# ")))
                return titles[i];
        }
        return QString();
    };
    QVERIFY(headingOf(QStringLiteral("Late retro")).startsWith(QStringLiteral("# Today, ")));
    model.setDateFilter(QStringLiteral("Today"));
    QVERIFY(feedTitles(model.feed()).contains(QStringLiteral("Late retro")));

    // One minute later by the model's time, but on the next day. No refresh is called here; the
    // open page has to move on by itself.
    model.setNow(QDateTime(day.addDays(1), QTime(0, 0, 30)));
    QTRY_VERIFY(!feedTitles(model.feed()).contains(QStringLiteral("Late retro")));
    // The filter has to be lifted before the heading can be checked, because the meeting no longer
    // passes "Today".
    model.setDateFilter(QStringLiteral("All"));
    QVERIFY(headingOf(QStringLiteral("Late retro")).startsWith(QStringLiteral("# Yesterday, ")));
}

// Takes one form through a refused blank link, a successful send with a double click, and a
// refusal by the service. The recorded bodies show what really went out each time.
void HomeModelTests::addLiveMeetingSendsTheForm()
{
    WindowFixture fixture;
    QList<QJsonObject> bodies;
    fixture.service->setObserver([&](const LocalService::Request &request) {
        if (request.path.endsWith(QStringLiteral("/reviews/init")))
            bodies << request.json().toObject();
    });
    AddLiveMeetingModel form;
    form.setApi(fixture.app->api());
    form.setAuth(fixture.auth());
    // Starting the form sets off the loading of the roster, which arrives later; the members can
    // be read only after the wait below.
    form.start();
    QTRY_COMPARE(form.rosterStatus(), AddLiveMeetingModel::RosterStatus::RosterLoaded);
    QCOMPARE(form.languageLabel(), QStringLiteral("English"));
    // The signed-in user is never offered; the others are, in roster order.
    QStringList offered;
    for (const Kit::Choice &member : form.selectableMembers())
        offered << member.label;
    QCOMPARE(offered.size(), 3);
    QVERIFY(!offered.join(u',').contains(QStringLiteral("Ana")));

    // A link of spaces is refused before anything is sent.
    form.setProperty("link", QStringLiteral("  \n "));
    form.submit();
    QCOMPARE(form.error(), QStringLiteral("Paste a meeting link so mivra knows where to join."));
    QVERIFY(bodies.isEmpty());

    QSignalSpy closed(&form, &AddLiveMeetingModel::closeRequested);
    // A name of blanks counts as none and is sent as "Untitled Meeting". The link loses the blanks
    // and the line break around it.
    form.setProperty("name", QStringLiteral("   "));
    form.setProperty("link", QStringLiteral("  https://meet.google.com/abc-defg-hij \n"));
    // The half second is there to be dropped: 07:08:09.500 goes out as 07:08:09Z.
    form.setCallAt(QDateTime(QDate(2030, 5, 6), QTime(7, 8, 9, 500), Qt::UTC));
    form.setRecordingMode(QStringLiteral("audio"));
    form.setVisibility(QStringLiteral("private"));
    const QString viewer = form.selectableMembers().first().value;
    form.addViewer(viewer);
    // Adding the same viewer again must change nothing: the body below lists this id once.
    form.addViewer(viewer);
    form.submit();
    QVERIFY(form.submitting()); // the view disables Cancel and the primary button meanwhile
    form.submit();              // a second click does nothing
    QTRY_COMPARE(closed.count(), 1);
    QVERIFY(!form.submitting());
    // Two calls of submit, one body: the second came while the first was still being sent.
    QCOMPARE(bodies.size(), 1);
    const QJsonObject body = bodies.first();
    // Comparing the whole text means that a field too many fails as surely as a wrong one.
    // QJsonObject keeps its keys sorted, so the order written here does not matter.
    QCOMPARE(QJsonDocument(body).toJson(QJsonDocument::Compact),
             QJsonDocument(
                 QJsonObject{{QStringLiteral("title"), QStringLiteral("Untitled Meeting")},
                             {QStringLiteral("callUrl"),
                              QStringLiteral("https://meet.google.com/abc-defg-hij")},
                             {QStringLiteral("callAt"), QStringLiteral("2030-05-06T07:08:09Z")},
                             {QStringLiteral("language"), QStringLiteral("en")},
                             {QStringLiteral("recordVideo"), false},
                             {QStringLiteral("style"), QStringLiteral("general")},
                             {QStringLiteral("accessLevel"), QStringLiteral("private")},
                             {QStringLiteral("viewerUserIds"), QJsonArray{viewer}}})
                 .toJson(QJsonDocument::Compact));

    // Team visibility forgets the viewers; the team default leaves "recordVideo" out; a refusal
    // keeps the form and shows the service's message.
    fixture.service->override("POST", QStringLiteral("/team/:teamId/reviews/init"),
                              [](const LocalService::Request &, LocalService::Reply &reply) {
                                  reply.error(422, QStringLiteral("invalid_link"),
                                              QStringLiteral("That link is not a meeting"));
                              });
    // The form still holds the viewer from the send before, although that send closed it. Choosing
    // the team has to clear the list, or the viewer would go out with a meeting open to the team.
    form.setVisibility(QStringLiteral("team"));
    form.setRecordingMode(QStringLiteral("teamDefault"));
    form.submit();
    QTRY_COMPARE(form.error(), QStringLiteral("That link is not a meeting"));
    QVERIFY(!form.submitting()); // the primary button is offered again
    // Still the one close from the successful send: a refusal must not close the sheet over the
    // user's entries.
    QCOMPARE(closed.count(), 1);
    QVERIFY(form.viewers().isEmpty());
    QCOMPARE(bodies.size(), 2);
    // Leaving the key out and sending false are different answers: audio sent false above, while
    // the team default sends no value.
    QVERIFY(!bodies[1].contains(QStringLiteral("recordVideo")));
    QCOMPARE(bodies[1].value(QStringLiteral("accessLevel")).toString(), QStringLiteral("team"));
    QCOMPARE(bodies[1].value(QStringLiteral("viewerUserIds")).toArray(), QJsonArray());
}

// The roster names each member by first and last name, else by address, else by id; a retry
// after a failed roster load empties the menu first and offers the members again.
void HomeModelTests::addLiveMeetingRosterFailsAndRetries()
{
    WindowFixture fixture;
    // Both members lose their names and u_dana her address too, so the roster shows the three ways
    // of naming: u_ben by name, u_chen by address, u_dana by id.
    for (const QString &id : {QStringLiteral("u_chen"), QStringLiteral("u_dana")}) {
        QJsonObject user =
            LocalService::find(*fixture.service, QStringLiteral("users"), QStringLiteral("id"), id)
                .value();
        user.remove(QStringLiteral("firstName"));
        user.remove(QStringLiteral("lastName"));
        if (id == u"u_dana")
            user.remove(QStringLiteral("email"));
        LocalService::put(*fixture.service, QStringLiteral("users"), user);
    }
    AddLiveMeetingModel form;
    form.setApi(fixture.app->api());
    form.setAuth(fixture.auth());
    form.start();
    QTRY_COMPARE(form.rosterStatus(), AddLiveMeetingModel::RosterStatus::RosterLoaded);
    // Joins id and label, so a name attached to the wrong member fails as well as a wrong name.
    const auto offered = [&form] {
        QStringList labels;
        for (const Kit::Choice &member : form.selectableMembers())
            labels << member.value + u'=' + member.label;
        return labels;
    };
    const QStringList members{QStringLiteral("u_ben=Ben Clarke"),
                              QStringLiteral("u_chen=chen.wei@lumenlabs.example"),
                              QStringLiteral("u_dana=u_dana")};
    QCOMPARE(offered(), members);
    QCOMPARE(form.pickerLabel(), QStringLiteral("Add someone from your team"));
    // A viewer the roster does not hold is shown by its id.
    form.setVisibility(QStringLiteral("private"));
    form.addViewer(QStringLiteral("u_gone"));
    QCOMPARE(form.viewers().last().label, QStringLiteral("u_gone"));

    // The roster is read from the team's own path, so failing this one request is enough to fail
    // the menu.
    fixture.service->override("GET", QStringLiteral("/team/:teamId"),
                              [](const LocalService::Request &, LocalService::Reply &reply) {
                                  reply.error(500, QStringLiteral("internal"),
                                              QStringLiteral("Roster resting"));
                              });
    // Checks the menu straight after the call, without turning the event loop: loading has to show
    // at once, and the old members must be gone before any answer arrives. It is used before both
    // a failing retry and a good one.
    const auto retryShowsLoading = [&] {
        form.loadTeamMembers();
        QCOMPARE(form.rosterStatus(), AddLiveMeetingModel::RosterStatus::RosterLoading);
        QCOMPARE(form.pickerLabel(), QStringLiteral("Loading team members..."));
        QVERIFY(form.pickerDisabled());
        QVERIFY(form.selectableMembers().isEmpty());
    };
    retryShowsLoading();
    QTRY_COMPARE(form.rosterStatus(), AddLiveMeetingModel::RosterStatus::RosterFailed);
    QCOMPARE(form.pickerLabel(), QStringLiteral("Could not load team members"));
    QVERIFY(form.pickerDisabled());
    QVERIFY(form.selectableMembers().isEmpty());

    // Dropped before the retry, as the request goes out during the call and would otherwise meet
    // the failing answer again.
    fixture.service->dropOverride("GET", QStringLiteral("/team/:teamId"));
    retryShowsLoading();
    QTRY_COMPARE(form.rosterStatus(), AddLiveMeetingModel::RosterStatus::RosterLoaded);
    // The same list as at first, so the members were replaced and not added a second time.
    QCOMPARE(offered(), members);
    QVERIFY(!form.pickerDisabled());
}

// With no workspace, "Start Capturing" sends nothing and says nothing.
void HomeModelTests::addLiveMeetingWithoutAWorkspaceDoesNothing()
{
    WindowFixture fixture(false);
    AddLiveMeetingModel form;
    form.setApi(fixture.app->api());
    form.setAuth(fixture.auth());
    form.start();
    QSignalSpy changed(&form, &AddLiveMeetingModel::changed);
    QSignalSpy closed(&form, &AddLiveMeetingModel::closeRequested);
    // A proper link is given so that the missing workspace is the one thing left to stop the form;
    // a blank link would have been refused with a text of its own.
    form.setProperty("link", QStringLiteral("https://meet.google.com/abc-defg-hij"));
    // Setting the link may announce a change itself; clearing the spy leaves the effects of submit
    // alone to be counted.
    changed.clear();
    // Without a workspace the team default is video.
    QCOMPARE(form.recordingLabel(), QStringLiteral("Team default (Video + audio)"));
    form.submit();
    // A request would have marked the form as submitting before it went out.
    QVERIFY(!form.submitting());
    QCOMPARE(form.error(), QString());
    // No change was announced at all, so not even a passing error or sending state could have
    // shown.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(closed.count(), 0);
}

// Another workspace while the sheet shows: the picker offers its members, the viewers chosen in
// the old one are dropped, and the form goes to the new workspace without them.
void HomeModelTests::addLiveMeetingExampleLinkAndLanguage_data()
{
    QTest::addColumn<QString>("teamLanguage");
    QTest::addColumn<QString>("opening");
    QTest::newRow("a listed language") << "de"
                                       << "de";
    // Codes are compared as written: "DE" is not found and falls back to English just as an
    // unknown code does.
    QTest::newRow("in capitals") << "DE"
                                 << "en";
    QTest::newRow("not listed") << "ja"
                                << "en";
    QTest::newRow("none") << ""
                          << "en";
}

// The sheet opens with the workspace's language when the list has it, else English; its example
// link shows Google Meet, Teams and Zoom in turn, 3 s each.
void HomeModelTests::addLiveMeetingExampleLinkAndLanguage()
{
    QFETCH(QString, teamLanguage);
    QFETCH(QString, opening);
    // The choice of language is a plain function of the code, so it is checked without a form or a
    // workspace.
    QCOMPARE(MeetingLanguages::supportedOrEnglish(teamLanguage), opening);

    AddLiveMeetingModel form;
    // The normal interval is checked before it is shortened below; at 3 s each, three turns would
    // take nine seconds.
    QCOMPARE(form.placeholderInterval(), 3000);
    QVERIFY(form.linkPlaceholder().startsWith(QStringLiteral("https://meet.google.com/")));
    form.setPlaceholderInterval(20);
    form.start();
    // Google Meet is shown from the start, so the first turn this spy sees leads to Teams.
    QSignalSpy turned(&form, &AddLiveMeetingModel::placeholderChanged);
    QStringList shown;
    for (int i = 0; i < 3; ++i) {
        QVERIFY(turned.wait());
        // Split at slashes, a link gives its scheme, an empty piece and then the host at index 2.
        shown << form.linkPlaceholder().section(u'/', 2, 2);
    }
    // The third turn comes back to Google Meet, which shows that the examples go round instead of
    // stopping at the last one.
    QCOMPARE(shown, (QStringList{QStringLiteral("teams.microsoft.com"),
                                 QStringLiteral("[subdomain].zoom.us"),
                                 QStringLiteral("meet.google.com")}));
}

// Changes the workspace under an open form. The members, the chosen viewers, the label of the team
// default and the address of the request must all follow it.
void HomeModelTests::addLiveMeetingFollowsTheWorkspace()
{
    WindowFixture fixture;
    QStringList sentTo;
    QList<QJsonObject> bodies;
    fixture.service->setObserver([&](const LocalService::Request &request) {
        if (request.path.endsWith(QStringLiteral("/reviews/init"))) {
            sentTo << request.path;
            bodies << request.json().toObject();
        }
    });
    const auto offeredIds = [](const AddLiveMeetingModel &form) {
        QStringList ids;
        for (const Kit::Choice &member : form.selectableMembers())
            ids << member.value;
        return ids;
    };
    AddLiveMeetingModel form;
    form.setApi(fixture.app->api());
    form.setAuth(fixture.auth());
    form.start();
    QTRY_COMPARE(form.rosterStatus(), AddLiveMeetingModel::RosterStatus::RosterLoaded);
    const QStringList lumen = offeredIds(form);
    form.setVisibility(QStringLiteral("private"));
    // Chosen in the old workspace on purpose: this viewer must appear neither in the form nor in
    // the body after the switch.
    form.addViewer(lumen.first());

    // The sandbox gets a member of its own besides Ana.
    QJsonObject sandbox = LocalService::find(*fixture.service, QStringLiteral("teams"),
                                             QStringLiteral("id"), QStringLiteral("tm_side"))
                              .value();
    // The member is added on the service before the switch, because the form reads the new roster
    // when the workspace changes.
    sandbox.insert(QStringLiteral("memberIds"),
                   QJsonArray{QStringLiteral("u_ana"), QStringLiteral("u_dana")});
    LocalService::put(*fixture.service, QStringLiteral("teams"), sandbox);
    QStringList side;
    // The expected ids are asked from the service directly and leave out the signed-in user, as
    // the picker does.
    for (const TeamMemberUser &member :
         await(fixture.app->api()->account().getTeamDetail(QStringLiteral("tm_side"))).users)
        if (member.id != fixture.auth()->user()->id)
            side << member.id;
    // Makes sure the two rosters differ. With equal ones, the wait after the switch would be over
    // at once with the old members still in place.
    QCOMPARE(side, QStringList{QStringLiteral("u_dana")});
    QVERIFY(side != lumen);
    // The team default names what the active workspace records: the sandbox records no video.
    QCOMPARE(form.recordingLabel(), QStringLiteral("Team default (Video + audio)"));
    selectTeam(fixture.auth(), QStringLiteral("tm_side"));
    // The form is not told to load anything here: it must notice the change of workspace by
    // itself.
    QTRY_COMPARE(offeredIds(form), side);
    QVERIFY(form.viewers().isEmpty());
    QCOMPARE(form.recordingLabel(), QStringLiteral("Team default (Audio only)"));
    // The label on the closed menu and the first option in the open one name the same default, so
    // both have to change.
    QCOMPARE(form.recordingOptions().first().label, QStringLiteral("Team default (Audio only)"));

    QSignalSpy closed(&form, &AddLiveMeetingModel::closeRequested);
    form.setProperty("link", QStringLiteral("https://meet.google.com/abc-defg-hij"));
    form.submit();
    QTRY_COMPARE(closed.count(), 1);
    QCOMPARE(sentTo, QStringList{QStringLiteral("/team/tm_side/reviews/init")});
    QCOMPARE(bodies.first().value(QStringLiteral("viewerUserIds")).toArray(), QJsonArray());
}

void HomeModelTests::addLiveMeetingRefusesAnInvalidDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sent"); // the callAt sent, empty when refused
    // The time goes out as it was typed, marked as UTC and with the seconds filled in as 00.
    QTest::newRow("valid") << QStringLiteral("2030-05-06 07:08")
                           << QStringLiteral("2030-05-06T07:08:00Z");
    QTest::newRow("blank padded") << QStringLiteral(" 2030-05-06 07:08 ")
                                  << QStringLiteral("2030-05-06T07:08:00Z");
    // This row and the two after it have the right shape but name no real date or hour, so
    // checking the pattern of digits alone would let them through.
    QTest::newRow("month 13") << QStringLiteral("2030-13-06 07:08") << QString();
    QTest::newRow("30 February") << QStringLiteral("2030-02-30 07:08") << QString();
    QTest::newRow("hour 25") << QStringLiteral("2030-05-06 25:08") << QString();
    // The separators stay in place while digits are missing, so a half typed or cleared field is
    // not an empty string; the empty one has its own row below.
    QTest::newRow("half typed") << QStringLiteral("2030-05-   :  ") << QString();
    QTest::newRow("cleared") << QStringLiteral("    -  -     :  ") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void HomeModelTests::addLiveMeetingRefusesAnInvalidDate()
{
    QFETCH(QString, text);
    QFETCH(QString, sent);
    WindowFixture fixture;
    QList<QJsonObject> bodies;
    fixture.service->setObserver([&](const LocalService::Request &request) {
        if (request.path.endsWith(QStringLiteral("/reviews/init")))
            bodies << request.json().toObject();
    });
    AddLiveMeetingModel form;
    form.setApi(fixture.app->api());
    form.setAuth(fixture.auth());
    form.start();
    // The link is good, so the date is the one reason left for refusing the form.
    form.setProperty("link", QStringLiteral("https://meet.google.com/abc-defg-hij"));
    // A valid date first, so a stale "last valid" one exists to be sent by mistake.
    form.setCallAt(QDateTime(QDate(2031, 1, 2), QTime(3, 4), Qt::UTC));
    form.setCallAtText(text);
    QSignalSpy closed(&form, &AddLiveMeetingModel::closeRequested);
    form.submit();
    if (sent.isEmpty()) {
        QVERIFY(!form.callAtValid());
        QVERIFY(!form.submitting());
        QVERIFY(form.error().contains(QStringLiteral("meeting date")));
        // A form sent now would reach the service before a later round trip's answer.
        QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
        // The completed round trip is what gives this check its weight: without it, a form sent by
        // mistake might simply not have arrived yet.
        QVERIFY(bodies.isEmpty());
        QCOMPARE(closed.count(), 0);
        // Mended, the form goes out with the date shown.
        form.setCallAtText(QStringLiteral("2030-05-06 07:08"));
        // From here a refused row is like a valid one, and both end in the same checks below.
        sent = QStringLiteral("2030-05-06T07:08:00Z");
        form.submit();
    }
    QTRY_COMPARE(closed.count(), 1);
    // For the rows refused at first, one body in total also shows that the refused attempt sent
    // nothing.
    QCOMPARE(bodies.size(), 1);
    QCOMPARE(bodies.first().value(QStringLiteral("callAt")).toString(), sent);
}

// The caret counts the gaps between characters of "2024-01-31 23:59", so 5 to 7 touch the month
// and 16 is the end of the text, which still belongs to the minutes. The rows use the edges as
// well as the middle of a part.
void HomeModelTests::addLiveMeetingDatePicker_data()
{
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("delta");
    QTest::addColumn<QString>("expected");
    // From 2024-01-31 23:59: each part steps, carrying into the next larger one.
    QTest::newRow("year") << 2 << 1 << QStringLiteral("2025-01-31 23:59");
    // The 31st does not exist in February, so the day falls back to the last one there is: the
    // 29th, as 2024 is a leap year.
    QTest::newRow("month, to a shorter one") << 5 << 1 << QStringLiteral("2024-02-29 23:59");
    QTest::newRow("month back") << 7 << -1 << QStringLiteral("2023-12-31 23:59");
    QTest::newRow("day into February") << 9 << 1 << QStringLiteral("2024-02-01 23:59");
    QTest::newRow("hour into the next day") << 12 << 1 << QStringLiteral("2024-02-01 00:59");
    // One minute more carries through the hour and the day into the next month.
    QTest::newRow("minute") << 15 << 1 << QStringLiteral("2024-02-01 00:00");
    QTest::newRow("minute back") << 16 << -1 << QStringLiteral("2024-01-31 23:58");
}

// Needs no service, since the date field and its calendar work on the form alone. Stepping depends
// on the data row; the calendar part sets its own dates and runs the same for each.
void HomeModelTests::addLiveMeetingDatePicker()
{
    QFETCH(int, caret);
    QFETCH(int, delta);
    QFETCH(QString, expected);
    AddLiveMeetingModel form;
    form.setCallAtText(QStringLiteral("2024-01-31 23:59"));
    form.stepCallAt(caret, delta);
    QCOMPARE(form.callAtText(), expected);
    QVERIFY(form.callAtValid());
    // Stepping from text that is no date starts from the last valid one and mends the field.
    form.setCallAtText(QStringLiteral("2024-01-31 23:59"));
    // The valid text set just before leaves a known last good date, so stepping from this broken
    // text must give the same result as the first step.
    form.setCallAtText(QStringLiteral("2024-99-31 23:59"));
    QVERIFY(!form.callAtValid());
    form.stepCallAt(caret, delta);
    QCOMPARE(form.callAtText(), expected);
    QVERIFY(form.callAtValid());

    // The calendar opens on the chosen month, moves by months, and a day keeps the time.
    const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
    // The default locale belongs to the whole process. The guard above took the old one before
    // this change and restores it even when a failing check leaves the test early.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    form.setCallAtText(QStringLiteral("2024-01-31 23:59"));
    form.showCallAtMonth();
    QCOMPARE(form.shownMonthLabel(), QStringLiteral("January 2024"));
    // One month back from January has to carry into the year: December 2023.
    form.shiftShownMonth(-1);
    QCOMPARE(form.shownYear(), 2023);
    QCOMPARE(form.shownMonth(), 12);
    form.pickDay(2023, 12, 24);
    QCOMPARE(form.callAtText(), QStringLiteral("2023-12-24 23:59"));
    QCOMPARE(form.callAtDay(), 24);
    form.pickDay(2023, 2, 30); // no such day: nothing changes
    QCOMPARE(form.callAtText(), QStringLiteral("2023-12-24 23:59"));

    // Six weeks from the locale's first weekday (Sunday here) on or before the month's first day.
    const CallAtDaysModel *days = form.shownDays();
    // Describes a cell in one text: its date, " outside" if it belongs to a neighbouring month,
    // and " chosen" if it is the selected day. One comparison thus checks all three.
    const auto day = [days](int row) {
        const QModelIndex at = days->index(row);
        return days->dateAt(row).toString(u"yyyy-M-d") +
               (at.data(CallAtDaysModel::InMonthRole).toBool() ? "" : " outside") +
               (at.data(CallAtDaysModel::ChosenRole).toBool() ? " chosen" : "");
    };
    // Six weeks of seven days. In this December the days of the month fill rows 5 to 35 and
    // neighbouring months fill the rest.
    QCOMPARE(days->rowCount(), 42);
    QCOMPARE(day(0), QStringLiteral("2023-11-26 outside"));
    // 1 December 2023 is a Friday. Weeks start on Sunday 26 November here, so the 1st is five rows
    // on and the 24th is at row 28.
    QCOMPARE(day(5), QStringLiteral("2023-12-1"));
    QCOMPARE(day(28), QStringLiteral("2023-12-24 chosen"));
    QCOMPARE(days->index(28).data(CallAtDaysModel::DayRole).toInt(), 24);
    // Takes a row of the calendar and not a day of the month: row 29 is the 25th.
    form.pickShownDay(29); // a day of the calendar keeps the time too
    QCOMPARE(form.callAtText(), QStringLiteral("2023-12-25 23:59"));
    // The day chosen before has to lose its mark, and the model pointer taken earlier must go on
    // showing the current state.
    QCOMPARE(day(28), QStringLiteral("2023-12-24"));
    QCOMPARE(day(29), QStringLiteral("2023-12-25 chosen"));
    QCOMPARE(day(41), QStringLiteral("2024-1-6 outside"));
    // Weeks still start on Sunday, so the Monday leaves one cell for December before it.
    form.shiftShownMonth(1); // January 2024 begins on a Monday
    QCOMPARE(day(0), QStringLiteral("2023-12-31 outside"));
    QCOMPARE(day(1), QStringLiteral("2024-1-1"));

    // The heading and the weeks follow the same locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Going back to December lays the weeks out anew with the German locale. They begin on Monday,
    // so the first row is now 27 November, a day later than before.
    form.shiftShownMonth(-1);
    QCOMPARE(form.shownMonthLabel(), QStringLiteral("Dezember 2023"));
    QCOMPARE(day(0), QStringLiteral("2023-11-27 outside")); // from Monday
}
