// The Today page's rules as tables, with a fixed clock: Wednesday 12 March 2025, 12:00 in
// Berlin (a week that crosses no clock change), and the week start of two locales.

#include "TodayTests.h"

#include "Features/Today/TodayPageModel.h"
#include "Features/Today/TodayRules.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <algorithm>

using namespace TodayRules;

namespace {

// Checks the rules that turn calendar events, meeting reviews and action items into the lists and
// texts of the Today page. The helpers below build records through fromJson, so a test states its
// data as JSON fields, and ids() reduces a result list to the ids that the expected values name. A
// function ending in _data fills a table, and Qt Test runs the function of the same name without
// that suffix once per row. The current moment is handed to the rules as a value, mostly by
// clockAt(), so the expected texts can name fixed weekdays and times.
const QTimeZone kZone("Europe/Berlin");
// Noon leaves room on both sides: an hour or two either way stays on Wednesday, and 36 hours back
// is Tuesday 00:00, still inside the Monday week. Moving it shifts weekday names and times in the
// expected texts, such as "Fri" for 47 hours ahead.
const QDateTime kNow(QDate(2025, 3, 12), QTime(12, 0), kZone);

// The default locale begins its week on Monday, and the week, dot and action item tests rely on
// that. With the US locale the week of kNow would begin on 9 March instead of 10 March, and the
// first day of the strip would be a Sunday.
TodayClock clockAt(const QDateTime &now = kNow,
                   const QLocale &locale = QLocale(QLocale::English, QLocale::UnitedKingdom))
{
    return {now, kZone, locale};
}

// Writes the moment in UTC, so kNow becomes 2025-03-12T11:00:00Z. Qt::ISODate has whole seconds,
// so a fraction of a second does not survive the trip through JSON. An invalid date becomes a JSON
// null.
QJsonValue isoValue(const QDateTime &date)
{
    return date.isValid() ? QJsonValue(date.toUTC().toString(Qt::ISODate)) : QJsonValue();
}

// An event with a link from `start` for `minutes`; `extra` overrides fields.
CalendarEvent makeEvent(const QString &id, const QDateTime &start, int minutes = 30,
                        const QJsonObject &extra = {})
{
    // The default link matters: an event with neither a link nor another attendee is not a meeting
    // to the rules, as row "c" of the filter test shows. With it, a plain makeEvent() that has a
    // start counts as one.
    QJsonObject json{{QStringLiteral("id"), id},
                     {QStringLiteral("title"), QStringLiteral("Event ") + id},
                     {QStringLiteral("hangoutLink"), QStringLiteral("https://meet.example/") + id}};
    // An invalid start leaves out both start and end, which is how the tests make an undated
    // event; the minutes then have no effect.
    if (start.isValid()) {
        json.insert(QStringLiteral("start"), isoValue(start));
        json.insert(QStringLiteral("end"), isoValue(start.addSecs(60 * minutes)));
    }
    // A null in `extra` removes a field, and tests use that to take the default link away. An
    // empty QString is not a JSON null: it stays in the object as an empty string, and the rules
    // treat an empty link differently from an absent one.
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        if (it.value().isNull())
            json.remove(it.key());
        else
            json.insert(it.key(), it.value());
    }
    return CalendarEvent::fromJson(json);
}

// The id also serves as uriId. An invalid callAt leaves the field out, so a test can date a
// meeting by createdAt alone.
Review review(const QString &id, const QString &status, const QDateTime &callAt,
              const QJsonObject &extra = {})
{
    QJsonObject json{{QStringLiteral("id"), id},
                     {QStringLiteral("uriId"), id},
                     {QStringLiteral("title"), QStringLiteral("Meeting ") + id},
                     {QStringLiteral("status"), status}};
    if (callAt.isValid())
        json.insert(QStringLiteral("callAt"), isoValue(callAt));
    // Unlike in makeEvent(), a null given here is stored as a null and does not remove the field.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        json.insert(it.key(), it.value());
    return Review::fromJson(json);
}

// Order and duplicates are kept, so comparing the ids checks sorting and the removal of doubles as
// well as the filter.
QStringList ids(const QList<CalendarEvent> &events)
{
    QStringList list;
    for (const CalendarEvent &e : events)
        list << e.id;
    return list;
}

QStringList ids(const QList<Review> &reviews)
{
    QStringList list;
    for (const Review &r : reviews)
        list << r.id;
    return list;
}

} // namespace

void TodayRulesTests::weekStartFollowsTheLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    const QLocale uk(QLocale::English, QLocale::UnitedKingdom);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // 12 March is a Wednesday, so a Monday week opened two days before, on the 10th, and the
    // window closes 14 days after that, on the 24th: the current week and the next. In the row
    // below, the US locale moves both ends back by one day.
    QTest::newRow("Monday week") << uk << kNow << QDateTime(QDate(2025, 3, 10), QTime(0, 0), kZone)
                                 << QDateTime(QDate(2025, 3, 24), QTime(0, 0), kZone);
    QTest::newRow("Sunday week") << us << kNow << QDateTime(QDate(2025, 3, 9), QTime(0, 0), kZone)
                                 << QDateTime(QDate(2025, 3, 23), QTime(0, 0), kZone);
    // The clocks go forward on 30 March: 14 calendar days, not 336 hours.
    const QDateTime spring(QDate(2025, 3, 26), QTime(9, 0), kZone);
    // The window opens at UTC+1 and closes at UTC+2, so it spans 335 hours. Adding 14 times 86400
    // seconds to the start would end it on 7 April at 01:00 instead of midnight.
    QTest::newRow("across a clock change")
        << uk << spring << QDateTime(QDate(2025, 3, 24), QTime(0, 0), kZone)
        << QDateTime(QDate(2025, 4, 7), QTime(0, 0), kZone);
    // On the last evening of a Monday week the window must still open on the Monday six days back,
    // not on the one half an hour away.
    QTest::newRow("Sunday night, Monday week")
        << uk << QDateTime(QDate(2025, 3, 16), QTime(23, 30), kZone)
        << QDateTime(QDate(2025, 3, 10), QTime(0, 0), kZone)
        << QDateTime(QDate(2025, 3, 24), QTime(0, 0), kZone);
}

