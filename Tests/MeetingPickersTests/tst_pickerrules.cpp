// The pickers' rules as tables: where a card goes, the style search, and the rows of the
// recording and version lists.

#include "MeetingPickersTests.h"
#include "UI/MeetingPickers/PickerRules.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Recording subtitles are put together with this separator, while the version tables write the
// same character inline, so both must stay U+00B7 with a space on each side.
const QString dot = u" \u00B7 "_s;

// "Group: label, label | Group: label" for a compact comparison.
QString describe(const QList<StyleGroup> &groups)
{
    // An empty group list gives an empty text, which is how the tables say that nothing was found.
    // A group left without items would still print its name, so the search has to drop such
    // groups.
    QStringList parts;
    for (const StyleGroup &group : groups) {
        QStringList labels;
        for (const StyleItem &item : group.items)
            labels.append(item.label);
        parts.append(group.name + u": "_s + labels.join(u", "_s));
    }
    return parts.join(u" | "_s);
}

Person person(const QString &first, const QString &last, const QString &email = {})
{
    Person p;
    p.firstName = first;
    p.lastName = last;
    // Tests for null, not for empty: with the default argument the e-mail keeps Person's own
    // default, while an empty but non-null text is stored.
    if (!email.isNull())
        p.email = email;
    return p;
}

MeetingVersion version(const QString &id, const QString &createdAt = {})
{
    MeetingVersion v;
    v.id = id;
    // Without a time, createdAt is left as MeetingVersion sets it up, which is what the tables
    // call undated.
    if (!createdAt.isEmpty())
        v.createdAt = QDateTime::fromString(createdAt, Qt::ISODate);
    return v;
}

} // namespace

// ---- Placement

void PickerRulesTests::cardOrigin_data()
{
    QTest::addColumn<QRectF>("button");
    QTest::addColumn<double>("pageWidth");
    QTest::addColumn<double>("cardWidth");
    QTest::addColumn<QPointF>("origin");
    // The card starts 4 below the button: 60 + 36 + 4 = 100. Its x is the button's own, as 120 +
    // 340 is well inside 1400.
    QTest::newRow("follows the button's left edge")
        << QRectF(120, 60, 150, 36) << 1400.0 << 340.0 << QPointF(120, 100);
    QTest::newRow("at least 8 from the left")
        << QRectF(3, 60, 150, 36) << 1400.0 << 320.0 << QPointF(8, 100);
    // At x = 1200 the card would end at 1540, so it moves left until 8 remain on the right: 1400 -
    // 340 - 8 = 1052.
    QTest::newRow("pulled in from the right edge")
        << QRectF(1200, 60, 150, 36) << 1400.0 << 340.0 << QPointF(1400 - 340 - 8, 100);
    // The right-hand limit would be 300 - 340 - 8 = -48. The left margin wins over it, so x is 8
    // and the card ends at 348 on a page 300 wide.
    QTest::newRow("narrow page: 8 and past the edge")
        << QRectF(100, 60, 150, 36) << 300.0 << 340.0 << QPointF(8, 100);
    // The vertical position is not limited, and the half is kept: 812.5 + 36 + 4 = 852.5.
    QTest::newRow("far down the page")
        << QRectF(40, 812.5, 120, 36) << 980.0 << 340.0 << QPointF(40, 852.5);
}

void PickerRulesTests::cardOrigin()
{
    // QFETCH looks a column up by this name and type, so both must match the addColumn calls.
    QFETCH(QRectF, button);
    QFETCH(double, pageWidth);
    QFETCH(double, cardWidth);
    QFETCH(QPointF, origin);
    QCOMPARE(DropdownPlacement::cardOrigin(button, pageWidth, cardWidth), origin);
}

// ---- Styles

