#include "SettingsTests.h"

#include "Await.h"
#include "FakeClock.h"
#include "Features/Settings/TeamGeneralModel.h"
#include "RoundTrip.h"
#include "WindowFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

using LocalService::Reply;
using LocalService::Request;

// What the client sent to change the workspace's settings: "PATCH /team/tm_lumen {...}", and
// the session token each went with.
struct Writes {
    QStringList lines;
    QStringList tokens;
    void watch(LocalService::Server &service)
    {
        service.setObserver([this](const Request &request) {
            if (request.method == "PATCH" && request.path.startsWith(QStringLiteral("/team/"))) {
                lines << QStringLiteral("%1 %2").arg(request.path, QString::fromUtf8(request.body));
                tokens << QString::fromUtf8(request.bearerToken());
            }
        });
    }
};

// Holds the workspace PATCHes until the test lets each one through (it then applies as the
// service would) or fails it.
struct HeldTeamWrites {
    struct Held {
        Request request;
        Reply reply;
    };
    QList<Held> held;
    LocalService::Server *service = nullptr;

    void install(LocalService::Server &s)
    {
        service = &s;
        s.override("PATCH", QStringLiteral("/team/:teamId"),
                   [this](const Request &request, Reply &reply) {
                       held.append({request, reply});
                   });
    }
    void release()
    {
        Held next = held.takeFirst();
        QJsonArray teams = service->state().value(QStringLiteral("teams")).toArray();
        for (qsizetype i = 0; i < teams.size(); ++i) {
            QJsonObject team = teams.at(i).toObject();
            if (team.value(QStringLiteral("id")).toString() != next.request.param("teamId"))
                continue;
            const QJsonObject body = next.request.json().toObject();
            for (auto it = body.begin(); it != body.end(); ++it)
                team.insert(it.key(), it.key() == u"name"
                                          ? QJsonValue(it.value().toString().trimmed())
                                          : it.value());
            teams[i] = team;
        }
        service->state().insert(QStringLiteral("teams"), teams);
        next.reply.json(QJsonObject{{QStringLiteral("success"), true}});
    }
    void fail()
    {
        held.takeFirst().reply.error(500, QStringLiteral("boom"), QStringLiteral("Service down"));
    }
};

void attach(TeamGeneralModel &model, WindowFixture &fixture, FakeClock &clock)
{
    model.setClock(&clock);
    model.setApi(fixture.app->api());
    model.setAuth(fixture.auth());
    model.setActive(true);
}

void type(TeamGeneralModel &model, FakeClock &clock, const QString &text)
{
    for (const QChar c : text) {
        model.setTeamName(model.teamName() + c);
        clock.advance(100);
    }
}

QString teamName(WindowFixture &fixture, const QString &id)
{
    for (const QJsonValue &team : fixture.service->state().value(QStringLiteral("teams")).toArray())
        if (team.toObject().value(QStringLiteral("id")).toString() == id)
            return team.toObject().value(QStringLiteral("name")).toString();
    return {};
}

// Waits until what is under way has been delivered (requests sent, answers read): a later
// request's round trip.
[[nodiscard]] bool letRequestsRun(WindowFixture &fixture)
{
    return TestSupport::roundTrip(*fixture.app->api());
}

} // namespace

void TeamGeneralTests::typingWritesOnceAfterThePause()
{
    WindowFixture fixture;
    Writes writes;
    writes.watch(*fixture.service);
    FakeClock clock;
    TeamGeneralModel model;
    attach(model, fixture, clock);
    QCOMPARE(model.teamName(), QStringLiteral("Lumen Labs"));
    QVERIFY(model.isAdmin());
    QVERIFY(!model.saving());

    type(model, clock, QStringLiteral(" HQ "));
    QVERIFY(model.saving());
    clock.advance(350); // 450 ms since the last key
    QVERIFY(letRequestsRun(fixture));
    QCOMPARE(writes.lines, QStringList());
    clock.advance(50);
    QTRY_VERIFY(!model.saving());
    // The name alone, trimmed; the form then shows what was stored.
    QCOMPARE(writes.lines, QStringList{R"(/team/tm_lumen {"name":"Lumen Labs HQ"})"});
    QCOMPARE(model.teamName(), QStringLiteral("Lumen Labs HQ"));
    QVERIFY(model.saved());
    QCOMPARE(model.saveError(), QString());
    // The session was refreshed: the workspace list holds the stored name.
    QTRY_COMPARE(fixture.auth()->activeTeam()->name, QStringLiteral("Lumen Labs HQ"));
}

