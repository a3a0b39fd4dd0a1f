#include "CalendarTests.h"

#include "Await.h"
#include "CalendarDemo.h"
#include "Contracts/MeetingPanelTarget.h"
#include "Features/Calendar/CalendarPageModel.h"
#include "HeldRoute.h"
#include "ListModelChecker.h"
#include "RoundTrip.h"
#include "WindowFixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct ModelFixture {
    WindowFixture window;
    // Wednesday of this week, mid-morning: moves by days stay in the week.
    QDateTime now =
        QDateTime(QDate::currentDate().addDays(3 - QDate::currentDate().dayOfWeek()), QTime(10, 0));
    CalendarPageModel model;
    QList<QUrlQuery> eventQueries;
    QList<QJsonObject> confirmBodies;
    QList<QUrl> opened;

    explicit ModelFixture(bool activate = true)
    {
        LocalService::addCalendarDemoEvents(*window.service, now);
        window.service->setObserver([this](const LocalService::Request &request) {
            if (request.method == "GET" && request.path == u"/calendar/events"_s)
                eventQueries << request.query;
            if (request.method == "POST" && request.path.endsWith(u"/confirm"_s))
                confirmBodies << request.json().toObject();
        });
        model.setClock([this] { return now; });
        model.setUrlOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
        model.setApi(window.app->api());
        model.setAuth(window.auth());
        model.setRecorder(&window.recorder);
        model.setNavigator(window.app->navigator());
        model.setChrome(window.app->chrome());
        if (activate) {
            model.setActive(true);
            waitIdle();
        }
    }
    void waitIdle()
    {
        QTRY_VERIFY(model.hasEvents() || model.status() == PageModel::Status::Empty ||
                    model.status() == PageModel::Status::Error);
        QTRY_VERIFY(!model.busy());
    }
    QStringList dayIds(const QDate &day) const
    {
        QStringList ids;
        for (qsizetype i : model.index().entriesOn(day))
            ids << model.index().representative(model.index().entries()[i]).id;
        return ids;
    }
    // Ana's next weekday stand-up (today's may be over).
    QString nextStandUp() const
    {
        QDate day = now.date().addDays(1);
        while (day.dayOfWeek() > 5)
            day = day.addDays(1);
        return u"cd_standup_ana_"_s + day.toString(u"yyyyMMdd"_s);
    }
};

// Ana connects Outlook too; the session reads it again.
void connectOutlook(WindowFixture &window)
{
    QJsonObject &state = window.service->state();
    QJsonArray users = state.value(u"users"_s).toArray();
    for (QJsonValueRef user : users) {
        QJsonObject changed = user.toObject();
        if (changed.value(u"id"_s) != u"u_ana"_s)
            continue;
        QJsonObject passport = changed.value(u"passport"_s).toObject();
        passport.insert(u"microsoftConnected"_s, true);
        changed.insert(u"passport"_s, passport);
        user = changed;
    }
    state.insert(u"users"_s, users);
    QVERIFY(TestSupport::await(window.auth()->refreshSession()));
}

} // namespace

void CalendarModelTests::loadsTheViewerFirstThenWhomeverIsChosen()
{
    ModelFixture f;
    const auto weekCheck = TestSupport::checkListModel(f.model.weekDays());
    QCOMPARE(f.model.selectedUserIds(), QSet<QString>{u"u_ana"_s});
    QCOMPARE(f.eventQueries.size(), 1);
    const QUrlQuery &q = f.eventQueries.first();
    QCOMPARE(q.queryItemValue(u"userIds"_s, QUrl::FullyDecoded), u"u_ana"_s);
    QCOMPARE(q.queryItemValue(u"limit"_s), u"500"_s);
    QVERIFY(!q.hasQueryItem(u"upcoming"_s));
    const CalendarRules::Window loaded = *f.model.loadedWindow();
    QCOMPARE(loaded.start.daysTo(loaded.end), 7 + 28);
    QCOMPARE(QDateTime::fromString(q.queryItemValue(u"from"_s, QUrl::FullyDecoded), Qt::ISODate),
             loaded.start);

    // Ana's copy of the stand-up stands for it; only Ana's calendar is asked.
    QCOMPARE(f.model.weekDays()->rowCount(), 7);
    QCOMPARE(f.model.members()->rowCount(), 4);
    for (const CalendarEvent &e : f.model.index().events())
        QCOMPARE(e.user->id, u"u_ana"_s);
    QVERIFY(f.model.headerSubtitle().contains(u"meetings shown"_s));

    // The last selected member cannot be switched off; switching Ben on asks for both, with
    // the loading flag (but the board keeps its events meanwhile).
    f.model.toggleMember(u"u_ana"_s);
    QCOMPARE(f.model.selectedUserIds(), QSet<QString>{u"u_ana"_s});
    f.waitIdle();
    f.model.toggleMember(u"u_ben"_s);
    QVERIFY(f.model.hasEvents());
    QVERIFY(!f.model.loading());
    f.waitIdle();
    QTRY_COMPARE(f.eventQueries.last().queryItemValue(u"userIds"_s, QUrl::FullyDecoded),
                 u"u_ana,u_ben"_s);
    // Two members hold the stand-up: one entry each day, whose members are both.
    const QString standUp = f.nextStandUp();
    const QDate standUpDay = QDate::fromString(standUp.right(8), u"yyyyMMdd"_s);
    QVERIFY(f.dayIds(standUpDay).contains(standUp));
    QVERIFY(!f.dayIds(standUpDay).contains(u"cd_standup_ben_"_s + standUp.right(8)));

    f.model.selectAllMembers();
    f.waitIdle();
    QTRY_COMPARE(f.eventQueries.last().queryItemValue(u"userIds"_s, QUrl::FullyDecoded),
                 u"u_ana,u_ben,u_chen,u_dana"_s);
    QVERIFY(f.model.index().availableSources().contains(u"microsoft"_s));

    // Filters rebuild at once and fetch nothing.
    const qsizetype queries = f.eventQueries.size();
    f.model.toggleStatus(u"unscheduled"_s);
    QVERIFY(f.model.hasActiveFilters());
    for (const CalendarEventIndex::Entry &e : f.model.index().entries())
        QVERIFY(f.model.index().representative(e).confirmed.value_or(false));
    f.model.resetFilters();
    QVERIFY(!f.model.hasActiveFilters());
    QCOMPARE(f.eventQueries.size(), queries);
}

