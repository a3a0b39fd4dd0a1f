/*
 * Checks the rules that decide what a meeting home page shows: which meetings a date filter keeps,
 * how the feed falls into days, and what titles, summary lines, recordings and upcoming rows say.
 * Most records are built as JSON and parsed by Review::fromJson or CalendarEvent::fromJson, so a
 * change in parsing can fail these tests too. A function ending in _data fills a table, and Qt
 * Test runs the function of the same base name once per row, fetching columns by name. Most times
 * are offsets from the fixed kNow, which keeps results independent of the clock. Lists are mostly
 * flattened to strings, so that one comparison checks both content and order.
 */
#include "HomeTests.h"

#include "Features/Home/FeedListModel.h"
#include "LocalZone.h"

#include "Features/Home/HomeRules.h"
#include "Features/Home/UpcomingListModel.h"
#include "Look/Tokens.h"
#include "MivraMeetingDisplay/PlatformColors.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QTextDocument>
#include <QTimeZone>
#include <limits>

using namespace HomeRules;
using namespace MeetingDisplay;
using namespace Qt::StringLiterals;

namespace {

// Noon UTC on a Wednesday; the tests run with TZ=UTC.
const QDateTime kNow = QDateTime(QDate(2025, 3, 12), QTime(12, 0), Qt::UTC);

// Converts to UTC before formatting, so the text names the same instant whatever zone the
// QDateTime carries; milliseconds are kept.
QString iso(const QDateTime &at)
{
    return at.toUTC().toString(Qt::ISODateWithMs);
}

// Builds a parsed meeting from a few fields. The id and uriId always replace those in extra, while
// the status falls back to "ready" only if extra has none. Without a callAt the key is not added,
// which is how tests get an undated meeting. The uriId follows from the id: "linked" gives
// "uri-linked", and upcomingEntries relies on that to tie an event to a meeting.
Review meeting(const QString &id, const std::optional<QDateTime> &callAt, QJsonObject extra = {})
{
    extra.insert(QStringLiteral("id"), id);
    extra.insert(QStringLiteral("uriId"), QStringLiteral("uri-") + id);
    if (!extra.contains(QStringLiteral("status")))
        extra.insert(QStringLiteral("status"), QStringLiteral("ready"));
    if (callAt)
        extra.insert(QStringLiteral("callAt"), iso(*callAt));
    return Review::fromJson(extra);
}

// Builds a parsed calendar event. One that brings neither a link nor attendees gets a link made
// from its id, so that visibleEvents does not drop it for being a meeting of one. Passing
// attendees leaves the link out, which is how the cases without a link are made.
CalendarEvent calendarEvent(const QString &id, const std::optional<QDateTime> &start,
                            QJsonObject extra = {})
{
    extra.insert(QStringLiteral("id"), id);
    if (start)
        extra.insert(QStringLiteral("start"), iso(*start));
    if (!extra.contains(QStringLiteral("hangoutLink")) &&
        !extra.contains(QStringLiteral("attendees")))
        extra.insert(QStringLiteral("hangoutLink"),
                     QStringLiteral("https://meet.google.com/") + id);
    return CalendarEvent::fromJson(extra);
}

// Keeps the order of the list, so comparing the result checks sorting as well as filtering.
QStringList ids(const QList<CalendarEvent> &events)
{
    QStringList out;
    for (const auto &e : events)
        out << e.id;
    return out;
}

} // namespace

// The date column holds a plain QDateTime, so an invalid one stands for "no date"; dateWindows
// turns it into nullopt.
void HomeRulesTests::dateWindows_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<bool>("kept");
    const QDateTime none;
    QTest::newRow("all keeps undated") << "All" << none << true;
    QTest::newRow("today drops undated") << "Today" << none << false;
    // "Today" is the whole calendar day: 18:00 counts although kNow is 12:00. The rolling windows
    // below differ, as they end at now and drop even one minute ahead.
    QTest::newRow("today keeps later today") << "Today" << kNow.addSecs(6 * 3600) << true;
    QTest::newRow("today drops yesterday") << "Today" << kNow.addDays(-1) << false;
    // The lower edge is inclusive: with now at March 12, 12:00, a meeting at March 5, 12:00 is
    // kept and one at 11:59 is dropped.
    QTest::newRow("7 days keeps exactly 7 days ago") << "Last 7 days" << kNow.addDays(-7) << true;
    QTest::newRow("7 days drops a minute earlier")
        << "Last 7 days" << kNow.addDays(-7).addSecs(-60) << false;
    QTest::newRow("7 days drops a minute ahead") << "Last 7 days" << kNow.addSecs(60) << false;
    QTest::newRow("30 days keeps 29 days ago") << "Last 30 days" << kNow.addDays(-29) << true;
    QTest::newRow("30 days drops 31 days ago") << "Last 30 days" << kNow.addDays(-31) << false;
}

void HomeRulesTests::dateWindows()
{
    QFETCH(QString, filter);
    QFETCH(QDateTime, date);
    QFETCH(bool, kept);
    const auto window = meetingDateFilterFromRawValue(filter);
    QVERIFY(window);
    // The current time is passed in rather than read from the clock, which is what lets the edge
    // cases be exact to the minute.
    QCOMPARE(includes(*window, date.isValid() ? std::optional(date) : std::nullopt, kNow), kept);
    // Raw values are exact.
    QVERIFY(!meetingDateFilterFromRawValue(filter.toLower()) || filter == filter.toLower());
}