// QTEST compares a result with the column of that name in the current row, so the names here must
// match those given to addColumn.
void TodayRulesTests::weekStartFollowsTheLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QDateTime, now);
    const Window window = calendarWindow(clockAt(now, locale));
    QTEST(window.start, "start");
    QTEST(window.end, "end");
}

// Each row runs one event list through three rules: all upcoming meetings, those of the clock's
// day, and the id of the next one.
void TodayRulesTests::meetingFilterAndOrder_data()
{
    QTest::addColumn<QList<CalendarEvent>>("events");
    QTest::addColumn<QStringList>("upcoming");
    QTest::addColumn<QStringList>("today");
    QTest::addColumn<QString>("next");
    const QDateTime in1h = kNow.addSecs(3600);
    // Rows "c" and "d" both lack a link and differ only in these lists. One attendee who is not
    // the user is enough to make "d" a meeting, while "c" is dropped. Row "e" has an empty link
    // and no attendees and still counts.
    const QJsonArray selfOnly{QJsonObject{{QStringLiteral("isSelf"), true}}};
    const QJsonArray withOther{QJsonObject{{QStringLiteral("isSelf"), true}},
                               QJsonObject{{QStringLiteral("email"), QStringLiteral("b@x")}}};
    QTest::newRow("all-day, cancelled, self-only dropped")
        << QList<CalendarEvent>{makeEvent("a", in1h, 30, {{QStringLiteral("allDay"), true}}),
                                makeEvent(
                                    "b", in1h, 30,
                                    {{QStringLiteral("status"), QStringLiteral("CANCELLED")}}),
                                makeEvent("c", in1h, 30,
                                          {{QStringLiteral("hangoutLink"), QJsonValue()},
                                           {QStringLiteral("attendees"), selfOnly}}),
                                makeEvent("d", in1h, 30,
                                          {{QStringLiteral("hangoutLink"), QJsonValue()},
                                           {QStringLiteral("attendees"), withOther}}),
                                makeEvent("e", in1h, 30,
                                          {{QStringLiteral("hangoutLink"), QString()}})}
        << QStringList{"d", "e"} << QStringList{"d", "e"} << "d";
    // "past" began at 11:30 and lasts 30 minutes, so it ends exactly at 12:00 and is out: an end
    // equal to now counts as ended. "running" lasts from 11:50 to 12:20, so it stays and is itself
    // the next meeting. "x" and "y" both start at 13:00, so sorting must not swap equal starts.
    QTest::newRow("ended at now is gone, running stays, equal starts keep order")
        << QList<CalendarEvent>{makeEvent("past", kNow.addSecs(-1800), 30),
                                makeEvent("running", kNow.addSecs(-600), 30), makeEvent("x", in1h),
                                makeEvent("y", in1h)}
        << QStringList{"running", "x", "y"} << QStringList{"running", "x", "y"} << "running";
    // "yesterdayOn" lasts 24 * 60 + 60 = 1500 minutes, from Tuesday noon to 13:00 today. It
    // therefore belongs to today's meetings although it started the day before, and its earlier
    // start puts it ahead of "tomorrow".
    QTest::newRow("no start never; tomorrow is next only when today is done")
        << QList<CalendarEvent>{makeEvent("nostart", QDateTime()),
                                makeEvent("tomorrow", kNow.addDays(1)),
                                makeEvent("yesterdayOn", kNow.addDays(-1), 24 * 60 + 60)}
        << QStringList{"yesterdayOn", "tomorrow"} << QStringList{"yesterdayOn"} << "yesterdayOn";
    QTest::newRow("only tomorrow") << QList<CalendarEvent>{makeEvent("tomorrow", kNow.addDays(1))}
                                   << QStringList{"tomorrow"} << QStringList{} << "tomorrow";
}

void TodayRulesTests::meetingFilterAndOrder()
{
    QFETCH(QList<CalendarEvent>, events);
    QTEST(ids(upcoming(events, clockAt())), "upcoming");
    QTEST(ids(todaysMeetings(events, clockAt())), "today");
    const std::optional<CalendarEvent> next = nextMeeting(events, clockAt());
    // A missing next meeting is turned into an empty id, so a wrong result shows as a plain
    // mismatch instead of a read from an empty optional.
    QTEST(next ? next->id : QString(), "next");
}