void CalendarModelTests::movesReloadOnlyOutsideTheLoadedWindow()
{
    ModelFixture f;
    QCOMPARE(f.eventQueries.size(), 1);
    f.model.next(); // a week on: inside the margin
    f.model.previous();
    f.model.setMode(CalendarPageModel::Mode::Day); // the day's week is loaded
    f.model.next();
    f.model.setMode(CalendarPageModel::Mode::Week);
    // A load started now would reach the service before a later round trip's answer.
    QVERIFY(TestSupport::roundTrip(*f.window.app->api()));
    QCOMPARE(f.eventQueries.size(), 1);
    f.model.next();
    f.model.next();
    f.model.next(); // three weeks on: outside
    QTRY_COMPARE(f.eventQueries.size(), 2);
    f.waitIdle();
    f.model.jumpToToday();
    f.model.setMode(CalendarPageModel::Mode::Month); // a month's weeks reach past the margin
    f.waitIdle();
    QVERIFY(f.model.loadedWindow()->contains(f.model.visibleWindow()));
    QVERIFY(f.model.monthDays()->rowCount() >= 28);

    // "+N more" opens its day in day mode.
    f.model.openDay(f.now.date());
    QCOMPARE(f.model.mode(), CalendarPageModel::Mode::Day);
    QCOMPARE(f.model.agenda()->count(), f.dayIds(f.now.date()).size());
    QVERIFY(f.model.agendaCount().endsWith(u"scheduled events"_s) ||
            f.model.agendaCount() == u"1 scheduled event"_s);
}

void CalendarModelTests::aBoardShownAgainIsCurrent_data()
{
    QTest::addColumn<CalendarPageModel::Mode>("board");
    QTest::addColumn<QString>("meanwhile"); // what happens while another mode shows
    QTest::addColumn<bool>("rebuilt");
    using Mode = CalendarPageModel::Mode;
    for (Mode board : {Mode::Day, Mode::Week}) {
        const QByteArray name = board == Mode::Day ? "day" : "week";
        QTest::newRow(name + ", nothing") << board << u"nothing"_s << false;
        QTest::newRow(name + ", moved on") << board << u"moved"_s << true;
        QTest::newRow(name + ", filtered") << board << u"filtered"_s << true;
        QTest::newRow(name + ", member added") << board << u"member"_s << true;
    }
    // The clock alone: "Record" leaves a meeting once it is over, today's mark moves at midnight.
    QTest::newRow("day, its first recordable meeting ended")
        << Mode::Day << u"meetingEnded"_s << true;
    QTest::newRow("day, a minute passed") << Mode::Day << u"minute"_s << false;
    QTest::newRow("week, midnight passed") << Mode::Week << u"midnight"_s << true;
}