void PickerRulesTests::styleSearch_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("groups");
    // The whole list in its display order; a query that is blank after trimming must give exactly
    // this.
    const QString all = u"Default: General Summary | Internal: 1:1, Team Meeting, Standup, "
                        u"Interview, Job Interview, Presentation | External: Sales Call"_s;
    QTest::newRow("empty") << QString() << all;
    QTest::newRow("blanks and line breaks") << u"  \n\t "_s << all;
    // The query is trimmed and compared without regard to case. "Internal" contains "inter" too,
    // yet the group's other styles stay out, because only labels are matched.
    QTest::newRow("capitals with blanks")
        << u"  INTER "_s << u"Internal: Interview, Job Interview"_s;
    QTest::newRow("one group") << u"sales"_s << u"External: Sales Call"_s;
    // "tm" is the stored value of Team Meeting, and no label contains those two letters side by
    // side.
    QTest::newRow("a value is not searched") << u"tm"_s << QString();
    QTest::newRow("1-1 is a value, the label is 1:1") << u"1-1"_s << QString();
    QTest::newRow("group names are not searched") << u"external"_s << QString();
    // A match may sit anywhere in the label. 1:1, Interview and Job Interview have no "a" and drop
    // out, and what remains keeps its group and order.
    QTest::newRow("across groups") << u"a"_s
                                   << u"Default: General Summary | Internal: Team Meeting, "
                                      u"Standup, Presentation | External: Sales Call"_s;
}

void PickerRulesTests::styleSearch()
{
    QFETCH(QString, query);
    QFETCH(QString, groups);
    QCOMPARE(describe(SummaryStyles::filtered(query)), groups);
}

void PickerRulesTests::styleRules()
{
    // The stored value is looked up as it is, unlike the search, which ignores case.
    QCOMPARE(SummaryStyles::labelFor(u"tm"_s), u"Team Meeting"_s);
    QCOMPARE(SummaryStyles::labelFor(u"1-1"_s), u"1:1"_s);
    // A code the client does not know, and a case that differs, read as the general summary.
    QCOMPARE(SummaryStyles::labelFor(u"one_on_one"_s), u"General Summary"_s);
    QCOMPARE(SummaryStyles::labelFor(u"TM"_s), u"General Summary"_s);

    // Each of these statuses blocks a change even though the second argument allows it.
    for (ReviewStatus busy :
         {ReviewStatus::recorded, ReviewStatus::transcribing, ReviewStatus::transcribed,
          ReviewStatus::analyzing, ReviewStatus::failed})
        QVERIFY(!SummaryStyles::canChange(busy, true));
    // With a status that does not block, the second argument decides: false refuses even a ready
    // meeting.
    QVERIFY(SummaryStyles::canChange(ReviewStatus::ready, true));
    QVERIFY(!SummaryStyles::canChange(ReviewStatus::ready, false));
    QVERIFY(SummaryStyles::canChange(ReviewStatus::scheduled, true));
}

// ---- Recordings

void PickerRulesTests::recordingLength_data()
{
    QTest::addColumn<qint64>("seconds"); // -1: none
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << qint64(-1) << QString();
    // A length of zero reads like a missing one, so no "0 min" is ever shown for it.
    QTest::newRow("0 s") << qint64(0) << QString();
    // One second would round to 0 minutes; any length above zero shows at least 1.
    QTest::newRow("1 s") << qint64(1) << u"1 min"_s;
    QTest::newRow("89 s") << qint64(89) << u"1 min"_s;
    QTest::newRow("90 s rounds up") << qint64(90) << u"2 min"_s;
    // 3569 / 60 is 59.48, which rounds down to 59 and stays below the hour.
    QTest::newRow("3569 s") << qint64(3569) << u"59 min"_s;
    // Rounding comes before the split into hours: 3570 / 60 = 59.5 becomes 60, hence 1h 0m and not
    // "60 min".
    QTest::newRow("3570 s is an hour by its rounded minutes") << qint64(3570) << u"1h 0m"_s;
    // 7260 / 60 = 121 minutes, which is 2 * 60 + 1.
    QTest::newRow("7260 s") << qint64(7260) << u"2h 1m"_s;
    QTest::newRow("125 min") << qint64(125 * 60) << u"2h 5m"_s;
}