void TodayRulesTests::reviewLists()
{
    const QJsonArray botRecording{
        QJsonObject{{QStringLiteral("id"), QStringLiteral("c")},
                    {QStringLiteral("source"), QStringLiteral("bot")},
                    {QStringLiteral("status"), QStringLiteral("recording")}}};
    const QJsonArray botRecorded{
        QJsonObject{{QStringLiteral("id"), QStringLiteral("c")},
                    {QStringLiteral("source"), QStringLiteral("bot")},
                    {QStringLiteral("status"), QStringLiteral("recorded")}}};
    // A live bot needs two things at once: a meeting status such as joining, waiting_room or
    // in_call, and a bot capture that is still recording. "botDone" fails the second condition and
    // "notLive" the first.
    const QList<Review> live{
        review("old", "in_call", kNow.addSecs(-3600), {{QStringLiteral("captures"), botRecording}}),
        review("nocall", "joining", QDateTime(),
               {{QStringLiteral("captures"), botRecording},
                {QStringLiteral("createdAt"), isoValue(kNow)}}),
        review("new", "waiting_room", kNow.addSecs(-60),
               {{QStringLiteral("captures"), botRecording}}),
        review("botDone", "in_call", kNow, {{QStringLiteral("captures"), botRecorded}}),
        review("notLive", "recorded", kNow, {{QStringLiteral("captures"), botRecording}})};
    // "nocall" comes last although it was created at this very moment: the live list sorts by
    // callAt and does not fall back on createdAt, which would have put it first.
    QCOMPARE(ids(liveBots(live)), (QStringList{"new", "old", "nocall"}));
    // A service listing thousands of live calls, each of them twice, shows the newest few, once.
    QList<Review> crowd;
    // n % 1000 makes the second thousand repeat the ids and times of the first. live0 was called 1
    // second ago, live1 61 seconds ago and so on, so a lower number is newer, and the expected
    // list simply counts up from live0.
    for (int n = 0; n < 2000; ++n) {
        const QString id = QStringLiteral("live%1").arg(n % 1000);
        crowd.push_back(review(id, "in_call", kNow.addSecs(-60 * (n % 1000) - 1),
                               {{QStringLiteral("captures"), botRecording}}));
    }
    QStringList newest;
    for (int n = 0; n < mostLiveBots; ++n)
        newest << QStringLiteral("live%1").arg(n);
    QCOMPARE(ids(liveBots(crowd)), newest);

    // "r2" has no call time and is placed by createdAt, one day ago, ahead of "r1" at two days.
    // This is unlike the live list above. "f" is dated now and would lead either list if failed
    // meetings were let in.
    const QList<Review> reviews{
        review("r1", "ready", kNow.addDays(-2)), review("p1", "transcribing", kNow.addDays(-1)),
        review("r2", "ready", QDateTime(),
               {{QStringLiteral("createdAt"), isoValue(kNow.addDays(-1))}}),
        review("p2", "analyzing", kNow.addSecs(-60)), review("f", "failed", kNow)};
    QCOMPARE(ids(processing(reviews)), (QStringList{"p2", "p1"}));
    QCOMPARE(ids(recent(reviews)), (QStringList{"r2", "r1"}));

    QList<ActionItem> items;
    for (const char *status : {"open", "Open", "done"})
        items << ActionItem::fromJson(
            QJsonObject{{QStringLiteral("id"), QString::fromLatin1(status)},
                        {QStringLiteral("status"), QString::fromLatin1(status)},
                        {QStringLiteral("text"), QStringLiteral("x")}});
    // The three ids differ, so the single result comes from the status alone: "Open" with a
    // capital is not taken as open.
    QCOMPARE(openActionItems(items).size(), 1);
}

void TodayRulesTests::keptAnswersShowAsTheWholeOnes_data()
{
    QTest::addColumn<int>("days"); // the clock this many days after the load
    // The rows age the same load. Two days on, even a meeting dated at the load is 48 hours old,
    // so no summary is fresh. Eight days on is Thursday 20 March, in a new week, so the items
    // created in the week of the load are no longer this week's.
    QTest::newRow("at the load") << 0;
    QTest::newRow("two days on") << 2;
    QTest::newRow("the next week") << 8;
}

