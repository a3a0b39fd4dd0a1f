/*
 * Checks the calendar's date arithmetic, display texts and event grouping, mostly with tables of
 * rows. A _data function fills a table, and the test of the same name then runs once per row and
 * fetches the columns by name. Events are built from JSON, so CalendarEvent::fromJson takes part
 * in the event tests as well as the rule being checked. The first group calls the functions of
 * CalendarRules directly, while the second loads a CalendarEventIndex and reads back its entries,
 * members and days.
 */
#include "CalendarTests.h"

#include "Features/Calendar/CalendarEventIndex.h"
#include "Features/Calendar/CalendarRules.h"
#include "LocalZone.h"
#include "Look/Tokens.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;
using CalendarRules::DisplayMode;
using TestSupport::LocalZone;

namespace {

// The strings carry no zone suffix, so a row means the same clock time in whatever zone the tests
// run. A mistyped string gives an invalid QDateTime, not an error.
QDateTime at(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate); // local time
}

// The result ends in Z, which lets fromJson recover the same moment whatever the local zone is.
// Fractions of a second are dropped by this format.
QString utc(const QDateTime &local)
{
    return local.toUTC().toString(Qt::ISODate);
}

// An event from the service's JSON (only the fields given).
CalendarEvent eventFrom(const char *json)
{
    // JSON that does not parse yields an empty object, so a typo in a row shows up as an event
    // without fields and not as a parse error.
    return CalendarEvent::fromJson(QJsonDocument::fromJson(QByteArray(json)).object());
}

// Takes its own copy of the extra fields, then sets id and start over them, so these two win over
// the same keys in the argument. An invalid start leaves the key out altogether, which is how an
// undated event is made.
CalendarEvent eventAt(const QString &id, const QDateTime &start, QJsonObject more = {})
{
    more.insert(u"id"_s, id);
    if (start.isValid())
        more.insert(u"start"_s, utc(start));
    return CalendarEvent::fromJson(more);
}

} // namespace

// The end of a window is exclusive: it is the first moment of the day after the last one shown.
// Month windows are padded to whole weeks from Monday. September 2025 ends on Tuesday the 30th, so
// its window runs on to October 6.
void CalendarRulesTests::windows_data()
{
    QTest::addColumn<DisplayMode>("mode");
    QTest::addColumn<QDateTime>("current");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::newRow("week: Monday to Monday")
        << DisplayMode::week << at("2025-03-05T15:20:00") << at("2025-03-03T00:00:00")
        << at("2025-03-10T00:00:00");
    QTest::newRow("week: Sunday belongs to the week before")
        << DisplayMode::week << at("2025-03-09T23:59:00") << at("2025-03-03T00:00:00")
        << at("2025-03-10T00:00:00");
    // Day mode shares the window of week mode, so going from one day to another inside a week
    // leaves the window as it is.
    QTest::newRow("day loads its whole week")
        << DisplayMode::day << at("2025-03-03T00:00:00") << at("2025-03-03T00:00:00")
        << at("2025-03-10T00:00:00");
    QTest::newRow("month starting on a Monday")
        << DisplayMode::month << at("2025-09-17T10:00:00") << at("2025-09-01T00:00:00")
        << at("2025-10-06T00:00:00");
    // August 1, 2025 is a Friday, so the window opens on Monday, July 28. The 31st is a Sunday and
    // closes its week, so no further week is added.
    QTest::newRow("month ending on a Sunday")
        << DisplayMode::month << at("2025-08-31T10:00:00") << at("2025-07-28T00:00:00")
        << at("2025-09-01T00:00:00");
}

void CalendarRulesTests::windows()
{
    QFETCH(DisplayMode, mode);
    QFETCH(QDateTime, current);
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    const CalendarRules::Window visible = CalendarRules::visibleWindow(mode, current);
    QCOMPARE(visible.start, start);
    QCOMPARE(visible.end, end);
    // The request window is the visible one widened by 14 days on either side: March 3 to 10
    // becomes February 17 to March 24. The padding is counted in calendar days, so a clock change
    // inside it does not move the expected clock time.
    const CalendarRules::Window request = CalendarRules::requestWindow(visible);
    QCOMPARE(request.start, start.addDays(-14));
    QCOMPARE(request.end, end.addDays(14));
    QVERIFY(request.contains(visible));
}

