// The notes text conversion, the block diff and the change-feed reader, without a service.

#include "MeetingNotes/NotesDiff.h"
#include "MeetingNotes/NotesEventReader.h"
#include "MeetingNotes/NotesText.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The two trailing optionals stay empty unless a test passes them, and the tests rely on that
// difference: a block without a version yields an update without baseVersion, and an absent
// checked state is not the same as false.
NoteBlock block(const QString &id, const QString &type, const QString &html, double sortOrder,
                std::optional<bool> checked = {}, std::optional<double> version = {})
{
    NoteBlock b;
    b.id = id;
    b.type = type;
    b.html = html;
    b.sortOrder = sortOrder;
    b.checked = checked;
    b.version = version;
    return b;
}

// Joins the patches' JSON in list order, one per line, so a single string comparison covers
// fields, key order and patch order. An empty list gives an empty string, which is how the tables
// write "no patches".
QString describe(const QList<NotePatch> &patches)
{
    QStringList out;
    for (const NotePatch &p : patches)
        out << QString::fromUtf8(p.toJson());
    return out.join(u'\n');
}

// The number lives in a static, so ids keep rising across rows and tests in one run. Tests that
// pass this as the id source therefore compare ops and sort orders, not the ids of inserted
// blocks.
QString counter()
{
    static int next = 0;
    return u"new-%1"_s.arg(++next);
}

} // namespace