void PickerRulesTests::recordingLength()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(RecordingRows::lengthText(seconds < 0 ? std::nullopt : std::optional(seconds)), text);
}

void PickerRulesTests::recordingRows_data()
{
    // The first eight columns describe the recording and its meeting; the six from "title" on are
    // the row expected from them.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("processing");
    QTest::addColumn<qint64>("seconds"); // -1: none
    QTest::addColumn<QString>("user");   // "-": none; "" a person with empty names and e-mail
    QTest::addColumn<bool>("primary");
    QTest::addColumn<bool>("canEdit");
    QTest::addColumn<bool>("switching");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<bool>("avatar");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("dimmed");

    // Without a person the source label is the title and still opens the subtitle. "processed"
    // adds no text, and 3570 seconds give 1h 0m.
    QTest::newRow("primary: checked, badged, not choosable")
        << u"bot"_s << u"recorded"_s << u"processed"_s << qint64(3570) << u"-"_s << true << true
        << false << u"mivra Notetaker"_s << u"mivra Notetaker"_s + dot + u"1h 0m"_s
        << u"notebook-pen"_s << false << false << false;
    // A processing state with no wording of its own adds nothing and leaves the row choosable.
    QTest::newRow("bot without person, nothing else: the label alone")
        << u"bot"_s << u"recorded"_s << u"done"_s << qint64(-1) << u"-"_s << false << true << false
        << u"mivra Notetaker"_s << u"mivra Notetaker"_s << u"notebook-pen"_s << false << true
        << false;
    // Shows the full order of the subtitle: source label, length, then state. The 89 seconds round
    // to 1 min.
    QTest::newRow("unprocessed, with a person: choosable")
        << u"macos"_s << u"recorded"_s << u"unprocessed"_s << qint64(89) << u"Ana"_s << false
        << true << false << u"Ana Ortiz"_s
        << u"Desktop app"_s + dot + u"1 min"_s + dot + u"Process recording"_s << u"laptop"_s << true
        << true << false;
    // The zero length leaves no gap or doubled separator between the label and the state.
    QTest::newRow("processing: not choosable, full opacity")
        << u"extension"_s << u"recorded"_s << u"processing"_s << qint64(0) << u"-"_s << false
        << true << false << u"Chrome extension"_s << u"Chrome extension"_s + dot + u"Processing"_s
        << u"chrome"_s << false << false << false;
    // 40 seconds round to 1 min, and the length stays in the subtitle although the recording
    // cannot be chosen.
    QTest::newRow("failed processing: dimmed, unavailable")
        << u"extension"_s << u"recorded"_s << u"failed"_s << qint64(40) << u"-"_s << false << true
        << false << u"Chrome extension"_s
        << u"Chrome extension"_s + dot + u"1 min"_s + dot + u"Unavailable"_s << u"chrome"_s << false
        << false << true;
    // Either kind of failure dims and disables the row, but the word "Unavailable" comes from the
    // processing state alone.
    QTest::newRow("failed status only: dimmed, no unavailable")
        << u"extension"_s << u"failed"_s << u"processed"_s << qint64(-1) << u"-"_s << false << true
        << false << u"Chrome extension"_s << u"Chrome extension"_s << u"chrome"_s << false << false
        << true;
    // Dimming speaks of the recording, not of the reader's rights, so a row that is merely locked
    // keeps full opacity and its state text.
    QTest::newRow("meeting not editable: disabled, not dimmed")
        << u"macos"_s << u"recorded"_s << u"unprocessed"_s << qint64(-1) << u"-"_s << false << false
        << false << u"Desktop app"_s << u"Desktop app"_s + dot + u"Process recording"_s
        << u"laptop"_s << false << false << false;
    // The switch under way is to rec_2 while the row is rec_1, so a row is disabled even when it
    // is not the one being switched to.
    QTest::newRow("a switch in flight disables every row")
        << u"macos"_s << u"recorded"_s << u"unprocessed"_s << qint64(-1) << u"-"_s << false << true
        << true << u"Desktop app"_s << u"Desktop app"_s + dot + u"Process recording"_s
        << u"laptop"_s << false << false << false;
    // The raw code stands in for the label in both title and subtitle, with a general icon, and
    // the row can still be chosen.
    QTest::newRow("unknown source: the raw code")
        << u"zoom_app"_s << u"recorded"_s << u"processed"_s << qint64(-1) << u"-"_s << false << true
        << false << u"zoom_app"_s << u"zoom_app"_s << u"audio-lines"_s << false << true << false;
    // A person who is present but has nothing to show is still treated as a person: the title is
    // "Unknown" and the avatar stays.
    QTest::newRow("person without names or e-mail")
        << u"macos"_s << u"recorded"_s << u"processed"_s << qint64(-1) << QString() << false << true
        << false << u"Unknown"_s << u"Desktop app"_s << u"laptop"_s << true << true << false;
}