void TeamGeneralTests::undoneEditSendsNothing()
{
    WindowFixture fixture;
    Writes writes;
    writes.watch(*fixture.service);
    FakeClock clock;
    TeamGeneralModel model;
    attach(model, fixture, clock);
    model.selectLanguage(QStringLiteral("de"));
    QVERIFY(model.saving());
    QCOMPARE(model.languageLabel(), QStringLiteral("German"));
    clock.advance(200);
    model.selectLanguage(QStringLiteral("en"));
    QVERIFY(!model.saving());
    clock.advance(2000);
    QVERIFY(letRequestsRun(fixture));
    QCOMPARE(writes.lines, QStringList());
    QVERIFY(!model.saved());
}

void TeamGeneralTests::slowWriteTakesTheEditThatArrivedMeanwhile()
{
    WindowFixture fixture;
    HeldTeamWrites held;
    held.install(*fixture.service);
    FakeClock clock;
    TeamGeneralModel model;
    attach(model, fixture, clock);

    model.setTeamName(QStringLiteral("North"));
    clock.advance(500);
    QTRY_COMPARE(held.held.size(), 1);
    // Typed on while the write is out; its own pause ends while the first still runs.
    model.setTeamName(QStringLiteral("Northwind"));
    clock.advance(500);
    QVERIFY(letRequestsRun(fixture));
    QCOMPARE(held.held.size(), 1);
    held.release();
    QTRY_COMPARE(held.held.size(), 1);
    QCOMPARE(held.held.first().request.json().toObject().value(QStringLiteral("name")).toString(),
             QStringLiteral("Northwind"));
    QVERIFY(model.saving());
    held.release();
    QTRY_VERIFY(!model.saving());
    QCOMPARE(teamName(fixture, QStringLiteral("tm_lumen")), QStringLiteral("Northwind"));
    QCOMPARE(model.teamName(), QStringLiteral("Northwind"));
    QVERIFY(model.saved());
    clock.advance(2000);
    QVERIFY(letRequestsRun(fixture));
    QCOMPARE(held.held.size(), 0);
}

// Undone and done again while a write is out: whatever its answer, the form keeps the newest
// edit and that is what the workspace ends with.
void TeamGeneralTests::undoAndRedoDuringAWriteKeepTheNewestEdit_data()
{
    QTest::addColumn<bool>("refused");       // the write out during the undo fails
    QTest::addColumn<bool>("undoPauseEnds"); // the undo's own pause ends before the redo
    QTest::newRow("refused") << true << false;
    QTest::newRow("refused, undo taken") << true << true;
    QTest::newRow("stored") << false << false;
    QTest::newRow("stored, undo taken") << false << true;
}

