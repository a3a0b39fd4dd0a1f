/*
 * Checks the meeting page's decisions with Qt Test: pane widths, scroll target, header texts,
 * links, copied summary and recording rows, each by calling a function with in-memory values and
 * comparing what it returns. Qt calls a slot named x_data() first and then x() once per row, so
 * the column names and types added there must match what QFETCH and QTEST read. Checks in such a
 * slot that use no row value simply repeat on every row. A failed check leaves the slot at once,
 * so the checks after it don't run for that row. No state passes from one slot to another.
 */
#include "MeetingPageTests.h"

#include "Features/MeetingPage/MeetingPageRules.h"
#include "MivraMeetingDisplay/WebAddresses.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace MeetingPageRules;

// addColumn() refuses to compile for a type the meta-object system doesn't know. These two are
// column types in join_data() and recordingRows_data(), and the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(ReviewStatus)
Q_DECLARE_METATYPE(std::optional<RecordingAvailability>)

namespace {

// Builds a group with just the two fields the scroll test varies; the others keep their defaults.
// std::nullopt makes a group without a start time.
MeetingTranscriptGroup group(const QString &id, std::optional<double> start)
{
    MeetingTranscriptGroup g;
    g.id = id;
    g.start = start;
    return g;
}

} // namespace

void PageRulesTests::paneLayout_data()
{
    // The split fraction is not a column: paneLayout() passes 0.7 for every row, so the expected
    // widths hold for that fraction only.
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("askDockOpen");
    QTest::addColumn<bool>("fullscreen");
    QTest::addColumn<QString>("side");
    QTest::addColumn<double>("mainWidth");
    // 0.7 of (W - 5), never leaving the transcript less than 390.
    QTest::newRow("exactly wide") << 690.0 << false << false << u"transcript"_s << 295.0;
    // 690 is 295 + 5 + 390. One less and the transcript gives way entirely, so the main pane takes
    // the full 689, with no 5 taken off.
    QTest::newRow("one short of wide") << 689.0 << false << false << u"none"_s << 689.0;
    // 0.7 × 1400 = 980 leaves 420 for the transcript, above its 390, so the fraction decides here
    // and not the minimum.
    QTest::newRow("wide window") << 1405.0 << false << false << u"transcript"_s << 980.0;
    // The open dock replaces the transcript with a rail of 49: 1405 - 49 = 1356. The fraction
    // plays no part.
    QTest::newRow("dock open: rail") << 1405.0 << true << false << u"rail"_s << 1356.0;
    // Fullscreen wins over the open dock: no rail, and the main pane gets the whole width.
    QTest::newRow("dock open in fullscreen") << 1405.0 << true << true << u"none"_s << 1405.0;
    QTest::newRow("fullscreen") << 1405.0 << false << true << u"none"_s << 1405.0;
}

void PageRulesTests::paneLayout()
{
    QFETCH(double, width);
    QFETCH(bool, askDockOpen);
    QFETCH(bool, fullscreen);
    QFETCH(QString, side);
    QFETCH(double, mainWidth);
    const PaneLayout layout = MeetingPageRules::paneLayout(width, 0.7, askDockOpen, fullscreen);
    // Turned into text so that it compares with the column and a failure prints a readable name. A
    // side that is neither Transcript nor Rail reads as "none".
    const QString got = layout.side == PaneLayout::Side::Transcript ? u"transcript"_s
                        : layout.side == PaneLayout::Side::Rail     ? u"rail"_s
                                                                    : u"none"_s;
    QCOMPARE(got, side);
    // QCOMPARE allows doubles a tiny relative difference, which products such as 0.7 × 1400 need.
    QCOMPARE(layout.mainWidth, mainWidth);
}

void PageRulesTests::divider_data()
{
    // x is a position within the area, not a distance moved, and may lie outside it, as -50 and
    // 5000 do.
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("fraction");
    QTest::newRow("far left stops at 0.3") << -50.0 << 1000.0 << 0.3;
    // The divider's 5 must not shift the middle: a plain 500 / 995 would give about 0.5025 and
    // fail.
    QTest::newRow("middle") << 500.0 << 1000.0 << 0.5;
    // Keeping 390 for the transcript would allow 1605 / 1995, about 0.80, so the fixed upper limit
    // of 0.7 is what stops this drag.
    QTest::newRow("far right stops at 0.7") << 5000.0 << 2000.0 << 0.7;
    // 1000 - 5 - 390 = 605 of 995 leaves the transcript its minimum.
    QTest::newRow("far right on a small area") << 990.0 << 1000.0 << 605.0 / 995.0;
    // A width of 1 is smaller than the divider's 5, so 1 - 5 is negative and no use as a divisor.
    // The result must still be an ordinary fraction.
    QTest::newRow("degenerate width") << 0.5 << 1.0 << 0.5;
}