// What a load keeps of its answers shows what the whole answers would, also as the clock moves
// on (ids listed twice, finished meetings in the processing list, unnamed speakers and fresh
// summaries past the rows shown, items closed then open); and it keeps whole only the meetings
// its rows show.
void TodayRulesTests::keptAnswersShowAsTheWholeOnes()
{
    QFETCH(int, days);
    const QJsonArray botRecording{
        QJsonObject{{QStringLiteral("id"), QStringLiteral("c")},
                    {QStringLiteral("source"), QStringLiteral("bot")},
                    {QStringLiteral("status"), QStringLiteral("recording")}}};
    // Hours before now, in no order.
    const auto hoursAgo = [](int i) { return kNow.addSecs(-3600 * ((i * 37) % 41)); };
    // `i` steers the variations together. As 37 and 41 share no factor, i from 0 to 40 gives 41
    // different hours: 1 gives 37 and 2 gives 33. Every fourth meeting has only unnamed speakers,
    // and every third is private.
    const auto meeting = [&](const QString &id, const QString &status, int i) {
        QJsonArray speakers;
        for (int s = 0; s < 3; ++s) {
            const QString name = i % 4 == 0 ? QStringLiteral("Speaker %1").arg(s)
                                            : QStringLiteral("Person %1").arg(s);
            speakers.append(QJsonObject{{QStringLiteral("code"), QStringLiteral("s%1").arg(s)},
                                        {QStringLiteral("name"), name}});
        }
        return review(id, status, hoursAgo(i),
                      {{QStringLiteral("description"), QStringLiteral("About ") + id},
                       {QStringLiteral("overview"), QJsonArray{QStringLiteral("Line of ") + id}},
                       {QStringLiteral("accessLevel"),
                        i % 3 ? QStringLiteral("team") : QStringLiteral("private")},
                       {QStringLiteral("transcriptSpeakers"), speakers},
                       {QStringLiteral("captures"), botRecording}});
    };
    // Of these forty, numbers 5, 18 and 31 are still analyzing, so the finished answer also holds
    // meetings that are not ready.
    QList<Review> finished;
    for (int i = 0; i < 40; ++i)
        finished << meeting(QStringLiteral("f%1").arg(i),
                            i % 13 == 5 ? QStringLiteral("analyzing") : QStringLiteral("ready"), i);
    // "f3" appears a second time with another date: i = 3 gives 111 % 41 = 29 hours ago, i = 40
    // gives 1480 % 41 = 4. The kept answers must lead to the same copy being shown as the whole
    // ones.
    finished << meeting(QStringLiteral("f3"), QStringLiteral("ready"), 40);
    const QStringList processingStatuses{"recorded", "transcribing", "transcribed", "analyzing",
                                         "ready"};
    QList<Review> processing;
    // Five statuses are dealt out in turn, so "p4" and "p9" are already ready although they come
    // in the processing answer.
    for (int i = 0; i < 14; ++i)
        processing << meeting(QStringLiteral("p%1").arg(i),
                              processingStatuses.at(i % processingStatuses.size()), i + 3);
    // "f1" is ready in the finished answer and transcribing, with a newer date, in this one.
    // Keeping less must not change which of the two the page shows.
    processing << meeting(QStringLiteral("f1"), QStringLiteral("transcribing"), 0);
    QList<Review> live;
    // i % 27 lists l0, l1 and l2 twice with different dates. Numbers 3, 10, 17 and 24 are recorded
    // and so not live, which leaves 23 different ids in a call; the last check of this test needs
    // enough of them to fill the list.
    for (int i = 0; i < 30; ++i)
        live << meeting(QStringLiteral("l%1").arg(i % 27),
                        i % 7 == 3 ? QStringLiteral("recorded") : QStringLiteral("in_call"), i);
    QList<ActionItem> items;
    const QStringList assignees{"ana@example.com", "ben@example.com", "", "ANA@example.com"};
    // i % 36 repeats i0 to i3 at 36 to 39, partly with another status: i1 is open at 1 and done at
    // 37, i2 is done at 2 and open at 38. Creation goes back 36 hours at most, to Tuesday 00:00,
    // so each item falls in the week of the load.
    for (int i = 0; i < 40; ++i) {
        QJsonObject json{
            {QStringLiteral("id"), QStringLiteral("i%1").arg(i % 36)},
            {QStringLiteral("status"),
             i % 5 == 2 ? QStringLiteral("done") : QStringLiteral("open")},
            {QStringLiteral("text"), QStringLiteral("Item %1").arg(i)},
            {QStringLiteral("createdAt"), isoValue(kNow.addSecs(-3600 * 6 * (i % 7)))}};
        // Every fourth item has no email. Of these, 2, 10, 18 and so on carry only a label, and
        // the others belong to nobody. The address in capitals is there because the user's address
        // is matched in any case.
        const QString email = assignees.at(i % assignees.size());
        if (!email.isEmpty())
            json.insert(QStringLiteral("assigneeContact"),
                        QJsonObject{{QStringLiteral("email"), email},
                                    {QStringLiteral("displayName"), QStringLiteral("Someone")}});
        else if (i % 8 == 2)
            json.insert(QStringLiteral("assigneeLabel"), QStringLiteral("Ben"));
        items << ActionItem::fromJson(json);
    }
    const QList<CalendarEvent> events{makeEvent("e1", kNow.addSecs(3600))};

    const TodayClock later = clockAt(kNow.addDays(days));
    const QString email = QStringLiteral("ana@example.com");
    // The reference: the whole answers take the same path of merging and listing with the same
    // later clock, so a difference can only come from what was left out.
    const TodayPageModel::Lists whole = TodayPageModel::listsOf(
        TodayPageModel::merged(finished, processing, live, items, events), later, email);
    // The functions that trim an answer are given no clock. What they drop must therefore be
    // something that no later moment would bring onto the page.
    const QList<Review> keptFinished = keptMeetings(finished);
    const QList<Review> keptProcessing = keptMeetings(processing);
    const TodayPageModel::Lists kept = TodayPageModel::listsOf(
        TodayPageModel::merged(keptFinished, keptProcessing, keptLiveBots(live), keptItems(items),
                               events),
        later, email);
    // Two empty lists are equal too, so without this check the comparisons below could pass
    // without showing anything.
    QVERIFY(!whole.recent.isEmpty() && !whole.processing.isEmpty() && !whole.liveBots.isEmpty());
    QVERIFY(kept.recent == whole.recent);
    QVERIFY(kept.processing == whole.processing);
    QVERIFY(kept.liveBots == whole.liveBots);
    QVERIFY(kept.needs == whole.needs);
    QCOMPARE(kept.headerRecap, whole.headerRecap);

    // meeting() gives each meeting a description, so one that still has it was kept whole. The
    // bound holds for each answer by itself: at most the rows of the recent list plus those of the
    // processing list.
    for (const QList<Review> *list : {&keptFinished, &keptProcessing}) {
        const qsizetype kept = std::count_if(
            list->begin(), list->end(), [](const Review &r) { return r.description.has_value(); });
        QVERIFY2(kept <= mostRecent + mostProcessing, qPrintable(QString::number(kept)));
    }
    QCOMPARE(keptLiveBots(live).size(), mostLiveBots);
}