void HomeRulesTests::dayGroupsAndLabels()
{
    // Feed order: finished first, then processing, each in the service's order.
    const QList<Review> feed{
        meeting(QStringLiteral("morning"), QDateTime(QDate(2025, 3, 12), QTime(9, 0), Qt::UTC)),
        meeting(QStringLiteral("undated"), std::nullopt),
        meeting(QStringLiteral("lastYear"), QDateTime(QDate(2024, 12, 30), QTime(10, 0), Qt::UTC)),
        meeting(QStringLiteral("evening"), QDateTime(QDate(2025, 3, 12), QTime(17, 30), Qt::UTC)),
        meeting(QStringLiteral("yesterday"),
                QDateTime(QDate(2025, 3, 11), QTime(0, 0, 1), Qt::UTC)),
        meeting(QStringLiteral("monday"), QDateTime(QDate(2025, 3, 10), QTime(8, 0), Qt::UTC)),
        // Same instant as "evening": stays behind it (feed order).
        meeting(QStringLiteral("eveningToo"), QDateTime(QDate(2025, 3, 12), QTime(17, 30), Qt::UTC),
                {{QStringLiteral("status"), QStringLiteral("analyzing")}}),
        meeting(QStringLiteral("nextYear"), QDateTime(QDate(2026, 1, 2), QTime(10, 0), Qt::UTC)),
    };
    // A group holds indexes into the feed, not copies of the meetings, so they are valid only
    // against the same list in the same order.
    const QList<DayGroup> groups = dayGroups(feed, kNow);
    QStringList seen;
    for (const DayGroup &group : groups) {
        QStringList members;
        for (qsizetype index : group.items)
            members << feed[index].id;
        seen << group.label + QStringLiteral(": ") + members.join(u',');
    }
    // Days run newest first with the undated group last, and within a day the later call leads.
    // Grouping goes by calendar day, not by 24-hour spans: 00:00:01 on March 11 is almost 36 hours
    // before kNow and still "Yesterday". The year replaces the weekday when it differs from the
    // current one, so December 30 shows 2024 although it is only about ten weeks back.
    QCOMPARE(seen, QStringList({QStringLiteral("Jan 2, 2026: nextYear"),
                                QStringLiteral("Today, Mar 12: evening,eveningToo,morning"),
                                QStringLiteral("Yesterday, Mar 11: yesterday"),
                                QStringLiteral("Mon, Mar 10: monday"),
                                QStringLiteral("Dec 30, 2024: lastYear"),
                                QStringLiteral("Earlier: undated")}));
    QVERIFY(dayGroups({}, kNow).isEmpty());
    // The newest is found by call time, not by place in the feed: "nextYear" is the last entry,
    // and a date still ahead counts.
    QCOMPARE(newestReviewId(feed), QStringLiteral("nextYear"));

    // Days are the user's: in New York (UTC-4 that week) 03:30 UTC is still the evening before and
    // 04:30 UTC is just past local midnight, though both fall on one UTC day.
    const TestSupport::LocalZone newYork("America/New_York");
    // kNow itself is 08:00 on March 12 in New York, so "today" has the same date as in UTC and
    // only the two meetings fall on different days.
    const QList<Review> late{
        meeting(QStringLiteral("pastMidnight"),
                QDateTime(QDate(2025, 3, 12), QTime(4, 30), Qt::UTC)),
        meeting(QStringLiteral("beforeMidnight"),
                QDateTime(QDate(2025, 3, 12), QTime(3, 30), Qt::UTC)),
    };
    QStringList local;
    // Showing only the first item of each group is enough here, as the two meetings must land in
    // separate groups; if they shared one, the list would be a line short.
    for (const DayGroup &group : dayGroups(late, kNow))
        local << group.label + QStringLiteral(": ") + late[group.items.first()].id;
    QCOMPARE(local, QStringList({QStringLiteral("Today, Mar 12: pastMidnight"),
                                 QStringLiteral("Yesterday, Mar 11: beforeMidnight")}));
}

void HomeRulesTests::rowTitles_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");
    // An untitled name wins over splitting: the piece after the separator would be "Untitled 3",
    // but the placeholder is expected instead.
    QTest::newRow("untitled anywhere") << "Sync - Untitled 3"
                                       << "Untitled Meeting";
    // The title is cut at " - " and the second piece is shown, neither the first nor the last.
    QTest::newRow("three pieces show the middle") << "Acme - Renewal - Q2"
                                                  << "Renewal";
    // The piece before the separator is empty here, and the second one is still taken.
    QTest::newRow("leading separator") << " - Standup"
                                       << "Standup";
    // Nothing follows the separator, so there is no second piece to show and the title stays as it
    // is, including its trailing space.
    QTest::newRow("trailing separator unchanged") << "Standup - "
                                                  << "Standup - ";
    QTest::newRow("plain title unchanged") << "Design review"
                                           << "Design review";
    QTest::newRow("empty") << ""
                           << "Untitled Meeting";
}

void HomeRulesTests::rowTitles()
{
    QFETCH(QString, title);
    QFETCH(QString, shown);
    QCOMPARE(meetingTitle(title), shown);
}

void HomeRulesTests::undatedMeetingSaysNoDate()
{
    // Not the current time: a meeting without a date does not pretend to be happening now.
    QCOMPARE(feedTime(std::nullopt), QStringLiteral("No date"));
    // The time is on a 12-hour clock with two-digit minutes, and the day has no leading zero:
    // 21:05 on the 4th gives "Mar 4 2025, 9:05 PM".
    QCOMPARE(feedTime(QDateTime(QDate(2025, 3, 4), QTime(21, 5), Qt::UTC)),
             QStringLiteral("Mar 4 2025, 9:05 PM"));
}

