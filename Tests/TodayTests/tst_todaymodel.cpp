// The Today page's model against the local service: the five loads of a day, a workspace switch
// while a load runs, failed loads, the event actions and the marked moments of a recording.

#include "TodayTests.h"

#include "Await.h"
#include "Features/Today/TodayPageModel.h"
#include "ListModelChecker.h"
#include "RoundTrip.h"
#include "WindowFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

using TestSupport::await;

namespace {

QString iso(const QDateTime &date)
{
    return date.toUTC().toString(Qt::ISODate);
}

// An event of Ana's calendar with a link, starting `minutes` from now.
QJsonObject anaEvent(const QString &id, int minutes, const QJsonObject &extra = {})
{
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(60 * minutes);
    QJsonObject event{{QStringLiteral("id"), id},
                      {QStringLiteral("userId"), QStringLiteral("u_ana")},
                      {QStringLiteral("title"), QStringLiteral("Event ") + id},
                      {QStringLiteral("start"), iso(start)},
                      {QStringLiteral("end"), iso(start.addSecs(1800))},
                      {QStringLiteral("hangoutLink"), QStringLiteral("https://meet.example/") + id},
                      {QStringLiteral("isRecurring"), false}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        event.insert(it.key(), it.value());
    return event;
}

// Replaces the calendar with these events of Ana's.
void setCalendar(LocalService::Server &service, const QList<QJsonObject> &events)
{
    QJsonArray list;
    for (const QJsonObject &event : events)
        list.append(event);
    service.state().insert(QStringLiteral("calendarEvents"), list);
}

void attach(TodayPageModel &model, WindowFixture &fixture)
{
    model.setApi(fixture.app->api());
    model.setAuth(fixture.auth());
    model.setRecorder(&fixture.recorder);
}

QStringList column(const TypedListModel *rows, const QString &role)
{
    QStringList values;
    for (int i = 0; i < rows->rowCount(); ++i)
        values << rows->value(i, role).toString();
    return values;
}

} // namespace

void TodayModelTests::loadsTheDayInFiveRequests()
{
    WindowFixture fixture;
    setCalendar(*fixture.service,
                {anaEvent(QStringLiteral("soon"), 60), anaEvent(QStringLiteral("later"), 120)});
    TodayPageModel model;
    auto agendaChecker = TestSupport::checkListModel(model.agenda());
    auto recentChecker = TestSupport::checkListModel(model.recent());
    QList<LocalService::Request> asked;
    fixture.service->setObserver([&](const LocalService::Request &request) {
        if (request.path.contains(QLatin1String("/reviews")) ||
            request.path.contains(QLatin1String("/action-items")) ||
            request.path.startsWith(QLatin1String("/calendar/events")))
            asked << request;
    });
    QVERIFY(model.loading());
    attach(model, fixture);
    model.setActive(true);
    QTRY_VERIFY(!model.loading());
    QCOMPARE(model.status(), PageModel::Status::Ready);

    QCOMPARE(asked.size(), 5);
    QStringList statuses;
    for (const LocalService::Request &request : std::as_const(asked)) {
        if (request.path.endsWith(QLatin1String("/reviews"))) {
            QCOMPARE(request.query.queryItems().size(), 1);
            statuses << request.query.queryItemValue(QStringLiteral("status"), QUrl::FullyDecoded);
        } else if (request.path == QLatin1String("/calendar/events")) {
            QStringList keys;
            for (const auto &item : request.query.queryItems())
                keys << item.first;
            QCOMPARE(keys, (QStringList{"from", "to", "limit"}));
            QCOMPARE(request.query.queryItemValue(QStringLiteral("limit")), QStringLiteral("200"));
        } else {
            QVERIFY(request.query.isEmpty());
        }
    }
    statuses.sort();
    QCOMPARE(statuses, (QStringList{"joining,waiting_room,in_call", "ready",
                                    "recorded,transcribing,transcribed,analyzing"}));

    QCOMPARE(column(model.agenda(), QStringLiteral("eventId")).mid(0, 2).size(), 2);
    QVERIFY(column(model.agenda(), QStringLiteral("eventId")).contains(QStringLiteral("soon")));
    QCOMPARE(model.agenda()->value(0, QStringLiteral("isNext")).toBool(), true);
    QVERIFY(model.recent()->rowCount() > 0);
    QVERIFY(model.recent()->rowCount() <= 6);
    QVERIFY(model.headerRecap().startsWith(QLatin1String("Next: ")));
    QCOMPARE(model.weekDays()->rowCount(), 7);
    // Both events have a link and no notetaker: two record needs first.
    QCOMPARE(model.needs()->value(0, QStringLiteral("needId")).toString(),
             QStringLiteral("record-soon"));
}

void TodayModelTests::workspaceSwitchMidLoadShowsOnlyTheNewWorkspace()
{
    WindowFixture fixture;
    // Lumen's meetings answer late; the sandbox answers at once.
    int lumenAsked = 0;
    fixture.service->override(
        "GET", QStringLiteral("/team/:teamId/reviews"),
        [&lumenAsked](const LocalService::Request &request, LocalService::Reply &reply) {
            const bool lumen = request.param(QStringLiteral("teamId")) == u"tm_lumen";
            lumenAsked += lumen ? 1 : 0;
            const bool ready = request.query.queryItemValue(QStringLiteral("status")) == u"ready";
            QJsonArray reviews;
            if (ready) {
                reviews.append(
                    QJsonObject{{QStringLiteral("id"),
                                 lumen ? QStringLiteral("stale") : QStringLiteral("fresh")},
                                {QStringLiteral("uriId"),
                                 lumen ? QStringLiteral("stale") : QStringLiteral("fresh")},
                                {QStringLiteral("title"), lumen ? QStringLiteral("Old workspace")
                                                                : QStringLiteral("Sandbox")},
                                {QStringLiteral("status"), QStringLiteral("ready")},
                                {QStringLiteral("callAt"), iso(QDateTime::currentDateTimeUtc())}});
            }
            const QJsonObject page{{QStringLiteral("reviews"), reviews}};
            if (lumen)
                reply.after(600, [page](LocalService::Reply late) { late.envelope(page); });
            else
                reply.envelope(page);
        });
    TodayPageModel model;
    attach(model, fixture);
    QStringList errors;
    QList<bool> loadingSeen;
    connect(&model, &PageModel::errorTextChanged, &model, [&] { errors << model.errorText(); });
    model.setActive(true);
    QTRY_VERIFY(model.busy());
    fixture.auth()->selectTeam(QStringLiteral("tm_side"));
    QTRY_COMPARE(model.teamId(), QStringLiteral("tm_side"));
    // The switch empties the lists and shows loading until the sandbox's answer.
    QCOMPARE(model.recent()->rowCount(), 0);
    QTRY_VERIFY(!model.loading());
    QCOMPARE(column(model.recent(), QStringLiteral("reviewId")),
             QStringList{QStringLiteral("fresh")});
    // The old workspace's late answer changes nothing, and nothing failed on the way.
    QVERIFY(TestSupport::answersRead(*fixture.service, *fixture.app->api(),
                                     QStringLiteral("GET /team/tm_lumen/reviews 200"), lumenAsked));
    QCOMPARE(column(model.recent(), QStringLiteral("reviewId")),
             QStringList{QStringLiteral("fresh")});
    QVERIFY(!model.loading());
    for (const QString &error : std::as_const(errors))
        QCOMPARE(error, QString());
}

void TodayModelTests::accountSwitchInTheSameWorkspaceShowsTheNewUsersDay()
{
    WindowFixture fixture;
    QJsonObject benEvent = anaEvent(QStringLiteral("ben-call"), 90);
    benEvent.insert(QStringLiteral("userId"), QStringLiteral("u_ben"));
    setCalendar(*fixture.service, {anaEvent(QStringLiteral("ana-call"), 60), benEvent});
    // One open item given to Ana: a need of hers, not of Ben's.
    const QString now = iso(QDateTime::currentDateTimeUtc());
    fixture.service->override(
        "GET", QStringLiteral("/team/:teamId/action-items"),
        [now](const LocalService::Request &, LocalService::Reply &reply) {
            reply.envelope(QJsonArray{
                QJsonObject{{QStringLiteral("id"), QStringLiteral("ai_ana")},
                            {QStringLiteral("text"), QStringLiteral("Ship")},
                            {QStringLiteral("status"), QStringLiteral("open")},
                            {QStringLiteral("assigneeContact"),
                             QJsonObject{{QStringLiteral("email"),
                                          QStringLiteral("ana.ortiz@lumenlabs.example")}}},
                            {QStringLiteral("createdAt"), now}}});
        });
    fixture.service->override(
        "GET", QStringLiteral("/team/:teamId/reviews"),
        [](const LocalService::Request &, LocalService::Reply &reply) {
            reply.envelope(QJsonObject{{QStringLiteral("reviews"), QJsonArray()}});
        });
    TodayPageModel model;
    attach(model, fixture);
    model.setActive(true);
    QTRY_VERIFY(!model.loading() && model.agenda()->rowCount() > 0);
    QCOMPARE(column(model.agenda(), QStringLiteral("eventId")),
             QStringList{QStringLiteral("ana-call")});
    auto needs = [&model] {
        QStringList targets;
        for (const NeedRowData &need : model.needs()->rows())
            targets << need.targetId;
        return targets;
    };
    QCOMPARE(needs(), (QStringList{QStringLiteral("ana-call"), QString()}));

    // Ben's active workspace is Ana's: no workspace switch tells the page.
    QStringList shownWhileSwitching;
    connect(fixture.auth(), &AuthManager::userChanged, &model,
            [&] { shownWhileSwitching << column(model.agenda(), QStringLiteral("eventId")); });
    fixture.auth()->switchAccount(QStringLiteral("u_ben"));
    QTRY_VERIFY(fixture.auth()->user() && fixture.auth()->user()->id == u"u_ben");
    QCOMPARE(fixture.auth()->activeTeamId(), std::optional<QString>(QStringLiteral("tm_lumen")));
    QTRY_COMPARE(column(model.agenda(), QStringLiteral("eventId")),
                 QStringList{QStringLiteral("ben-call")});
    QTRY_VERIFY(!model.busy());
    QCOMPARE(shownWhileSwitching, QStringList());
    // Ana's record need and her action item are gone; Ben's event needs recording.
    QCOMPARE(needs(), QStringList{QStringLiteral("ben-call")});
    QCOMPARE(model.status(), PageModel::Status::Ready);
}

void failActionItemsOnce(LocalService::Server &service)
{
    service.override(
        "GET", QStringLiteral("/team/:teamId/action-items"),
        [calls = 0](const LocalService::Request &, LocalService::Reply &reply) mutable {
            if (calls++ == 0)
                reply.error(500, QStringLiteral("internal"),
                            QStringLiteral("Action items are resting"));
            else
                reply.envelope(QJsonArray());
        });
}

void TodayModelTests::failedFirstLoadShowsAnErrorAndRetries()
{
    WindowFixture fixture;
    failActionItemsOnce(*fixture.service);
    TodayPageModel model;
    attach(model, fixture);
    await(model.refresh());
    // Not an empty dashboard: the error with Retry.
    QCOMPARE(model.status(), PageModel::Status::Error);
    QCOMPARE(model.contentState(), ContentState::Error);
    QCOMPARE(model.errorText(), QStringLiteral("Action items are resting"));
    QVERIFY(!model.loading());
    QCOMPARE(model.recent()->rowCount(), 0);
    model.retry();
    QTRY_COMPARE(model.status(), PageModel::Status::Ready);
    QCOMPARE(model.errorText(), QString());
    QVERIFY(model.recent()->rowCount() > 0);
}

void TodayModelTests::failedRefreshKeepsTheDashboard()
{
    WindowFixture fixture;
    setCalendar(*fixture.service, {anaEvent(QStringLiteral("soon"), 60)});
    TodayPageModel model;
    attach(model, fixture);
    await(model.refresh());
    const QStringList recent = column(model.recent(), QStringLiteral("reviewId"));
    QVERIFY(!recent.isEmpty());
    fixture.service->override("GET", QStringLiteral("/calendar/events"),
                              [](const LocalService::Request &, LocalService::Reply &reply) {
                                  reply.error(503, QStringLiteral("busy"),
                                              QStringLiteral("Calendar busy"));
                              });
    await(model.refresh());
    QCOMPARE(column(model.recent(), QStringLiteral("reviewId")), recent);
    QCOMPARE(column(model.agenda(), QStringLiteral("eventId")),
             QStringList{QStringLiteral("soon")});
    QCOMPARE(model.errorText(), QStringLiteral("Calendar busy"));
    QCOMPARE(model.contentState(), ContentState::List);
    QVERIFY(!model.loading());
}

void TodayModelTests::aRefreshTakesWhatArrivedAndKeepsWhatFailed()
{
    WindowFixture fixture;
    setCalendar(*fixture.service, {anaEvent(QStringLiteral("soon"), 60)});
    TodayPageModel model;
    attach(model, fixture);
    await(model.refresh());
    QCOMPARE(model.status(), PageModel::Status::Ready);

    // The action items fail: the new event shows all the same, and the page says what failed.
    fixture.service->override("GET", QStringLiteral("/team/:teamId/action-items"),
                              [](const LocalService::Request &, LocalService::Reply &reply) {
                                  reply.error(503, QStringLiteral("busy"),
                                              QStringLiteral("Items busy"));
                              });
    setCalendar(*fixture.service,
                {anaEvent(QStringLiteral("soon"), 60), anaEvent(QStringLiteral("fresh"), 90)});
    await(model.refresh());
    QCOMPARE(column(model.agenda(), QStringLiteral("eventId")),
             (QStringList{QStringLiteral("soon"), QStringLiteral("fresh")}));
    QCOMPARE(model.errorText(), QStringLiteral("Items busy"));
    QCOMPARE(model.contentState(), ContentState::List);
    QVERIFY(!model.busy());

    // The events fail: a renamed meeting shows, the events stay as they were.
    fixture.service->override("GET", QStringLiteral("/calendar/events"),
                              [](const LocalService::Request &, LocalService::Reply &reply) {
                                  reply.error(503, QStringLiteral("busy"),
                                              QStringLiteral("Calendar busy"));
                              });
    const QString renamed = model.recent()->value(0, QStringLiteral("reviewId")).toString();
    QJsonArray reviews = fixture.service->state().value(QStringLiteral("reviews")).toArray();
    for (qsizetype i = 0; i < reviews.size(); ++i) {
        QJsonObject review = reviews[i].toObject();
        if (review.value(QStringLiteral("id")).toString() == renamed) {
            review.insert(QStringLiteral("title"), QStringLiteral("Renamed meeting"));
            reviews[i] = review;
        }
    }
    fixture.service->state().insert(QStringLiteral("reviews"), reviews);
    await(model.refresh());
    QCOMPARE(model.recent()->value(0, QStringLiteral("title")).toString(),
             QStringLiteral("Renamed meeting"));
    QCOMPARE(column(model.agenda(), QStringLiteral("eventId")),
             (QStringList{QStringLiteral("soon"), QStringLiteral("fresh")}));
    QVERIFY(!model.errorText().isEmpty());
}

void TodayModelTests::aFailedMeetingListKeepsItsSection_data()
{
    QTest::addColumn<QString>("failing"); // the first status the failing list asks for
    QTest::addColumn<QString>("section"); // where that list's meeting shows
    QTest::newRow("recent summaries") << QStringLiteral("ready") << QStringLiteral("recent");
    QTest::newRow("still processing") << QStringLiteral("recorded") << QStringLiteral("processing");
    QTest::newRow("notetaker in a call") << QStringLiteral("joining") << QStringLiteral("live");
}

// Each of the three meeting lists failing on a refresh: its section keeps what it showed, the
// page says why, and the spinner ends.
void TodayModelTests::aFailedMeetingListKeepsItsSection()
{
    QFETCH(QString, failing);
    QFETCH(QString, section);
    WindowFixture fixture;
    bool failed = false;
    const QDateTime callAt = QDateTime::currentDateTimeUtc().addSecs(-3600);
    fixture.service->override(
        "GET", QStringLiteral("/team/:teamId/reviews"),
        [&](const LocalService::Request &request, LocalService::Reply &reply) {
            const QString first =
                request.query.queryItemValue(QStringLiteral("status"), QUrl::FullyDecoded)
                    .section(u',', 0, 0);
            if (failed && first == failing) {
                reply.error(503, QStringLiteral("busy"), QStringLiteral("Meetings busy"));
                return;
            }
            const QString status = first == u"ready"      ? QStringLiteral("ready")
                                   : first == u"recorded" ? QStringLiteral("transcribing")
                                                          : QStringLiteral("in_call");
            reply.envelope(QJsonObject{
                {QStringLiteral("reviews"),
                 QJsonArray{QJsonObject{
                     {QStringLiteral("id"), status},
                     {QStringLiteral("uriId"), status},
                     {QStringLiteral("title"), QStringLiteral("Meeting ") + status},
                     {QStringLiteral("status"), status},
                     {QStringLiteral("accessLevel"), QStringLiteral("team")},
                     {QStringLiteral("callAt"), iso(callAt)},
                     {QStringLiteral("captures"),
                      QJsonArray{QJsonObject{
                          {QStringLiteral("id"), QStringLiteral("c1")},
                          {QStringLiteral("source"), QStringLiteral("bot")},
                          {QStringLiteral("status"), QStringLiteral("recording")}}}}}}}});
        });
    TodayPageModel model;
    attach(model, fixture);
    await(model.refresh());
    QCOMPARE(model.status(), PageModel::Status::Ready);
    const TypedListModel *rows = model.liveBots();
    if (section == u"recent")
        rows = model.recent();
    else if (section == u"processing")
        rows = model.processing();
    const QStringList shown = column(rows, QStringLiteral("reviewId"));
    QCOMPARE(shown.size(), 1);

    failed = true;
    await(model.refresh());
    QCOMPARE(column(rows, QStringLiteral("reviewId")), shown);
    QCOMPARE(model.errorText(), QStringLiteral("Meetings busy"));
    QCOMPARE(model.contentState(), ContentState::List);
    QVERIFY(!model.busy());
}

// A refresh whose finished meetings fail keeps the last ones; the processing list lists six of
// them finished under a later time, and a seventh older than those: with the kept list the
// seventh is the latest finished meeting, and its row shows it whole, preview and all.
void TodayModelTests::aRecentRowAfterAFailedRefreshShowsItsMeetingWhole()
{
    WindowFixture fixture;
    bool refreshed = false;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto meeting = [](const QString &id, const QDateTime &callAt) {
        return QJsonObject{
            {QStringLiteral("id"), id},
            {QStringLiteral("uriId"), id},
            {QStringLiteral("title"), QStringLiteral("Meeting ") + id},
            {QStringLiteral("status"), QStringLiteral("ready")},
            {QStringLiteral("accessLevel"), QStringLiteral("team")},
            {QStringLiteral("callAt"), iso(callAt)},
            {QStringLiteral("summary"),
             QJsonArray{QJsonObject{{QStringLiteral("title"), QStringLiteral("Outcome")},
                                    {QStringLiteral("sentence"), QStringLiteral("of ") + id}}}}};
    };
    fixture.service->override(
        "GET", QStringLiteral("/team/:teamId/reviews"),
        [&](const LocalService::Request &request, LocalService::Reply &reply) {
            const QString first =
                request.query.queryItemValue(QStringLiteral("status"), QUrl::FullyDecoded)
                    .section(u',', 0, 0);
            QJsonArray reviews;
            if (first == u"ready") {
                if (refreshed) {
                    reply.error(503, QStringLiteral("busy"), QStringLiteral("Meetings busy"));
                    return;
                }
                for (int i = 0; i < 6; ++i)
                    reviews.append(
                        meeting(QStringLiteral("z%1").arg(i), now.addDays(-10).addSecs(-60 * i)));
            } else if (first == u"recorded" && refreshed) {
                for (int i = 0; i < 6; ++i)
                    reviews.append(meeting(QStringLiteral("z%1").arg(i), now.addSecs(-60 * i)));
                reviews.append(meeting(QStringLiteral("y"), now.addSecs(-3600)));
            }
            reply.envelope(QJsonObject{{QStringLiteral("reviews"), reviews}});
        });
    TodayPageModel model;
    attach(model, fixture);
    await(model.refresh());
    QCOMPARE(column(model.recent(), QStringLiteral("reviewId")),
             (QStringList{"z0", "z1", "z2", "z3", "z4", "z5"}));

    refreshed = true;
    await(model.refresh());
    QCOMPARE(model.errorText(), QStringLiteral("Meetings busy"));
    QCOMPARE(column(model.recent(), QStringLiteral("reviewId")),
             (QStringList{"y", "z0", "z1", "z2", "z3", "z4"}));
    QCOMPARE(column(model.recent(), QStringLiteral("preview")).value(0),
             QStringLiteral("Outcome: of y"));
}

void TodayModelTests::botRecordingAndProcessingRows_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("hasCallAt");
    QTest::addColumn<bool>("isPrivate");
    // The row: live (bot) or processing, and what it says.
    QTest::addColumn<bool>("live");
    QTest::addColumn<QString>("text"); // the "since" text of a live row, the label of another
    QTest::addColumn<bool>("inCall");
    QTest::newRow("in call, private")
        << "in_call" << true << true << true << QString::fromUtf8("\u00B7 since 9:30 AM") << true;
    QTest::newRow("joining, no time: no since")
        << "joining" << false << false << true << "" << false;
    QTest::newRow("waiting room") << "waiting_room" << true << false << true
                                  << QString::fromUtf8("\u00B7 since 9:30 AM") << false;
    QTest::newRow("recorded") << "recorded" << true << false << false << "Recorded" << false;
    QTest::newRow("transcribing, private")
        << "transcribing" << true << true << false << "Transcribing" << false;
    QTest::newRow("analyzing") << "analyzing" << true << false << false << "Analyzing" << false;
}