void TodayRulesTests::weekDotsAndSummary()
{
    const QDateTime tuesday(QDate(2025, 3, 11), QTime(10, 0), kZone);
    const QList<CalendarEvent> events{
        // Tuesday: recorded (linked, ended), deleted record (grey), confirmed without a record
        // (blue)
        makeEvent("rec", tuesday, 30,
                  {{QStringLiteral("reviewUriId"), QStringLiteral("m1")},
                   {QStringLiteral("reviewStatus"), QStringLiteral("ready")}}),
        makeEvent("del", tuesday.addSecs(3600), 30,
                  {{QStringLiteral("reviewUriId"), QStringLiteral("m2")},
                   {QStringLiteral("reviewStatus"), QStringLiteral("deleted")},
                   {QStringLiteral("confirmed"), true}}),
        makeEvent("booked", tuesday.addSecs(7200), 30, {{QStringLiteral("confirmed"), true}}),
        // Today: running with a record (not recorded yet), then five later ones
        makeEvent("running", kNow.addSecs(-600), 30,
                  {{QStringLiteral("reviewUriId"), QStringLiteral("m3")}}),
        makeEvent("l1", kNow.addSecs(3600)),
        makeEvent("l2", kNow.addSecs(4000)),
        makeEvent("l3", kNow.addSecs(5000)),
        makeEvent("l4", kNow.addSecs(6000)),
        makeEvent("l5", kNow.addSecs(7000)),
        // Started before the week, ends inside it: no dot, not counted
        makeEvent("early", QDateTime(QDate(2025, 3, 9), QTime(23, 0), kZone), 120),
        makeEvent("allday", kNow.addSecs(3600), 30, {{QStringLiteral("allDay"), true}}),
    };
    const QList<WeekDay> days = weekDays(events, clockAt());
    QCOMPARE(days.size(), 7);
    QCOMPARE(days[0].date, QDate(2025, 3, 10));
    // "early" ran from Sunday 23:00 to Monday 01:00. Monday stays empty because a dot goes to the
    // day on which a meeting starts, not to each day it touches.
    QVERIFY(days[0].dots.isEmpty());
    // The dots follow the starts at 10:00, 11:00 and 12:00. "del" is confirmed just as "booked" is
    // and still gets Off, so a deleted record outweighs the booking.
    QCOMPARE(days[1].dots, (QList<Dot>{Dot::Recorded, Dot::Off, Dot::On}));
    QVERIFY(days[1].isPast && !days[1].isToday);
    QVERIFY(days[2].isToday && !days[2].isPast);
    QCOMPARE(days[2].dots.size(), 6); // the strip draws four
    QCOMPARE(days[2].dots.first(), Dot::Off);
    const WeekSummary summary = weekSummary(events, clockAt());
    // Six are left: the running meeting and l1 to l5. Only "rec" counts as recorded, since the
    // record of "running" has no ready status and that of "del" is deleted.
    QCOMPARE(summary.left, 6);
    QCOMPARE(summary.recorded, 1);
    QCOMPARE(weekLeftText(1), QStringLiteral("1 meeting left"));
    QCOMPARE(weekLeftText(0), QStringLiteral("0 meetings left"));
    // The text opens with a space so that it can follow the other one directly: "1 meeting left
    // this week", then the recorded count.
    QCOMPARE(weekRecordedText(1), QStringLiteral(" this week \u00B7 1 recorded so far"));
}

void TodayRulesTests::needs_data()
{
    QTest::addColumn<QList<CalendarEvent>>("events");
    QTest::addColumn<QList<Review>>("reviews");
    QTest::addColumn<QString>("email");
    QTest::addColumn<int>("openItems");     // open action items of this week
    QTest::addColumn<QStringList>("needs"); // id|lead|rest

    // 47 hours after Wednesday noon is Friday 11:00, hence "Fri"; "in49" lies past the horizon.
    // "nolink" has an attendee who is not the user, so it does count as a meeting, but without a
    // link field it gives no need to record. The empty link of "in47" is enough.
    QTest::newRow("48 h horizon, empty link counts, no link does not")
        << QList<CalendarEvent>{makeEvent("in47", kNow.addSecs(47 * 3600), 30,
                                          {{QStringLiteral("hangoutLink"), QString()}}),
                                makeEvent(
                                    "nolink", kNow.addSecs(3600), 30,
                                    {{QStringLiteral("hangoutLink"), QJsonValue()},
                                     {QStringLiteral("attendees"), QJsonArray{QJsonObject{}}}}),
                                makeEvent("in49", kNow.addSecs(49 * 3600))}
        << QList<Review>{} << QString() << 0
        << QStringList{"record-in47|Event in47| Fri has recording off."};
    // "booked" comes first but is already confirmed, so it takes none of the two places. "a" has a
    // title of blanks only and is shown as untitled. "c" is well within 48 hours and is left out
    // only because "a" and "b" fill the limit.
    QTest::newRow("two at most, today and tomorrow, booked skipped")
        << QList<CalendarEvent>{makeEvent("booked", kNow.addSecs(600), 30,
                                          {{QStringLiteral("confirmed"), true}}),
                                makeEvent("a", kNow.addSecs(3600), 30,
                                          {{QStringLiteral("title"), QStringLiteral("  ")}}),
                                makeEvent("b", kNow.addDays(1)),
                                makeEvent("c", kNow.addDays(1).addSecs(60))}
        << QList<Review>{} << QString() << 0
        << QStringList{"record-a|Untitled event| today has recording off.",
                       "record-b|Event b| tomorrow has recording off."};
    // The names vary in digits, letter case and a trailing space. Only two of the four count as
    // unnamed: the row below expects 3 speakers in all, and "old" brings one of them.
    const QJsonArray generic2{QJsonObject{{QStringLiteral("code"), QStringLiteral("s1")},
                                          {QStringLiteral("name"), QStringLiteral("Speaker 1")}},
                              QJsonObject{{QStringLiteral("code"), QStringLiteral("s2")},
                                          {QStringLiteral("name"), QStringLiteral("Speaker 12")}},
                              QJsonObject{{QStringLiteral("code"), QStringLiteral("s3")},
                                          {QStringLiteral("name"), QStringLiteral("speaker 3")}},
                              QJsonObject{{QStringLiteral("code"), QStringLiteral("s4")},
                                          {QStringLiteral("name"), QStringLiteral("Speaker 4 ")}}};
    const QJsonArray generic1{QJsonObject{{QStringLiteral("code"), QStringLiteral("s1")},
                                          {QStringLiteral("name"), QStringLiteral("Speaker 1")}}};
    // "old" was held on Sunday 9 March, before this calendar week, and still counts, so the
    // speakers are not bound to the week. "outside" was held 8 days ago and is out although it was
    // created 2 days ago: the call time decides when there is one. Only "new", 23 hours old, has a
    // fresh summary.
    QTest::newRow("speakers across meetings, summaries of the last day")
        << QList<CalendarEvent>{}
        << QList<Review>{review("new", "ready", kNow.addSecs(-23 * 3600),
                                {{QStringLiteral("transcriptSpeakers"), generic2}}),
                         review("old", "ready", kNow.addDays(-3),
                                {{QStringLiteral("transcriptSpeakers"), generic1}}),
                         review("outside", "ready", kNow.addDays(-8),
                                {{QStringLiteral("transcriptSpeakers"), generic1},
                                 {QStringLiteral("createdAt"), isoValue(kNow.addDays(-2))}})}
        << QString() << 0
        << QStringList{"speakers|3 speakers| to name across 2 meetings, starting with Meeting new.",
                       "summary-new|Meeting new| summary is ready."};
    // 86400 seconds are exactly one day, and the summary is already too old at that point. The
    // speaker need does not depend on that limit, so it remains.
    QTest::newRow("exactly 24 h is not fresh")
        << QList<CalendarEvent>{}
        << QList<Review>{review("day", "ready", kNow.addSecs(-86400),
                                {{QStringLiteral("transcriptSpeakers"), generic1}})}
        << QString() << 0 << QStringList{"speakers|1 speaker| to name in Meeting day."};
    // Six needs apply here: two recordings, the speakers, two summaries and the action items. The
    // list is cut after the fourth, so their order decides what the user sees.
    QTest::newRow("four at most: a second summary and the action items left out")
        << QList<CalendarEvent>{makeEvent("a", kNow.addSecs(3600)), makeEvent("b", kNow.addDays(1))}
        << QList<Review>{review("r1", "ready", kNow.addSecs(-3600),
                                {{QStringLiteral("transcriptSpeakers"), generic1}}),
                         review("r2", "ready", kNow.addSecs(-7200))}
        << QString() << 1
        << QStringList{"record-a|Event a| today has recording off.",
                       "record-b|Event b| tomorrow has recording off.",
                       "speakers|1 speaker| to name in Meeting r1.",
                       "summary-r1|Meeting r1| summary is ready."};
    // The meetings are given out of order to show that the newest are found by date. "r3" is only
    // three hours old and there is still room for it, so its absence comes from the limit of two
    // summaries and not from the limit of four needs.
    QTest::newRow("only the two newest meetings give summaries; room for the action items")
        << QList<CalendarEvent>{}
        << QList<Review>{review("r3", "ready", kNow.addSecs(-3 * 3600)),
                         review("r1", "ready", kNow.addSecs(-3600)),
                         review("r2", "ready", kNow.addSecs(-2 * 3600))}
        << QString() << 1
        << QStringList{"summary-r1|Meeting r1| summary is ready.",
                       "summary-r2|Meeting r2| summary is ready.",
                       "actions-week|1 action item| from this week's meetings are open."};
}