void PickerRulesTests::recordingRows()
{
    QFETCH(QString, source);
    QFETCH(QString, status);
    QFETCH(QString, processing);
    QFETCH(qint64, seconds);
    QFETCH(QString, user);
    QFETCH(bool, primary);
    QFETCH(bool, canEdit);
    QFETCH(bool, switching);

    ReviewRecording r;
    r.id = u"rec_1"_s;
    r.source = source;
    r.status = status;
    r.processingState = processing;
    // A negative number leaves the optional length unset, which differs from storing 0.
    if (seconds >= 0)
        r.durationSeconds = seconds;
    // "-" matches neither branch, so the recording keeps no user.
    if (user == u"Ana"_s)
        r.user = person(u"Ana"_s, u"Ortiz"_s, u"ana@lumen.example"_s);
    else if (user.isEmpty())
        r.user = person(u""_s, u""_s, u""_s);
    ReviewDetail detail;
    // The list takes a copy, so the recording has to be filled in completely before this point.
    detail.recordings = {r};
    detail.canEdit = canEdit;
    if (primary)
        detail.primaryRecordingId = r.id;
    const QList<PickerRow> rows =
        RecordingRows::rows(detail, switching ? std::optional<QString>(u"rec_2"_s) : std::nullopt);
    // QCOMPARE leaves the test when it fails, so first() below is not reached with an empty list.
    QCOMPARE(rows.size(), 1);
    const PickerRow &row = rows.first();
    // QTEST compares with the column of that name in the current table row.
    QTEST(row.title, "title");
    QTEST(row.subtitle, "subtitle");
    QTEST(row.icon, "icon");
    QTEST(row.initials.has_value(), "avatar");
    QTEST(row.enabled, "enabled");
    QTEST(row.dimmed, "dimmed");
    QCOMPARE(row.selected, primary);
    QCOMPARE(row.badge, primary ? std::optional<QString>(u"Primary"_s) : std::nullopt);
    // The avatar check above has already ended the test if the initials were missing, so they can
    // be read here.
    if (user == u"Ana"_s)
        QCOMPARE(*row.initials, u"AO"_s);
}

void PickerRulesTests::recordingListLeavesOutDiscarded()
{
    ReviewDetail detail;
    // "a" keeps the default status; the others are given theirs by index below, so the order of
    // these ids matters.
    for (const char *id : {"a", "b", "c", "d"}) {
        ReviewRecording r;
        r.id = QLatin1String(id);
        detail.recordings.append(r);
    }
    detail.recordings[1].status = u"discarded"_s;
    detail.recordings[2].status = u"failed"_s;
    detail.recordings[3].status = u"Recorded"_s; // listed, but only "recorded" counts as usable
    // The primary one is discarded: nothing is marked.
    detail.primaryRecordingId = u"b"_s;
    // Dropping "b" moves the later recordings up one place without reordering them: a, c, d.
    const QList<PickerRow> rows = RecordingRows::rows(detail, std::nullopt);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0).id, u"a"_s);
    QCOMPARE(rows.at(1).id, u"c"_s);
    QCOMPARE(rows.at(2).id, u"d"_s);
    QVERIFY(!rows.at(0).selected && !rows.at(1).selected);
    // Only "a" counts: "b" is discarded, "c" has failed and "d" differs in its capital letter.
    QCOMPARE(RecordingRows::usableCount(detail), 1);
    // With no meeting detail at all the list is empty and the count is 0.
    QVERIFY(RecordingRows::rows(std::nullopt, std::nullopt).isEmpty());
    QCOMPARE(RecordingRows::usableCount(std::nullopt), 0);
}