void CalendarModelTests::aBoardShownAgainIsCurrent()
{
    QFETCH(CalendarPageModel::Mode, board);
    QFETCH(QString, meanwhile);
    QFETCH(bool, rebuilt);
    ModelFixture f;
    // Early on Wednesday: the rest of the day's meetings can still be recorded.
    f.now.setTime(QTime(7, 0));
    f.model.jumpToToday();
    f.model.setMode(board);
    QAbstractListModel *list = board == CalendarPageModel::Mode::Day
                                   ? static_cast<QAbstractListModel *>(f.model.agenda())
                                   : f.model.weekDays();
    QVERIFY(list->rowCount() > 0);
    const QDateTime firstRecordableEnd = [&] {
        for (const CalendarEntryView &entry : f.model.agenda()->entries()) {
            if (entry.showsRecord)
                return f.model.index().event(entry.id)->end->date();
        }
        return QDateTime();
    }();
    if (board == CalendarPageModel::Mode::Day)
        QVERIFY(firstRecordableEnd.isValid());

    f.model.setMode(CalendarPageModel::Mode::Month);
    if (meanwhile == u"moved"_s)
        f.model.selectDay(f.now.date().addDays(1)); // a click on tomorrow's cell
    else if (meanwhile == u"filtered"_s)
        f.model.toggleStatus(u"unscheduled"_s);
    else if (meanwhile == u"member"_s)
        f.model.toggleMember(u"u_ben"_s);
    else if (meanwhile == u"meetingEnded"_s)
        f.now = firstRecordableEnd.toLocalTime().addSecs(60);
    else if (meanwhile == u"minute"_s)
        f.now = f.now.addSecs(60);
    else if (meanwhile == u"midnight"_s)
        f.now = QDateTime(f.now.date().addDays(1), QTime(0, 0, 1));
    f.waitIdle();
    // The week's meetings are in a list per column beside its days.
    QList<QAbstractItemModel *> lists{list};
    if (board == CalendarPageModel::Mode::Week) {
        for (int column = 0; column < 7; ++column)
            lists << f.model.weekEntries(column);
    }
    int signalled = 0;
    for (QAbstractItemModel *shown : lists) {
        connect(shown, &QAbstractItemModel::modelReset, &f.model, [&signalled] { ++signalled; });
        connect(shown, &QAbstractItemModel::dataChanged, &f.model, [&signalled] { ++signalled; });
    }
    f.model.setMode(board);
    f.waitIdle();
    QCOMPARE(signalled > 0, rebuilt);

    // Whether kept or rebuilt, the board shows what a fresh one would.
    const QDate today = f.now.date();
    const auto entryOf = [&](const QString &id) -> const CalendarEventIndex::Entry & {
        for (const CalendarEventIndex::Entry &e : f.model.index().entries()) {
            if (f.model.index().representative(e).id == id)
                return e;
        }
        qFatal("no entry %s", qPrintable(id));
    };
    if (board == CalendarPageModel::Mode::Day) {
        QStringList ids;
        for (const CalendarEntryView &entry : f.model.agenda()->entries()) {
            ids << entry.id;
            const std::optional<CalendarEvent> event = f.model.index().event(entry.id);
            QVERIFY(event);
            QCOMPARE(entry.showsRecord,
                     CalendarRules::showsRecord(*event, entryOf(entry.id).recordingOn, f.now));
        }
        QCOMPARE(ids, f.dayIds(f.model.currentDay()));
    } else {
        const QList<CalendarDay> &days = f.model.weekDays()->days();
        QCOMPARE(days.size(), 7);
        for (int column = 0; column < days.size(); ++column) {
            const CalendarDay &day = days[column];
            QCOMPARE(day.isToday, day.date == today);
            QCOMPARE(day.selected, day.date == f.model.selectedDay());
            QCOMPARE(day.entryCount, f.dayIds(day.date).size());
            QStringList ids;
            for (const CalendarEntryView &entry : f.model.weekEntries(column)->entries())
                ids << entry.id;
            QCOMPARE(ids, f.dayIds(day.date));
        }
        QCOMPARE(f.model.weekEntries(7)->count(), 0);
        QVERIFY(days.first().date <= f.model.currentDay() &&
                f.model.currentDay() <= days.last().date);
    }
}