void TodayRulesTests::needs()
{
    QFETCH(QList<CalendarEvent>, events);
    QFETCH(QList<Review>, reviews);
    QFETCH(QString, email);
    QFETCH(int, openItems);
    // The items are created at kNow and assigned to nobody, so each of them counts for this week
    // whoever the user is.
    QList<ActionItem> items;
    for (int i = 0; i < openItems; ++i)
        items << ActionItem::fromJson(
            QJsonObject{{QStringLiteral("id"), QStringLiteral("item%1").arg(i)},
                        {QStringLiteral("status"), QStringLiteral("open")},
                        {QStringLiteral("text"), QStringLiteral("x")},
                        {QStringLiteral("createdAt"), isoValue(kNow)}});
    QStringList got;
    // The TodayRules:: prefix is required: inside this method the plain name finds the test method
    // needs(), which hides the function that the using directive brings in. An entry is joined as
    // id|lead|rest to match the rows.
    for (const Need &need : TodayRules::needs(events, reviews, items, email, clockAt()))
        got << need.id + u'|' + need.lead + u'|' + need.rest;
    QTEST(got, "needs");
}

void TodayRulesTests::actionItemNeed_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("lead"); // empty: no need
    // The counts come from the six items of the test below. For Ana they are "mine" and "nobody";
    // without a user "label" and "other" are added, which makes 4; for an address that no item
    // has, only "nobody" remains. "beforeWeek" and "undated" count in no row.
    QTest::newRow("the user's (any case) and nobody's") << "Ana@Example.com"
                                                        << "2 action items";
    QTest::newRow("without a user every item of the week") << ""
                                                           << "4 action items";
    QTest::newRow("someone else's only") << "zed@example.com"
                                         << "1 action item";
}

void TodayRulesTests::actionItemNeed()
{
    QFETCH(QString, email);
    const QDateTime weekStart(QDate(2025, 3, 10), QTime(0, 0), kZone);
    auto item = [](const QString &id, const QDateTime &created, const QJsonObject &extra) {
        QJsonObject json{{QStringLiteral("id"), id},
                         {QStringLiteral("status"), QStringLiteral("open")},
                         {QStringLiteral("text"), QStringLiteral("x")}};
        if (created.isValid())
            json.insert(QStringLiteral("createdAt"), isoValue(created));
        for (auto it = extra.begin(); it != extra.end(); ++it)
            json.insert(it.key(), it.value());
        return ActionItem::fromJson(json);
    };
    // "mine" is created exactly at the start of the week and counts, while "beforeWeek", one
    // second earlier, does not. "label" names a person without an address, so it is treated as
    // someone else's and not as nobody's.
    const QList<ActionItem> items{
        item("mine", weekStart,
             {{QStringLiteral("assigneeContact"),
               QJsonObject{{QStringLiteral("email"), QStringLiteral("ana@example.com")}}}}),
        item("nobody", kNow, {}),
        item("label", kNow, {{QStringLiteral("assigneeLabel"), QStringLiteral("Ben")}}),
        item("other", kNow,
             {{QStringLiteral("assigneeContact"),
               QJsonObject{{QStringLiteral("email"), QStringLiteral("ben@example.com")}}}}),
        item("beforeWeek", weekStart.addSecs(-1), {}),
        item("undated", QDateTime(), {})};
    // The lead stays empty when no need has this id, so a missing need fails the comparison with
    // the row's text.
    QString lead;
    for (const Need &need : TodayRules::needs({}, {}, items, email, clockAt())) {
        if (need.id == QStringLiteral("actions-week"))
            lead = need.lead;
    }
    QTEST(lead, "lead");
}