// ---- Versions

void PickerRulesTests::versionNumbering_data()
{
    // Versions as "id@time" (no time: undated), in the model's order; expected rows top to
    // bottom as "id: subtitle".
    QTest::addColumn<QStringList>("versions");
    QTest::addColumn<QStringList>("rows");
    // Numbers run from the oldest up while the rows run from the newest down: a is 1, b is 2, c is
    // 3. The expected clock times equal the UTC times in the input, so they hold only when shown
    // at no offset from UTC.
    QTest::newRow("three dated, newest on top")
        << QStringList{u"b@2025-12-31T23:59:00Z"_s, u"c@2026-01-02T15:07:00Z"_s,
                       u"a@2025-03-05T09:00:00Z"_s}
        << QStringList{u"c: Version 3 · Jan 2, 3:07 PM · Latest"_s,
                       u"b: Version 2 · Dec 31, 11:59 PM"_s, u"a: Version 1 · Mar 5, 9:00 AM"_s};
    // x and y come before any dated version and get 1 and 2 as listed, so d gets 3. "Original"
    // takes the place of the missing date.
    QTest::newRow("undated ones are the oldest, in list order")
        << QStringList{u"x"_s, u"d@2025-03-05T15:07:00Z"_s, u"y"_s}
        << QStringList{u"d: Version 3 · Mar 5, 3:07 PM · Latest"_s, u"y: Version 2 · Original"_s,
                       u"x: Version 1 · Original"_s};
    // The sort must be stable: p is listed first and gets 1, q gets 2 and with it the top row and
    // "Latest".
    QTest::newRow("equal times keep the list order")
        << QStringList{u"p@2025-03-05T10:00:00Z"_s, u"q@2025-03-05T10:00:00Z"_s}
        << QStringList{u"q: Version 2 · Mar 5, 10:00 AM · Latest"_s,
                       u"p: Version 1 · Mar 5, 10:00 AM"_s};
    QTest::newRow("one undated version")
        << QStringList{u"only"_s} << QStringList{u"only: Version 1 · Original · Latest"_s};
    // u and v take 1 and 2, then r and s at the equal time take 3 and 4, and the later r takes 5.
    // A repeated id is not merged; each entry has its own number and row.
    QTest::newRow("an id listed twice, dated and undated among equals")
        << QStringList{u"r@2025-03-05T10:00:00Z"_s, u"u"_s, u"s@2025-03-05T10:00:00Z"_s,
                       u"r@2025-03-06T10:00:00Z"_s, u"v"_s}
        << QStringList{u"r: Version 5 · Mar 6, 10:00 AM · Latest"_s,
                       u"s: Version 4 · Mar 5, 10:00 AM"_s, u"r: Version 3 · Mar 5, 10:00 AM"_s,
                       u"v: Version 2 · Original"_s, u"u: Version 1 · Original"_s};
}

