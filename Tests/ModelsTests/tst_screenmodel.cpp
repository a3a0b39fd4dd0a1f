// A screen of the service's data over the real centre signed in against the local service: it loads
// only while shown, follows the workspace (dropping what is shown and what is in flight), refreshes
// after each load while shown, and says what it shows.

#include "API/AccountApi.h"
#include "Await.h"
#include "Models/ScreenModel.h"
#include "WindowFixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The members of the active workspace.
class MembersScreen : public ScreenModel {
public:
    QStringList names;
    QStringList askedFor; // the workspace of each load, in order
    int ticks = 0;

protected:
    void reload() override { load(); }
    void refreshTick() override
    {
        ++ticks;
        load();
    }
    void clearData() override { names.clear(); }

private:
    QCoro::Task<void> load()
    {
        const QString team = activeTeamId();
        if (team.isEmpty() || !api())
            co_return;
        askedFor << team;
        QPointer<MembersScreen> self(this);
        const Token token = beginLoad();
        try {
            const TeamDetail detail = co_await api()->account().getTeamDetail(team);
            if (!self || !applies(token))
                co_return;
            names.clear();
            for (const TeamMemberUser &user : detail.users)
                names << user.displayName();
            finishLoad(token, names.isEmpty());
            scheduleRefresh();
        } catch (...) {
            if (self)
                failLoad(token, std::current_exception());
        }
    }
};

} // namespace

class ScreenModelTests : public QObject {
    Q_OBJECT
private slots:
    void loadsOnlyWhileShownAndFollowsTheWorkspace()
    {
        WindowFixture fixture;
        MembersScreen screen;
        screen.setApi(fixture.app->api());
        screen.setAuth(fixture.auth());
        QCOMPARE(screen.teamId(), fixture.auth()->activeTeamId().value_or(QString()));
        QVERIFY(screen.askedFor.isEmpty()); // not shown: nothing asked
        QCOMPARE(screen.contentState(), ContentState::Loading);

        screen.setActive(true);
        QTRY_COMPARE(screen.contentState(), ContentState::List);
        QCOMPARE(screen.askedFor, QStringList{screen.teamId()});
        QVERIFY(!screen.names.isEmpty());

        // A switch while shown: the old rows go at once, the new workspace is asked.
        fixture.service->override(
            "GET", u"/team/:teamId"_s,
            [](const LocalService::Request &request, LocalService::Reply &reply) {
                const QJsonObject team{{u"id"_s, request.param("teamId")},
                                       {u"users"_s, QJsonArray()}};
                reply.after(100, [team](LocalService::Reply later) { later.envelope(team); });
            });
        fixture.auth()->selectTeam(u"tm_side"_s);
        QTRY_COMPARE(screen.teamId(), u"tm_side"_s);
        QVERIFY(screen.names.isEmpty());
        QCOMPARE(screen.contentState(), ContentState::Loading);
        QTRY_COMPARE(screen.contentState(), ContentState::Empty);
        QCOMPARE(screen.askedFor.last(), u"tm_side"_s);

        // Hidden: a switch empties the screen and asks nothing until it shows again.
        screen.setActive(false);
        const qsizetype asked = screen.askedFor.size();
        fixture.auth()->selectTeam(u"tm_lumen"_s);
        QTRY_COMPARE(screen.teamId(), u"tm_lumen"_s);
        // A hidden screen hears the switch at once and runs no refresh, so one turn of the event
        // loop is all that could still ask.
        QCoreApplication::processEvents();
        QCOMPARE(screen.askedFor.size(), asked);
        screen.setActive(true);
        QTRY_COMPARE(screen.askedFor.size(), asked + 1);
        QCOMPARE(screen.askedFor.last(), u"tm_lumen"_s);
    }

    void refreshesAfterEachLoadWhileShown()
    {
        WindowFixture fixture;
        MembersScreen screen;
        screen.setRefreshInterval(20);
        screen.setApi(fixture.app->api());
        screen.setAuth(fixture.auth());
        screen.setActive(true);
        QTRY_VERIFY(screen.ticks >= 2);
        screen.setActive(false);
        // A load under way may still end; after it nothing more is asked.
        QTRY_VERIFY(!screen.busy());
        const int ticks = screen.ticks;
        QTest::qWait(100);
        QCOMPARE(screen.ticks, ticks);
    }

    // A failed first load is the error state; "Retry" loads again and the rows replace it.
    void failedFirstLoadShowsTheErrorUntilRetried()
    {
        WindowFixture fixture;
        auto failing = std::make_shared<bool>(true);
        fixture.service->override(
            "GET", u"/team/:teamId"_s,
            [failing](const LocalService::Request &request, LocalService::Reply &reply) {
                if (*failing)
                    return reply.error(500, u"internal"_s, u"Members are resting"_s);
                reply.envelope(QJsonObject{
                    {u"id"_s, request.param("teamId")},
                    {u"users"_s,
                     QJsonArray{QJsonObject{{u"id"_s, u"u_x"_s}, {u"firstName"_s, u"Ana"_s}}}}});
            });
        MembersScreen screen;
        screen.setApi(fixture.app->api());
        screen.setAuth(fixture.auth());
        screen.setActive(true);
        QTRY_COMPARE(screen.contentState(), ContentState::Error);
        QCOMPARE(screen.errorText(), u"Members are resting"_s);
        *failing = false;
        screen.retry();
        QTRY_COMPARE(screen.contentState(), ContentState::List);
        QCOMPARE(screen.errorText(), QString());
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(ScreenModelTests, Gui)
#include "tst_screenmodel.moc"