void CalendarModelTests::aClickOnADayMovesOnlyTheSelection()
{
    ModelFixture f;
    f.model.selectAllMembers();
    f.waitIdle();
    f.model.setMode(CalendarPageModel::Mode::Month);
    f.waitIdle();
    const QDate was = f.model.selectedDay();
    const QDate day(was.year(), was.month(), was.day() == 15 ? 16 : 15);
    QSignalSpy reset(f.model.monthDays(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(f.model.monthDays(), &QAbstractItemModel::dataChanged);
    f.model.selectDay(day);
    QCOMPARE(f.model.selectedDay(), day);
    // The two days' flags change; every day keeps its meetings (the cells keep their chips).
    QVERIFY(reset.isEmpty());
    QSet<QDate> touched;
    for (const QList<QVariant> &signal : changed) {
        const QModelIndex first = signal.at(0).value<QModelIndex>();
        const QModelIndex last = signal.at(1).value<QModelIndex>();
        QCOMPARE(signal.at(2).value<QList<int>>(), QList<int>{CalendarDayListModel::SelectedRole});
        for (int row = first.row(); row <= last.row(); ++row)
            touched.insert(f.model.monthDays()->days()[row].date);
    }
    QCOMPARE(touched, (QSet<QDate>{was, day}));
    for (const CalendarDay &d : f.model.monthDays()->days())
        QCOMPARE(d.selected, d.date == day);
}

void CalendarModelTests::teamsTheViewerIsNotIn_data()
{
    QTest::addColumn<QStringList>("team"); // the member ids the workspace reports
    QTest::addColumn<bool>("fails");       // the member list does not load at all
    // Ana (the viewer) is left out of her workspace's member list.
    QTest::newRow("the viewer is not a member")
        << QStringList{u"u_ben"_s, u"u_chen"_s, u"u_dana"_s} << false;
    QTest::newRow("a team without members") << QStringList{} << false;
    // Nobody is named, and the page says nothing of it: the viewer's own calendar shows.
    QTest::newRow("the member list fails to load") << QStringList{} << true;
}

void CalendarModelTests::teamsTheViewerIsNotIn()
{
    QFETCH(QStringList, team);
    QFETCH(bool, fails);
    ModelFixture f(false);
    f.window.service->override(
        "GET", u"/team/:teamId"_s,
        [team, fails](const LocalService::Request &request, LocalService::Reply &reply) {
            if (fails) {
                reply.error(500, u"server_error"_s, u"Members are unavailable"_s);
                return;
            }
            QJsonArray users;
            for (const QString &id : team)
                users.append(QJsonObject{{u"id"_s, id},
                                         {u"firstName"_s, id.mid(2)},
                                         {u"email"_s, id + u"@lumenlabs.example"_s}});
            reply.envelope(QJsonObject{{u"id"_s, request.param(u"teamId"_s)},
                                       {u"name"_s, u"Lumen Labs"_s},
                                       {u"users"_s, users}});
        });
    f.model.setActive(true);
    f.waitIdle();

    // Everyone is shown at first, and asked for by id; nobody at all asks for no ids.
    QCOMPARE(f.model.selectedUserIds(), QSet<QString>(team.begin(), team.end()));
    QCOMPARE(f.eventQueries.size(), 1);
    QCOMPARE(f.eventQueries.last().queryItemValue(u"userIds"_s, QUrl::FullyDecoded),
             team.join(u','));
    QCOMPARE(f.eventQueries.last().hasQueryItem(u"userIds"_s), !team.isEmpty());
    QVERIFY(f.model.errorText().isEmpty());
    QVERIFY(f.model.error().isEmpty());
    // The rail: one selected chip per member (the team card hides without any), no count line.
    QCOMPARE(f.model.members()->rowCount(), team.size());
    for (const CalendarMemberChip &chip : f.model.members()->chips())
        QVERIFY2(chip.selected, qPrintable(chip.userId));
    QVERIFY(f.model.moreMembersText().isEmpty());
    // The events are the members' (else, for no ids, the viewer's own): filters follow them.
    QVERIFY(f.model.hasEvents());
    for (const CalendarEvent &e : f.model.index().events())
        QVERIFY2(team.isEmpty() ? e.user->id == u"u_ana"_s : team.contains(e.user->id),
                 qPrintable(e.id));
    QVERIFY(!f.model.index().availableSources().isEmpty());
    QCOMPARE(f.model.statusFilters()->count(), 2);
    // Without a copy of the viewer's, a meeting two members hold is one entry all the same.
    if (!team.isEmpty()) {
        const QString day = f.nextStandUp().right(8);
        const QStringList ids = f.dayIds(QDate::fromString(day, u"yyyyMMdd"_s));
        QVERIFY(!ids.contains(u"cd_standup_ana_"_s + day));
        QCOMPARE(ids.count(u"cd_standup_ben_"_s + day), 1);
    }

    // "All" asks for the members again.
    f.model.selectAllMembers();
    f.waitIdle();
    QTRY_COMPARE(f.eventQueries.size(), 2);
    QCOMPARE(f.eventQueries.last().queryItemValue(u"userIds"_s, QUrl::FullyDecoded),
             team.join(u','));
    // The actions are offered on the members' meetings as on the viewer's own: a future meeting
    // with a link can be recorded, and a meeting opens its details.
    f.model.setMode(CalendarPageModel::Mode::Day);
    bool recordable = false;
    for (int i = 0; i < 7 && !recordable; ++i) {
        f.model.next();
        for (const CalendarEntryView &entry : f.model.agenda()->entries())
            recordable = recordable || entry.showsRecord;
    }
    QVERIFY(recordable);
    f.model.openEvent(f.model.agenda()->entries().first().id);
    QVERIFY(!f.window.app->chrome()->meetingPanelId().isEmpty());

    // A chip switches its member off, but never the last one shown.
    for (const QString &id : team)
        f.model.toggleMember(id);
    f.waitIdle();
    const QSet<QString> left = team.isEmpty() ? QSet<QString>() : QSet<QString>{team.last()};
    QCOMPARE(f.model.selectedUserIds(), left);
}

void CalendarModelTests::withoutAWorkspaceTheViewersOwnEventsShow()
{
    ModelFixture f(false);
    // Ana leaves every workspace; the service then answers for her own calendar alone.
    QJsonArray teams = f.window.service->state().value(u"teams"_s).toArray();
    for (QJsonValueRef value : teams) {
        QJsonObject team = value.toObject();
        QJsonArray members = team.value(u"memberIds"_s).toArray();
        for (qsizetype i = members.size() - 1; i >= 0; --i) {
            if (members.at(i).toString() == u"u_ana"_s)
                members.removeAt(i);
        }
        team.insert(u"memberIds"_s, members);
        value = team;
    }
    f.window.service->state().insert(u"teams"_s, teams);
    const QDateTime start = f.now.addSecs(3600);
    f.window.service->override(
        "GET", u"/calendar/events"_s,
        [start](const LocalService::Request &request, LocalService::Reply &reply) {
            if (request.query.hasQueryItem(u"userIds"_s)) {
                reply.envelope(QJsonArray());
                return;
            }
            reply.envelope(QJsonArray{QJsonObject{
                {u"id"_s, u"own_review"_s},
                {u"title"_s, u"Own review"_s},
                {u"start"_s, start.toUTC().toString(Qt::ISODate)},
                {u"end"_s, start.addSecs(1800).toUTC().toString(Qt::ISODate)},
                {u"user"_s, QJsonObject{{u"id"_s, u"u_ana"_s}, {u"firstName"_s, u"Ana"_s}}}}});
        });
    f.window.signInWith(u"demo-token"_s);
    QTRY_VERIFY(!f.window.auth()->activeTeamId());
    const int teamAsks = int(f.window.service->requestLog().filter(u"GET /team/"_s).size());

    f.model.setActive(true);
    f.waitIdle();
    // No members and nobody chosen; the events are asked for without ids: the viewer's own.
    QCOMPARE(f.eventQueries.size(), 1);
    QVERIFY(!f.eventQueries.last().hasQueryItem(u"userIds"_s));
    QCOMPARE(int(f.window.service->requestLog().filter(u"GET /team/"_s).size()), teamAsks);
    QVERIFY(f.model.selectedUserIds().isEmpty());
    QCOMPARE(f.model.members()->rowCount(), 0);
    QCOMPARE(f.dayIds(start.date()), QStringList{u"own_review"_s});
    QVERIFY(!f.model.loading());
    QVERIFY(f.model.error().isEmpty());

    // Moving past what was loaded asks again, the same way.
    for (int i = 0; i < 4; ++i)
        f.model.next();
    QTRY_VERIFY(f.eventQueries.size() >= 2);
    f.waitIdle();
    for (const QUrlQuery &query : f.eventQueries)
        QVERIFY(!query.hasQueryItem(u"userIds"_s));
    QVERIFY(f.model.loadedWindow()->contains(f.model.visibleWindow()));
}

void CalendarModelTests::movesBeforeTheTeamAnswersWaitForIt()
{
    ModelFixture f(false);
    // The team's answer is held until the user has moved on; the viewer is not a member, so
    // everyone is asked for by id.
    auto held = std::make_shared<std::optional<LocalService::Reply>>();
    f.window.service->override(
        "GET", u"/team/:teamId"_s,
        [held](const LocalService::Request &, LocalService::Reply &reply) { *held = reply; });
    QSignalSpy applied(&f.model, &CalendarPageModel::eventsApplied);
    f.model.setActive(true);
    QTRY_VERIFY(held->has_value());
    f.model.next();
    f.model.next();
    f.model.next(); // past the margin
    f.model.setMode(CalendarPageModel::Mode::Month);
    f.model.jumpToToday();
    QVERIFY(TestSupport::roundTrip(*f.window.app->api()));
    QCOMPARE(f.eventQueries.size(), 0); // nobody is asked for before the team is known

    (*held)->envelope(QJsonObject{
        {u"id"_s, u"tm_lumen"_s},
        {u"name"_s, u"Lumen Labs"_s},
        {u"users"_s,
         QJsonArray{QJsonObject{{u"id"_s, u"u_ben"_s}, {u"firstName"_s, u"Ben"_s}},
                    QJsonObject{{u"id"_s, u"u_chen"_s}, {u"firstName"_s, u"Chen"_s}}}}});
    QTRY_COMPARE(applied.size(), 1);
    f.waitIdle();
    QCOMPARE(f.eventQueries.size(), 1);
    QCOMPARE(f.eventQueries.last().queryItemValue(u"userIds"_s, QUrl::FullyDecoded),
             u"u_ben,u_chen"_s);
    // The events are the members' and cover the month now shown.
    QVERIFY(f.model.hasEvents());
    for (const CalendarEvent &e : f.model.index().events())
        QVERIFY2(e.user->id != u"u_ana"_s, qPrintable(e.id));
    QVERIFY(f.model.loadedWindow()->contains(f.model.visibleWindow()));
}

void CalendarModelTests::aWorkspaceSwitchMidLoadDropsTheOldAnswer()
{
    ModelFixture f(false);
    // The first answer (for the first workspace) comes late; later ones at once.
    auto asked = std::make_shared<int>(0);
    f.window.service->override(
        "GET", u"/calendar/events"_s,
        [asked](const LocalService::Request &, LocalService::Reply &reply) {
            if ((*asked)++ > 0) {
                reply.envelope(QJsonArray());
                return;
            }
            reply.after(300, [](LocalService::Reply r) {
                r.envelope(QJsonArray{QJsonObject{
                    {u"id"_s, u"stale"_s},
                    {u"title"_s, u"Old workspace"_s},
                    {u"start"_s, QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}}});
            });
        });
    QSignalSpy applied(&f.model, &CalendarPageModel::eventsApplied);
    f.model.setActive(true);
    QTRY_COMPARE(f.eventQueries.size(), 1); // asked for the first workspace
    f.window.auth()->selectTeam(u"tm_side"_s);
    QTRY_VERIFY(applied.size() >= 1);
    QTRY_VERIFY(*asked >= 2);
    // The old answer arrives meanwhile.
    QVERIFY(TestSupport::answersRead(*f.window.service, *f.window.app->api(),
                                     u"GET /calendar/events 200"_s, *asked));
    QVERIFY(!f.model.index().event(u"stale"_s));
    QCOMPARE(f.model.status(), PageModel::Status::Empty);
    QCOMPARE(f.model.teamId(), u"tm_side"_s);
    QVERIFY(!f.model.busy());
}

void CalendarModelTests::aFailedReloadKeepsTheEvents()
{
    ModelFixture f;
    const qsizetype shown = f.model.index().events().size();
    QVERIFY(shown > 0);
    f.window.service->override("GET", u"/calendar/events"_s,
                               [](const LocalService::Request &, LocalService::Reply &reply) {
                                   reply.error(500, u"server_error"_s, u"Calendar is down"_s);
                               });
    f.model.next();
    f.model.next();
    f.model.next();
    QTRY_COMPARE(f.model.errorText(), u"Calendar is down"_s);
    QCOMPARE(f.model.index().events().size(), shown);
    QCOMPARE(f.model.status(), PageModel::Status::Ready);

    // A failed resync says so and does not reload.
    f.window.service->override("POST", u"/calendar/sync"_s,
                               [](const LocalService::Request &, LocalService::Reply &reply) {
                                   reply.error(502, u"sync_failed"_s, u"Google said no"_s);
                               });
    const qsizetype queries = f.eventQueries.size();
    f.model.sync();
    QVERIFY(f.model.syncing());
    QTRY_VERIFY(!f.model.syncing());
    QCOMPARE(f.model.error(), u"Google said no"_s);
    QCOMPARE(f.eventQueries.size(), queries);
}

void CalendarModelTests::theTeamCardShowsTwelveMembers_data()
{
    QTest::addColumn<int>("members");
    QTest::addColumn<QString>("more");
    QTest::newRow("12") << 12 << QString();
    QTest::newRow("13") << 13 << u"+1 more teammates"_s;
    QTest::newRow("40") << 40 << u"+28 more teammates"_s;
}

// The first twelve members in the workspace's order have a chip; a line counts the rest.
void CalendarModelTests::theTeamCardShowsTwelveMembers()
{
    QFETCH(int, members);
    QFETCH(QString, more);
    ModelFixture f(false);
    f.window.service->override(
        "GET", u"/team/:teamId"_s,
        [members](const LocalService::Request &request, LocalService::Reply &reply) {
            QJsonArray users;
            for (int i = 1; i <= members; ++i)
                users.append(QJsonObject{{u"id"_s, u"u_m%1"_s.arg(i)},
                                         {u"firstName"_s, u"Member %1"_s.arg(i)},
                                         {u"email"_s, u"m%1@lumenlabs.example"_s.arg(i)}});
            reply.envelope(QJsonObject{{u"id"_s, request.param(u"teamId"_s)},
                                       {u"name"_s, u"Lumen Labs"_s},
                                       {u"users"_s, users}});
        });
    f.model.setActive(true);
    f.waitIdle();
    QStringList chips;
    for (const CalendarMemberChip &chip : f.model.members()->chips())
        chips << chip.userId;
    QStringList expected;
    for (int i = 1; i <= 12; ++i)
        expected << u"u_m%1"_s.arg(i);
    QCOMPARE(chips, expected);
    QCOMPARE(f.model.moreMembersText(), more);
    // Every member is shown, those without a chip too.
    QCOMPARE(f.model.selectedUserIds().size(), members);
}

void CalendarModelTests::aDeletedMeetingOpensWithoutItsSummary_data()
{
    QTest::addColumn<QString>("eventId");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("a meeting in its call") << u"cd_pricing"_s << false;
    QTest::newRow("a deleted meeting") << u"cd_vendor"_s << true;
}

// The details panel opens for the event; a deleted meeting's summary is not asked for.
void CalendarModelTests::aDeletedMeetingOpensWithoutItsSummary()
{
    QFETCH(QString, eventId);
    QFETCH(bool, deleted);
    ModelFixture f;
    const std::optional<CalendarEvent> event = f.model.index().event(eventId);
    QVERIFY(event && !event->reviewUriId.value_or(QString()).isEmpty());
    QCOMPARE(event->reviewStatus == u"deleted"_s, deleted);
    f.model.openEvent(eventId);
    const QVariant panel = f.window.app->chrome()->meetingPanel();
    QVERIFY(panel.canConvert<MeetingPanelTarget>());
    const MeetingPanelTarget target = panel.value<MeetingPanelTarget>();
    QCOMPARE(target.event.value<CalendarEvent>().id, eventId);
    QCOMPARE(target.reviewUriId, deleted ? std::nullopt : event->reviewUriId);
}

// The page's error row says the newest failure, whichever operation had it: a resync, scheduling
// or record failure after a failed event load replaces its message, and a load failing after them
// is the newest again.
void CalendarModelTests::theNewestFailureIsShown_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("action");
    QTest::newRow("resync") << QByteArray("POST") << u"/calendar/sync"_s << 0;
    QTest::newRow("scheduling link") << QByteArray("GET") << u"/calendar/generate-meet-url"_s << 1;
    QTest::newRow("record request") << QByteArray("POST") << u"/calendar/events/:id/confirm"_s << 2;
    QTest::newRow("Outlook scheduling link")
        << QByteArray("GET") << u"/calendar/generate-teams-url"_s << 3;
}

void CalendarModelTests::theNewestFailureIsShown()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(int, action);
    ModelFixture f;
    f.window.service->override("GET", u"/calendar/events"_s,
                               [](const LocalService::Request &, LocalService::Reply &reply) {
                                   reply.error(500, u"server_error"_s, u"Calendar is down"_s);
                               });
    const auto leaveTheLoadedWindow = [&f] {
        for (int i = 0; i < 3; ++i)
            f.model.next();
    };
    leaveTheLoadedWindow();
    QTRY_COMPARE(f.model.error(), u"Calendar is down"_s);

    f.window.service->override(method, path,
                               [](const LocalService::Request &, LocalService::Reply &reply) {
                                   reply.error(403, u"refused"_s, u"Not allowed here"_s);
                               });
    switch (action) {
    case 0:
        f.model.sync();
        break;
    case 1:
        f.model.scheduleGoogle();
        break;
    case 3:
        connectOutlook(f.window);
        QTRY_VERIFY(f.model.microsoftConnected());
        f.model.scheduleOutlook();
        QCOMPARE(f.model.schedulingProvider(), CalendarPageModel::Provider::Outlook);
        break;
    default:
        f.model.actions()->confirm(u"cd_interview"_s);
        // A record request starts with the row cleared.
        QVERIFY(f.model.error().isEmpty());
        break;
    }
    QTRY_COMPARE(f.model.error(), u"Not allowed here"_s);
    // Both scheduling buttons are offered again.
    QCOMPARE(f.model.schedulingProvider(), CalendarPageModel::Provider::NoProvider);

    leaveTheLoadedWindow();
    QTRY_COMPARE(f.model.error(), u"Calendar is down"_s);
    // A load that succeeds clears the row.
    f.window.service->dropOverride("GET", u"/calendar/events"_s);
    leaveTheLoadedWindow();
    QTRY_VERIFY(f.model.error().isEmpty());
}