void PickerRulesTests::versionNumbering()
{
    QFETCH(QStringList, versions);
    QFETCH(QStringList, rows);
    QList<MeetingVersion> list;
    for (const QString &entry : versions) {
        // An entry without "@" splits into one part; value(1) then gives a default QString where
        // at(1) would be out of range.
        const QStringList parts = entry.split(u'@');
        list.append(version(parts.at(0), parts.value(1)));
    }
    ReviewDetail detail;
    // With the notetaker and no person, the source is the title and the subtitle starts right at
    // "Version". Another recorder could put a label in front and upset every expected row.
    detail.recordedVia = u"bot"_s;
    const VersionRows::Recorder recorder = VersionRows::recorder(detail, Review());
    QStringList shown;
    for (const PickerRow &row : VersionRows::rows(list, std::nullopt, std::nullopt, recorder))
        shown.append(row.id + u": "_s + row.subtitle);
    QCOMPARE(shown, rows);
    // The button names the version on show as its row does (an id listed twice: its top row).
    QSet<QString> named;
    for (const QString &row : std::as_const(rows)) {
        const QString id = row.section(u": "_s, 0, 0);
        // r appears as Version 5 and again as Version 3. The rows run from the top, so 5 is the
        // one compared and the second is passed over.
        if (named.contains(id))
            continue;
        named.insert(id);
        // Cuts out the number: "c: Version 3 · Jan 2" leaves "3 · Jan 2" after the first step and
        // "3" after the second.
        const QString number = row.section(u"Version "_s, 1).section(u' ', 0, 0);
        QCOMPARE(VersionRows::buttonLabel(list, id), u"Version "_s + number);
    }
    QCOMPARE(VersionRows::buttonLabel(list, u"none"_s), u"Versions"_s);
}

void PickerRulesTests::versionRecorder_data()
{
    // captures as "source/status/user" ("-": no user; a leading "*" marks the primary one)
    QTest::addColumn<QStringList>("captures");
    QTest::addColumn<QString>("recordedVia");
    QTest::addColumn<bool>("owner");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitleStart");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<bool>("avatar");

    // With a person as the title, the source label moves to the front of the subtitle.
    QTest::newRow("browser extension with its user")
        << QStringList{u"extension/recorded/ben"_s} << u"extension"_s << true << u"Ben Clarke"_s
        << u"Chrome extension · Version "_s << u"chrome"_s << true;
    QTest::newRow("notetaker without a user")
        << QStringList{u"bot/recorded/-"_s} << u"bot"_s << true << u"mivra Notetaker"_s
        << u"Version "_s << u"notebook-pen"_s << false;
    // A capture still "recording" counts as well as a "recorded" one, and a usable capture
    // outranks recordedVia, here "bot".
    QTest::newRow("the primary capture wins over the first")
        << QStringList{u"macos/recorded/ben"_s, u"*extension/recording/ana"_s} << u"bot"_s << false
        << u"Ana Ortiz"_s << u"Chrome extension · Version "_s << u"chrome"_s << true;
    // With no usable capture left, recordedVia decides. For "bot" the owner is not named, although
    // the meeting has one.
    QTest::newRow("other statuses are ignored: the notetaker channel")
        << QStringList{u"macos/failed/ben"_s} << u"bot"_s << true << u"mivra Notetaker"_s
        << u"Version "_s << u"notebook-pen"_s << false;
    // The owner stands in when the channel is not the notetaker, and the subtitle then says
    // "Recording" and not "Desktop app", while the icon still follows the channel.
    QTest::newRow("other statuses are ignored: the owner of a desktop recording")
        << QStringList{u"macos/discarded/ben"_s} << u"macos"_s << true << u"Dana Kim"_s
        << u"Recording · Version "_s << u"laptop"_s << true;
    QTest::newRow("unknown source with a person")
        << QStringList{u"zoom_app/recorded/ana"_s} << QString() << false << u"Ana Ortiz"_s
        << u"zoom_app · Version "_s << u"audio-lines"_s << true;
    // The capture's own source is used even though nobody is attached to it; recordedVia does not
    // replace it.
    QTest::newRow("unknown source without a person")
        << QStringList{u"zoom_app/recorded/-"_s} << u"bot"_s << false << u"zoom_app"_s
        << u"Version "_s << u"audio-lines"_s << false;
    QTest::newRow("nothing at all") << QStringList{} << QString() << false << u"Recording"_s
                                    << u"Version "_s << u"audio-lines"_s << false;
}