void CalendarRulesTests::moveDate_data()
{
    QTest::addColumn<DisplayMode>("mode");
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<int>("step");
    QTest::addColumn<QDateTime>("to");
    // February has no 31st, so the day is cut to the last one of the target month while the time
    // of day stays.
    QTest::newRow("month: Jan 31 to the end of February")
        << DisplayMode::month << at("2025-01-31T09:30:00") << 1 << at("2025-02-28T09:30:00");
    // The step works from the date it is given and does not remember the 31st, so a step forward
    // and one back need not return to the same day.
    QTest::newRow("month: back from there is Jan 28")
        << DisplayMode::month << at("2025-02-28T09:30:00") << -1 << at("2025-01-28T09:30:00");
    QTest::newRow("month: leap year")
        << DisplayMode::month << at("2024-01-31T08:00:00") << 1 << at("2024-02-29T08:00:00");
    QTest::newRow("week") << DisplayMode::week << at("2025-03-05T15:00:00") << 1
                          << at("2025-03-12T15:00:00");
    QTest::newRow("day across a month")
        << DisplayMode::day << at("2025-03-01T07:00:00") << -1 << at("2025-02-28T07:00:00");
}

void CalendarRulesTests::moveDate()
{
    QFETCH(DisplayMode, mode);
    QFETCH(QDateTime, from);
    QFETCH(int, step);
    QFETCH(QDateTime, to);
    QCOMPARE(CalendarRules::moveDate(mode, from, step), to);
}

// The number of rows is the days before the 1st, counted from Monday, plus the length of the
// month, divided by 7 and rounded up. August 2025 starts on a Friday: 4 + 31 = 35, so 5 rows.
// March 2025 starts on a Saturday: 5 + 31 = 36, so 6. The month argument may be any day of its
// month.
void CalendarRulesTests::monthGridRows_data()
{
    QTest::addColumn<QDate>("month");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QDate>("first");
    QTest::newRow("28 days from a Monday") << QDate(2021, 2, 10) << 4 << QDate(2021, 2, 1);
    QTest::newRow("31 days from a Friday") << QDate(2025, 8, 1) << 5 << QDate(2025, 7, 28);
    QTest::newRow("31 days from a Saturday") << QDate(2025, 3, 31) << 6 << QDate(2025, 2, 24);
    QTest::newRow("30 days from a Sunday") << QDate(2025, 6, 15) << 6 << QDate(2025, 5, 26);
    QTest::newRow("31 days from a Sunday") << QDate(2026, 3, 1) << 6 << QDate(2026, 2, 23);
    QTest::newRow("30 days from a Saturday") << QDate(2025, 11, 30) << 5 << QDate(2025, 10, 27);
}

void CalendarRulesTests::monthGridRows()
{
    QFETCH(QDate, month);
    QFETCH(int, rows);
    QFETCH(QDate, first);
    const QList<QList<QDate>> weeks = CalendarRules::monthWeeks(month);
    // A failed QCOMPARE leaves the test function, so first() below is not reached with an empty
    // list.
    QCOMPARE(weeks.size(), rows);
    QCOMPARE(weeks.first().first(), first);
    for (const QList<QDate> &week : weeks) {
        // Seven dates, a Monday in front and six days between the ends together pin down a row
        // that runs from Monday to Sunday.
        QCOMPARE(week.size(), 7);
        QCOMPARE(week.first().dayOfWeek(), 1);
        QCOMPARE(week.first().daysTo(week.last()), 6);
    }
    // Whole weeks around the whole month, nothing more.
    QVERIFY(weeks.first().contains(QDate(month.year(), month.month(), 1)));
    QVERIFY(weeks.last().contains(QDate(month.year(), month.month(), month.daysInMonth())));
}