// A notetaker meeting under way and a meeting still processing, each as its row shows it.
void TodayModelTests::botRecordingAndProcessingRows()
{
    QFETCH(QString, status);
    QFETCH(bool, hasCallAt);
    QFETCH(bool, isPrivate);
    QFETCH(bool, live);
    QFETCH(QString, text);
    QFETCH(bool, inCall);
    WindowFixture fixture;
    const QDateTime callAt(QDate(2025, 3, 3), QTime(9, 30), QTimeZone::utc());
    fixture.service->override(
        "GET", QStringLiteral("/team/:teamId/reviews"),
        [&](const LocalService::Request &request, LocalService::Reply &reply) {
            const QStringList asked =
                request.query.queryItemValue(QStringLiteral("status"), QUrl::FullyDecoded)
                    .split(u',');
            QJsonArray reviews;
            if (asked.contains(status)) {
                QJsonObject review{{QStringLiteral("id"), QStringLiteral("m1")},
                                   {QStringLiteral("uriId"), QStringLiteral("m-1")},
                                   {QStringLiteral("title"), QStringLiteral("Pipeline review")},
                                   {QStringLiteral("status"), status},
                                   {QStringLiteral("accessLevel"), isPrivate
                                                                       ? QStringLiteral("private")
                                                                       : QStringLiteral("team")}};
                if (hasCallAt)
                    review.insert(QStringLiteral("callAt"), iso(callAt));
                // The notetaker's capture records (what makes a live meeting the bot's).
                review.insert(QStringLiteral("captures"),
                              QJsonArray{QJsonObject{
                                  {QStringLiteral("id"), QStringLiteral("c1")},
                                  {QStringLiteral("source"), QStringLiteral("bot")},
                                  {QStringLiteral("status"), QStringLiteral("recording")}}});
                reviews.append(review);
            }
            reply.envelope(QJsonObject{{QStringLiteral("reviews"), reviews}});
        });
    TodayPageModel model;
    model.setClock(callAt.addSecs(600), QTimeZone::utc(),
                   QLocale(QLocale::English, QLocale::UnitedStates));
    attach(model, fixture);
    await(model.refresh());
    QCOMPARE(model.status(), PageModel::Status::Ready);
    const TypedListModel *liveRows = model.liveBots();
    const TypedListModel *processing = model.processing();
    const TypedListModel *rows = live ? liveRows : processing;
    QCOMPARE(rows->rowCount(), 1);
    QCOMPARE((live ? processing : liveRows)->rowCount(), 0);
    QCOMPARE(rows->value(0, QStringLiteral("reviewId")).toString(), QStringLiteral("m1"));
    QCOMPARE(rows->value(0, QStringLiteral("title")).toString(), QStringLiteral("Pipeline review"));
    QCOMPARE(rows->value(0, QStringLiteral("isPrivate")).toBool(), isPrivate);
    if (live) {
        QCOMPARE(rows->value(0, QStringLiteral("sinceText")).toString(), text);
        QCOMPARE(rows->value(0, QStringLiteral("inCall")).toBool(), inCall);
        QCOMPARE(rows->value(0, QStringLiteral("statusWire")).toString(), status);
    } else {
        QCOMPARE(rows->value(0, QStringLiteral("statusLabel")).toString(), text);
    }
}

