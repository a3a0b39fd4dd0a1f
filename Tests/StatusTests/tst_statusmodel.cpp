#include "StatusTests.h"

#include "Features/Status/StatusPageModel.h"
#include "ListModelChecker.h"
#include "RoundTrip.h"
#include "StatusDemo.h"
#include "WindowFixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace {

using LocalService::Reply;
using LocalService::Request;

QString iso(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QJsonObject meeting(const QString &id, const QString &status, const QDateTime &callAt,
                    const QString &title = {})
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("uriId"), id},
                       {QStringLiteral("status"), status},
                       {QStringLiteral("title"), title.isEmpty() ? id : title},
                       {QStringLiteral("callAt"), iso(callAt)}};
}

QStringList listedIds(const StatusLogModel *log)
{
    QStringList ids;
    for (int row = 0; row < log->rowCount(); ++row)
        ids << log->data(log->index(row), StatusLogModel::ReviewIdRole).toString();
    return ids;
}

// The page model over the fixture's signed-in centre, loading for the active workspace.
void attach(StatusPageModel &model, WindowFixture &fixture, const QDateTime &now)
{
    model.setClock([now] { return now; });
    model.setApi(fixture.app->api());
    model.setAuth(fixture.auth());
    model.setActive(true);
}

// The seed's meetings sit at hours of today and the days around it; late in the day all of
// today's have started, whenever the test runs (just after midnight none of them would have).
// The status demo's meetings are placed back from the same time.
QDateTime lateToday()
{
    return QDateTime(QDate::currentDate(), QTime(23, 59));
}

} // namespace

void StatusModelTests::demoLogWithExactQueries()
{
    WindowFixture fixture;
    LocalService::addStatusDemoMeetings(*fixture.service, lateToday());
    QStringList asked;
    fixture.service->setObserver([&](const Request &request) {
        if (request.path.endsWith(QStringLiteral("/reviews")))
            asked << request.path + u'?' + request.query.toString(QUrl::FullyDecoded);
    });
    const QDateTime now = lateToday();
    const QString nowMs = QString::number(now.toMSecsSinceEpoch());
    StatusPageModel model;
    auto checker = TestSupport::checkListModel(model.log());
    QVERIFY(model.initialLoad());
    QCOMPARE(model.contentState(), ContentState::Loading);
    attach(model, fixture, now);
    QTRY_VERIFY(!model.initialLoad() && !model.busy());
    QCOMPARE(asked, QStringList{"/team/tm_lumen/reviews?callAtBefore=" + nowMs});
    QCOMPARE(model.contentState(), ContentState::List);
    QVERIFY(model.hasMore());
    QCOMPARE(model.footerState(), StatusPageModel::Footer::NoFooter);
    // The second page goes out as "page=2", ahead of the other items.
    model.loadMore();
    QTRY_VERIFY(!model.hasMore());
    QCOMPARE(asked.last(), "/team/tm_lumen/reviews?page=2&callAtBefore=" + nowMs);
    QCOMPARE(model.footerState(), StatusPageModel::Footer::CaughtUp);
    // The demo workspace has every state: the status column tells them apart.
    QSet<QString> statuses;
    const StatusLogModel *log = model.log();
    for (int row = 0; row < log->rowCount(); ++row)
        statuses << log->data(log->index(row), StatusLogModel::StatusRole).toString();
    for (const char *status : {"processing", "completed", "failed", "connectionFailed",
                               "inWaitingRoom", "joining", "waitingRoomLive", "inCall"})
        QVERIFY2(statuses.contains(QLatin1String(status)), status);
    // The scheduled meeting lies ahead: not listed.
    QVERIFY(!statuses.contains(QStringLiteral("scheduled")));

    asked.clear();
    model.selectStatus(QStringLiteral("Connection Failed"));
    model.selectDate(QStringLiteral("Last 30 days"));
    QTRY_VERIFY(!model.busy());
    const QString after = QString::number(now.date().addDays(-30).startOfDay().toMSecsSinceEpoch());
    QCOMPARE(asked.last(),
             "/team/tm_lumen/reviews?exitReason=CONNECTION_FAILED,CALL_KICKED&callAtAfter=" +
                 after + "&callAtBefore=" + nowMs);
    QCOMPARE(listedIds(log), (QStringList{"sd_kicked", "sd_connection"}));
    QCOMPARE(log->data(log->index(0), StatusLogModel::BadgeTipRole).toString(),
             QStringLiteral("The notetaker was removed from the call"));

    // "Processing" takes in the notetaker's live states too.
    model.selectDate({});
    model.selectStatus(QStringLiteral("Processing"));
    QTRY_VERIFY(!model.busy());
    // The notetaker's meetings lie minutes before now; rv_12 lies at its hour of today, so where it
    // falls among them depends on the time of day the test runs.
    QStringList processing = listedIds(log);
    QCOMPARE(processing.removeAll(QStringLiteral("rv_12")), 1);
    QCOMPARE(processing,
             (QStringList{"sd_joining", "sd_waiting", "sd_transcribing", "sd_analyzing"}));

    // Nothing passes: the filters' empty text.
    model.selectDate(QStringLiteral("Yesterday"));
    model.selectStatus(QStringLiteral("In Waiting Room"));
    QTRY_VERIFY(!model.busy());
    QCOMPARE(model.contentState(), ContentState::Empty);
    QCOMPARE(model.emptyText(), QStringLiteral("No logs found for the selected filters."));
}