// The texts are produced here, while the table is being filled; the test itself only compares two
// strings. One pair of columns can therefore serve functions with quite different arguments.
void CalendarRulesTests::texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Within one month the second month name is left out. The rows below repeat it as soon as the
    // week crosses into another month.
    QTest::newRow("week within a month")
        << CalendarRules::navigationTitle(DisplayMode::week, at("2025-03-05T10:00:00"))
        << u"March 3 - 9, 2025"_s;
    QTest::newRow("week across months")
        << CalendarRules::navigationTitle(DisplayMode::week, at("2025-04-02T10:00:00"))
        << u"March 31 - April 6, 2025"_s;
    // Only the year of the week's last day is written, so December 29 stands without its own year,
    // 2025.
    QTest::newRow("week across years")
        << CalendarRules::navigationTitle(DisplayMode::week, at("2025-12-31T10:00:00"))
        << u"December 29 - January 4, 2026"_s;
    QTest::newRow("month") << CalendarRules::navigationTitle(DisplayMode::month,
                                                             at("2025-03-05T10:00:00"))
                           << u"March 2025"_s;
    QTest::newRow("day") << CalendarRules::navigationTitle(DisplayMode::day,
                                                           at("2025-03-03T10:00:00"))
                         << u"Monday, March 3, 2025"_s;
    QTest::newRow("one meeting") << CalendarRules::headerSubtitle(1, 1)
                                 << u"1 meeting shown · 1 recording on"_s;
    // Zero takes the plural, as does the scheduled count below; the recording part reads the same
    // for 0 and 1.
    QTest::newRow("none") << CalendarRules::headerSubtitle(0, 0)
                          << u"0 meetings shown · 0 recording on"_s;
    QTest::newRow("agenda title") << CalendarRules::agendaTitle(QDate(2025, 3, 3))
                                  << u"Agenda for Monday, March 3"_s;
    QTest::newRow("one event") << CalendarRules::scheduledCount(1) << u"1 scheduled event"_s;
    QTest::newRow("no events") << CalendarRules::scheduledCount(0) << u"0 scheduled events"_s;
    QTest::newRow("three entries: no link") << CalendarRules::moreLabel(3) << QString();
    // The label counts the entries beyond the first three: 5 - 3 = 2. With exactly three nothing
    // is left over and the text is empty.
    QTest::newRow("five entries") << CalendarRules::moreLabel(5) << u"+2 more"_s;
    QTest::newRow("weekday") << CalendarRules::shortWeekday(QDate(2025, 3, 3)) << u"MON"_s;
}

void CalendarRulesTests::texts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

// A known reviewStatus decides the label by itself. Anything else, including a missing one, falls
// back to the confirmed flag: true gives "Recording on", otherwise "Not recording".
void CalendarRulesTests::statusStyle_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QRgb>("foreground");
    using namespace Look::Palette;
    QTest::newRow("cancelled beats confirmed")
        << QByteArray(R"({"id":"e","reviewStatus":"deleted","confirmed":true})") << u"Cancelled"_s
        << red700;
    QTest::newRow("summary ready")
        << QByteArray(R"({"id":"e","reviewStatus":"ready"})") << u"Summary ready"_s << blue700;
    QTest::newRow("in call") << QByteArray(R"({"id":"e","reviewStatus":"in_call"})") << u"In call"_s
                             << green700;
    QTest::newRow("waiting room") << QByteArray(R"({"id":"e","reviewStatus":"waiting_room"})")
                                  << u"Waiting room"_s << amber700;
    // This colour is also that of "Summary ready", so it is the label that shows the fallback was
    // taken.
    QTest::newRow("case matters: Ready is unknown")
        << QByteArray(R"({"id":"e","reviewStatus":"Ready","confirmed":true})") << u"Recording on"_s
        << blue700;
    QTest::newRow("unknown, not confirmed")
        << QByteArray(R"({"id":"e","reviewStatus":"mystery"})") << u"Not recording"_s << gray500;
    QTest::newRow("nothing at all") << QByteArray(R"({"id":"e"})") << u"Not recording"_s << gray500;
}

void CalendarRulesTests::statusStyle()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, label);
    QFETCH(QRgb, foreground);
    const CalendarRules::StatusStyle style =
        CalendarRules::statusStyle(eventFrom(json.constData()));
    QCOMPARE(style.label, label);
    // QColor::rgb() sets the alpha byte to 0xFF. The mask removes it so that the value can equal a
    // palette constant written as plain red, green and blue.
    QCOMPARE(style.foreground.rgb() & 0xFFFFFF, foreground);
}