void TodayModelTests::aRepeatedIdShowsOneRow_data()
{
    // The service's answers, one per load: letters it lists (a letter twice: an id listed
    // twice) as events, finished, processing and notetaker meetings alike.
    QTest::addColumn<QStringList>("answers");
    QTest::newRow("[x, x] then [x]") << QStringList{"a a", "a"};
    QTest::newRow("[x] then [x, x] then [x]") << QStringList{"a", "a a", "a"};
    QTest::newRow("seven listed, one twice") << QStringList{"a a b c d e f"};
    QTest::newRow("seven listed, then the pair and one") << QStringList{"f a b c d e a", "b a a"};
}

// Every section shows an id the service lists twice as one row, and its cap and the header's
// counts are of distinct meetings: six finished summaries when seven rows name six meetings.
void TodayModelTests::aRepeatedIdShowsOneRow()
{
    QFETCH(QStringList, answers);
    WindowFixture fixture;
    const QDateTime now(QDate(2025, 3, 3), QTime(9, 0), QTimeZone::utc());
    QStringList listed;
    // Letter a is the earliest event and the latest meeting, so each section shows a, b, c, …
    const auto at = [](const QString &letter) { return letter.at(0).unicode() - u'a'; };
    fixture.service->override(
        "GET", QStringLiteral("/team/:teamId/reviews"),
        [&](const LocalService::Request &request, LocalService::Reply &reply) {
            const QString asked =
                request.query.queryItemValue(QStringLiteral("status"), QUrl::FullyDecoded);
            // A finished meeting "s-a", a processing one "p-a", a notetaker's live one "l-a".
            const auto [status, prefix] =
                asked == u"ready" ? std::pair(QStringLiteral("ready"), QStringLiteral("s-"))
                : asked.contains(u"in_call")
                    ? std::pair(QStringLiteral("in_call"), QStringLiteral("l-"))
                    : std::pair(QStringLiteral("recorded"), QStringLiteral("p-"));
            QJsonArray reviews;
            for (const QString &letter : std::as_const(listed)) {
                QJsonObject review{
                    {QStringLiteral("id"), prefix + letter},
                    {QStringLiteral("uriId"), QStringLiteral("m-") + prefix + letter},
                    {QStringLiteral("title"), QStringLiteral("Meeting ") + letter},
                    {QStringLiteral("status"), status},
                    {QStringLiteral("callAt"), iso(now.addSecs(-600 * (at(letter) + 1)))}};
                if (status == u"in_call")
                    review.insert(QStringLiteral("captures"),
                                  QJsonArray{QJsonObject{
                                      {QStringLiteral("id"), QStringLiteral("c-") + letter},
                                      {QStringLiteral("source"), QStringLiteral("bot")},
                                      {QStringLiteral("status"), QStringLiteral("recording")}}});
                reviews.append(review);
            }
            reply.envelope(QJsonObject{{QStringLiteral("reviews"), reviews}});
        });
    TodayPageModel model;
    model.setClock(now, QTimeZone::utc(), QLocale(QLocale::English, QLocale::UnitedStates));
    attach(model, fixture);
    std::vector<std::unique_ptr<QAbstractItemModelTester>> checkers;
    for (QAbstractItemModel *rows : std::initializer_list<QAbstractItemModel *>{
             model.agenda(), model.recent(), model.processing(), model.liveBots()})
        checkers.push_back(TestSupport::checkListModel(rows));
    for (const QString &answer : std::as_const(answers)) {
        listed = answer.split(u' ');
        QList<QJsonObject> events;
        for (const QString &letter : std::as_const(listed)) {
            const QDateTime start = now.addSecs(3600 + 1800 * at(letter));
            events << anaEvent(QStringLiteral("e-") + letter, 0,
                               {{QStringLiteral("start"), iso(start)},
                                {QStringLiteral("end"), iso(start.addSecs(1200))}});
        }
        setCalendar(*fixture.service, events);
        await(model.refresh());
        QVERIFY2(model.status() == PageModel::Status::Ready, qPrintable(model.errorText()));
    }
    QStringList distinct = listed;
    distinct.removeDuplicates();
    distinct.sort();
    const auto shown = [&](const QString &prefix, qsizetype cap) {
        QStringList ids;
        for (const QString &letter : std::as_const(distinct).mid(0, cap))
            ids << prefix + letter;
        return ids;
    };
    QCOMPARE(column(model.agenda(), QStringLiteral("eventId")), shown(QStringLiteral("e-"), 99));
    QCOMPARE(column(model.recent(), QStringLiteral("reviewId")), shown(QStringLiteral("s-"), 6));
    QCOMPARE(column(model.processing(), QStringLiteral("reviewId")),
             shown(QStringLiteral("p-"), 4));
    QCOMPARE(column(model.liveBots(), QStringLiteral("reviewId")), shown(QStringLiteral("l-"), 99));
    QVERIFY2(model.headerRecap().contains(QStringLiteral("  %1 processing  ").arg(distinct.size())),
             qPrintable(model.headerRecap()));
    QVERIFY2(model.headerRecap().endsWith(
                 distinct.size() == 1 ? QStringLiteral("1 summary")
                                      : QStringLiteral("%1 summaries").arg(distinct.size())),
             qPrintable(model.headerRecap()));
}