void HomeRulesTests::summaryLines_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QStringList>("lines"); // emoji|label|text
    // Three shapes of item: complete, without a title, and empty. The speaker token in the first
    // must come out as the bare name.
    const QJsonArray items{
        QJsonObject{{QStringLiteral("emoji"), QStringLiteral("🚀")},
                    {QStringLiteral("title"), QStringLiteral("Launch")},
                    {QStringLiteral("sentence"), QStringLiteral("{{speaker: Ana}} ships Friday")}},
        QJsonObject{{QStringLiteral("sentence"), QStringLiteral("No title here")}}, QJsonObject{}};
    // Items take precedence over the description, whose "ignored: yes" must not appear. The empty
    // item still gives a line, "||", so the lines match the items one for one.
    QTest::newRow("items, also empty ones")
        << QJsonObject{{QStringLiteral("summary"), items},
                       {QStringLiteral("description"), QStringLiteral("ignored: yes")}}
        << QStringList{QStringLiteral("🚀|Launch|Ana ships Friday"),
                       QStringLiteral("||No title here"), QStringLiteral("||")};
    // Lines are trimmed and blank ones skipped, then each is split at its first colon: "Time:
    // 10:30 start" keeps the second colon in its text. Tokens must be replaced before the split,
    // or "{{speaker: Ben}}: owns the demo" would be cut inside the token. "Trailing:" has nothing
    // after the colon, so the whole line stays text without a label.
    QTest::newRow("description split at the first colon after tokens")
        << QJsonObject{{QStringLiteral("description"),
                        QStringLiteral("\n  Time: 10:30 start \n{{speaker: Ben}}: owns the demo\n\n"
                                       "plain line\nTrailing:  ")}}
        << QStringList{QStringLiteral("|Time|10:30 start"), QStringLiteral("|Ben|owns the demo"),
                       QStringLiteral("||plain line"), QStringLiteral("||Trailing:")};
    // A summary given as a string yields no items, and with no description to fall back on there
    // are no lines at all.
    QTest::newRow("text summary is not shown")
        << QJsonObject{{QStringLiteral("summary"), QStringLiteral("A text summary")}}
        << QStringList{};
}

void HomeRulesTests::summaryLines()
{
    QFETCH(QJsonObject, record);
    QFETCH(QStringList, lines);
    QStringList got;
    // The HomeRules qualifier is needed: inside this method the bare name would find the test
    // method itself. The same holds for visibleEvents and upcomingEntries below.
    for (const FeedSummaryLine &line :
         HomeRules::summaryLines(meeting(QStringLiteral("m"), kNow, record)))
        got << line.emoji + u'|' + line.label + u'|' + line.text;
    QCOMPARE(got, lines);
}

void HomeRulesTests::summaryLineHtmlShowsServiceTextAsText_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // Without a label the text stands alone, with no leading ": ".
    QTest::newRow("plain") << QString() << QStringLiteral("Ships Friday")
                           << QStringLiteral("Ships Friday");
    QTest::newRow("label") << QStringLiteral("Launch") << QStringLiteral("Friday")
                           << QStringLiteral("Launch: Friday");
    // The expected text is the input character for character, joined by ": ". The "&amp;" is there
    // because ampersands need escaping as well as angle brackets; otherwise it would be shown as a
    // single "&".
    QTest::newRow("markup in both")
        << QStringLiteral("<img src=\"http://127.0.0.1:1/x.png\">")
        << QStringLiteral("<b>bold</b> &amp; <a href=\"http://x\">link</a>")
        << QStringLiteral("<img src=\"http://127.0.0.1:1/x.png\">: <b>bold</b> &amp; <a "
                          "href=\"http://x\">link</a>");
}

void HomeRulesTests::summaryLineHtmlShowsServiceTextAsText()
{
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    // Rendered as the row renders it: exactly the service's characters, no element of theirs.
    QTextDocument document;
    document.setHtml(HomeRules::summaryLineHtml({0, QString(), label, text}));
    // Plain text undoes the escaping, so it must equal the input. The two checks after it look for
    // real elements: toHtml writes an escaped bracket as "&lt;", so "<img" or "<a " can match only
    // if the document holds an actual image or link.
    QCOMPARE(document.toPlainText(), shown);
    QVERIFY(!document.toHtml().contains(QLatin1String("<img")));
    QVERIFY(!document.toHtml().contains(QLatin1String("<a ")));
}

void HomeRulesTests::visibleEvents()
{
    // The upper edge of the window. It is inclusive: an event starting exactly then is listed, one
    // a second later is not.
    const QDateTime weekAhead = kNow.addDays(7);
    // Both attendee lists go to events without a link. With only oneself there, the event is
    // dropped; one other person is enough to keep it.
    const QJsonArray selfOnly{QJsonObject{{QStringLiteral("isSelf"), true}}};
    const QJsonArray other{QJsonObject{{QStringLiteral("email"), QStringLiteral("a@b.c")}}};
    const QList<CalendarEvent> events{
        calendarEvent(QStringLiteral("later"), kNow.addSecs(7200)),
        calendarEvent(QStringLiteral("allDay"), kNow.addSecs(3600),
                      {{QStringLiteral("allDay"), true}}),
        calendarEvent(QStringLiteral("cancelled"), kNow.addSecs(3600),
                      {{QStringLiteral("status"), QStringLiteral("CANCELLED")}}),
        calendarEvent(QStringLiteral("aloneNoLink"), kNow.addSecs(3600),
                      {{QStringLiteral("attendees"), selfOnly}}),
        calendarEvent(QStringLiteral("otherNoLink"), kNow.addSecs(3600),
                      {{QStringLiteral("attendees"), other}}),
        calendarEvent(QStringLiteral("inProgress"), kNow.addSecs(-600),
                      {{QStringLiteral("end"), iso(kNow.addSecs(600))}}),
        calendarEvent(QStringLiteral("endsNow"), kNow.addSecs(-600),
                      {{QStringLiteral("end"), iso(kNow)}}),
        calendarEvent(QStringLiteral("startedNoEnd"), kNow.addSecs(-1)),
        calendarEvent(QStringLiteral("atWeekAhead"), weekAhead),
        calendarEvent(QStringLiteral("pastWeek"), weekAhead.addSecs(1)),
        calendarEvent(QStringLiteral("untimed"), std::nullopt),
        calendarEvent(QStringLiteral("laterToo"), kNow.addSecs(7200)),
    };
    // A running event stays until its end: "inProgress" has ten minutes left, while "endsNow" is
    // already out. Without an end, an event is out once it has started, even by a second. The
    // cancelled status counts although it is in capitals. The rest is sorted by start, and "later"
    // and "laterToo", which start together, keep their input order.
    QCOMPARE(ids(HomeRules::visibleEvents(events, kNow, weekAhead)),
             QStringList({QStringLiteral("inProgress"), QStringLiteral("otherNoLink"),
                          QStringLiteral("later"), QStringLiteral("laterToo"),
                          QStringLiteral("atWeekAhead")}));
}