// One event per row is put through all the presentation rules at once, because source, app and
// status are read separately: an event from a Microsoft calendar may well hold a Zoom link.
void CalendarRulesTests::presentation_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("app"); // null: none
    QTest::addColumn<QString>("status");
    QTest::addColumn<QRgb>("accent");
    QTest::addColumn<CalendarRules::PlatformMark>("mark");
    using namespace Look::Palette;
    using Mark = CalendarRules::PlatformMark;
    // The source is matched without regard to case here, unlike the review status above. The app
    // comes from the link's host, as no platform is given.
    QTest::newRow("Outlook calendar, Teams link")
        << QByteArray(
               R"({"id":"e","source":"Microsoft","hangoutLink":"https://teams.microsoft.com/l/x"})")
        << u"microsoft"_s << u"Teams"_s << u"unscheduled"_s << indigo700 << Mark::teams;
    // A source name that is not known becomes google, just as a missing one does in the last two
    // rows. The named platform is enough for an app even though there is no link.
    QTest::newRow("outlook as a source name reads as google")
        << QByteArray(R"({"id":"e","source":"outlook","meetingPlatform":"google_meet"})")
        << u"google"_s << u"Google Meet"_s << u"unscheduled"_s << emerald500 << Mark::googleMeet;
    QTest::newRow("a zoom link without a platform")
        << QByteArray(R"({"id":"e","source":"zoom","hangoutLink":"https://us02web.zoom.us/j/1"})")
        << u"zoom"_s << u"Zoom"_s << u"unscheduled"_s << blue500 << Mark::zoom;
    QTest::newRow("a link of no known platform")
        << QByteArray(R"({"id":"e","source":"platform","hangoutLink":"https://whereby.com/x"})")
        << u"platform"_s << u"Video call"_s << u"unscheduled"_s << gray500 << Mark::other;
    // A platform is named but not known, and there is no link to fall back on, so the app reads
    // "No link". That is still a value, unlike the next row, where there is no app at all.
    QTest::newRow("an unknown platform without a link, confirmed")
        << QByteArray(R"({"id":"e","meetingPlatform":"webex","confirmed":true})") << u"google"_s
        << u"No link"_s << u"scheduled"_s << Look::Pelto::blue << Mark::other;
    // The app column has to be a null QString, since the test tells null from merely empty.
    QTest::newRow("neither link nor platform")
        << QByteArray(R"({"id":"e","confirmed":false})") << u"google"_s << QString()
        << u"unscheduled"_s << gray400 << Mark::other;
}

void CalendarRulesTests::presentation()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, source);
    QFETCH(QString, app);
    QFETCH(QString, status);
    QFETCH(QRgb, accent);
    QFETCH(CalendarRules::PlatformMark, mark);
    const CalendarEvent e = eventFrom(json.constData());
    QCOMPARE(CalendarRules::sourceKey(e), source);
    QCOMPARE(CalendarRules::appKey(e).value_or(QString()), app);
    // QCOMPARE treats a null and an empty string as equal, so the line above would accept an app
    // key holding "". This check separates no value from an empty one.
    QCOMPARE(CalendarRules::appKey(e).has_value(), !app.isNull());
    QCOMPARE(CalendarRules::statusKey(e), status);
    QCOMPARE(CalendarRules::accentColor(e).rgb() & 0xFFFFFF, accent);
    QCOMPARE(CalendarRules::platformIcon(e), mark);
}

void CalendarRulesTests::timeLabels_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("primary");
    QTest::addColumn<QString>("secondary"); // null: none
    QTest::addColumn<QString>("range");
    QTest::newRow("all day wins over times")
        << QByteArray(
               R"({"id":"e","allDay":true,"start":"2025-03-03T00:00:00Z","end":"2025-03-04T00:00:00Z"})")
        << u"All day"_s << QString() << u"All day"_s;
    // Without a start the range gives up altogether, yet the secondary label still shows the known
    // end.
    QTest::newRow("no start, an end") << QByteArray(R"({"id":"e","end":"2025-03-03T10:00:00Z"})")
                                      << u"TBD"_s << u"10:00"_s << u"Time TBD"_s;
    QTest::newRow("start only") << QByteArray(R"({"id":"e","start":"2025-03-03T09:05:00Z"})")
                                << u"09:05"_s << QString() << u"09:05"_s;
    // The meeting ends on the next day, but no label says so: neither a date nor a day marker is
    // added.
    QTest::newRow("past midnight shows clock times only")
        << QByteArray(
               R"({"id":"e","allDay":false,"start":"2025-03-03T23:30:00Z","end":"2025-03-04T00:30:00Z"})")
        << u"23:30"_s << u"00:30"_s << u"23:30 - 00:30"_s;
}