void TeamGeneralTests::undoAndRedoDuringAWriteKeepTheNewestEdit()
{
    QFETCH(bool, refused);
    QFETCH(bool, undoPauseEnds);
    WindowFixture fixture;
    HeldTeamWrites held;
    held.install(*fixture.service);
    FakeClock clock;
    TeamGeneralModel model;
    attach(model, fixture, clock);
    const QString saved = model.teamName();

    model.setTeamName(QStringLiteral("North "));
    clock.advance(500);
    QTRY_COMPARE(held.held.size(), 1);
    model.setTeamName(saved); // undo
    if (undoPauseEnds)
        clock.advance(500);
    model.setTeamName(QStringLiteral("North ")); // redo
    QVERIFY(model.saving());
    if (refused)
        held.fail();
    else
        held.release();
    QVERIFY(letRequestsRun(fixture));
    QCOMPARE(model.teamName(), QStringLiteral("North "));
    QVERIFY(model.saving());
    // Every write still to come is let through, and every pause let pass, until the form has
    // saved, however long a busy machine takes to send each; the last write is the newest edit's.
    const auto stepOn = [&] {
        if (!held.held.isEmpty())
            held.release();
        else
            clock.advance(500);
        return !model.saving();
    };
    QTRY_VERIFY_WITH_TIMEOUT(stepOn(), 60000);
    QCOMPARE(teamName(fixture, QStringLiteral("tm_lumen")), QStringLiteral("North"));
    QCOMPARE(model.teamName(), QStringLiteral("North"));
    QVERIFY(model.saved());
}

void TeamGeneralTests::switchMidPauseWritesToTheWorkspaceLeft()
{
    WindowFixture fixture;
    Writes writes;
    writes.watch(*fixture.service);
    FakeClock clock;
    TeamGeneralModel model;
    attach(model, fixture, clock);
    model.setTeamName(QStringLiteral("Lumen Labs EU"));
    clock.advance(200);
    fixture.auth()->selectTeam(QStringLiteral("tm_side"));
    QTRY_COMPARE(fixture.auth()->activeTeamId(), std::optional<QString>(QStringLiteral("tm_side")));
    // The new workspace's values, no status line.
    QCOMPARE(model.teamName(), teamName(fixture, QStringLiteral("tm_side")));
    QVERIFY(!model.recordVideo());
    QVERIFY(!model.saving());
    QVERIFY(!model.saved());
    QCOMPARE(model.saveError(), QString());
    // The edit went to the workspace it was made for, and nothing to the new one.
    QTRY_COMPARE(teamName(fixture, QStringLiteral("tm_lumen")), QStringLiteral("Lumen Labs EU"));
    clock.advance(2000);
    QVERIFY(letRequestsRun(fixture));
    QCOMPARE(writes.lines, QStringList{R"(/team/tm_lumen {"name":"Lumen Labs EU"})"});
}

void TeamGeneralTests::closingMidPauseStillWrites()
{
    WindowFixture fixture;
    FakeClock clock;
    auto model = std::make_unique<TeamGeneralModel>();
    attach(*model, fixture, clock);
    model->setTeamName(QStringLiteral("Lumen Studio"));
    clock.advance(200);
    model.reset();
    QTRY_COMPARE(teamName(fixture, QStringLiteral("tm_lumen")), QStringLiteral("Lumen Studio"));
}

void TeamGeneralTests::switchMidWriteLeavesTheNewWorkspaceAlone()
{
    WindowFixture fixture;
    HeldTeamWrites held;
    held.install(*fixture.service);
    FakeClock clock;
    TeamGeneralModel model;
    attach(model, fixture, clock);
    model.setEmailRecap(false);
    clock.advance(500);
    QTRY_COMPARE(held.held.size(), 1);
    fixture.auth()->selectTeam(QStringLiteral("tm_side"));
    QTRY_COMPARE(fixture.auth()->activeTeamId(), std::optional<QString>(QStringLiteral("tm_side")));
    const QString sideName = model.teamName();
    QVERIFY(!model.emailRecap()); // tm_side's own value
    // The write under way fails; the edit still unsaved then goes out again for the workspace
    // it was made for (the flush of the switch), and none of it reaches the form shown.
    held.fail();
    QTRY_COMPARE(held.held.size(), 1);
    QCOMPARE(held.held.first().request.param(QStringLiteral("teamId")), QStringLiteral("tm_lumen"));
    held.release();
    QVERIFY(letRequestsRun(fixture));
    QCOMPARE(model.saveError(), QString());
    QCOMPARE(model.teamName(), sideName);
    QVERIFY(!model.saving());
    QVERIFY(!model.saved());
    QCOMPARE(held.held.size(), 0);
}