// A service that lists far more events than it was asked for (5,000 of today for the 200 asked):
// the 200 asked for are read, and the agenda lists the day's first meetings and counts the rest.
void TodayModelTests::aCrowdedDayIsReadInPartAndCounted()
{
    WindowFixture fixture;
    const QDateTime now(QDate(2025, 3, 12), QTime(0, 1), QTimeZone::utc());
    QJsonArray events;
    for (int i = 0; i < 5000; ++i)
        events.append(QJsonObject{
            {QStringLiteral("id"), QStringLiteral("e%1").arg(i)},
            {QStringLiteral("title"), QStringLiteral("Meeting %1").arg(i)},
            {QStringLiteral("start"), iso(now.addSecs(3600 + 10 * i))},
            {QStringLiteral("end"), iso(now.addSecs(3600 + 10 * i + 600))},
            {QStringLiteral("hangoutLink"), QStringLiteral("https://meet.example/%1").arg(i)}});
    fixture.service->override("GET", QStringLiteral("/calendar/events"),
                              [events](const LocalService::Request &, LocalService::Reply &reply) {
                                  reply.envelope(events);
                              });
    TodayPageModel model;
    model.setClock(now, QTimeZone::utc(), QLocale(QLocale::English, QLocale::UnitedStates));
    attach(model, fixture);
    await(model.refresh());
    QVERIFY2(model.status() == PageModel::Status::Ready, qPrintable(model.errorText()));
    QCOMPARE(model.events().size(), 200);
    QCOMPARE(model.agenda()->rowCount(), TodayRules::agendaTodayLimit);
    QCOMPARE(model.agenda()->value(0, QStringLiteral("eventId")).toString(), QStringLiteral("e0"));
    QCOMPARE(model.agendaMore(), 200 - TodayRules::agendaTodayLimit);
    QCOMPARE(model.agendaMoreText(),
             QStringLiteral("%1 more meetings today").arg(200 - TodayRules::agendaTodayLimit));
}