void CalendarRulesTests::timeLabels()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, primary);
    QFETCH(QString, secondary);
    QFETCH(QString, range);
    // The JSON times end in Z while the labels are in local time: at UTC+1 the 09:05 row would
    // read 10:05. QSKIP leaves out the current row only, so the check is made again for each.
    if (QDateTime::currentDateTime().offsetFromUtc() != 0)
        QSKIP("the labels are local times; the test runner pins UTC");
    const CalendarEvent e = eventFrom(json.constData());
    QCOMPARE(CalendarRules::primaryTimeLabel(e), primary);
    QCOMPARE(CalendarRules::secondaryTimeLabel(e).value_or(QString()), secondary);
    QCOMPARE(CalendarRules::secondaryTimeLabel(e).has_value(), !secondary.isNull());
    QCOMPARE(CalendarRules::timeRangeLabel(e), range);
}

// A new PlatformMark is covered only once it has a row here. Names with "brand:" are logos, the
// bare ones line icons.
void CalendarRulesTests::iconNames_data()
{
    using Mark = CalendarRules::PlatformMark;
    QTest::addColumn<CalendarRules::PlatformMark>("mark");
    QTest::addColumn<QString>("name");
    // Outlook and Teams draw the one Microsoft logo; the app's calendar and other video
    // platforms are line icons.
    QTest::newRow("google calendar") << Mark::googleCalendar << u"brand:google-calendar"_s;
    QTest::newRow("outlook") << Mark::outlook << u"brand:microsoft"_s;
    QTest::newRow("teams") << Mark::teams << u"brand:microsoft"_s;
    QTest::newRow("google meet") << Mark::googleMeet << u"brand:google-meet"_s;
    QTest::newRow("zoom") << Mark::zoom << u"brand:zoom"_s;
    QTest::newRow("mivra") << Mark::mivra << u"sparkles"_s;
    QTest::newRow("other") << Mark::other << u"video"_s;
}

void CalendarRulesTests::iconNames()
{
    QFETCH(CalendarRules::PlatformMark, mark);
    QFETCH(QString, name);
    QCOMPARE(CalendarRules::iconName(mark), name);
}