void HomeRulesTests::upcomingEntries()
{
    const QJsonObject scheduled{{QStringLiteral("status"), QStringLiteral("scheduled")}};
    // Gives a meeting the scheduled status unless the caller names another. Without this,
    // meeting() would fill in "ready", and upcomingEntries drops meetings with that status.
    auto bot = [&](const QString &id, const std::optional<QDateTime> &at, QJsonObject extra = {}) {
        for (auto it = scheduled.begin(); it != scheduled.end(); ++it)
            if (!extra.contains(it.key()))
                extra.insert(it.key(), it.value());
        return meeting(id, at, extra);
    };
    // The first event hides meetings in two ways: by the uriId it links and by its call link. The
    // second has no start, to show where untimed events go.
    const QList<CalendarEvent> events{
        calendarEvent(
            QStringLiteral("standup"), kNow.addSecs(3600),
            {{QStringLiteral("reviewUriId"), QStringLiteral("uri-linked")},
             {QStringLiteral("hangoutLink"), QStringLiteral("https://meet.google.com/ABC")}}),
        calendarEvent(QStringLiteral("untimed"), std::nullopt),
    };
    // Meetings that an event already stands for are left out. "linked" matches by uriId, and
    // "sameLink" by its address, compared without case. "slash" stays, because a trailing slash
    // makes the address a different one. The age limit is four hours and inclusive: 14400 seconds
    // back is kept, 14401 is not. "ready" goes for its status and "undated" for having no time.
    const QList<Review> reviews{
        bot(QStringLiteral("linked"), kNow.addSecs(7200)),
        bot(QStringLiteral("LINKED"), kNow.addSecs(7200)), // uri ids compare with case
        bot(QStringLiteral("sameLink"), kNow.addSecs(7200),
            {{QStringLiteral("callUrl"), QStringLiteral("https://MEET.google.com/abc")}}),
        bot(QStringLiteral("slash"), kNow.addSecs(7200),
            {{QStringLiteral("callUrl"), QStringLiteral("https://meet.google.com/abc/")}}),
        bot(QStringLiteral("fourHoursAgo"), kNow.addSecs(-14400),
            {{QStringLiteral("status"), QStringLiteral("in_call")}}),
        bot(QStringLiteral("tooOld"), kNow.addSecs(-14401)),
        bot(QStringLiteral("ready"), kNow.addSecs(60),
            {{QStringLiteral("status"), QStringLiteral("ready")}}),
        bot(QStringLiteral("undated"), std::nullopt),
        bot(QStringLiteral("tie"), kNow.addSecs(3600)),
    };
    QStringList got;
    for (const UpcomingEntry &entry : HomeRules::upcomingEntries(events, reviews, kNow))
        got << entry.id();
    // Events and meetings are merged by time. "standup" and "tie" both start an hour from now, and
    // the event comes first. The untimed event is kept and goes to the end, unlike the undated
    // meeting.
    QCOMPARE(got,
             QStringList({QStringLiteral("review-fourHoursAgo"), QStringLiteral("event-standup"),
                          QStringLiteral("review-tie"), QStringLiteral("review-LINKED"),
                          QStringLiteral("review-slash"), QStringLiteral("event-untimed")}));

    // An event that links a meeting opens that meeting, also one the service marks deleted; an
    // event without one opens the details panel.
    CalendarEvent deleted = events.first();
    deleted.id = QStringLiteral("deleted");
    deleted.reviewStatus = QStringLiteral("deleted");
    UpcomingListModel rail;
    rail.setEntries(
        {UpcomingEntry{events.first()}, UpcomingEntry{deleted}, UpcomingEntry{events[1]}}, false,
        QString());
    // Roles are looked up by name, as a view would use them, so the test does not depend on their
    // numbers.
    const int linked = rail.roleNames().key("linkedUriId");
    QCOMPARE(rail.data(rail.index(0), linked).toString(), QStringLiteral("uri-linked"));
    QCOMPARE(rail.data(rail.index(1), linked).toString(), QStringLiteral("uri-linked"));
    // An event without a linked meeting gives an empty string here, which is what tells it apart
    // from those that open a meeting.
    QCOMPARE(rail.data(rail.index(2), linked).toString(), QString());
    // The platform name is matched without regard to case.
    QCOMPARE(Look::color(eventPlatformColor(QStringLiteral("ZOOM"))),
             Look::color(Look::Palette::blue500));
    QCOMPARE(Look::color(eventPlatformColor(QStringLiteral("google_meet"))),
             Look::color(Look::Palette::gray300));
    // The address contains both "teams" and "zoom", and must get indigo rather than the blue of a
    // ZOOM event.
    QCOMPARE(Look::color(reviewPlatformColor(QStringLiteral("https://teams.zoom.example"))),
             Look::color(Look::Palette::indigo700));
    QCOMPARE(languageName(QStringLiteral("de")), QStringLiteral("German"));
    // An unknown code gives no name at all instead of an empty or made-up one, so the caller can
    // choose what to show.
    QCOMPARE(languageName(QStringLiteral("zz")), std::nullopt);

    // Seven entries or more: the first six, in the list's order.
    QList<UpcomingEntry> seven;
    QStringList firstSix;
    for (int i = 0; i < 7; ++i) {
        // Starts are a minute apart in list order, from e0 at now to e6 six minutes later, so list
        // order and time order agree.
        seven << UpcomingEntry{calendarEvent(QStringLiteral("e%1").arg(i), kNow.addSecs(60 * i))};
        if (i < 6)
            firstSix << QStringLiteral("event-e%1").arg(i);
    }
    // Both counts must show the same rows: six entries fit exactly, and with seven the last one,
    // e6, is left out.
    for (const qsizetype count : {6, 7}) {
        // The same model is filled again on each round, so setEntries has to replace the earlier
        // rows, not add to them.
        rail.setEntries(seven.mid(0, count), true, QStringLiteral("en"));
        QStringList shown;
        for (int row = 0; row < rail.rowCount(); ++row)
            shown << rail.data(rail.index(row), rail.roleNames().key("entryId")).toString();
        QCOMPARE(shown, firstSix);
    }
}