void TodayModelTests::confirmAsksTheScopeAndShowsFailures()
{
    WindowFixture fixture;
    setCalendar(*fixture.service,
                {anaEvent(QStringLiteral("broken"), 60), anaEvent(QStringLiteral("plain"), 90),
                 anaEvent(QStringLiteral("weekly"), 120, {{QStringLiteral("isRecurring"), true}})});
    fixture.service->override("POST", QStringLiteral("/calendar/events/broken/confirm"),
                              [](const LocalService::Request &, LocalService::Reply &reply) {
                                  reply.error(409, QStringLiteral("conflict"),
                                              QStringLiteral("The notetaker is busy then"));
                              });
    QList<QJsonObject> bodies;
    fixture.service->setObserver([&](const LocalService::Request &request) {
        if (request.method == "POST" && request.path.endsWith(QLatin1String("/confirm")))
            bodies << QJsonDocument::fromJson(request.body).object();
    });
    TodayPageModel model;
    attach(model, fixture);
    await(model.refresh());
    auto rowOf = [&model](const QString &id) {
        return int(column(model.agenda(), QStringLiteral("eventId")).indexOf(id));
    };

    // A failure shows in the banner.
    model.actions()->requestConfirmation(QStringLiteral("broken"));
    QCOMPARE(model.actions()->confirmingEventId(), QStringLiteral("broken"));
    QVERIFY(model.agenda()
                ->value(rowOf(QStringLiteral("broken")), QStringLiteral("confirming"))
                .toBool());
    // One request at a time: another event's button does nothing meanwhile.
    model.actions()->requestConfirmation(QStringLiteral("plain"));
    QTRY_COMPARE(model.actions()->confirmingEventId(), QString());
    QCOMPARE(model.actions()->error(), QStringLiteral("The notetaker is busy then"));
    QCOMPARE(bodies.size(), 1);

    // Another event succeeds: the banner clears at its start.
    model.actions()->requestConfirmation(QStringLiteral("plain"));
    QCOMPARE(model.actions()->error(), QString());
    QTRY_COMPARE(model.actions()->confirmingEventId(), QString());
    QCOMPARE(bodies.size(), 2);
    QVERIFY(!bodies.last().contains(QStringLiteral("applyToSeries")));
    QCOMPARE(model.agenda()
                 ->value(rowOf(QStringLiteral("plain")), QStringLiteral("statusText"))
                 .toString()
                 .left(13),
             QStringLiteral("Bot joins at "));

    // A recurring event asks first; closing the question sends nothing; the series says so.
    model.actions()->requestConfirmation(QStringLiteral("weekly"));
    QCOMPARE(model.actions()->recordScopeEventId(), QStringLiteral("weekly"));
    QCOMPARE(model.actions()->recordScopeTitle(), QStringLiteral("Event weekly"));
    model.actions()->dismissScope();
    QCOMPARE(model.actions()->recordScopeEventId(), QString());
    QCOMPARE(bodies.size(), 2);
    model.actions()->requestConfirmation(QStringLiteral("weekly"));
    model.actions()->chooseScope(1); // this and future meetings
    QTRY_COMPARE(bodies.size(), 3);
    QCOMPARE(bodies.last().value(QStringLiteral("applyToSeries")), QJsonValue(true));
    QCOMPARE(bodies.last().value(QStringLiteral("teamId")).toString(), QStringLiteral("tm_lumen"));
    QTRY_COMPARE(model.actions()->confirmingEventId(), QString());

    // Recording an event here sets the recorder from it and starts it.
    model.actions()->recordLocally(QStringLiteral("plain"));
    QCOMPARE(fixture.recorder.title(), QStringLiteral("Event plain"));
    QCOMPARE(fixture.recorder.callUrl(), QStringLiteral("https://meet.example/plain"));
    QVERIFY(fixture.recorder.calls.contains(QStringLiteral("start")));
}