void CalendarModelTests::confirmsThisMeetingOrTheSeries()
{
    ModelFixture f;
    f.model.selectAllMembers();
    f.waitIdle();
    const QString id = f.nextStandUp();
    QSignalSpy applied(&f.model, &CalendarPageModel::eventsApplied);
    f.model.actions()->requestConfirmation(id);
    QCOMPARE(f.model.actions()->recordScopeEventId(), id);
    f.model.actions()->chooseScope(1); // this and future meetings
    QCOMPARE(f.model.actions()->confirmingEventId(), id);
    // The request stays running until the reload that shows its outcome is in.
    QTRY_VERIFY(!f.model.actions()->isConfirming());
    QVERIFY(applied.size() >= 1);
    QCOMPARE(f.confirmBodies.last().value(u"applyToSeries"_s), QJsonValue(true));
    int later = 0;
    for (const CalendarEvent &e : f.model.index().events()) {
        if (e.id.startsWith(u"cd_standup_ana_"_s) && e.id >= id) {
            QVERIFY2(e.confirmed.value_or(false), qPrintable(e.id));
            ++later;
        }
    }
    QVERIFY(later >= 1);

    // A single event is confirmed at once, without a series flag.
    f.model.actions()->requestConfirmation(u"cd_webinar"_s);
    QTRY_VERIFY(!f.model.actions()->isConfirming());
    QVERIFY(!f.confirmBodies.last().contains(u"applyToSeries"_s));
    QVERIFY(f.model.index().event(u"cd_webinar"_s)->confirmed.value_or(false));
}