void CalendarRulesTests::pastAndMembers()
{
    // Both this moment and the times in the JSON are given in UTC, so the comparisons hold in any
    // local zone.
    const QDateTime now = QDateTime::fromString(u"2025-03-03T10:00:00Z"_s, Qt::ISODate);
    const CalendarEvent endsNow = eventFrom(R"({"id":"e","end":"2025-03-03T10:00:00Z"})");
    // The end itself still belongs to the meeting: at 10:00:00 it is not past, one second later it
    // is.
    QVERIFY(!CalendarRules::isPast(endsNow, now));
    QVERIFY(CalendarRules::isPast(endsNow, now.addSecs(1)));
    // Without an end the start decides, here an hour before now. An event with neither time, as on
    // the next line, does not count as past.
    QVERIFY(CalendarRules::isPast(eventFrom(R"({"id":"e","start":"2025-03-03T09:00:00Z"})"), now));
    QVERIFY(!CalendarRules::isPast(eventFrom(R"({"id":"e"})"), now));
    // "Record": a link (even one that is no web address), not recording, not over.
    const CalendarEvent later =
        eventFrom(R"({"id":"e","hangoutLink":"zoommtg://join","start":"2025-03-03T11:00:00Z"})");
    QVERIFY(CalendarRules::showsRecord(later, false, now));
    QVERIFY(!CalendarRules::showsRecord(later, true, now));
    QVERIFY(!CalendarRules::joinUrl(later)); // Join only opens web links
    // The same start as above but without a link: nothing could be recorded, so the button stays
    // away.
    QVERIFY(!CalendarRules::showsRecord(eventFrom(R"({"id":"e","start":"2025-03-03T11:00:00Z"})"),
                                        false, now));

    // Colours repeat for larger indexes, so index 6 gets the colour of index 0 again.
    QCOMPARE(CalendarRules::memberColor(6), CalendarRules::memberColor(0));
    QCOMPARE(CalendarRules::memberColor(1).rgb() & 0xFFFFFF, Look::Palette::emerald500);
    QList<CalendarEvent::EventUser> members(2);
    members[0].firstName = u"Ana"_s;
    members[0].lastName = u"Ortiz"_s;
    members[1].email = u"x@y.example"_s;
    // A member with only an email address is left out of the names, and no separator remains in
    // its place.
    QCOMPARE(CalendarRules::memberNames(members), u"Ana Ortiz"_s);
}

// ---- The index

void CalendarIndexTests::groupsCopiesOfOneMeeting_data()
{
    // A null keyB means that neither copy gets a meeting key. In the other rows the first copy has
    // mk1 and the second has keyB.
    QTest::addColumn<QString>("viewer");
    QTest::addColumn<QString>("keyB"); // meeting key of the second copy
    QTest::addColumn<QString>("titleB");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("representative");
    // a: Ben's copy (listed first); b: Ana's copy, whose owner organises the meeting.
    QTest::newRow("the viewer's copy stands for the meeting")
        << u"u_ana"_s << u"mk1"_s << u"Sync"_s << 1 << u"b"_s;
    // The viewer owns neither copy, so the one whose own attendee is the organiser stands for the
    // meeting although it is listed second.
    QTest::newRow("else the organiser's copy")
        << u"u_chen"_s << u"mk1"_s << u"Sync"_s << 1 << u"b"_s;
    // Different keys outweigh an equal title and start, so both copies stay as entries of their
    // own, in the order they were given.
    QTest::newRow("other keys stay apart") << u"u_ben"_s << u"mk2"_s << u"Sync"_s << 2 << u"a"_s;
    // Surrounding spaces and letter case are ignored when titles are compared, so "  sync " meets
    // "Sync". Both copies also have the same start.
    QTest::newRow("without keys the normalised title joins")
        << u"u_chen"_s << QString() << u"  sync "_s << 1 << u"b"_s;
}

void CalendarIndexTests::groupsCopiesOfOneMeeting()
{
    QFETCH(QString, viewer);
    QFETCH(QString, keyB);
    QFETCH(QString, titleB);
    QFETCH(int, entries);
    QFETCH(QString, representative);
    const QDateTime start = at("2025-03-03T10:00:00");
    QJsonObject a{{u"title"_s, u"Sync"_s},
                  {u"user"_s, QJsonObject{{u"id"_s, u"u_ben"_s}, {u"firstName"_s, u"Ben"_s}}}};
    QJsonObject b{
        {u"title"_s, titleB},
        {u"user"_s, QJsonObject{{u"id"_s, u"u_ana"_s}, {u"firstName"_s, u"Ana"_s}}},
        {u"attendees"_s, QJsonArray{QJsonObject{{u"organizer"_s, true}, {u"isSelf"_s, true}}}},
        {u"confirmed"_s, true}};
    // The keys go into both copies or into neither, because the title is meant to join them only
    // when no key is present.
    if (!keyB.isNull()) {
        a.insert(u"meetingKey"_s, u"mk1"_s);
        b.insert(u"meetingKey"_s, keyB);
    }
    CalendarEventIndex index;
    index.rebuild({eventAt(u"a"_s, start, a), eventAt(u"b"_s, start, b)}, {}, viewer);
    QCOMPARE(index.entries().size(), entries);
    const CalendarEventIndex::Entry &first = index.entries().first();
    QCOMPARE(index.representative(first).id, representative);
    // Joining keeps both owners as members, and one confirmed copy is enough to mark the entry as
    // recording: copy a has no confirmed field. The joined meeting also counts once on its day.
    if (entries == 1) {
        QCOMPARE(index.members(first).size(), 2);
        QVERIFY(first.recordingOn); // one copy records
        QCOMPARE(index.entriesOn(start.date()).size(), 1);
    }
}

// The events are listed out of order on purpose, with the undated one first, so that the sorting
// shows. Two share a start to test the tie.
void CalendarIndexTests::ordersFiltersAndIndexesByDay()
{
    const QDateTime monday = at("2025-03-03T09:00:00");
    const QList<CalendarEvent> events{
        eventAt(u"undated"_s, {}, {{u"title"_s, u"Later"_s}}),
        eventAt(u"late"_s, at("2025-03-03T23:30:00"),
                {{u"title"_s, u"Late call"_s},
                 {u"end"_s, utc(at("2025-03-04T00:30:00"))},
                 {u"hangoutLink"_s, u"https://zoom.us/j/1"_s},
                 {u"confirmed"_s, true}}),
        eventAt(u"early"_s, monday, {{u"title"_s, u"Early"_s}, {u"source"_s, u"microsoft"_s}}),
        eventAt(u"tie"_s, monday, {{u"title"_s, u"Tie"_s}}),
    };
    CalendarEventIndex index;
    index.rebuild(events, {}, std::nullopt);
    QStringList order;
    for (const CalendarEventIndex::Entry &e : index.entries())
        order << index.representative(e).id;
    // By start, ties in the service's order, undated last.
    QCOMPARE(order, (QStringList{u"early"_s, u"tie"_s, u"late"_s, u"undated"_s}));
    // A meeting past midnight is listed on its start day only; an undated one on no day.
    QCOMPARE(index.entriesOn(QDate(2025, 3, 3)).size(), 3);
    QVERIFY(index.entriesOn(QDate(2025, 3, 4)).isEmpty());
    // Only the late call is confirmed, and only it has a link, hence the single app below. Events
    // without a source count as google.
    QCOMPARE(index.recordingOnCount(), 1);
    QCOMPARE(index.availableSources(), (QStringList{u"google"_s, u"microsoft"_s}));
    QCOMPARE(index.availableApps(), QStringList{u"Zoom"_s});

    // Hidden statuses and sources; the app filter never hides events without an app.
    CalendarEventIndex::Filters filters;
    // An event without the confirmed flag has the status unscheduled, so hiding that status leaves
    // just the late call.
    filters.hiddenStatuses = {u"unscheduled"_s};
    // refilter takes no events: it works on those kept from the last rebuild, so entries hidden by
    // one filter can return with the next.
    index.refilter(filters, std::nullopt);
    QCOMPARE(index.entries().size(), 1);
    // Starting from empty filters brings the unconfirmed events back; otherwise the hidden status
    // would still apply below.
    filters = {};
    filters.hiddenApps = {u"Zoom"_s, u"Video call"_s};
    // The late call goes because of its app and the early one because of its source. The two that
    // remain have no app, so the hidden apps do not touch them.
    filters.hiddenSources = {u"microsoft"_s};
    index.refilter(filters, std::nullopt);
    order.clear();
    for (const CalendarEventIndex::Entry &e : index.entries())
        order << index.representative(e).id;
    QCOMPARE(order, (QStringList{u"tie"_s, u"undated"_s}));
    // What can be filtered is read from all events, hidden or not.
    QCOMPARE(index.availableApps(), QStringList{u"Zoom"_s});
    QVERIFY(index.event(u"early"_s));
}

// Rows hold plain dates and times and not QDateTime, because the zone they are meant in is set up
// only inside the test.
void CalendarIndexTests::weekAcrossClockChange_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("monday");
    QTest::addColumn<QDate>("changeDay");
    QTest::addColumn<QTime>("skippedTime"); // a time the change skips (or repeats) that day
    QTest::addColumn<int>("hours");         // the week's length
    // On that Sunday the clock goes from 02:00 to 03:00, so 02:30 does not exist and the week has
    // 7 * 24 - 1 = 167 hours.
    QTest::newRow("Berlin springs forward on Sunday at 02:00")
        << QByteArray("Europe/Berlin") << QDate(2025, 3, 24) << QDate(2025, 3, 30) << QTime(2, 30)
        << 167;
    // Here 02:30 occurs twice and the week is an hour longer, 169 hours.
    QTest::newRow("Berlin falls back on Sunday at 03:00")
        << QByteArray("Europe/Berlin") << QDate(2025, 10, 20) << QDate(2025, 10, 26) << QTime(2, 30)
        << 169;
    // The skipped hour is the first of the day, so this Friday begins at 01:00 and has no
    // midnight. Code that builds a day's start from 00:00 would stumble here.
    QTest::newRow("Cairo springs forward on Friday at midnight")
        << QByteArray("Africa/Cairo") << QDate(2025, 4, 21) << QDate(2025, 4, 25) << QTime(0, 30)
        << 167;
}