// A refresh that starts while a confirmation awaits its own (the page's 30-s one) takes over
// that load; the row keeps "Scheduling..." until the newest load is in, so a second press cannot
// send the notetaker twice.
void TodayModelTests::confirmationStaysInFlightUntilTheNewestLoad()
{
    WindowFixture fixture;
    setCalendar(*fixture.service, {anaEvent(QStringLiteral("plain"), 60)});
    TodayPageModel model;
    attach(model, fixture);
    await(model.refresh());
    bool confirmed = false;
    bool overtaken = false;
    fixture.service->setObserver([&](const LocalService::Request &request) {
        if (request.method == "POST" && request.path.endsWith(QLatin1String("/confirm")))
            confirmed = true;
        else if (confirmed && !overtaken && request.path.startsWith(QLatin1String("/calendar"))) {
            // The confirmation's refresh is on the wire: the timer's starts over it.
            overtaken = true;
            QTimer::singleShot(0, &model, [&model] { model.refresh(); });
        }
    });
    bool loadRanWhenCleared = true;
    connect(model.actions(), &CalendarEventActions::stateChanged, &model, [&] {
        if (model.actions()->confirmingEventId().isEmpty())
            loadRanWhenCleared = model.busy();
    });
    model.actions()->requestConfirmation(QStringLiteral("plain"));
    QTRY_COMPARE(model.actions()->confirmingEventId(), QString());
    QVERIFY(overtaken);
    QVERIFY(!loadRanWhenCleared);
    QVERIFY(!model.busy());
}