// Covers where the recording mode, language and bot dot of a row come from: the meeting's own
// fields first, then the team's settings.
void HomeRulesTests::upcomingMeetingRows_data()
{
    QTest::addColumn<QJsonObject>("fields");
    QTest::addColumn<bool>("teamRecordVideo");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("dotTip");
    QTest::addColumn<bool>("red");
    const QJsonObject scheduled{{QStringLiteral("status"), QStringLiteral("scheduled")}};
    // Starts from the scheduled status and inserts the given fields over it, so a row can also
    // replace the status itself.
    auto with = [&scheduled](std::initializer_list<std::pair<QString, QJsonValue>> more) {
        QJsonObject fields = scheduled;
        for (const auto &[key, value] : more)
            fields.insert(key, value);
        return fields;
    };
    // The meeting's own recordVideo wins over the team's setting, here turning video off and in
    // the next row turning it on. Only when it is absent does the team's value decide.
    QTest::newRow("audio only over a video team")
        << with({{QStringLiteral("recordVideo"), false}}) << true << "Audio only \u00B7 German"
        << "Bot scheduled" << false;
    QTest::newRow("video over an audio team")
        << with({{QStringLiteral("recordVideo"), true}}) << false << "Video + audio \u00B7 German"
        << "Bot scheduled" << false;
    QTest::newRow("absent: the team's audio") << with({}) << false << "Audio only \u00B7 German"
                                              << "Bot scheduled" << false;
    // With no workspace the page passes true.
    QTest::newRow("absent: the team's (or no team's) video")
        << with({}) << true << "Video + audio \u00B7 German"
        << "Bot scheduled" << false;
    // The meeting's language replaces the team's "de". No name is known for "zz", so the code
    // itself is shown in capitals.
    QTest::newRow("own language") << with({{QStringLiteral("language"), QStringLiteral("zz")}})
                                  << true << "Video + audio \u00B7 ZZ"
                                  << "Bot scheduled" << false;
    // Joining and waiting in the lobby still read as scheduled, with a green dot; the text and
    // colour change only once the status is "in_call".
    QTest::newRow("joining") << with({{QStringLiteral("status"), QStringLiteral("joining")}})
                             << true << "Video + audio \u00B7 German"
                             << "Bot scheduled" << false;
    QTest::newRow("waiting room") << with({{QStringLiteral("status"),
                                            QStringLiteral("waiting_room")}})
                                  << true << "Video + audio \u00B7 German"
                                  << "Bot scheduled" << false;
    QTest::newRow("in the call") << with({{QStringLiteral("status"), QStringLiteral("in_call")}})
                                 << true << "Video + audio \u00B7 German"
                                 << "Bot in call" << true;
}

void HomeRulesTests::upcomingMeetingRows()
{
    QFETCH(QJsonObject, fields);
    QFETCH(bool, teamRecordVideo);
    QFETCH(QString, detail);
    QFETCH(QString, dotTip);
    QFETCH(bool, red);
    // Without a call time the line starts with the recording mode.
    UpcomingListModel rail;
    // The last two arguments are the team's defaults, so "German" in the expected text comes from
    // "de" here unless the record names its own language.
    rail.setEntries({UpcomingEntry{meeting(QStringLiteral("bot"), std::nullopt, fields)}},
                    teamRecordVideo, QStringLiteral("de"));
    QCOMPARE(rail.rowCount(), 1);
    // Reads a role of the single row by its name; the row count is checked first so that row 0 is
    // known to exist.
    const auto role = [&rail](const char *name) {
        return rail.data(rail.index(0), rail.roleNames().key(name));
    };
    QCOMPARE(role("detail").toString(), detail);
    QVERIFY(role("dotShown").toBool());
    QCOMPARE(role("dotTip").toString(), dotTip);
    QCOMPARE(role("dotColor").value<QColor>(),
             Look::color(red ? Look::Pelto::red : Look::Pelto::green));
}

// Language names and times must follow the locale passed in, not the one the tests run under.
void HomeRulesTests::localeTexts_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("time");
    QTest::newRow("English, 12 hours") << "en_US"
                                       << "de"
                                       << "German"
                                       << "Mon 2:05 PM";
    QTest::newRow("German, 24 hours") << "de_DE"
                                      << "de"
                                      << "Deutsch"
                                      << "Mo. 14:05";
    // The name is expected with a capital, although French writes language names in lower case
    // within a sentence.
    QTest::newRow("French names another language") << "fr_FR"
                                                   << "ja"
                                                   << "Japonais"
                                                   << "lun. 14:05";
    // "en" must be plain "English", with no country added, and the time follows the British
    // 24-hour clock.
    QTest::newRow("British English") << "en_GB"
                                     << "en"
                                     << "English"
                                     << "Mon 14:05";
    // Only the first letter may be a capital, so the K after the apostrophe is expected in lower
    // case.
    QTest::newRow("inner capital lowered") << "en_US"
                                           << "nqo"
                                           << "N\u2019ko"
                                           << "Mon 2:05 PM";
    QTest::newRow("no such language") << "en_US"
                                      << "zz"
                                      << ""
                                      << "Mon 2:05 PM";
    QTest::newRow("C: no seconds") << "C"
                                   << "en"
                                   << "English"
                                   << "Mon 14:05";
}