void StatusModelTests::pagesThroughPagesWithNothingListed()
{
    WindowFixture fixture;
    const QDateTime now = lateToday();
    QStringList pages;
    // Pages 1 and 2 hold only meetings still to come and deleted ones; page 3 the one to list,
    // which page 4 repeats.
    fixture.service->override(
        "GET", QStringLiteral("/team/:teamId/reviews"), [&](const Request &request, Reply &reply) {
            const QString page = request.query.queryItemValue(QStringLiteral("page"));
            pages << (page.isEmpty() ? QStringLiteral("1") : page);
            QJsonArray reviews;
            QJsonObject data;
            if (page.isEmpty()) {
                reviews << meeting(QStringLiteral("future"), QStringLiteral("scheduled"),
                                   now.addDays(2));
                data.insert(QStringLiteral("nextPage"), 2);
            } else if (page == u"2") {
                reviews << meeting(QStringLiteral("gone"), QStringLiteral("deleted"),
                                   now.addDays(-1));
                data.insert(QStringLiteral("nextPage"), 3.0);
            } else if (page == u"3") {
                reviews << meeting(QStringLiteral("done"), QStringLiteral("ready"),
                                   now.addDays(-2));
                data.insert(QStringLiteral("nextPage"), 4);
            } else {
                reviews << meeting(QStringLiteral("done"), QStringLiteral("ready"), now.addDays(-2))
                        << meeting(QStringLiteral("older"), QStringLiteral("ready"),
                                   now.addDays(-9));
            }
            data.insert(QStringLiteral("reviews"), reviews);
            reply.envelope(data);
        });
    StatusPageModel model;
    auto checker = TestSupport::checkListModel(model.log());
    attach(model, fixture, now);
    // Nothing listed and more to come: the model asks on its own until a row shows.
    QTRY_COMPARE(listedIds(model.log()), QStringList{"done"});
    QTRY_VERIFY(!model.busy());
    QCOMPARE(pages, (QStringList{"1", "2", "3"}));
    QVERIFY(model.hasMore());
    // Further pages wait for the view's last row; a repeat is not listed twice.
    model.loadMore();
    QTRY_VERIFY(!model.hasMore());
    QCOMPARE(pages, (QStringList{"1", "2", "3", "4"}));
    QCOMPARE(listedIds(model.log()), (QStringList{"done", "older"}));
    QCOMPARE(model.footerState(), StatusPageModel::Footer::CaughtUp);
    model.loadMore();
    // A page asked for now would reach the service before a later round trip's answer.
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    QCOMPARE(pages.size(), 4);
}