// Most tests here are table driven: Qt Test runs the slot ending in _data first, then calls its
// partner once per row. The name and type given to QFETCH must match the column added by
// addColumn, or the test fails at run time.
class NotesTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void plainFromHtml_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("line");
        QTest::newRow("line breaks") << u"a<br>b<BR/>c<br />d"_s << u"a b c d"_s;
        QTest::newRow("strong in capitals") << u"<STRONG>x</STRONG> <b>y</b>"_s << u"**x** **y**"_s;
        QTest::newRow("em and i") << u"<em>x</em> <i class=\"k\">y</i>"_s << u"*x* *y*"_s;
        QTest::newRow("span dropped") << u"<span style=\"c\">kept</span>"_s << u"kept"_s;
        QTest::newRow("link") << u"<a href=\"https://a.test/?x=1&amp;y=2\">site</a>"_s
                              << u"[site](https://a.test/?x=1&y=2)"_s;
        // Decoding must not run twice over the same characters. If the ampersand were decoded
        // before the other entities, this input would pass through &lt; and end up as a bare
        // less-than sign.
        QTest::newRow("escaped ampersand before lt;") << u"&amp;lt;"_s << u"&lt;"_s;
        QTest::newRow("entities") << u"&lt;&gt;&quot;&#39;&nbsp;"_s << u"<>\"' "_s;
        // Rendered blocks are separated by line feeds, so a raw line break kept inside one block
        // would read back as two lines.
        QTest::newRow("no line break survives") << u"a\nb\rc"_s << u"a b c"_s;
        QTest::newRow("hostile link becomes text")
            << u"<a href=\"javascript:alert(1)\">x</a>"_s << u"[x](javascript:alert(1))"_s;
    }
    void plainFromHtml()
    {
        QFETCH(QString, html);
        QFETCH(QString, line);
        QCOMPARE(NotesText::plain(html), line);
    }

    void renderBlocks()
    {
        const QList<NoteBlock> blocks{
            block(u"1"_s, u"number"_s, u"one"_s, 1),  block(u"2"_s, u"number"_s, u"two"_s, 2),
            block(u"3"_s, u"p"_s, u"para"_s, 3),      block(u"4"_s, u"number"_s, u"again"_s, 4),
            block(u"5"_s, u"todo"_s, u"open"_s, 5),   block(u"6"_s, u"todo"_s, u"done"_s, 6, true),
            block(u"7"_s, u"weird"_s, u"plain"_s, 7), block(u"8"_s, u"h2"_s, u"Head"_s, 8),
            block(u"9"_s, u"bullet"_s, u"b"_s, 9),    block(u"10"_s, u"quote"_s, u"q"_s, 10),
            block(u"11"_s, u"code"_s, u"c"_s, 11)};
        // Numbers come from the position within a run of number blocks, not from sortOrder: the
        // paragraph ends the first run, so "again" starts at 1 although its order is 4. A to-do
        // with no state shows an open box, and an unknown type renders as bare text.
        QCOMPARE(NotesText::render(blocks),
                 u"1. one\n2. two\npara\n1. again\n☐ open\n☑ done\nplain\n# Head\n• b\n> q\n` c"_s);
        QCOMPARE(NotesText::render({}), QString());
    }

    void parseLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("checked"); // -1 absent, 0 false, 1 true
        QTest::addColumn<QString>("text");
        QTest::newRow("heading") << u"# Title"_s << u"h2"_s << -1 << u"Title"_s;
        // One hash followed by a space marks a heading. A longer run of hashes falls through to a
        // paragraph and keeps its hashes as text.
        QTest::newRow("two hashes") << u"## Title"_s << u"p"_s << -1 << u"## Title"_s;
        QTest::newRow("bullet") << u"• x"_s << u"bullet"_s << -1 << u"x"_s;
        QTest::newRow("hyphen space") << u"- x"_s << u"bullet"_s << -1 << u"x"_s;
        QTest::newRow("hyphen word") << u"-x"_s << u"p"_s << -1 << u"-x"_s;
        QTest::newRow("star") << u"* x"_s << u"bullet"_s << -1 << u"x"_s;
        QTest::newRow("box") << u"☐ a"_s << u"todo"_s << 0 << u"a"_s;
        QTest::newRow("ticked") << u"☑ a"_s << u"todo"_s << 1 << u"a"_s;
        // A box alone on a line still counts as a to-do with empty text, so the space after the
        // box is not required when nothing follows it.
        QTest::newRow("bare ticked") << u"☑"_s << u"todo"_s << 1 << QString();
        QTest::newRow("bare box") << u"☐"_s << u"todo"_s << 0 << QString();
        QTest::newRow("brackets space") << u"[ ] a"_s << u"todo"_s << 0 << u"a"_s;
        QTest::newRow("brackets empty") << u"[] word"_s << u"todo"_s << 0 << u"word"_s;
        QTest::newRow("x") << u"[x] a"_s << u"todo"_s << 1 << u"a"_s;
        QTest::newRow("X") << u"[X] a"_s << u"todo"_s << 1 << u"a"_s;
        QTest::newRow("quote") << u"> q"_s << u"quote"_s << -1 << u"q"_s;
        QTest::newRow("code") << u"` c"_s << u"code"_s << -1 << u"c"_s;
        // The typed number is discarded and just the text is kept, since rendering counts the run
        // afresh.
        QTest::newRow("number") << u"12. word"_s << u"number"_s << -1 << u"word"_s;
        QTest::newRow("number tab") << u"3.\tword"_s << u"number"_s << -1 << u"word"_s;
        QTest::newRow("number no space") << u"12.word"_s << u"p"_s << -1 << u"12.word"_s;
        // Any decimal digit numbers a line, as the editor styles it.
        QTest::newRow("arabic-indic number") << u"٣. x"_s << u"number"_s << -1 << u"x"_s;
        QTest::newRow("devanagari number") << u"१२. x"_s << u"number"_s << -1 << u"x"_s;
        // This character is a Unicode letter number, not a decimal digit, so the line stays a
        // paragraph with its text whole.
        QTest::newRow("roman numeral") << u"Ⅻ. x"_s << u"p"_s << -1 << u"Ⅻ. x"_s;
        // The space and a mark after it are one character: no marker ends inside it.
        QTest::newRow("space with a mark") << u"- \u0301x"_s << u"p"_s << -1 << u"- \u0301x"_s;
        // One space after the marker is removed and the rest belongs to the text: of the three
        // spaces after the bullet two remain, as does the trailing one.
        QTest::newRow("kept untrimmed") << u"•   x "_s << u"bullet"_s << -1 << u"  x "_s;
        QTest::newRow("paragraph") << u"plain"_s << u"p"_s << -1 << u"plain"_s;
    }
    void parseLine()
    {
        QFETCH(QString, line);
        QFETCH(QString, type);
        QFETCH(int, checked);
        QFETCH(QString, text);
        const NotesText::ParsedLine parsed = NotesText::parse(line);
        QCOMPARE(parsed.type, type);
        // Maps the table's -1, 0 and 1 to absent, false and true. Absent and false must stay
        // distinct, because lines that are not to-dos carry no state at all.
        QCOMPARE(parsed.checked, checked < 0 ? std::nullopt : std::optional<bool>(checked == 1));
        QCOMPARE(parsed.text, text);
    }

    void escapeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");
        QTest::newRow("specials") << u"a < b & c"_s << u"a &lt; b &amp; c"_s;
        QTest::newRow("bold") << u"**x**"_s << u"<b>x</b>"_s;
        QTest::newRow("italic") << u"*x* y"_s << u"<i>x</i> y"_s;
        // Stars with letters on both sides are not emphasis, unlike the row above, where the pair
        // stands at the line start and before a space.
        QTest::newRow("stars inside a word") << u"a*b*c"_s << u"a*b*c"_s;
        QTest::newRow("link with ampersand") << u"[s](https://a.test/?x=1&y=2)"_s
                                             << u"<a href=\"https://a.test/?x=1&amp;y=2\">s</a>"_s;
        // A bare quote would end the href attribute early and turn the rest of the address into
        // further attributes, so it has to be written as an entity.
        QTest::newRow("quote in address")
            << u"[s](https://a.test/\"onmouseover=\"x)"_s
            << u"<a href=\"https://a.test/&quot;onmouseover=&quot;x\">s</a>"_s;
        QTest::newRow("mailto") << u"[m](mailto:a@b.test)"_s
                                << u"<a href=\"mailto:a@b.test\">m</a>"_s;
        QTest::newRow("relative") << u"[r](/dashboard/x)"_s << u"<a href=\"/dashboard/x\">r</a>"_s;
        QTest::newRow("javascript stays text")
            << u"[x](javascript:alert(1))"_s << u"[x](javascript:alert(1))"_s;
        QTest::newRow("scheme in capitals") << u"[x](JavaScript:x)"_s << u"[x](JavaScript:x)"_s;
        QTest::newRow("data stays text")
            << u"[x](data:text/html,1)"_s << u"[x](data:text/html,1)"_s;
        // The typed ampersand is escaped, so the reader sees the same characters that were typed
        // and no browser decodes them into a scheme name.
        QTest::newRow("entity in scheme stays text")
            << u"[x](java&#115;cript:x)"_s << u"[x](java&amp;#115;cript:x)"_s;
        QTest::newRow("markup in label")
            << u"[<img>](https://a.test)"_s << u"<a href=\"https://a.test\">&lt;img&gt;</a>"_s;
    }
    void escapeText()
    {
        QFETCH(QString, text);
        QFETCH(QString, html);
        QCOMPARE(NotesText::escape(text), html);
    }

    // What this client writes reads back unchanged, so an untouched line makes no patch.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << u"Agenda for today"_s;
        QTest::newRow("marks") << u"**Bold** and *it* with [link](https://a.test/?a=1&b=2)"_s;
        QTest::newRow("specials") << u"a < b > c & d \"q\" 'a'"_s;
        QTest::newRow("quote in address") << u"[s](https://a.test/\"x)"_s;
        QTest::newRow("hostile link") << u"[x](javascript:alert(1))"_s;
        // Typed text that looks like an entity has to be stored with its ampersand escaped, as
        // &amp;lt;. Otherwise reading it back would give a less-than sign and the line would
        // differ from what was typed.
        QTest::newRow("literal entity") << u"&lt; stays"_s;
    }
    void roundTrip()
    {
        QFETCH(QString, text);
        const QString html = NotesText::escape(text);
        QCOMPARE(NotesText::plain(html), text);
        QCOMPARE(NotesText::escape(NotesText::plain(html)), html);
    }

    // Inserts at either end of a document that has blocks and inserts between two blocks get
    // different spacing. After the last block orders step by 1024, so 5000 gives 6024 and 7048.
    // Between two blocks the gap is split evenly, so one line between 1024 and 2048 gets 1536.
    // Before the first block the gap starts 1024 below it: for 1000 that is -24, and two lines
    // land at one and two thirds of the way. With equal neighbours the gap is zero and the inserts
    // share their order.
    void diffSortOrders_data()
    {
        QTest::addColumn<QList<double>>("orders");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<double>>("inserted");
        QTest::newRow("empty document")
            << QList<double>{} << u"a\nb\nc"_s << QList<double>{1024, 2048, 3072};
        QTest::newRow("between") << QList<double>{1024, 2048} << u"b0\nnew\nb1"_s
                                 << QList<double>{1536};
        QTest::newRow("before first") << QList<double>{1000} << u"x\ny\nb0"_s
                                      << QList<double>{-24 + 1024.0 / 3, -24 + 2048.0 / 3};
        QTest::newRow("after last")
            << QList<double>{5000} << u"b0\nx\ny"_s << QList<double>{6024, 7048};
        QTest::newRow("equal neighbours")
            << QList<double>{7, 7} << u"b0\nx\ny\nb1"_s << QList<double>{7, 7};
    }
    void diffSortOrders()
    {
        QFETCH(QList<double>, orders);
        QFETCH(QString, text);
        QFETCH(QList<double>, inserted);
        QList<NoteBlock> blocks;
        // Id and text are both "b" plus the index, so a line such as b0 in the text column matches
        // its block unchanged and just the other lines become patches.
        for (qsizetype i = 0; i < orders.size(); ++i)
            blocks << block(u"b%1"_s.arg(i), u"p"_s, u"b%1"_s.arg(i), orders.at(i));
        const QList<NotePatch> patches = NotesDiff::diffPatches(text, blocks, counter);
        // The sizes are compared first because a failed QCOMPARE returns from the test, which
        // keeps the indexing into inserted below within range.
        QCOMPARE(patches.size(), inserted.size());
        for (qsizetype i = 0; i < patches.size(); ++i) {
            QCOMPARE(patches.at(i).op, u"insert"_s);
            // The op check above comes first because sortOrder is dereferenced here, and update
            // and delete patches are written without one. The tolerance is for the orders in
            // thirds, which a double cannot hold exactly.
            QVERIFY(qAbs(*patches.at(i).sortOrder - inserted.at(i)) < 1e-9);
        }
    }

    void diffPatches_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Blocks: b0 "One" (p, version 3), b1 "Two" (bullet), b2 "Task" (todo, unchecked),
        // b3 "Kept" of a type this client does not know.
        QTest::newRow("unchanged") << u"One\n• Two\n☐ Task\nKept"_s << QString();
        // The block's version 3 travels as baseVersion. The next row edits b1, which has no
        // version, and its update leaves the field out.
        QTest::newRow("one line changed")
            << u"One!\n• Two\n☐ Task\nKept"_s
            << uR"({"op":"update","blockId":"b0","type":"p","html":"One!","baseVersion":3})"_s;
        QTest::newRow("bullet to todo")
            << u"One\n☐ Two\n☐ Task\nKept"_s
            << uR"({"op":"update","blockId":"b1","type":"todo","html":"Two","checked":false})"_s;
        // Empty text counts as no lines rather than one empty paragraph, so the blocks are deleted
        // and nothing is inserted. The delete for b0 carries no baseVersion although that block
        // has a version.
        QTest::newRow("cleared") << QString() << uR"({"op":"delete","blockId":"b0"}
{"op":"delete","blockId":"b1"}
{"op":"delete","blockId":"b2"}
{"op":"delete","blockId":"b3"})"_s;
        // The three lines that kept their relative order stay paired, so the moved one loses its
        // id and comes back as a new block at 4000 + 1024 = 5024.
        QTest::newRow("moved line is delete and insert")
            << u"• Two\n☐ Task\nKept\nOne"_s << uR"({"op":"delete","blockId":"b0"}
{"op":"insert","blockId":"id","type":"p","html":"One","sortOrder":5024})"_s;
    }
    void diffPatches()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // The callout block renders as bare text, and that line alone would parse as a paragraph.
        // The unchanged row expects no patch for it, so the diff must not rewrite a type it does
        // not know.
        const QList<NoteBlock> blocks{block(u"b0"_s, u"p"_s, u"One"_s, 1000, {}, 3),
                                      block(u"b1"_s, u"bullet"_s, u"Two"_s, 2000),
                                      block(u"b2"_s, u"todo"_s, u"Task"_s, 3000, false),
                                      block(u"b3"_s, u"callout"_s, u"Kept"_s, 4000)};
        // A fixed id makes the JSON of inserts predictable, so the expected strings can be
        // compared whole.
        QCOMPARE(describe(NotesDiff::diffPatches(text, blocks, [] { return u"id"_s; })), expected);
    }

    // Up to the full table's size the rows pair by the table walk, which on a tie skips the old
    // row first; a to-do's state compares as the service holds it, absent or not.
    void diffPairingAndStates_data()
    {
        QTest::addColumn<QStringList>("rows"); // type|checked|text, checked "", "0" or "1"
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // X can pair with the first or the last new line, and either choice keeps one row.
        // Skipping old Y first pairs X with the first line, so Y is deleted and Z and X follow
        // 2048 at 3072 and 4096. Pairing with the last line would put the new rows ahead of X
        // instead.
        QTest::newRow("tie skips the old row first")
            << QStringList{u"p||Y"_s, u"p||X"_s} << u"X\nZ\nX"_s
            << uR"({"op":"delete","blockId":"b0"}
{"op":"insert","blockId":"id","type":"p","html":"Z","sortOrder":3072}
{"op":"insert","blockId":"id","type":"p","html":"X","sortOrder":4096})"_s;
        // The absent state shows the same open box as false, yet the parsed line says false. The
        // two differ, so an update is sent even though the visible text is the same.
        QTest::newRow("to-do without a state is written unchecked")
            << QStringList{u"todo||Task"_s} << u"☐ Task"_s
            << uR"({"op":"update","blockId":"b0","type":"todo","html":"Task","checked":false})"_s;
        QTest::newRow("unchecked to-do unchanged")
            << QStringList{u"todo|0|Task"_s} << u"☐ Task"_s << QString();
        QTest::newRow("state on a paragraph ignored")
            << QStringList{u"p|1|Line"_s} << u"Line"_s << QString();
    }
    void diffPairingAndStates()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, text);
        QList<NoteBlock> blocks;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // QString::split keeps empty parts by default, so "p||Y" still gives three fields and
            // the middle one reads as absent. Row text must not contain a bar itself.
            const QStringList f = rows.at(i).split(u'|');
            const std::optional<bool> checked =
                f.at(1).isEmpty() ? std::nullopt : std::optional<bool>(f.at(1) == u"1"_s);
            blocks << block(u"b%1"_s.arg(i), f.at(0), f.at(2), 1024.0 * double(i + 1), checked);
        }
        // QTEST looks up the expected column by name, which is why that column has no QFETCH
        // above.
        QTEST(describe(NotesDiff::diffPatches(text, blocks, [] { return u"id"_s; })), "expected");
    }

    // Past the full table, one line inserted at the top is still one insert, not a shift of every
    // block.
    void largeDocumentInsertAtTop()
    {
        QList<NoteBlock> blocks;
        QStringList lines{u"top"_s};
        for (int i = 0; i < 1200; ++i) {
            blocks << block(u"b%1"_s.arg(i), u"p"_s, u"line %1"_s.arg(i), 1024.0 * (i + 1));
            lines << u"line %1"_s.arg(i);
        }
        // Index 0 holds the inserted "top", so index 600 is the line of block b599. With changes
        // at the top and in the middle, the lines between them must still pair with their shifted
        // blocks.
        lines[600] = u"changed"_s;
        const QList<NotePatch> patches = NotesDiff::diffPatches(lines.join(u'\n'), blocks, counter);
        QCOMPARE(patches.size(), 2);
        QCOMPARE(patches.at(0).op, u"insert"_s);
        // The gap before the first block runs from 1024 - 1024 = 0 up to 1024, and a single insert
        // takes its middle.
        QCOMPARE(*patches.at(0).sortOrder, 512.0);
        QCOMPARE(patches.at(1).op, u"update"_s);
        QCOMPARE(patches.at(1).blockId, u"b599"_s);
    }

    void eventReader()
    {
        // One reader serves all the feeds below, because it has to carry an unfinished line or
        // event from one call to the next.
        NotesEventReader reader;
        QStringList seen;
        const auto sink = [&](const QString &data) { seen << data; };
        // Split across reads, carriage returns, two data lines, a comment, an unnamed event, an
        // event of another name, and one left open at the end.
        reader.feed("event: patch\r\ndata: {\"id\":", sink);
        // The first bytes finish the data line begun in the previous feed, and the blank line then
        // completes that event. The unnamed event and the one called "other" must not reach the
        // sink.
        reader.feed("\"1\"}\n\n: keep-alive\n\ndata: {\"id\":\"2\"}\n\nevent:other\ndata:x\n\n",
                    sink);
        // The tab and the trailing space around the name must not stop it from matching. The last
        // event has its data line but no blank line after it, so it is not delivered.
        reader.feed(
            "event:\tpatch \ndata: {\"id\":\ndata: 3}\n\nevent: patch\ndata: {\"id\":\"4\"}\n",
            sink);
        // The two data lines of the second event are joined with nothing between them, giving
        // {"id":3}.
        QCOMPARE(seen, (QStringList{u"{\"id\":\"1\"}"_s, u"{\"id\":3}"_s}));
        // A numeric id comes back as text, the same form as a quoted one. JSON that is not an
        // object, or an object without an id, gives no id.
        QCOMPARE(notesEventId(seen.at(1)), u"3"_s);
        QCOMPARE(notesEventId(u"[1]"_s), std::nullopt);
        QCOMPARE(notesEventId(u"{\"actorUserId\":\"u\"}"_s), std::nullopt);
    }

    void cursorCovers_data()
    {
        QTest::addColumn<QString>("cursor");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("covered");
        QTest::newRow("same") << u"41"_s << u"41"_s << true;
        QTest::newRow("older") << u"41"_s << u"40"_s << true;
        QTest::newRow("newer") << u"41"_s << u"42"_s << false;
        // Compared as text, "9" sorts after "10" and the event would wrongly count as already
        // seen.
        QTest::newRow("numeric, not text order") << u"9"_s << u"10"_s << false;
        // A cursor that does not parse as a number covers nothing, and the empty cursor in the
        // next row behaves the same.
        QTest::newRow("cursor not a number") << u"abc"_s << u"1"_s << false;
        QTest::newRow("empty cursor") << QString() << u"1"_s << false;
        // Signs are read as part of the number: 5 is not below -1, so the id is covered.
        QTest::newRow("signs") << u"+5"_s << u"-1"_s << true;
    }
    void cursorCovers()
    {
        QFETCH(QString, cursor);
        QFETCH(QString, id);
        QFETCH(bool, covered);
        QCOMPARE(notesCursorCovers(cursor, id), covered);
    }
};

#include "SuiteRegistry.h"

// The Q_OBJECT class is defined in a .cpp file, so its moc output has to be included here, after
// the class is complete.
MIVRA_TEST_SUITE(NotesTextTest, Core)
#include "tst_notestext.moc"