void PageRulesTests::divider()
{
    QFETCH(double, x);
    QFETCH(double, width);
    QFETCH(double, fraction);
    QCOMPARE(dragFraction(x, width), fraction);
}

// The main pane never goes under 280 while the area has that much (30 % of a small area is
// less), and the open insights keep their place beside the panes only where the main pane keeps
// its 280 at the widest split.
void PageRulesTests::mainPaneKeepsItsLeast_data()
{
    QTest::addColumn<double>("area");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<double>("mainWidth");
    QTest::newRow("30 % of a wide area") << 1205.0 << 0.3 << 360.0;
    // 0.3 × 840 = 252 is raised to 280. That still leaves the transcript 560, so the two minimums
    // don't compete here.
    QTest::newRow("30 % under 280: 280") << 845.0 << 0.3 << 280.0;
    // 0.7 × 685 = 479.5 would leave the transcript 205.5, so the main pane is cut to 685 - 390 =
    // 295.
    QTest::newRow("0.7 of a small area: the transcript's 390 first") << 690.0 << 0.7 << 295.0;
    // With 200 left after the divider neither minimum can be met. The main pane takes all 200, and
    // its width never exceeds what there is.
    QTest::newRow("narrower than 280: all of it") << 205.0 << 0.7 << 200.0;
}

void PageRulesTests::mainPaneKeepsItsLeast()
{
    QFETCH(double, area);
    QFETCH(double, fraction);
    QFETCH(double, mainWidth);
    // The area includes the divider's 5, which comes off before the fraction applies: 1205 gives
    // 0.3 × 1200 = 360.
    QCOMPARE(mainPaneWidth(area, fraction), mainWidth);
    // A page's width: beside the Ask dock's rail the insights need 289 + 280 + 49.
    QVERIFY(insightsFitBeside(618, true, false));
    // 617 - 289 - 49 leaves the main pane 279, one short of its 280.
    QVERIFY(!insightsFitBeside(617, true, false));
    QVERIFY(!insightsFitBeside(560, true, false));
    // With the last flag set, 560 is enough although it is below both the 618 needed with the rail
    // and the 569 needed without the dock. The line before shows the same width refused with the
    // flag off.
    QVERIFY(insightsFitBeside(560, true, true));
    // Without the dock: 289 + 280, the main pane then alone.
    QVERIFY(insightsFitBeside(569, false, false));
    QVERIFY(!insightsFitBeside(568, false, false));
    // 1134 - 289 leaves 845, the area of the second row, where the main pane gets exactly 280.
    QVERIFY(insightsFitBeside(1134, false, false));
}

void PageRulesTests::scrollTarget_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("target");
    // The target is the last group whose start is not after the time: 0.5 is, at 1.0, and 20 is
    // not yet.
    QTest::newRow("before the first start") << 1.0 << u"b"_s; // "a" has no start: 0
    // A start counts as reached at its own second, so 20.0 gives "c" and not "b".
    QTest::newRow("exactly a start") << 20.0 << u"c"_s;
    QTest::newRow("between") << 25.0 << u"c"_s;
    // There is no upper end: a time past the last start stays with the last group.
    QTest::newRow("after the last") << 999.0 << u"d"_s;
}

void PageRulesTests::scrollTarget()
{
    QFETCH(double, seconds);
    QFETCH(QString, target);
    const TranscriptGroups groups{group(u"a"_s, std::nullopt), group(u"b"_s, 0.5),
                                  group(u"c"_s, 20), group(u"d"_s, 40)};
    // value_or("none") makes a missing target fail with a readable value, since no group has that
    // id.
    QCOMPARE(scrollTargetFor(groups, seconds).value_or(u"none"_s), target);
    // A meeting that starts late: a time before its first group scrolls to the first group.
    QCOMPARE(scrollTargetFor({group(u"x"_s, 10), group(u"y"_s, 20)}, 2).value_or(QString()),
             u"x"_s);
    // Without groups there is nothing to scroll to, whatever the time, and the result is empty
    // rather than an empty id.
    QVERIFY(!scrollTargetFor({}, seconds));
}