void StatusModelTests::longLogPagesInPlace()
{
    // Pages long enough to be worked out on a worker thread: the second repeats fifty meetings of
    // the first and adds older ones.
    WindowFixture fixture;
    const QDateTime now = lateToday();
    const auto id = [](int n) { return QStringLiteral("m%1").arg(n, 3, 10, QLatin1Char('0')); };
    fixture.service->override(
        "GET", QStringLiteral("/team/:teamId/reviews"), [&](const Request &request, Reply &reply) {
            const bool first = request.query.queryItemValue(QStringLiteral("page")).isEmpty();
            QJsonArray reviews;
            for (int n = first ? 0 : 250; n < (first ? 300 : 600); ++n)
                reviews << meeting(id(n), QStringLiteral("ready"), now.addSecs(-3600 * (n + 1)));
            QJsonObject data{{QStringLiteral("reviews"), reviews}};
            if (first)
                data.insert(QStringLiteral("nextPage"), 2);
            reply.envelope(data);
        });
    StatusPageModel model;
    StatusLogModel *log = model.log();
    auto checker = TestSupport::checkListModel(log);
    attach(model, fixture, now);
    QTRY_VERIFY(!model.initialLoad() && !model.busy());
    QCOMPARE(log->rowCount(), 300);
    QCOMPARE(listedIds(log).first(), id(0));
    QCOMPARE(listedIds(log).last(), id(299));
    QVERIFY(model.hasMore());
    int resets = 0;
    QList<std::pair<int, int>> inserted;
    connect(log, &QAbstractItemModel::modelReset, this, [&] { ++resets; });
    connect(log, &QAbstractItemModel::rowsInserted, this,
            [&](const QModelIndex &, int first, int last) {
                inserted.push_back({first, last});
            });
    model.loadMore();
    QTRY_VERIFY(!model.hasMore() && !model.busy());
    // Listed once each, newest first; the rows listed before kept their place.
    QStringList expected;
    for (int n = 0; n < 600; ++n)
        expected << id(n);
    QCOMPARE(listedIds(log), expected);
    QCOMPARE(resets, 0);
    QCOMPARE(inserted, (QList<std::pair<int, int>>{{300, 599}}));
    QCOMPARE(model.loadedCount(), 600);
    QCOMPARE(model.footerState(), StatusPageModel::Footer::CaughtUp);
}

void StatusModelTests::pageNamedAgainEndsTheLog_data()
{
    // The next page each page names ("1" is the first, asked without a number).
    QTest::addColumn<QList<int>>("named");
    QTest::addColumn<QStringList>("asked");
    QTest::newRow("the page just asked") << QList<int>{2, 2} << QStringList{"1", "2"};
    QTest::newRow("two pages in turn") << QList<int>{2, 3, 2} << QStringList{"1", "2", "3"};
}

void StatusModelTests::pageNamedAgainEndsTheLog()
{
    QFETCH(QList<int>, named);
    QFETCH(QStringList, asked);
    WindowFixture fixture;
    const QDateTime now = lateToday();
    QStringList pages;
    // Every page holds only a meeting still to come, so nothing is ever listed.
    fixture.service->override(
        "GET", QStringLiteral("/team/:teamId/reviews"), [&](const Request &request, Reply &reply) {
            const QString page = request.query.queryItemValue(QStringLiteral("page"));
            pages << (page.isEmpty() ? QStringLiteral("1") : page);
            const int next = named.at(qMin(int(pages.size()), int(named.size())) - 1);
            reply.envelope(QJsonObject{
                {QStringLiteral("reviews"),
                 QJsonArray{meeting(QStringLiteral("future") + QString::number(pages.size()),
                                    QStringLiteral("scheduled"), now.addDays(2))}},
                {QStringLiteral("nextPage"), next}});
        });
    StatusPageModel model;
    attach(model, fixture, now);
    QTRY_COMPARE(pages.size(), asked.size());
    // A page the service names a second time is not asked again: the log ends there.
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    QCOMPARE(pages, asked);
    QVERIFY(!model.busy());
    QVERIFY(!model.hasMore());
    QCOMPARE(model.contentState(), ContentState::NoMatch);
    model.loadMore();
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    QCOMPARE(pages, asked);
    // A new first page starts afresh.
    pages.clear();
    model.refresh();
    QTRY_COMPARE(pages.size(), asked.size());
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    QCOMPARE(pages, asked);
}