void TodayRulesTests::agendaRows()
{
    // Four today (one running), seven later: the four, then three later ones with their day.
    QList<CalendarEvent> events{
        makeEvent("t1", kNow.addSecs(-600)), makeEvent("t2", kNow.addSecs(3600)),
        makeEvent("t3", kNow.addSecs(7200)), makeEvent("t4", kNow.addSecs(9000))};
    // These fall on the seven days after today. The agenda takes only the first three, although
    // today has just four meetings.
    for (int i = 1; i <= 7; ++i)
        events << makeEvent(QStringLiteral("l%1").arg(i), kNow.addDays(i));
    const QList<AgendaEntry> entries = agenda(events, clockAt()).entries;
    // Each entry is written as its id, with "*" for the next meeting and "+day" for one that shows
    // its day, so one comparison covers order, selection and both flags.
    QStringList got;
    for (const AgendaEntry &entry : entries)
        got << entry.event.id + (entry.isNext ? QStringLiteral("*") : QString()) +
                   (entry.showsDay ? QStringLiteral("+day") : QString());
    QCOMPARE(got, (QStringList{"t1*", "t2", "t3", "t4", "l1+day", "l2+day", "l3+day"}));

    // Status and the notetaker button.
    const QDateTime ten(QDate(2025, 3, 12), QTime(14, 0), kZone);
    const CalendarEvent booked = makeEvent("b", ten, 30, {{QStringLiteral("confirmed"), true}});
    // The meeting starts at 14:00 and the bot is announced two minutes earlier. The time is in
    // 12-hour form even with the UK locale of the test clock.
    QCOMPARE(agendaStatusText(booked, clockAt()), QStringLiteral("Bot joins at 1:58 PM"));
    // A confirmed meeting already has its bot, so adding a notetaker is not offered.
    QVERIFY(!notetakerPossible(booked, kNow));
    const CalendarEvent ready =
        makeEvent("r", ten, 30,
                  {{QStringLiteral("reviewUriId"), QStringLiteral("m")},
                   {QStringLiteral("reviewStatus"), QStringLiteral("ready")}});
    QCOMPARE(agendaStatusText(ready, clockAt()), QStringLiteral("Summary ready"));
    const CalendarEvent readyNoLink =
        makeEvent("r2", ten, 30, {{QStringLiteral("reviewStatus"), QStringLiteral("ready")}});
    // A ready status alone is not enough: without reviewUriId the event is treated as having no
    // record, so it reads as not recording and a notetaker can still be added.
    QCOMPARE(agendaStatusText(readyNoLink, clockAt()), QStringLiteral("Not recording"));
    QVERIFY(notetakerPossible(readyNoLink, kNow));
    const CalendarEvent past = makeEvent("p", kNow.addSecs(-7200));
    QVERIFY(isPast(past, kNow));
    QVERIFY(!notetakerPossible(past, kNow));
    // Without a start there is no end to compare with now, so an undated event is never past.
    QVERIFY(!isPast(makeEvent("nostart", QDateTime()), kNow));
    QCOMPARE(
        agendaStatusText(makeEvent("ns", QDateTime(), 30, {{QStringLiteral("confirmed"), true}}),
                         clockAt()),
        QStringLiteral("Bot joins at "));
}

// A day of more meetings than the agenda lists: its first ones, the rest counted, and no later
// ones after an incomplete day. A day of 100,000 is derived in the test's time: every list of the
// page is made without comparing every event with every other.
void TodayRulesTests::aCrowdedDayIsBounded_data()
{
    QTest::addColumn<int>("today");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("more");
    QTest::addColumn<int>("later");
    // A day that exactly fills the limit is complete, so later meetings still follow, three of the
    // five provided. With one more, today is cut short and the later ones disappear altogether.
    QTest::newRow("within the limit") << agendaTodayLimit << agendaTodayLimit << 0 << 3;
    QTest::newRow("one past it") << agendaTodayLimit + 1 << agendaTodayLimit << 1 << 0;
    QTest::newRow("100,000 today") << 100000 << agendaTodayLimit << 100000 - agendaTodayLimit << 0;
}

void TodayRulesTests::aCrowdedDayIsBounded()
{
    QFETCH(int, today);
    QList<CalendarEvent> events;
    events.reserve(today + 5);
    // Later ones first: the order comes from the starts.
    for (int i = 0; i < 5; ++i)
        events << makeEvent(QStringLiteral("later%1").arg(i), kNow.addDays(1 + i));
    // Today from 12:05 on, ten a second, all ahead.
    const CalendarEvent model = makeEvent(QStringLiteral("m"), kNow.addSecs(300));
    // The copies are moved directly in milliseconds, since steps of 100 ms would be lost in the
    // whole seconds of isoValue(). The last of 100,000 starts 9999.9 seconds after 12:05, shortly
    // before 14:52, so the whole crowd stays on Wednesday.
    for (int i = 0; i < today; ++i) {
        CalendarEvent event = model;
        event.id = QStringLiteral("t%1").arg(i);
        event.start->msecsSinceEpoch += 100.0 * i;
        event.end->msecsSinceEpoch += 100.0 * i;
        events << event;
    }
    const Agenda shown = agenda(events, clockAt());
    // Entries that show their day are the later ones, so taking them from the total leaves the
    // number of today's rows.
    QTEST(int(shown.entries.size()) -
              int(std::count_if(shown.entries.begin(), shown.entries.end(),
                                [](const AgendaEntry &e) { return e.showsDay; })),
          "shown");
    QTEST(shown.moreToday, "more");
    QTEST(int(std::count_if(shown.entries.begin(), shown.entries.end(),
                            [](const AgendaEntry &e) { return e.showsDay; })),
          "later");
    QCOMPARE(shown.entries.first().event.id, QStringLiteral("t0"));
    QVERIFY(shown.entries.first().isNext);
    QCOMPARE(agendaMoreText(1), QStringLiteral("1 more meeting today"));
    QCOMPARE(agendaMoreText(12), QStringLiteral("12 more meetings today"));

    // The rest of the page over the same day.
    const QList<WeekDay> days = weekDays(events, clockAt());
    QCOMPARE(days.size(), 7);
    const auto todayRow =
        std::find_if(days.begin(), days.end(), [](const WeekDay &day) { return day.isToday; });
    QVERIFY(todayRow != days.end());
    // The day's dots are not limited like the agenda: there is one for each meeting, however many
    // there are.
    QCOMPARE(todayRow->dots.size(), qsizetype(today));
    // Later meetings fall on Thursday 13 to Monday 17 March. The first four, through Sunday, are
    // in this week and the fifth is in the next.
    QCOMPARE(weekSummary(events, clockAt()).left, today + 4); // Monday's week: through Sunday
    QCOMPARE(nextMeeting(events, clockAt())->id, QStringLiteral("t0"));
    // Each of the meetings could ask for recording, but at most two of them become needs.
    QCOMPARE(TodayRules::needs(events, {}, {}, QString(), clockAt()).size(), 2);
}