void PageRulesTests::header()
{
    // English, 24-hour, numeric offset, whatever the locale says.
    const QDateTime at(QDate(2025, 3, 4), QTime(14, 5), Qt::UTC);
    // In early March Berlin is still on winter time, so 14:05 UTC becomes 15:05 and the offset
    // +01:00.
    QCOMPARE(titlePrefix(at, QTimeZone("Europe/Berlin")), u"Tue, 04 Mar 2025 15:05 +01:00"_s);
    // A negative offset with a half hour checks both the sign and the minutes: 14:05 - 3:30 =
    // 10:35.
    QCOMPARE(titlePrefix(at, QTimeZone("America/St_Johns")), u"Tue, 04 Mar 2025 10:35 -03:30"_s);

    // The loaded title wins even when blank; the listed one only without it.
    QCOMPARE(shownTitle(u"   "_s, u"Listed"_s), u"Untitled"_s);
    // Surrounding blanks and the line break are trimmed from the title shown.
    QCOMPARE(shownTitle(std::nullopt, u"  Listed \n"_s), u"Listed"_s);
    QCOMPARE(shownTitle(std::nullopt, std::nullopt), u"Untitled"_s);
    // Spaces and tabs alone don't count as a draft, while the line break in the next check does,
    // so this is not the same test as trimming to nothing.
    QVERIFY(!titleDraftSavable(u" \t "_s));
    QVERIFY(titleDraftSavable(u"\n"_s)); // enabled, but the save trims it to nothing
    QVERIFY(titleDraftSavable(u" a "_s));

    // "Open on web": the id is one segment, its "/", "?" and "#" cannot reach another path or
    // a query.
    const QUrl url =
        MeetingDisplay::meetingWebUrl(QUrl(u"https://app.example.com/base"_s), u"a/../b?x#y"_s);
    // Compared fully encoded, so that the escapes themselves are checked. The dots stay as they
    // are, but with "/" written as %2F they are part of the one segment and not a step up.
    QCOMPARE(url.toString(QUrl::FullyEncoded),
             u"https://app.example.com/base/dashboard/meeting/a%2F..%2Fb%3Fx%23y"_s);
    QCOMPARE(url.query(), QString());
    // The dashboard's own path keeps its escapes.
    QCOMPARE(MeetingDisplay::meetingWebUrl(QUrl(u"https://app.example.com/a%2Fb/"_s), u"x"_s)
                 .toString(QUrl::FullyEncoded),
             u"https://app.example.com/a%2Fb/dashboard/meeting/x"_s);
    // This base has no closing slash and the one before has one; both must join with exactly one.
    QCOMPARE(MeetingDisplay::dashboardCalendarUrl(QUrl(u"https://app.example.com/a%2Fb"_s))
                 .toString(QUrl::FullyEncoded),
             u"https://app.example.com/a%2Fb/dashboard/calendar"_s);
}