void HomeRulesTests::localeTexts()
{
    QFETCH(QString, locale);
    QFETCH(QString, code);
    QFETCH(QString, language);
    QFETCH(QString, time);
    const QLocale in(locale);
    // A missing name becomes an empty string, which lets the "zz" row state its expectation in a
    // plain string column.
    QCOMPARE(languageName(code, in).value_or(QString()), language);
    // Built in the system's zone, so the clock reads 14:05 wherever the test runs. March 3, 2025
    // is a Monday, as the expected texts need.
    const QDateTime monday(QDate(2025, 3, 3), QTime(14, 5), QTimeZone::systemTimeZone());
    // Some locale data puts a narrow no-break space (U+202F) before "PM". Replacing it with a
    // plain space lets one expected text fit either form.
    QCOMPARE(upcomingTime(monday, in).replace(QChar(0x202F), u' '), time);
}

// Dots, underscores and spaces separate words, and the first letters of the first two words are
// taken. So "Ana Maria Reyes" gives "AM", not "AR".
void HomeRulesTests::speakersAndInitials_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initials");
    QTest::newRow("dots") << "jo.park"
                          << "JP";
    QTest::newRow("underscore") << "jo_park"
                                << "JP";
    QTest::newRow("e-mail") << "jo.park@acme"
                            << "JP";
    QTest::newRow("second word, not the last") << "Ana Maria Reyes"
                                               << "AM";
    QTest::newRow("one word") << "Kai"
                              << "K";
    // Leading and repeated spaces must not count as empty words, and capitalising has to work
    // beyond ASCII: "éva" gives "É".
    QTest::newRow("accents and runs of spaces") << "  éva   nor "
                                                << "ÉN";
    QTest::newRow("empty") << ""
                           << "";
}

void HomeRulesTests::speakersAndInitials()
{
    QFETCH(QString, name);
    QFETCH(QString, initials);
    // The qualifier is needed because the fetched column is a local variable of the same name.
    QCOMPARE(HomeRules::initials(name), initials);
}

void HomeRulesTests::speakerColoursAndPlaceholder()
{
    // A meeting with no known speakers still gets one entry, a placeholder named "Speaker", so the
    // list is not empty here.
    const QList<MeetingSpeaker> none = speakersOf(meeting(QStringLiteral("m"), kNow));
    QCOMPARE(none.size(), 1);
    QCOMPARE(none[0].name, QStringLiteral("Speaker"));
    QCOMPARE(none[0].color, Look::color(Look::Pelto::blue));
    // The fallback colours repeat: index 4 is cyan, and index 5 is back at the placeholder's blue.
    QCOMPARE(fallbackSpeakerColor(5), Look::color(Look::Pelto::blue));
    QCOMPARE(fallbackSpeakerColor(4), Look::color(Look::Palette::cyan700));
}