// A need's button acts in the model: it sends the notetaker to its event, opens its meeting or
// shows the action items.
void TodayModelTests::needButtonsActInTheModel()
{
    WindowFixture fixture;
    setCalendar(*fixture.service, {anaEvent(QStringLiteral("soon"), 60)});
    // A summary ready just now and an open action item of nobody's from today.
    const QString now = iso(QDateTime::currentDateTimeUtc());
    fixture.service->override(
        "GET", QStringLiteral("/team/:teamId/reviews"),
        [now](const LocalService::Request &request, LocalService::Reply &reply) {
            QJsonArray reviews;
            if (request.query.queryItemValue(QStringLiteral("status")) == u"ready")
                reviews.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("fresh")},
                                           {QStringLiteral("uriId"), QStringLiteral("fresh")},
                                           {QStringLiteral("title"), QStringLiteral("Sandbox")},
                                           {QStringLiteral("status"), QStringLiteral("ready")},
                                           {QStringLiteral("callAt"), now}});
            reply.envelope(QJsonObject{{QStringLiteral("reviews"), reviews}});
        });
    fixture.service->override("GET", QStringLiteral("/team/:teamId/action-items"),
                              [now](const LocalService::Request &, LocalService::Reply &reply) {
                                  reply.envelope(QJsonArray{QJsonObject{
                                      {QStringLiteral("id"), QStringLiteral("ai_1")},
                                      {QStringLiteral("text"), QStringLiteral("Ship")},
                                      {QStringLiteral("status"), QStringLiteral("open")},
                                      {QStringLiteral("createdAt"), now}}});
                              });
    TodayPageModel model;
    attach(model, fixture);
    Navigator *navigator = fixture.app->navigator();
    model.setNavigator(navigator);
    await(model.refresh());
    auto needOf = [&model](TodayRules::NeedAction action) -> std::optional<NeedRowData> {
        for (const NeedRowData &need : model.needs()->rows())
            if (need.action == action)
                return need;
        return std::nullopt;
    };

    const std::optional<NeedRowData> record = needOf(TodayRules::NeedAction::Record);
    QVERIFY(record);
    QCOMPARE(record->targetId, QStringLiteral("soon"));
    model.actOnNeed(record->needId);
    QCOMPARE(model.actions()->confirmingEventId(), QStringLiteral("soon"));
    QTRY_COMPARE(model.actions()->confirmingEventId(), QString());

    const std::optional<NeedRowData> open = needOf(TodayRules::NeedAction::Open);
    QVERIFY(open);
    QCOMPARE(open->targetId, QStringLiteral("fresh"));
    model.actOnNeed(open->needId);
    QCOMPARE(navigator->openedMeeting().id(), open->targetId);
    navigator->goBack();

    const std::optional<NeedRowData> items = needOf(TodayRules::NeedAction::ActionItems);
    QVERIFY(items);
    model.actOnNeed(items->needId);
    QCOMPARE(navigator->section(), Section::ActionItems);

    // A need that is gone does nothing.
    model.actOnNeed(QStringLiteral("no-such-need"));
    QCOMPARE(navigator->section(), Section::ActionItems);
}