void PickerRulesTests::versionRecorder()
{
    QFETCH(QStringList, captures);
    QFETCH(QString, recordedVia);
    QFETCH(bool, owner);
    ReviewDetail detail;
    // Taken by value because remove() edits the text; the star has to be read before it is
    // stripped.
    for (QString entry : captures) {
        ReviewCapture c;
        c.isPrimary = entry.startsWith(u'*');
        const QStringList parts = entry.remove(u'*').split(u'/');
        c.id = parts.at(0);
        c.source = parts.at(0);
        c.status = parts.at(1);
        if (parts.at(2) == u"ben"_s)
            c.user = person(u"Ben"_s, u"Clarke"_s);
        else if (parts.at(2) == u"ana"_s)
            c.user = person(u"Ana"_s, u"Ortiz"_s);
        detail.captures.append(c);
    }
    if (!recordedVia.isEmpty())
        detail.recordedVia = recordedVia;
    // Only the owner gets a picture here; the people on the captures have none.
    if (owner) {
        detail.owner = person(u"Dana"_s, u"Kim"_s);
        detail.owner->pictureUrl = u"https://pictures.example/dana.png"_s;
    }
    const VersionRows::Recorder recorder = VersionRows::recorder(detail, Review());
    const QList<PickerRow> rows =
        VersionRows::rows({version(u"v1"_s)}, std::nullopt, std::nullopt, recorder);
    // Guards the first() calls below against an empty list.
    QCOMPARE(rows.size(), 1);
    QTEST(rows.first().title, "title");
    QFETCH(QString, subtitleStart);
    // Only the start is compared, since numbering and dates have their own test. On failure the
    // whole subtitle is printed.
    QVERIFY2(rows.first().subtitle.startsWith(subtitleStart), qPrintable(rows.first().subtitle));
    QTEST(rows.first().icon, "icon");
    QTEST(rows.first().initials.has_value(), "avatar");
    // A picture is only offered beside initials.
    if (!rows.first().initials)
        QVERIFY(!rows.first().pictureUrl || rows.first().pictureUrl->isEmpty());
}

void PickerRulesTests::versionMarks()
{
    const QList<MeetingVersion> versions{version(u"new"_s, u"2025-03-06T10:00:00Z"_s),
                                         version(u"old"_s, u"2025-03-05T10:00:00Z"_s)};
    // A default recorder is enough, because only ids, check marks and badges are looked at.
    const VersionRows::Recorder recorder;
    // Writes each row as its id plus "+check" for the version on show and "+" with the badge, so
    // the two marks can be seen to move independently.
    auto marks = [&](std::optional<QString> selected, std::optional<QString> pinned) {
        QStringList out;
        for (const PickerRow &row : VersionRows::rows(versions, selected, pinned, recorder))
            out.append(row.id + (row.selected ? u"+check"_s : QString()) +
                       (row.badge ? u"+"_s + *row.badge : QString()));
        return out;
    };
    // Nothing pinned: the model's pinned version is the newest (its list starts there).
    const QString fallback = MeetingVersions::pinned(versions)->id;
    QCOMPARE(fallback, u"new"_s);
    // One row may carry both marks; showing the other version moves the check and leaves the badge
    // where it is.
    QCOMPARE(marks(u"new"_s, fallback), (QStringList{u"new+check+Pinned"_s, u"old"_s}));
    QCOMPARE(marks(u"old"_s, fallback), (QStringList{u"new+Pinned"_s, u"old+check"_s}));
    QCOMPARE(marks(std::nullopt, fallback), (QStringList{u"new+Pinned"_s, u"old"_s}));
    // A selected id that is not in the list checks nothing, and the newest version does not step
    // in for it.
    QCOMPARE(marks(u"gone"_s, u"old"_s), (QStringList{u"new"_s, u"old+Pinned"_s}));

    QCOMPARE(VersionRows::buttonLabel(versions, std::nullopt), u"Versions"_s);
    QCOMPARE(VersionRows::buttonLabel(versions, u"gone"_s), u"Versions"_s);
    // "new" is first in the list yet reads Version 2, because the number comes from its age and
    // not its position.
    QCOMPARE(VersionRows::buttonLabel(versions, u"new"_s), u"Version 2"_s);
    QCOMPARE(VersionRows::buttonLabel(versions, u"old"_s), u"Version 1"_s);
}