void StatusModelTests::noWorkspaceAsksNothing()
{
    WindowFixture fixture(false);
    int asked = 0;
    fixture.service->setObserver([&](const Request &request) {
        asked += request.path.endsWith(QStringLiteral("/reviews")) ? 1 : 0;
    });
    StatusPageModel model;
    QVERIFY(model.initialLoad());
    attach(model, fixture, lateToday());
    // Signed out: the first load ends at once, without a request or a spinner left behind.
    QVERIFY(!model.initialLoad());
    QVERIFY(!model.busy());
    QCOMPARE(model.contentState(), ContentState::List);
    QCOMPARE(model.log()->rowCount(), 0);
    model.selectDate(QStringLiteral("Today"));
    model.loadMore();
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    QCOMPARE(asked, 0);
    QVERIFY(!model.busy());
}

void StatusModelTests::newerFilterReplacesOlderInFlight()
{
    WindowFixture fixture;
    const QDateTime now = lateToday();
    int answered = 0;
    // The "Failed" query answers late; any other at once.
    fixture.service->override(
        "GET", QStringLiteral("/team/:teamId/reviews"), [&](const Request &request, Reply &reply) {
            const QString status = request.query.queryItemValue(QStringLiteral("status"));
            const bool failed = status == u"failed";
            const QJsonObject data{
                {QStringLiteral("reviews"),
                 QJsonArray{failed ? meeting(QStringLiteral("broken"), QStringLiteral("failed"),
                                             now.addSecs(-3600))
                                   : meeting(QStringLiteral("fine"), QStringLiteral("ready"),
                                             now.addSecs(-7200))}}};
            reply.after(failed ? 600 : 0, [&answered, data](Reply late) {
                ++answered;
                late.envelope(data);
            });
        });
    StatusPageModel model;
    auto checker = TestSupport::checkListModel(model.log());
    attach(model, fixture, now);
    QTRY_COMPARE(listedIds(model.log()), QStringList{"fine"});
    answered = 0;
    model.selectStatus(QStringLiteral("Failed"));
    QVERIFY(model.busy());
    // Another filter while the first is on its way: only the newer answer lands.
    model.selectStatus(QStringLiteral("Completed"));
    QTRY_COMPARE(answered, 2);
    // Both answers have reached the model.
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    QCOMPARE(listedIds(model.log()), QStringList{"fine"});
    QCOMPARE(model.statusFilter(), QStringLiteral("Completed"));
    QVERIFY(!model.busy());
    QVERIFY(model.errorText().isEmpty());
}