void TeamGeneralTests::adminModeAndLanguageInOnePause()
{
    WindowFixture fixture;
    Writes writes;
    writes.watch(*fixture.service);
    FakeClock clock;
    TeamGeneralModel model;
    attach(model, fixture, clock);
    model.setAutoJoin(true);
    QCOMPARE(model.selectedOption(), TeamGeneralModel::AutoJoinOption::EveryTeamMeeting);
    clock.advance(500);
    QTRY_VERIFY(!model.saving());
    writes.lines.clear();
    // Choosing a member row turns the workspace switch off and sets the mode in one step.
    model.selectOption(TeamGeneralModel::AutoJoinOption::OnlyWhenInvited);
    model.selectLanguage(QStringLiteral("pl"));
    clock.advance(500);
    QTRY_VERIFY(!model.saving());
    QCOMPARE(writes.lines,
             (QStringList{R"(/team/tm_lumen {"language":"pl","autoJoin":false})",
                          R"(/team/tm_lumen/member-settings {"autoJoin":"only-when-i-invite"})"}));
    QVERIFY(model.saved());
    QCOMPARE(model.selectedOption(), TeamGeneralModel::AutoJoinOption::OnlyWhenInvited);
}

void TeamGeneralTests::nonAdminSendsOnlyTheMemberMode()
{
    WindowFixture fixture;
    // Ana is an ordinary member of a workspace whose notetaker joins every meeting.
    fixture.setViewerRole(QStringLiteral("member"), {{QStringLiteral("autoJoin"), true}});
    QVERIFY(TestSupport::await(fixture.auth()->refreshSession()));

    Writes writes;
    writes.watch(*fixture.service);
    FakeClock clock;
    TeamGeneralModel model;
    attach(model, fixture, clock);
    QVERIFY(!model.isAdmin());
    // Admin-only values do not change.
    model.setTeamName(QStringLiteral("Mine now"));
    model.selectLanguage(QStringLiteral("de"));
    model.selectOption(TeamGeneralModel::AutoJoinOption::EveryTeamMeeting);
    QVERIFY(!model.saving());
    model.selectOption(TeamGeneralModel::AutoJoinOption::OnlyWhenInvited);
    clock.advance(500);
    QTRY_VERIFY(!model.saving());
    QCOMPARE(writes.lines,
             QStringList{R"(/team/tm_lumen/member-settings {"autoJoin":"only-when-i-invite"})"});
    // The workspace still joins every meeting: that row shows selected again.
    QCOMPARE(model.selectedOption(), TeamGeneralModel::AutoJoinOption::EveryTeamMeeting);
    QVERIFY(model.saved());
}

void TeamGeneralTests::emptyNameSendsNothingAndFallsBack()
{
    WindowFixture fixture;
    Writes writes;
    writes.watch(*fixture.service);
    FakeClock clock;
    TeamGeneralModel model;
    attach(model, fixture, clock);
    model.setTeamName(QStringLiteral("   "));
    model.setEmailRecap(false);
    clock.advance(500);
    QTRY_VERIFY(!model.saving());
    QCOMPARE(model.saveError(), QStringLiteral("Workspace name cannot be empty."));
    QCOMPARE(model.teamName(), QStringLiteral("Lumen Labs"));
    QVERIFY(model.emailRecap());
    QVERIFY(letRequestsRun(fixture));
    QCOMPARE(writes.lines, QStringList());
    QVERIFY(!model.saved());
}

void TeamGeneralTests::refusedWriteFallsBack_data()
{
    QTest::addColumn<QString>("refused"); // the route that answers with an error
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("language"); // what the form shows after the write
    const QString team = QStringLiteral(R"(/team/tm_lumen {"language":"pl"})");
    const QString member =
        QStringLiteral(R"(/team/tm_lumen/member-settings {"autoJoin":"only-when-i-invite"})");
    // The member change of a refused workspace write is not sent.
    QTest::newRow("workspace refused")
        << QStringLiteral("/team/:teamId") << QStringList{team} << QStringLiteral("en");
    // The workspace's part stays saved.
    QTest::newRow("member refused") << QStringLiteral("/team/:teamId/member-settings")
                                    << QStringList{team, member} << QStringLiteral("pl");
}