void HomeRulesTests::captures_data()
{
    QTest::addColumn<QJsonArray>("captures");
    QTest::addColumn<QStringList>("rows"); // id|icon|duration|chip; empty: not shown
    // Builds one capture as the service's JSON, from source "bot" and not primary unless asked.
    auto capture = [](const QString &id, const QString &status, QJsonValue seconds,
                      bool primary = false) {
        QJsonObject c{{QStringLiteral("id"), id},
                      {QStringLiteral("source"), QStringLiteral("bot")},
                      {QStringLiteral("status"), status},
                      {QStringLiteral("isPrimary"), primary}};
        // A default-made QJsonValue is null, not undefined, so rows passing QJsonValue() do write
        // the key, with a null value. Such a capture has no duration label and sorts after one of
        // 0 seconds.
        if (!seconds.isUndefined())
            c.insert(QStringLiteral("durationSeconds"), seconds);
        return c;
    };
    // A single normal recording needs no card. An empty expected list means the card is hidden,
    // not that no capture is visible.
    QTest::newRow("one recorded capture shows nothing")
        << QJsonArray{capture(QStringLiteral("a"), QStringLiteral("recorded"), 60)}
        << QStringList{};
    // Discarded captures are removed before counting, which leaves one here.
    QTest::newRow("a discarded second does not count")
        << QJsonArray{capture(QStringLiteral("a"), QStringLiteral("recorded"), 60),
                      capture(QStringLiteral("b"), QStringLiteral("discarded"), 60)}
        << QStringList{};
    // A failed capture is worth showing even when it is the only one.
    QTest::newRow("one failed capture shows")
        << QJsonArray{capture(QStringLiteral("a"), QStringLiteral("failed"), QJsonValue())}
        << QStringList{QStringLiteral("a|triangle-alert||Failed to join")};
    // An id listed twice is one recording (the first listed): alone, it shows no card.
    QTest::newRow("one capture listed twice shows nothing")
        << QJsonArray{capture(QStringLiteral("a"), QStringLiteral("recorded"), 60),
                      capture(QStringLiteral("a"), QStringLiteral("failed"), 90, true)}
        << QStringList{};
    // The second "a" is ignored completely. Had its 600 seconds and primary flag been used, "a"
    // would lead as "10 min|Primary"; as first listed it has 60 seconds and comes after the 120 of
    // "b".
    QTest::newRow("a repeated id shows once, as first listed")
        << QJsonArray{capture(QStringLiteral("a"), QStringLiteral("recorded"), 60),
                      capture(QStringLiteral("b"), QStringLiteral("recorded"), 120),
                      capture(QStringLiteral("a"), QStringLiteral("recorded"), 600, true)}
        << QStringList{QStringLiteral("b|notebook-pen|2 min|Backup"),
                       QStringLiteral("a|notebook-pen|1 min|Backup")};
    // The primary one leads although it has only 29 seconds, and the others follow by length.
    // Minutes are rounded before hours are split off: 3570 seconds is 59.5 minutes, rounds to 60
    // and reads "1h 0m". Zero seconds gives no label but still sorts before a missing duration.
    QTest::newRow("primary, then longest")
        << QJsonArray{capture(QStringLiteral("two"), QStringLiteral("recorded"), 120),
                      capture(QStringLiteral("none"), QStringLiteral("recorded"), QJsonValue()),
                      capture(QStringLiteral("zero"), QStringLiteral("recording"), 0),
                      capture(QStringLiteral("hour"), QStringLiteral("recorded"), 3570),
                      capture(QStringLiteral("main"), QStringLiteral("recorded"), 29, true)}
        << QStringList{QStringLiteral("main|notebook-pen|<1 min|Primary"),
                       QStringLiteral("hour|notebook-pen|1h 0m|Backup"),
                       QStringLiteral("two|notebook-pen|2 min|Backup"),
                       QStringLiteral("zero|notebook-pen||Recording"),
                       QStringLiteral("none|notebook-pen||Backup")};
    // The order has to be stable: p1 before p2, then b1, b2 and b3, then the two without a
    // duration. "x" would lead the list as primary with 900 seconds if discarded captures were not
    // removed first, and the repeated "b1" must not lift the earlier one.
    QTest::newRow("equal ones keep their order")
        << QJsonArray{capture(QStringLiteral("b1"), QStringLiteral("recorded"), 60),
                      capture(QStringLiteral("p1"), QStringLiteral("recorded"), 60, true),
                      capture(QStringLiteral("n1"), QStringLiteral("recorded"), QJsonValue()),
                      capture(QStringLiteral("b2"), QStringLiteral("recorded"), 60),
                      capture(QStringLiteral("x"), QStringLiteral("discarded"), 900, true),
                      capture(QStringLiteral("f"), QStringLiteral("failed"), QJsonValue()),
                      capture(QStringLiteral("p2"), QStringLiteral("recorded"), 60, true),
                      capture(QStringLiteral("b1"), QStringLiteral("recorded"), 900, true),
                      capture(QStringLiteral("b3"), QStringLiteral("recorded"), 60)}
        << QStringList{QStringLiteral("p1|notebook-pen|1 min|Primary"),
                       QStringLiteral("p2|notebook-pen|1 min|Primary"),
                       QStringLiteral("b1|notebook-pen|1 min|Backup"),
                       QStringLiteral("b2|notebook-pen|1 min|Backup"),
                       QStringLiteral("b3|notebook-pen|1 min|Backup"),
                       QStringLiteral("n1|notebook-pen||Backup"),
                       QStringLiteral("f|triangle-alert||Failed to join")};
    // A whole number in the answer's text is read exactly, up to the 64-bit limit.
    QTest::newRow("a duration at the 64-bit limit")
        << QJsonArray{capture(QStringLiteral("long"), QStringLiteral("recorded"),
                              QJsonValue(std::numeric_limits<qint64>::max())),
                      capture(QStringLiteral("short"), QStringLiteral("recorded"), 60)}
        << QStringList{QStringLiteral("long|notebook-pen|2562047788015215h 30m|Backup"),
                       QStringLiteral("short|notebook-pen|1 min|Backup")};
}

void HomeRulesTests::captures()
{
    QFETCH(QJsonArray, captures);
    QFETCH(QStringList, rows);
    const Review review =
        meeting(QStringLiteral("m"), kNow, {{QStringLiteral("captures"), captures}});
    const QList<ReviewCapture> visible = visibleCaptures(review.captures);
    QStringList got;
    // Rows are collected only when the card would be shown, so the comparison covers that decision
    // together with the rows.
    if (showsRecordings(visible)) {
        for (const ReviewCapture &c : visible)
            got << c.id + u'|' + captureIcon(c) + u'|' +
                       captureDurationLabel(c.durationSeconds).value_or(QString()) + u'|' +
                       captureChip(c).text;
    }
    QCOMPARE(got, rows);
    // The card lists the first few of a long list: the same rows a whole sort puts first, and
    // whether it shows and how many there are from all of them.
    for (qsizetype atMost = 0; atMost <= visible.size() + 1; ++atMost) {
        // The limit runs from 0 to one more than there are, covering an empty, a partial, an exact
        // and an oversized listing. The total and the decision to show the card must be the same
        // for every limit, as they come from all captures and not just the listed ones.
        const CaptureListing listing = listCaptures(review.captures, atMost);
        QCOMPARE(listing.visible, visible.size());
        QCOMPARE(showsRecordings(listing), showsRecordings(visible));
        QStringList ids, expected;
        for (const ReviewCapture &c : listing.listed)
            ids << c.id;
        // mid() stops at the end of the list, so the round with the limit one too high expects all
        // of them.
        for (const ReviewCapture &c : visible.mid(0, atMost))
            expected << c.id;
        QCOMPARE(ids, expected);
    }
    // Labels round to the nearest minute, halves up: 90 seconds is 1.5 minutes and gives 2. The
    // table's row at the 64-bit limit means the rounding must not overflow, which adding 30 to the
    // seconds first would do.
    QCOMPARE(captureDurationLabel(90), QStringLiteral("2 min"));
    QCOMPARE(captureDurationLabel(5400), QStringLiteral("1h 30m"));
}