void PageRulesTests::headerSources_data()
{
    QTest::addColumn<QString>("detail"); // JSON; empty before the detail loads
    QTest::addColumn<std::optional<QString>>("edited");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("owner"); // name and initials; empty for none
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("recordedBy");
    QTest::addColumn<bool>("fromExtension");
    QTest::addColumn<bool>("joins");
    const std::optional<QString> none;
    // Gives every field the header can take from a detail except the call link, the access level
    // and the owner's name and picture, so the rows using it show what overrides the listing.
    const QString loaded =
        uR"({"id":"rv_1","uriId":"u1","title":"Loaded","callAt":"2025-03-05T09:00:00Z",
             "status":"ready","owner":{"email":"bo@example.com"},"recordedVia":"bot"})"_s;
    // The expected dates are the UTC clock time of callAt: 15:05Z shows as 3:05 PM. A recording
    // made by the extension is credited to the owner.
    QTest::newRow("listed only") << QString() << none << u"Listed"_s << u"Ana Ortiz AO"_s
                                 << u"Tue, Mar 4, 3:05 PM"_s << u"Recorded by Ana Ortiz"_s << true
                                 << true;
    // An owner without a name is shown by email, with its first letter as the initial. A bot
    // recording is credited to the notetaker, and "ready" removes the join button although the
    // listing has a call link.
    QTest::newRow("the detail over the listing")
        << loaded << none << u"Loaded"_s << u"bo@example.com B"_s << u"Wed, Mar 5, 9:00 AM"_s
        << u"Recorded by mivra Notetaker"_s << false << false;
    // The edit replaces the title alone; every other expected value equals the row before.
    QTest::newRow("the edited title over the loaded one")
        << loaded << std::optional(u"Renamed"_s) << u"Renamed"_s << u"bo@example.com B"_s
        << u"Wed, Mar 5, 9:00 AM"_s << u"Recorded by mivra Notetaker"_s << false << false;
    // What the detail leaves out comes from the listing; its status still decides the join.
    QTest::newRow("a sparse detail")
        << uR"({"id":"rv_1","uriId":"u1","status":"in_call"})"_s << none << u"Listed"_s
        << u"Ana Ortiz AO"_s << u"Tue, Mar 4, 3:05 PM"_s << u"Recorded by Ana Ortiz"_s << true
        << true;
    QTest::newRow("a sparse detail that ended")
        << uR"({"id":"rv_1","uriId":"u1","status":"ready"})"_s << none << u"Listed"_s
        << u"Ana Ortiz AO"_s << u"Tue, Mar 4, 3:05 PM"_s << u"Recorded by Ana Ortiz"_s << true
        << false;
}

void PageRulesTests::headerSources()
{
    QFETCH(QString, detail);
    QFETCH(std::optional<QString>, edited);
    // The title has blanks around it to check trimming. Fields such as callUrl and accessLevel
    // appear in no row's detail, so they can only come from here.
    const Review listed = Review::fromJson(QJsonDocument::fromJson(R"({
        "id":"rv_1","uriId":"u1","title":"  Listed ","callAt":"2025-03-04T15:05:00Z",
        "status":"scheduled","callUrl":"https://meet.example.com/l","accessLevel":"private",
        "owner":{"firstName":"Ana","lastName":"Ortiz","pictureUrl":"https://img.example.com/a"},
        "recordedVia":"extension"})")
                                               .object());
    // Stays empty for an empty column, which is how header() is told that no detail has loaded. An
    // empty object would be a loaded detail with nothing in it.
    std::optional<ReviewDetail> loaded;
    if (!detail.isEmpty())
        loaded = ReviewDetail::fromJson(QJsonDocument::fromJson(detail.toUtf8()).object());
    const MeetingHeader shown =
        MeetingPageRules::header(listed, loaded, edited, QLocale(u"en_US"_s));
    QCOMPARE(shown.breadcrumbTitle, u"Listed"_s); // always the title the page was opened with
    // No detail in the rows has an access level, so the listing's "private" must survive each of
    // them.
    QVERIFY(shown.isPrivate);
    QTEST(shown.shownTitle, "title");
    QTEST(shown.hasOwner ? shown.ownerName + u' ' + shown.ownerInitials : QString(), "owner");
    // The owner is taken as a whole: when the detail names another one, Ana's picture must not
    // appear beside that name, even though the detail has no picture of its own.
    QCOMPARE(shown.ownerPictureUrl,
             shown.ownerName == u"Ana Ortiz"_s ? u"https://img.example.com/a"_s : QString());
    QTEST(shown.meetingDateText, "date");
    QTEST(shown.recordedBy, "recordedBy");
    QTEST(shown.fromExtension, "fromExtension");
    QTEST(shown.showJoinButton, "joins");
    QVERIFY(!shown.titlePrefix.isEmpty());
    QVERIFY(!shown.showOverlayButton); // the live meeting's, set by the page

    // Nothing known but the ids: no owner, date or recorder, "Untitled".
    const MeetingHeader bare = MeetingPageRules::header(
        Review::fromJson(QJsonObject{{u"id"_s, u"rv_2"_s}, {u"uriId"_s, u"u2"_s}}), std::nullopt,
        std::nullopt);
    QCOMPARE(bare.shownTitle, u"Untitled"_s);
    // The name and initials must be empty as well, so that nothing is left to show when hasOwner
    // is false.
    QVERIFY(!bare.hasOwner && bare.ownerName.isEmpty() && bare.ownerInitials.isEmpty());
    QVERIFY(bare.meetingDateText.isEmpty() && bare.recordedBy.isEmpty());
    QVERIFY(!bare.fromExtension && !bare.showJoinButton && !bare.isPrivate);
}