void TeamGeneralTests::refusedWriteFallsBack()
{
    QFETCH(QString, refused);
    QFETCH(QStringList, sent);
    QFETCH(QString, language);
    WindowFixture fixture;
    Writes writes;
    writes.watch(*fixture.service);
    fixture.service->override("PATCH", refused, [](const Request &, Reply &reply) {
        reply.error(500, QStringLiteral("boom"), QStringLiteral("Service down"));
    });
    FakeClock clock;
    TeamGeneralModel model;
    attach(model, fixture, clock);
    QVERIFY(!model.autoJoin());
    const TeamGeneralModel::AutoJoinOption before = model.selectedOption();
    QVERIFY(before != TeamGeneralModel::AutoJoinOption::OnlyWhenInvited);
    model.selectLanguage(QStringLiteral("pl"));
    model.selectOption(TeamGeneralModel::AutoJoinOption::OnlyWhenInvited);
    clock.advance(500);
    QTRY_VERIFY(!model.saving());
    QVERIFY(letRequestsRun(fixture));
    QCOMPARE(writes.lines, sent);
    QCOMPARE(model.saveError(), QStringLiteral("Service down"));
    QVERIFY(!model.saved());
    QCOMPARE(model.language(), language);
    // The member mode was refused either way: its row falls back.
    QCOMPARE(model.selectedOption(), before);
}

// The session is read again after a write so the workspace list learns the new values; when that
// read fails the write still counts as saved, with no error, and the edit stays where it was
// written, whether the tab's own write or that of a workspace left mid-pause.
void TeamGeneralTests::failedSessionReadAfterAWriteIsIgnored_data()
{
    QTest::addColumn<bool>("switchAway");
    QTest::newRow("the tab's write") << false;
    QTest::newRow("the write of a workspace left") << true;
}

void TeamGeneralTests::failedSessionReadAfterAWriteIsIgnored()
{
    QFETCH(bool, switchAway);
    WindowFixture fixture;
    FakeClock clock;
    TeamGeneralModel model;
    attach(model, fixture, clock);
    fixture.service->override("POST", QStringLiteral("/auth/info"), [](const Request &, Reply &r) {
        r.error(500, QStringLiteral("boom"), QStringLiteral("Service down"));
    });
    model.setTeamName(QStringLiteral("Lumen Labs EU"));
    if (switchAway) {
        clock.advance(200);
        fixture.auth()->selectTeam(QStringLiteral("tm_side"));
        QTRY_COMPARE(fixture.auth()->activeTeamId(),
                     std::optional<QString>(QStringLiteral("tm_side")));
    } else {
        clock.advance(500);
    }
    QTRY_COMPARE(teamName(fixture, QStringLiteral("tm_lumen")), QStringLiteral("Lumen Labs EU"));
    QTRY_VERIFY(fixture.service->requestLog().contains(QStringLiteral("POST /auth/info 500")));
    QTRY_VERIFY(!model.saving());
    QVERIFY(letRequestsRun(fixture));
    QCOMPARE(model.saveError(), QString());
    QCOMPARE(model.saved(), !switchAway);
    QCOMPARE(model.teamName(), switchAway ? teamName(fixture, QStringLiteral("tm_side"))
                                          : QStringLiteral("Lumen Labs EU"));
    QVERIFY(fixture.auth()->isSignedIn());
}

// Switching to another account drops the edit not yet written: it belongs to the account left,
// whose writes are withdrawn, and never goes out with the other account's session. The form then
// shows the other account's own values, and its edits are written for it.
void TeamGeneralTests::accountSwitchDropsTheUnsavedEdit_data()
{
    QTest::addColumn<bool>("whileWriting"); // else in the pause before the write
    QTest::newRow("in the pause") << false;
    QTest::newRow("while an earlier edit is written") << true;
}