void CalendarIndexTests::weekAcrossClockChange()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDate, monday);
    QFETCH(QDate, changeDay);
    QFETCH(QTime, skippedTime);
    QFETCH(int, hours);
    // Has to come before the first QDateTime below and to stay alive until the end of the test, as
    // everything that follows is worked out in this zone.
    const LocalZone local(zone);
    const QDate sunday = monday.addDays(6);

    // The week runs from Monday's first moment to the next Monday's, however long it is.
    const QDateTime wednesday(monday.addDays(2), QTime(10, 0));
    const CalendarRules::Window week = CalendarRules::visibleWindow(DisplayMode::week, wednesday);
    // startOfDay gives the first moment that exists on a date, which need not be 00:00.
    QCOMPARE(week.start, monday.startOfDay());
    QCOMPARE(week.end, monday.addDays(7).startOfDay());
    // secsTo counts the time that really passes, not clock readings, so the hour lost or gained
    // shows up here.
    QCOMPARE(week.start.secsTo(week.end), qint64(hours) * 3600);
    QList<QDate> days;
    for (int i = 0; i < 7; ++i)
        days << monday.addDays(i);
    QCOMPARE(CalendarRules::weekDays(wednesday.date()), days);

    // A meeting at 09:00 and one at 23:30 local time every day: each lands on its own day, at
    // its own local time.
    QList<CalendarEvent> events;
    // The times go through UTC in eventAt, so the same clock time is stored differently across the
    // change: 09:00 in Berlin is 08:00Z on Saturday, March 29 and 07:00Z on the Sunday. Titles
    // repeat from day to day, yet the starts differ, so no two events are joined and 7 * 2 = 14
    // entries remain.
    for (const QDate &day : days) {
        for (const QTime &time : {QTime(9, 0), QTime(23, 30)})
            events << eventAt(u"%1-%2"_s.arg(day.toString(Qt::ISODate), time.toString()),
                              QDateTime(day, time), {{u"title"_s, time.toString()}});
    }
    CalendarEventIndex index;
    index.rebuild(events, {}, std::nullopt);
    QCOMPARE(index.entries().size(), 14);
    for (const QDate &day : days) {
        QStringList labels;
        // entriesOn returns positions in entries(), not the entries themselves, so they are valid
        // only for the list as it stands now.
        for (qsizetype i : index.entriesOn(day))
            labels << CalendarRules::primaryTimeLabel(index.representative(index.entries()[i]));
        QCOMPARE(labels, (QStringList{u"09:00"_s, u"23:30"_s}));
    }
    QVERIFY(index.entriesOn(monday.addDays(-1)).isEmpty());
    QVERIFY(index.entriesOn(sunday.addDays(1)).isEmpty());

    // Moving onto the change day at a time the clock skips lands on that day, after the gap.
    for (const auto &[mode, from] :
         {std::pair{DisplayMode::day, QDateTime(changeDay.addDays(-1), skippedTime)},
          std::pair{DisplayMode::week, QDateTime(changeDay.addDays(-7), skippedTime)}}) {
        // Both modes run in one loop, so the mode's name goes into the failure messages to tell
        // which of them broke.
        const QString row = CalendarRules::rawValue(mode);
        QVERIFY2(from.isValid(), qPrintable(row));
        const QDateTime moved = CalendarRules::moveDate(mode, from, 1);
        QVERIFY2(moved.isValid(), qPrintable(row));
        // In Cairo, resolving 00:30 backwards across the gap would land on Thursday evening, so
        // the date is checked as well as the time.
        QCOMPARE(moved.date(), changeDay);
        // Only a lower bound, as the rows differ: a skipped 02:30 has to become something later,
        // while a repeated 02:30 may stay as it is.
        QVERIFY2(moved.time() >= skippedTime, qPrintable(row));
        const QDateTime back = CalendarRules::moveDate(mode, moved, -1);
        QVERIFY2(back.isValid(), qPrintable(row));
        // Only the date is compared on the way back. A time pushed past the gap need not return to
        // the original one.
        QCOMPARE(back.date(), from.date());
        QCOMPARE(CalendarRules::visibleWindow(mode, moved).start.date().dayOfWeek(), 1);
    }
    // A day picked on a board keeps the time of day, moved past a gap the same way.
    const QDateTime picked = CalendarRules::onDay(changeDay, skippedTime);
    QVERIFY(picked.isValid());
    QCOMPARE(picked.date(), changeDay);
}