void PageRulesTests::metaDate_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");
    // The C/POSIX locale's short time form has seconds; the meta row never shows them. Each
    // locale keeps its own order of day and month.
    QTest::newRow("C") << u"C"_s << u"Tue, 4 Mar, 15:05"_s;
    QTest::newRow("POSIX name") << u"POSIX"_s << u"Tue, 4 Mar, 15:05"_s;
    QTest::newRow("en_US") << u"en_US"_s << u"Tue, Mar 4, 3:05 PM"_s;
    QTest::newRow("en_GB") << u"en_GB"_s << u"Tue, 4 Mar, 15:05"_s;
    // Finnish writes the time with a full stop, so a fixed "hh:mm" pattern would fail here.
    QTest::newRow("fi_FI") << u"fi_FI"_s << u"ti, 4. maalisk., 15.05"_s;
}

void PageRulesTests::metaDate()
{
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    // The 42 seconds occur nowhere in the expected texts, so finding "42" in the result can only
    // mean that the seconds were shown.
    const QDateTime at(QDate(2025, 3, 4), QTime(15, 5, 42));
    const QString shown = MeetingPageRules::metaDate(at, QLocale(locale));
    QCOMPARE(shown, expected);
    QVERIFY(!shown.contains(u"42"_s));
}

void PageRulesTests::externalLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("opens");
    QTest::newRow("https") << u"https://meet.example.com/abc-defg"_s << true;
    QTest::newRow("http, surrounding blanks") << u"  http://call.example.com/x "_s << true;
    QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
    QTest::newRow("file") << u"file:///etc/passwd"_s << false;
    QTest::newRow("custom scheme") << u"zoommtg://zoom.us/join?confno=1"_s << false;
    // The scheme is accepted but there is no host to open, so the scheme alone is not enough.
    QTest::newRow("no host") << u"https:///path"_s << false;
    QTest::newRow("not a link") << u"meet me at noon"_s << false;
}

void PageRulesTests::externalLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, opens);
    QCOMPARE(externalUrl(link).has_value(), opens);
    // The join button follows the same rule, for a status that accepts joining.
    QCOMPARE(joinUrl(link, std::nullopt, ReviewStatus::scheduled).has_value(), opens);
}

void PageRulesTests::join_data()
{
    QTest::addColumn<std::optional<QString>>("detailLink");
    QTest::addColumn<std::optional<QString>>("listedLink");
    QTest::addColumn<ReviewStatus>("status");
    QTest::addColumn<QString>("opens");
    // Two different links, so that the result tells which of the two was used.
    const QString a = u"https://meet.example.com/a"_s;
    const QString b = u"https://meet.example.com/b"_s;
    QTest::newRow("scheduled: the detail's link")
        << std::optional(a) << std::optional(b) << ReviewStatus::scheduled << a;
    QTest::newRow("in call: the listed link")
        << std::optional<QString>() << std::optional(b) << ReviewStatus::inCall << b;
    // A usable link is given, so the status alone is what withholds the button.
    QTest::newRow("ready: no button")
        << std::optional(a) << std::optional<QString>() << ReviewStatus::ready << QString();
    QTest::newRow("no link") << std::optional<QString>() << std::optional<QString>()
                             << ReviewStatus::scheduled << QString();
}

void PageRulesTests::join()
{
    QFETCH(std::optional<QString>, detailLink);
    QFETCH(std::optional<QString>, listedLink);
    QFETCH(ReviewStatus, status);
    QFETCH(QString, opens);
    // A missing result becomes an empty QUrl and so an empty text, which is what the rows without
    // a button expect.
    QCOMPARE(joinUrl(detailLink, listedLink, status).value_or(QUrl()).toString(), opens);
}