void CalendarModelTests::aFailedActionStaysWithItsEvent()
{
    ModelFixture f;
    f.window.service->override("POST", u"/calendar/events/:id/confirm"_s,
                               [](const LocalService::Request &, LocalService::Reply &reply) {
                                   reply.error(403, u"forbidden"_s, u"Not your calendar"_s);
                               });
    const qsizetype queries = f.eventQueries.size();
    f.model.actions()->confirm(u"cd_interview"_s);
    QTRY_COMPARE(f.model.error(), u"Not your calendar"_s);
    QCOMPARE(f.model.actions()->failureFor(u"cd_interview"_s), u"Not your calendar"_s);
    QVERIFY(!f.model.actions()->isConfirming());
    QCOMPARE(f.eventQueries.size(), queries); // no reload after a failure
    // The next applied load clears the page's line; the event keeps its failure.
    f.model.sync();
    QTRY_VERIFY(!f.model.syncing());
    QVERIFY(f.model.error().isEmpty());
    QCOMPARE(f.model.actions()->failureFor(u"cd_interview"_s), u"Not your calendar"_s);

    // A new record request clears the page's line as it starts.
    f.model.actions()->confirm(u"cd_interview"_s);
    QTRY_COMPARE(f.model.error(), u"Not your calendar"_s);
    f.model.actions()->confirm(u"cd_interview"_s);
    QVERIFY(f.model.actions()->isConfirming());
    QVERIFY(f.model.error().isEmpty());
    QTRY_VERIFY(!f.model.actions()->isConfirming());
}