void TeamGeneralTests::accountSwitchDropsTheUnsavedEdit()
{
    QFETCH(bool, whileWriting);
    WindowFixture fixture;
    Writes writes;
    writes.watch(*fixture.service);
    HeldTeamWrites held;
    if (whileWriting)
        held.install(*fixture.service);
    FakeClock clock;
    TeamGeneralModel model;
    attach(model, fixture, clock);
    if (whileWriting) {
        model.setTeamName(QStringLiteral("North"));
        clock.advance(500);
        QTRY_COMPARE(held.held.size(), 1);
    }
    model.selectLanguage(QStringLiteral("de"));
    model.selectOption(TeamGeneralModel::AutoJoinOption::OnlyWhenInvited);
    clock.advance(whileWriting ? 500 : 200);

    fixture.auth()->switchAccount(QStringLiteral("u_ben"));
    QTRY_VERIFY(fixture.auth()->state() == AuthManager::State::SignedIn &&
                fixture.auth()->user()->id == u"u_ben");
    // The service still answers the write it had; the client no longer waits for it.
    if (whileWriting)
        held.release();
    clock.advance(2000);
    QVERIFY(letRequestsRun(fixture));
    QCOMPARE(writes.tokens,
             whileWriting ? QStringList{QStringLiteral("demo-token")} : QStringList());
    QVERIFY(!model.saving());
    QCOMPARE(model.saveError(), QString());
    QCOMPARE(model.language(), QStringLiteral("en"));
    QCOMPARE(model.selectedOption(), TeamGeneralModel::AutoJoinOption::OnlyWhenInvited); // Ben's

    writes.lines.clear();
    model.selectOption(TeamGeneralModel::AutoJoinOption::MeetingsIOrganize);
    clock.advance(500);
    QTRY_VERIFY(!model.saving());
    QVERIFY(model.saved());
    QCOMPARE(
        writes.lines,
        QStringList{R"(/team/tm_lumen/member-settings {"autoJoin":"only-meetings-i-create"})"});
    QCOMPARE(writes.tokens.last(), QStringLiteral("ben-token"));
}

// Signed in without a workspace: the form shows the defaults, the workspace's controls are
// locked, and the member's own choice (the one control still open) schedules no write.
void TeamGeneralTests::noWorkspaceShowsTheDefaultsAndWritesNothing()
{
    WindowFixture fixture;
    fixture.service->state().insert(QStringLiteral("teams"), QJsonArray());
    QVERIFY(TestSupport::await(fixture.auth()->refreshSession()));
    QVERIFY(fixture.auth()->isSignedIn());
    QVERIFY(!fixture.auth()->activeTeam());
    int patches = 0;
    fixture.service->setObserver(
        [&](const Request &request) { patches += request.method == "PATCH" ? 1 : 0; });
    FakeClock clock;
    TeamGeneralModel model;
    attach(model, fixture, clock);
    QCOMPARE(model.current(), TeamGeneralSettings());
    QCOMPARE(model.languageLabel(), QStringLiteral("English"));
    QCOMPARE(model.recordingModeLabel(), QStringLiteral("Video + audio"));
    QCOMPARE(model.selectedOption(), TeamGeneralModel::AutoJoinOption::MeetingsIOrganize);
    QVERIFY(!model.isAdmin());

    model.selectOption(TeamGeneralModel::AutoJoinOption::OnlyWhenInvited);
    QVERIFY(!model.saving());
    clock.advance(TeamGeneralModel::debounceMsecs * 2);
    QVERIFY(letRequestsRun(fixture));
    QCOMPARE(patches, 0);
    QVERIFY(!model.saving());
    QVERIFY(!model.saved());
    QCOMPARE(model.saveError(), QString());
}