void StatusModelTests::failedPagesShowTheErrorLine()
{
    WindowFixture fixture;
    const QDateTime now = lateToday();
    bool failFirst = true;
    QStringList pages;
    fixture.service->override(
        "GET", QStringLiteral("/team/:teamId/reviews"), [&](const Request &request, Reply &reply) {
            const QString page = request.query.queryItemValue(QStringLiteral("page"));
            pages << (page.isEmpty() ? QStringLiteral("1") : page);
            if (page.isEmpty() && failFirst) {
                reply.error(500, QStringLiteral("internal"), QStringLiteral("The log is resting"));
                return;
            }
            if (page == u"2" && pages.count(QStringLiteral("2")) == 1) {
                reply.error(503, QStringLiteral("unavailable"),
                            QStringLiteral("Try again shortly"));
                return;
            }
            const QString number = page.isEmpty() ? QStringLiteral("1") : page;
            QJsonObject data{
                {QStringLiteral("reviews"),
                 QJsonArray{meeting(QStringLiteral("p") + number, QStringLiteral("ready"),
                                    now.addDays(-number.toInt()))}}};
            if (page.isEmpty())
                data.insert(QStringLiteral("nextPage"), 2);
            reply.envelope(data);
        });
    StatusPageModel model;
    auto checker = TestSupport::checkListModel(model.log());
    attach(model, fixture, now);
    // The first page failed: its error line instead of an empty log.
    QTRY_COMPARE(model.contentState(), ContentState::Error);
    QCOMPARE(model.errorText(), QStringLiteral("The log is resting"));
    QVERIFY(!model.initialLoad());
    QCOMPARE(model.log()->rowCount(), 0);

    failFirst = false;
    model.refresh();
    QTRY_COMPARE(listedIds(model.log()), QStringList{"p1"});
    QVERIFY(model.errorText().isEmpty());
    // A later page fails: the log stays, the error line goes under it, the page is asked again.
    model.loadMore();
    QTRY_COMPARE(model.footerState(), StatusPageModel::Footer::Failed);
    QCOMPARE(model.errorText(), QStringLiteral("Try again shortly"));
    QCOMPARE(model.contentState(), ContentState::List);
    QCOMPARE(listedIds(model.log()), QStringList{"p1"});
    QVERIFY(model.hasMore());
    model.loadMore();
    QTRY_COMPARE(listedIds(model.log()), (QStringList{"p1", "p2"}));
    QCOMPARE(pages, (QStringList{"1", "1", "2", "2"}));
    QVERIFY(model.errorText().isEmpty());
    QCOMPARE(model.footerState(), StatusPageModel::Footer::CaughtUp);
}

void StatusModelTests::workspaceSwitchDropsTheStaleAnswer()
{
    WindowFixture fixture;
    const QDateTime now = lateToday();
    // The demo workspace answers late, the sandbox at once.
    int lumenAsked = 0;
    fixture.service->override(
        "GET", QStringLiteral("/team/:teamId/reviews"), [&](const Request &request, Reply &reply) {
            const QString team = request.param(QStringLiteral("teamId"));
            const bool demo = team == u"tm_lumen";
            lumenAsked += demo ? 1 : 0;
            const QJsonObject data{
                {QStringLiteral("reviews"),
                 QJsonArray{meeting(team + QStringLiteral("_meeting"), QStringLiteral("ready"),
                                    now.addSecs(-3600))}}};
            reply.after(demo ? 500 : 0, [data](Reply late) { late.envelope(data); });
        });
    StatusPageModel model;
    auto checker = TestSupport::checkListModel(model.log());
    attach(model, fixture, now);
    QVERIFY(model.busy());
    QCOMPARE(model.teamId(), QStringLiteral("tm_lumen"));
    model.selectStatus(QStringLiteral("Completed"));
    fixture.auth()->selectTeam(QStringLiteral("tm_side"));
    QTRY_COMPARE(model.teamId(), QStringLiteral("tm_side"));
    QTRY_COMPARE(listedIds(model.log()), QStringList{"tm_side_meeting"});
    // The filters stay; the old workspace's answer, when it comes, changes nothing.
    QCOMPARE(model.statusFilter(), QStringLiteral("Completed"));
    QVERIFY(TestSupport::answersRead(*fixture.service, *fixture.app->api(),
                                     QStringLiteral("GET /team/tm_lumen/reviews 200"), lumenAsked));
    QCOMPARE(listedIds(model.log()), QStringList{"tm_side_meeting"});
    QVERIFY(model.errorText().isEmpty());
    QVERIFY(!model.busy());
}