void CalendarModelTests::aMemberSwitchAndResyncsShowTheirState()
{
    ModelFixture f;
    // The viewer's own calendar is empty: the board shows nothing.
    auto held = std::make_shared<QList<LocalService::Reply>>();
    f.window.service->override(
        "GET", u"/calendar/events"_s,
        [held](const LocalService::Request &, LocalService::Reply &reply) { *held << reply; });
    f.model.sync();
    QTRY_COMPARE(held->size(), 1);
    held->takeFirst().envelope(QJsonArray());
    QTRY_VERIFY(!f.model.syncing());
    QVERIFY(!f.model.hasEvents());
    QVERIFY(!f.model.loading());

    // Switching a member on over the empty board shows the spinner until the answer.
    f.model.toggleMember(u"u_ben"_s);
    QVERIFY(f.model.loading());
    QTRY_COMPARE(held->size(), 1);
    held->takeFirst().envelope(QJsonArray());
    QTRY_VERIFY(!f.model.busy());
    QVERIFY(!f.model.loading());

    // A resync pressed while one runs starts another; the page syncs until both are done.
    int syncs = 0;
    auto syncReplies = std::make_shared<QList<LocalService::Reply>>();
    f.window.service->override(
        "POST", u"/calendar/sync"_s,
        [&syncs, syncReplies](const LocalService::Request &, LocalService::Reply &reply) {
            ++syncs;
            *syncReplies << reply;
        });
    f.model.sync();
    f.model.sync();
    QTRY_COMPARE(syncs, 2);
    syncReplies->takeFirst().envelope(QJsonObject{});
    QTRY_COMPARE(held->size(), 1);
    held->takeFirst().envelope(QJsonArray());
    QTRY_VERIFY(!f.model.busy());
    QVERIFY(f.model.syncing());
    syncReplies->takeFirst().envelope(QJsonObject{});
    QTRY_COMPARE(held->size(), 1);
    held->takeFirst().envelope(QJsonArray());
    QTRY_VERIFY(!f.model.syncing());
}