void TodayRulesTests::countdownAndTexts_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    // The pairs sit on both sides of each limit. Units are cut, not rounded: 3599 seconds are 59
    // minutes. Whole hours drop the minutes. "tomorrow" means 24 to 48 hours ahead, not the next
    // date: 172799 seconds after Wednesday noon is Friday 11:59:59. A start already in the past
    // reads as starting now.
    const QList<std::pair<int, const char *>> rows{
        {59, "starting now"}, {60, "in 1m"},         {3599, "in 59m"},    {3600, "in 1h"},
        {3660, "in 1h 1m"},   {86399, "in 23h 59m"}, {86400, "tomorrow"}, {172799, "tomorrow"},
        {172800, "in 2d"},    {-300, "starting now"}};
    for (const auto &[seconds, text] : rows)
        QTest::addRow("%d s", seconds) << seconds << QString::fromLatin1(text);
}

void TodayRulesTests::countdownAndTexts()
{
    QFETCH(int, seconds);
    QTEST(countdown(kNow.addSecs(seconds), kNow), "text");
}

void TodayRulesTests::labelsAndRecap()
{
    QCOMPARE(timeLabel(std::nullopt, clockAt()), QStringLiteral("-"));
    QCOMPARE(dayLabel(std::nullopt, clockAt()), QString());
    QCOMPARE(dateLine(std::nullopt, clockAt()), QStringLiteral("No date"));
    QCOMPARE(dayLabel(kNow, clockAt()), QStringLiteral("Wed"));
    QCOMPARE(longDate(clockAt()), QStringLiteral("Wednesday, Mar 12"));
    const QString dot = QStringLiteral("  \u00B7  ");
    // Zero takes the plural "summaries" and one the singular, while "processing" stays the same
    // for both counts.
    QCOMPARE(headerRecap(std::nullopt, 0, 0, clockAt()),
             QStringLiteral("Next: No upcoming meeting") + dot + QStringLiteral("0 processing") +
                 dot + QStringLiteral("0 summaries"));
    QCOMPARE(headerRecap(makeEvent("n", QDateTime(QDate(2025, 3, 12), QTime(15, 5), kZone)), 1, 1,
                         clockAt()),
             QStringLiteral("Next: 3:05 PM") + dot + QStringLiteral("1 processing") + dot +
                 QStringLiteral("1 summary"));
}

void TodayRulesTests::recordingCardTexts()
{
    // A title of blanks only counts as not given, so the second argument takes its place.
    QCOMPARE(recordingTitle(QStringLiteral("  "), QStringLiteral("Weekly sync")),
             QStringLiteral("Weekly sync"));
    // Blanks are ignored only when deciding whether there is a title; the title itself comes back
    // with its spaces.
    QCOMPARE(recordingTitle(QStringLiteral(" Board review "), QStringLiteral("x")),
             QStringLiteral(" Board review "));
    QCOMPARE(recordingTitle(QString(), QString()), QStringLiteral("Untitled meeting"));
    // The fallback is checked for being empty, not for being blank, so a single space is returned
    // as it is and "Untitled meeting" is not used.
    QCOMPARE(recordingTitle(QString(), QStringLiteral(" ")), QStringLiteral(" "));
    // A note of blanks gives the text without a note. A real note is trimmed, unlike the title
    // above, before it follows the time.
    QCOMPARE(markText(QStringLiteral("1:02:05"), QStringLiteral("   ")),
             QStringLiteral("Moment marked at 1:02:05"));
    QCOMPARE(markText(QStringLiteral("1:02:05"), QStringLiteral(" follow up ")),
             QStringLiteral("1:02:05 \u2014 follow up"));
}

void TodayRulesTests::speakerStack()
{
    QJsonArray speakers;
    // Six speakers are more than the stack shows: the first three get an avatar and the other
    // three are only counted and named, in their original order.
    for (int i = 0; i < 6; ++i)
        speakers.append(QJsonObject{{QStringLiteral("code"), QStringLiteral("s%1").arg(i)},
                                    {QStringLiteral("name"), QStringLiteral("Person %1").arg(i)}});
    // The prefix is needed here too, since the test method has the same name as the rule.
    const Kit::AvatarStack stack = TodayRules::speakerStack(
        review("m", "ready", kNow, {{QStringLiteral("transcriptSpeakers"), speakers}}));
    QCOMPARE(stack.shown.size(), 3);
    QCOMPARE(stack.hiddenCount, 3);
    QCOMPARE(stack.hiddenNames.join(QStringLiteral(", ")),
             QStringLiteral("Person 3, Person 4, Person 5"));
    QCOMPARE(stack.shown[0].color.name(), QStringLiteral("#2e5bff"));
    // The id of an avatar is the speaker's code, not the name.
    QCOMPARE(stack.shown[0].id, QStringLiteral("s0"));
    // A meeting without speakers shows none (the meetings page shows a placeholder instead).
    QVERIFY(TodayRules::speakerStack(review("e", "ready", kNow)).shown.isEmpty());
}