void PageRulesTests::summaryText_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("copies");
    // The blank line comes from the heading, which brings a line break of its own. The empty
    // bullet leaves no bare "•" line behind.
    QTest::newRow("overview, heading, one empty bullet")
        << QByteArray(R"({"overview":["We agreed."],"sections":[{"heading":"Next",)"
                      R"("bullets":[{"text":"Send the draft"},{"text":""}]}]})")
        << u"We agreed.\n\nNext\n• Send the draft"_s << true;
    QTest::newRow("only a heading: begins with a line break")
        << QByteArray(R"({"sections":[{"heading":"Decisions"}]})") << u"\nDecisions"_s << true;
    QTest::newRow("title, questions and topics are not copied")
        << QByteArray(R"({"title":"T","questions":[{"question":"Q?"}],"topics":[]})") << QString()
        << false;
    // Three spaces follow the bullet sign: one of its own and two from the text, whose last space
    // is kept too. Without a heading there is no line break in front.
    QTest::newRow("untrimmed bullet text")
        << QByteArray(R"({"sections":[{"bullets":[{"text":"  spaced "}]}]})") << u"•   spaced "_s
        << true;
}

void PageRulesTests::summaryText()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, text);
    QFETCH(bool, copies);
    const std::optional<QString> got = MeetingPageRules::summaryText(
        LiveSummaryContent::fromJson(QJsonDocument::fromJson(json).object()));
    // Checked apart from the text, because value_or() below makes no result and an empty text look
    // the same.
    QCOMPARE(got.has_value(), copies);
    QCOMPARE(got.value_or(QString()), text);
    // No summary at all gives no text, like a summary with nothing to copy.
    QVERIFY(!MeetingPageRules::summaryText(std::nullopt));
}

void PageRulesTests::recordingRows_data()
{
    QTest::addColumn<std::optional<RecordingAvailability>>("availability");
    QTest::addColumn<bool>("isVideo");
    QTest::addColumn<bool>("canPlay");
    QTest::addColumn<bool>("showVideo");
    QTest::addColumn<bool>("playerActive");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("videoRow");
    QTest::addColumn<bool>("bar");
    using A = RecordingAvailability;
    const QString soon = u"Recording will be available soon."_s;
    QTest::newRow("ready video, shown, playing")
        << std::optional(A::ready) << true << true << true << true << QString() << true << true;
    QTest::newRow("processing: the notice even with the video on, no bar")
        << std::optional(A::processing) << true << false << true << false << soon << false << false;
    // canPlay is false here, so an active player is not enough for the bar; the last row shows the
    // reverse, where canPlay without an active player is not enough either.
    QTest::newRow("processing, a player somehow active: still no bar")
        << std::optional(A::processing) << true << false << true << true << soon << false << false;
    QTest::newRow("failed") << std::optional(A::failed) << true << false << true << false
                            << u"Recording processing failed."_s << false << false;
    // showVideo governs the video row only, so hiding the picture leaves playback under control.
    QTest::newRow("video hidden: no row, the bar stays")
        << std::optional(A::ready) << true << true << false << true << QString() << false << true;
    // The video setting is on, but without a video it has no effect on the rows.
    QTest::newRow("audio only: no row")
        << std::optional(A::ready) << false << true << true << true << QString() << false << true;
    // A missing availability must not bring up the "soon" notice; it gives the same result as the
    // first row.
    QTest::newRow("no availability: as ready")
        << std::optional<A>() << true << true << true << true << QString() << true << true;
    QTest::newRow("playable but the player failed or idle: no bar")
        << std::optional(A::ready) << true << true << true << false << QString() << true << false;
}

// The recording's notice, video row and playback bar, together.
void PageRulesTests::recordingRows()
{
    QFETCH(std::optional<RecordingAvailability>, availability);
    QFETCH(bool, isVideo);
    QFETCH(bool, canPlay);
    QFETCH(bool, showVideo);
    QFETCH(bool, playerActive);
    QFETCH(QString, notice);
    QFETCH(bool, videoRow);
    QFETCH(bool, bar);
    const MeetingPageRules::RecordingRows rows =
        MeetingPageRules::recordingRows(availability, isVideo, canPlay, showVideo, playerActive);
    // An empty text means that no notice is shown.
    QCOMPARE(rows.notice, notice);
    QCOMPARE(rows.videoRow, videoRow);
    QCOMPARE(rows.playbackBar, bar);
    // The notice and the video never show together.
    QVERIFY(rows.notice.isEmpty() || !rows.videoRow);
}