void HomeRulesTests::searchIsCaseInsensitiveContains()
{
    // The feed's search folds its texts once and the query per keystroke; it must find exactly
    // what a case-insensitive "contains" finds, also where case rules are not plain ASCII.
    const QStringList titles{u"Straße planning"_s,     u"İstanbul sync"_s, u"ΣΊΣΥΦΟΣ review ς"_s,
                             u"ﬁnance ﬂow"_s,          u"Émoji 😀 call"_s,  u"DŽ ǅ ǆ"_s,
                             u"K Kelvin Å Ångström"_s, u"ſtate µ Μ ᾈ"_s};
    // Chosen where folding and plain lower-casing can part ways or lengths can change: ß against
    // "ss", dotted and dotless i, the ligature ﬁ against "fi". Lower-casing keeps final ς and σ
    // apart, for instance, while case folding makes them equal. The emoji takes two UTF-16 units.
    const QStringList queries{u"ss"_s, u"STRASSE"_s, u"ß"_s,  u"i"_s,   u"İ"_s, u"ı"_s,
                              u"σ"_s,  u"ς"_s,       u"fi"_s, u"ﬁ"_s,   u"😀"_s, u"ǆ"_s,
                              u"Ǆ"_s,  u"k"_s,       u"K"_s,  u"å"_s,   u"s"_s, u"ſ"_s,
                              u"μ"_s,  u"ᾀ"_s,       u"é"_s,  u"SYNC"_s};
    const QDateTime now = QDateTime::currentDateTime();
    for (const QString &title : titles) {
        // Only the title gives the search a text of its own. A match in placeholder text would
        // fail the test: the query "s" is not in "Émoji 😀 call" but would be found in "Speaker".
        Review review;
        review.id = u"rv_1"_s;
        review.title = title;
        review.status = ReviewStatus::ready;
        const FeedItem item = FeedItem::from(review);
        for (const QString &query : queries) {
            // The "all" window keeps meetings without a date, as this one is, so the date does not
            // affect the result.
            const FeedFilter filter{query, HomeRules::MeetingDateFilter::all, false};
            // The pairs are looped over instead of being table rows, so the message has to say
            // which title and query disagreed.
            QVERIFY2(filter.passes(item, now) == title.contains(query, Qt::CaseInsensitive),
                     qPrintable(title + u" / "_s + query));
        }
    }
}

void HomeRulesTests::feedRecordKeepsWhatTheRowShows_data()
{
    // A listed meeting's record, and what the feed keeps of it: how many overview lines, whether
    // the attendees and the description stay.
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<int>("overviewLines");
    QTest::addColumn<bool>("attendees");
    QTest::addColumn<bool>("description");
    // The first line is blank on purpose: the preview has to pass over it to "Pricing moves to
    // tiers".
    const QJsonArray overview{u" "_s, u"Pricing moves to tiers"_s, u"Launch slips"_s, u"Hiring"_s};
    const QJsonArray attendees{u"ana@lumen.example"_s, u"ben@lumen.example"_s};
    const QJsonArray speakers{QJsonObject{{u"name"_s, u"Ana"_s}}};
    const QJsonArray items{
        QJsonObject{{u"title"_s, u"Pricing"_s}, {u"sentence"_s, u"Tiers from May"_s}}};
    const QJsonArray emptyItem{QJsonObject{{u"title"_s, u" "_s}}};
    const QString description = u"Goal: ship\nRisk: slips"_s;
    // Items supply the summary lines and the transcript supplies the speakers, so overview,
    // attendees and description can all go.
    QTest::newRow("summary items and speakers: none of the overview")
        << QJsonObject{{u"summary"_s, items},
                       {u"overview"_s, overview},
                       {u"attendees"_s, attendees},
                       {u"transcriptSpeakers"_s, speakers},
                       {u"description"_s, description}}
        << 0 << false << false;
    // With no transcript speakers, the row's people come from the attendees, so these must stay.
    QTest::newRow("no speakers: the attendees stand for them")
        << QJsonObject{{u"summary"_s, items}, {u"attendees"_s, attendees}} << 0 << true << false;
    // A summary in text form gives no items, so the lines are made from the description, which
    // therefore has to be kept.
    QTest::newRow("summary text: the description is the summary lines")
        << QJsonObject{{u"summary"_s, u"All good"_s}, {u"description"_s, description}} << 0 << false
        << true;
    // The item list is present but its one title is blank, so the preview has nothing to take from
    // it and needs the description.
    QTest::newRow("an empty summary line: the description is the preview")
        << QJsonObject{{u"summary"_s, emptyItem}, {u"description"_s, description}} << 0 << false
        << true;
    // Of the four overview lines only the one used as preview is kept.
    QTest::newRow("no summary: the previewed overview line")
        << QJsonObject{{u"overview"_s, overview}, {u"description"_s, description}} << 1 << false
        << true;
    QTest::newRow("blank overview: nothing of it")
        << QJsonObject{{u"overview"_s, QJsonArray{u" "_s, u""_s}}} << 0 << false << false;
}

void HomeRulesTests::feedRecordKeepsWhatTheRowShows()
{
    QFETCH(QJsonObject, record);
    QFETCH(int, overviewLines);
    QFETCH(bool, attendees);
    QFETCH(bool, description);
    const Review whole = meeting(u"m"_s, kNow, record);
    const Review kept = feedRecord(whole);
    // A dropped overview and an empty one both count as 0 lines here; the test does not tell them
    // apart.
    QCOMPARE(kept.overview.value_or(QStringList()).size(), overviewLines);
    QCOMPARE(kept.attendees.has_value(), attendees);
    QCOMPARE(kept.description.has_value(), description);
    // The row, its summary lines and what a search finds are the whole record's.
    const FeedItem wholeRow = FeedItem::from(whole);
    // Both rows are made by the same function, once from the full and once from the trimmed
    // record, so any difference comes from what feedRecord left out. When a row starts to use
    // another field, feedRecord has to keep that field, and a comparison for it belongs here.
    const FeedItem keptRow = FeedItem::from(kept);
    QCOMPARE(keptRow.preview, wholeRow.preview);
    QCOMPARE(keptRow.recordedBy, wholeRow.recordedBy);
    QCOMPARE(keptRow.speakers, wholeRow.speakers);
    QCOMPARE(keptRow.summaryLines(), wholeRow.summaryLines());
    QCOMPARE(keptRow.searchPreview, wholeRow.searchPreview);
    QCOMPARE(keptRow.speakerNames, wholeRow.speakerNames);
    QCOMPARE(kept.previewLine(), whole.previewLine());
}