void TodayModelTests::markedMomentsShowSavedOnlyWhenTaken()
{
    WindowFixture fixture;
    TodayPageModel model;
    attach(model, fixture);
    // No recording holds a note: the editor keeps the remark.
    fixture.recorder.setElapsedSeconds(3725);
    model.markMoment();
    QCOMPARE(model.pendingMark(), QStringLiteral("1:02:05"));
    model.setNoteText(QStringLiteral(" follow up "));
    model.saveMark();
    QCOMPARE(model.markState(), TodayPageModel::MarkState::Refused);
    QCOMPARE(model.pendingMark(), QStringLiteral("1:02:05"));
    QCOMPARE(model.noteText(), QStringLiteral(" follow up "));

    // Recording: the note is queued, the editor closes, and it reads as saved only once taken.
    fixture.recorder.setPhase(Recorder::Phase::Recording);
    model.markMoment(); // already open: keeps its time and remark
    QCOMPARE(model.noteText(), QStringLiteral(" follow up "));
    model.saveMark();
    QCOMPARE(model.pendingMark(), QString());
    QCOMPARE(model.noteText(), QString());
    QCOMPARE(model.markState(), TodayPageModel::MarkState::Saving);
    QCOMPARE(fixture.recorder.pendingNotes.size(), 1);
    QCOMPARE(fixture.recorder.pendingNotes.first().second,
             QStringLiteral("1:02:05 \u2014 follow up"));
    fixture.recorder.confirmNote(fixture.recorder.pendingNotes.first().first);
    QCOMPARE(model.markState(), TodayPageModel::MarkState::Saved);

    // A blank remark marks the moment alone; Escape's discard sends nothing.
    model.markMoment();
    model.setNoteText(QStringLiteral("   "));
    model.saveMark();
    QCOMPARE(fixture.recorder.pendingNotes.last().second,
             QStringLiteral("Moment marked at 1:02:05"));
    model.markMoment();
    model.setNoteText(QStringLiteral("never sent"));
    model.dismissMark();
    QCOMPARE(fixture.recorder.pendingNotes.size(), 1);
    QCOMPARE(model.pendingMark(), QString());

    // The card's title: the attached meeting's, else the recorder's.
    fixture.recorder.setTitles(QStringLiteral("Weekly sync"), QStringLiteral("  "));
    QCOMPARE(model.recordingTitle(), QStringLiteral("Weekly sync"));
}

// The line under "Mark moment" belongs to its recording: once the recording ends, a saved or
// still-saving mark no longer shows, and the next recording's card starts without it (a late
// answer for the old mark changes nothing).
void TodayModelTests::markLineGoesWithItsRecording_data()
{
    QTest::addColumn<bool>("taken");
    QTest::addColumn<Recorder::Phase>("ending");
    QTest::newRow("saved, then idle") << true << Recorder::Phase::Idle;
    QTest::newRow("saving, then idle") << false << Recorder::Phase::Idle;
    QTest::newRow("saved, then failed") << true << Recorder::Phase::Failed;
}

void TodayModelTests::markLineGoesWithItsRecording()
{
    QFETCH(bool, taken);
    QFETCH(Recorder::Phase, ending);
    WindowFixture fixture;
    TodayPageModel model;
    attach(model, fixture);
    fixture.recorder.setPhase(Recorder::Phase::Recording);
    model.markMoment();
    model.setNoteText(QStringLiteral("decision"));
    model.saveMark();
    const QString noteId = fixture.recorder.pendingNotes.first().first;
    if (taken)
        fixture.recorder.confirmNote(noteId);
    QVERIFY(!model.markMessage().isEmpty());

    fixture.recorder.setPhase(ending);
    QCOMPARE(model.markState(), TodayPageModel::MarkState::None);
    QCOMPARE(model.markMessage(), QString());

    fixture.recorder.setPhase(Recorder::Phase::Starting);
    fixture.recorder.setPhase(Recorder::Phase::Recording);
    if (!taken)
        fixture.recorder.confirmNote(noteId);
    QCOMPARE(model.markState(), TodayPageModel::MarkState::None);
    QCOMPARE(model.markMessage(), QString());
}