// A schedule pressed while one runs, in the same calendar or the other: the running one stays
// shown as busy and the press asks the service nothing; once its link came the one calendar
// opens once and both may be pressed again.
void CalendarModelTests::schedulePressedWhileOneRuns_data()
{
    using Provider = CalendarPageModel::Provider;
    QTest::addColumn<Provider>("first");
    QTest::addColumn<Provider>("second");
    QTest::newRow("google twice") << Provider::Google << Provider::Google;
    QTest::newRow("outlook while google runs") << Provider::Google << Provider::Outlook;
    QTest::newRow("outlook twice") << Provider::Outlook << Provider::Outlook;
    QTest::newRow("google while outlook runs") << Provider::Outlook << Provider::Google;
}

void CalendarModelTests::schedulePressedWhileOneRuns()
{
    using Provider = CalendarPageModel::Provider;
    QFETCH(Provider, first);
    QFETCH(Provider, second);
    ModelFixture f;
    connectOutlook(f.window);
    QTRY_VERIFY(f.model.googleConnected() && f.model.microsoftConnected());
    TestSupport::HeldRoute google(*f.window.service, "GET", u"/calendar/generate-meet-url"_s);
    TestSupport::HeldRoute outlook(*f.window.service, "GET", u"/calendar/generate-teams-url"_s);
    const TestSupport::HeldRoute &held = first == Provider::Google ? google : outlook;
    const auto press = [&f](Provider provider) {
        if (provider == Provider::Google)
            f.model.scheduleGoogle();
        else
            f.model.scheduleOutlook();
    };

    press(first);
    QTRY_COMPARE(held.waiting(), 1);
    QCOMPARE(f.model.schedulingProvider(), first);
    press(second);
    QVERIFY(TestSupport::roundTrip(*f.window.app->api()));
    QCOMPARE(f.model.schedulingProvider(), first);
    QCOMPARE(google.count() + outlook.count(), 1);

    google.stopHolding();
    outlook.stopHolding();
    QTRY_COMPARE(f.model.schedulingProvider(), Provider::NoProvider);
    QCOMPARE(f.opened.size(), 1);
    QCOMPARE(f.opened.first().host(),
             first == Provider::Google ? u"calendar.google.com"_s : u"outlook.office.com"_s);
    QCOMPARE(f.model.error(), QString());
    QVERIFY(TestSupport::roundTrip(*f.window.app->api()));
    QCOMPARE(google.count() + outlook.count(), 1);
    // Free again: the second one asks now.
    press(second);
    QTRY_COMPARE(f.model.schedulingProvider(), Provider::NoProvider);
    QCOMPARE(google.count() + outlook.count(), 2);
    QCOMPARE(f.opened.size(), 2);
}

void CalendarModelTests::schedulingOpensOnlyWebLinks()
{
    ModelFixture f;
    // Ana connected Google but not Outlook: Outlook asks nothing.
    QVERIFY(f.model.googleConnected() && !f.model.microsoftConnected());
    f.model.scheduleOutlook();
    QCOMPARE(f.model.schedulingProvider(), CalendarPageModel::Provider::NoProvider);
    f.model.scheduleGoogle();
    QCOMPARE(f.model.schedulingProvider(), CalendarPageModel::Provider::Google);
    f.model.scheduleOutlook(); // one at a time (and Outlook is not connected)
    QTRY_COMPARE(f.model.schedulingProvider(), CalendarPageModel::Provider::NoProvider);
    QCOMPARE(f.opened.size(), 1);
    QCOMPARE(f.opened.first().host(), u"calendar.google.com"_s);

    f.window.service->override("GET", u"/calendar/generate-meet-url"_s,
                               [](const LocalService::Request &, LocalService::Reply &reply) {
                                   reply.json(QJsonObject{{u"url"_s, u"javascript:alert(1)"_s}});
                               });
    f.model.scheduleGoogle();
    QTRY_COMPARE(f.model.schedulingProvider(), CalendarPageModel::Provider::NoProvider);
    QCOMPARE(f.model.error(), u"Calendar returned an invalid scheduling URL."_s);
    QCOMPARE(f.opened.size(), 1);

    f.model.openJoinLink(u"cd_interview"_s);
    QCOMPARE(f.opened.last(), QUrl(u"https://meet.google.com/cst-intv-ald"_s));
    f.model.openWebCalendar();
    QVERIFY(f.opened.last().path().endsWith(u"dashboard/calendar"_s));
}
