// The notes editor's styler and editing rules on a plain QTextDocument, without a window.

#include "UI/Kit/Logic/EditorCore.h"
#include "UI/Kit/Logic/MarkdownStyler.h"
#include "UI/Kit/Logic/MenuEntries.h"
#include "UI/Kit/MarkdownEditorController.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

using namespace Kit::Markdown;
using namespace Qt::StringLiterals;

namespace {

// Checks how note lines are classified, converted and styled, how the editing core reacts to keys,
// commands, pastes and outside text, and how the popup menus are filled, searched and placed.
// Styling checks ask this helper for the character format at one index of a line, while editing
// checks build an Editor from text whose "|" marks stand for the caret, act on its core, and
// compare the marked text that state() gives back. Slots ending in _data fill a table, and the
// slot of the same name without that ending runs once per row.
QTextCharFormat formatAt(const QString &line, int index, Appearance a = Appearance::Standard)
{
    // Ranges are half-open: start 2 with length 4 covers indexes 2 to 5. The first range that
    // contains the index is returned, so a later overlapping range would not be seen here.
    for (const QTextLayout::FormatRange &range : lineFormats(line, a)) {
        if (index >= range.start && index < range.start + range.length)
            return range.format;
    }
    // An index outside all ranges gets an empty format. Its point size is 0 but its default colour
    // is opaque black, so hidden() is false for it.
    return {};
}

bool hidden(const QTextCharFormat &f)
{
    return f.fontPointSize() < 1 && f.foreground().color().alpha() == 0;
}

// An editor on a document, with the caret placed where "|" stands in `text`.
struct Editor {
    // Declared before the core, which is given its address. Members are built in this order and
    // destroyed in reverse, so the document outlives the core that points to it.
    QTextDocument document;
    EditorCore core{&document};
    // One "|" gives a bare caret, two give a selection, and none puts the caret at 0. The text is
    // taken by value because the bars are cut out of it before the core sees it.
    explicit Editor(QString text)
    {
        const int caretStart = int(text.indexOf(u'|'));
        if (caretStart >= 0)
            text.remove(caretStart, 1);
        // Searched after the first bar is gone, so the index already fits the stripped text. "a
        // |word| b" gives 2 for the first bar, becomes "a word| b", and gives 6 for the second:
        // the selection 2 to 6 is exactly "word".
        int caretEnd = int(text.indexOf(u'|'));
        if (caretEnd >= 0)
            text.remove(caretEnd, 1);
        else
            caretEnd = caretStart;
        // The text goes in first, because the positions refer to it. The max calls turn the -1 of
        // a missing bar into 0.
        core.setText(text);
        core.setSelection(std::max(caretStart, 0), std::max(caretEnd, 0));
    }
    // The text with "|" at the selection's ends.
    QString state() const
    {
        // The bar at the end goes in before the one at the start; the other way round, the first
        // insertion would shift the end by one. An empty selection gets a single bar, which
        // matches the one-bar form the constructor reads.
        QString text = core.text();
        if (core.selectionEnd() != core.selectionStart())
            text.insert(core.selectionEnd(), u'|');
        text.insert(core.selectionStart(), u'|');
        return text;
    }
};

} // namespace

// Qt Test calls the private slots by name, so a table slot and its test must keep matching names.
// QFETCH finds columns by name and type, and a failed check leaves the current slot at once.
class MarkdownTests : public QObject {
    Q_OBJECT
private slots:
    // The kind travels as an int, which needs no meta type registration or printing support for
    // the enum.
    void lineKinds_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("kind");
        QTest::newRow("heading") << "# Title" << int(LineKind::Heading);
        // A heading needs text after its marker, unlike the lone backtick and the lone bullet
        // below, which already count as code and as a list item.
        QTest::newRow("marker only") << "# " << int(LineKind::Paragraph);
        QTest::newRow("no space") << "#Title" << int(LineKind::Paragraph);
        // Line kinds are read from stored text, where a heading has a single "#". Turning "##" or
        // "###" into that form is the job of the conversion, so here it is plain text.
        QTest::newRow("stored ##") << "## Title" << int(LineKind::Paragraph);
        QTest::newRow("code") << "` x" << int(LineKind::Code);
        QTest::newRow("lone backtick") << "`" << int(LineKind::Code);
        QTest::newRow("inline code") << "a `b` c" << int(LineKind::Paragraph);
        QTest::newRow("bullet") << "\u2022 milk" << int(LineKind::Bullet);
        QTest::newRow("lone bullet") << "\u2022" << int(LineKind::Bullet);
        QTest::newRow("numbered") << "12. x" << int(LineKind::Numbered);
        QTest::newRow("number no space") << "12.x" << int(LineKind::Paragraph);
        QTest::newRow("todo") << "\u2610buy milk" << int(LineKind::Todo);
        QTest::newRow("done") << "\u2611 done" << int(LineKind::Todo);
        QTest::newRow("quote") << "> q" << int(LineKind::Quote);
    }
    void lineKinds()
    {
        QFETCH(QString, line);
        QFETCH(int, kind);
        QCOMPARE(int(lineKind(line)), kind);
    }

    void markersAndContinuations()
    {
        QCOMPARE(markerLength(QStringLiteral("10. x")), std::optional<int>(4));
        QCOMPARE(markerLength(QStringLiteral("\u2610x")), std::nullopt);
        QCOMPARE(markerLength(QStringLiteral("> q")), std::optional<int>(2));
        QCOMPARE(markerLength(QStringLiteral("plain")), std::nullopt);
        // The result is optional, so it is verified before it is read. Quotes and headings give no
        // continuation, which is why Return does not repeat their markers.
        auto cont = listContinuation(QStringLiteral("3. x"));
        QVERIFY(cont);
        QCOMPARE(cont->marker, QStringLiteral("3."));
        QCOMPARE(cont->nextPrefix, QStringLiteral("4. "));
        cont = listContinuation(QStringLiteral("\u2611 done"));
        QCOMPARE(cont->marker, QStringLiteral("\u2611"));
        QCOMPARE(cont->nextPrefix, QStringLiteral("\u2610 "));
        QVERIFY(!listContinuation(QStringLiteral("> q")));
        QVERIFY(!listContinuation(QStringLiteral("# h")));
        // This is the largest signed 64-bit integer, so adding one would overflow; the numbering
        // starts again at 1 instead.
        cont = listContinuation(QStringLiteral("9223372036854775807. x"));
        QCOMPARE(cont->nextPrefix, QStringLiteral("1. "));
        // Twenty digits do not fit in 64 bits at all. The number then reads as 0, and the marker
        // is built from that value rather than copied from the line.
        cont = listContinuation(QStringLiteral("99999999999999999999. x"));
        QCOMPARE(cont->marker, QStringLiteral("0."));
    }

    // Each line is converted by its own start: "-" and "*" become the bullet, "[x]" and "[]" the
    // two boxes, and any run of "#" used here a single one.
    void conversion()
    {
        const QString converted =
            convertMarkdownLines(QStringLiteral("- a\n[x] b\n### c\n* d\n[] e"));
        QCOMPARE(converted, QStringLiteral("\u2022 a\n\u2611 b\n# c\n\u2022 d\n\u2610 e"));
        // Converting canonical text again must change nothing, since the conversion also runs over
        // lines that are already in stored form.
        QCOMPARE(convertMarkdownLines(converted), converted);
        QCOMPARE(convertMarkdownLines(QStringLiteral("``` x")), QStringLiteral("` x"));
    }

    // Index 0 is the "#", 1 the space and 2 the "T". Index 8 is the first star of "**b**", which
    // stays visible because the heading is styled as a whole.
    void headingStyle()
    {
        const QString line = QStringLiteral("# Title **b**");
        QVERIFY(hidden(formatAt(line, 0)));
        QVERIFY(hidden(formatAt(line, 1)));
        const QTextCharFormat title = formatAt(line, 2);
        QCOMPARE(title.fontWeight(), int(QFont::DemiBold));
        QCOMPARE(title.fontPointSize(), pointsFromPixels(20));
        QCOMPARE(title.fontLetterSpacing(), -0.5);
        QVERIFY(!hidden(formatAt(line, 8))); // no inline styling inside a heading
        // The same heading is smaller in the overlay appearance: 16 pixels rather than 20, both
        // converted to points before comparing.
        QCOMPARE(formatAt(QStringLiteral("# Title"), 2, Appearance::Overlay).fontPointSize(),
                 pointsFromPixels(16));
    }

    void listStyles()
    {
        const QString bulletLine = QStringLiteral("\u2022 milk");
        QCOMPARE(formatAt(bulletLine, 0).foreground().color(), QColor(0x94, 0xA3, 0xB8));
        QVERIFY(formatAt(bulletLine, 1).fontLetterSpacing() > 0.5); // text starts at the indent
        QCOMPARE(formatAt(bulletLine, 2).foreground().color(), QColor(0x1E, 0x29, 0x3B));

        // Index 1 is the dot, which is coloured like the digits' marker, and index 2 is the space
        // that carries the kern.
        const QString numbered = QStringLiteral("1. x");
        QCOMPARE(formatAt(numbered, 1).foreground().color(), QColor(0x94, 0xA3, 0xB8));
        QVERIFY(formatAt(numbered, 2).fontLetterSpacing() > 0);

        const QString open = QStringLiteral("\u2610buy milk");
        // A missing property would also read as false, so the next check is needed to tell an open
        // box from a character without a box.
        QCOMPARE(formatAt(open, 0).property(TodoBoxProperty).toBool(), false);
        QVERIFY(formatAt(open, 0).hasProperty(TodoBoxProperty));
        QCOMPARE(formatAt(open, 0).foreground().color().alpha(), 0);
        QVERIFY(formatAt(open, 1).fontLetterSpacing() > 0); // the kern lands on "b"
        QVERIFY(!formatAt(open, 3).fontStrikeOut());

        const QString done = QStringLiteral("\u2611 done");
        // The property now holds true for a ticked box, and index 2 is the "d" of "done": the text
        // itself is struck out and greyed, in a different grey for the overlay.
        QCOMPARE(formatAt(done, 0).property(TodoBoxProperty).toBool(), true);
        QVERIFY(formatAt(done, 2).fontStrikeOut());
        QCOMPARE(formatAt(done, 2).foreground().color(), QColor(0x94, 0xA3, 0xB8));
        QCOMPARE(formatAt(done, 2, Appearance::Overlay).foreground().color(),
                 QColor(0x77, 0x7E, 0x8A));

        // The bar property is looked up at index 3, inside the word, so it belongs to the quoted
        // text and not just to the transparent ">".
        const QString quote = QStringLiteral("> wise");
        QVERIFY(formatAt(quote, 3).property(QuoteBarProperty).toBool());
        QCOMPARE(formatAt(quote, 0).foreground().color().alpha(), 0);
        QCOMPARE(formatAt(quote, 3).foreground().color(), QColor(0x47, 0x55, 0x69));

        // Index 8 is the first star of "**y**". It stays visible, as code is shown literally in a
        // fixed-pitch font.
        const QString code = QStringLiteral("` let x **y**");
        QVERIFY(formatAt(code, 3).fontFixedPitch());
        QCOMPARE(formatAt(code, 0).foreground().color().alpha(), 0);
        QVERIFY(!hidden(formatAt(code, 8))); // no bold inside code
    }

    void inlineStyles()
    {
        // The stars stand at 2, 3, 8 and 9 around "word" at 4 to 7, so the pairs vanish while the
        // letters between them turn semi-bold.
        const QString bold = QStringLiteral("a **word** b");
        QVERIFY(hidden(formatAt(bold, 2)) && hidden(formatAt(bold, 3)));
        QCOMPARE(formatAt(bold, 4).fontWeight(), int(QFont::DemiBold));
        QVERIFY(hidden(formatAt(bold, 8)) && hidden(formatAt(bold, 9)));

        const QString italic = QStringLiteral("an *idea* here");
        QVERIFY(hidden(formatAt(italic, 3)));
        QVERIFY(formatAt(italic, 4).fontItalic());
        // Stars between digits are read as text, so a product such as this one does not turn
        // italic.
        QVERIFY(!formatAt(QStringLiteral("1*2*3"), 2).fontItalic());

        const QString link = QStringLiteral("see [site](page) now");
        QVERIFY(hidden(formatAt(link, 4)));
        QCOMPARE(formatAt(link, 5).foreground().color(), QColor(0x25, 0x63, 0xEB));
        QCOMPARE(formatAt(link, 5).underlineStyle(), QTextCharFormat::SingleUnderline);
        // Indexes 9 to 15 are "](page)", the whole tail after the label; 17 is the "n" of "now",
        // where normal text resumes.
        for (int i = 9; i < 16; ++i)
            QVERIFY(hidden(formatAt(link, i)));
        QVERIFY(!hidden(formatAt(link, 17)));
        // Index 6 is the "(" of an empty address. The tail is hidden even when there is nothing
        // between the parentheses.
        QVERIFY(hidden(formatAt(QStringLiteral("[site]()"), 6)));
    }

    void blockFormats()
    {
        // Three lines give three blocks with different layouts. For the list item, a left margin
        // of 24 with a first-line indent of -24 starts the marker at 0 and wrapped lines at 24,
        // under the text.
        Editor e(QStringLiteral("# Head\n\u2022 item\npara|"));
        const QTextBlock heading = e.document.firstBlock();
        QCOMPARE(heading.blockFormat().topMargin(), 26.0);
        QCOMPARE(heading.next().blockFormat().leftMargin(), 24.0);
        QCOMPARE(heading.next().blockFormat().textIndent(), -24.0);
        QCOMPARE(heading.next().next().blockFormat().lineHeight(), 26.0);
        // Typing a marker turns the paragraph into a list item at once.
        e.core.setSelection(int(e.core.text().size()) - 4, int(e.core.text().size()) - 4);
        e.core.type(QStringLiteral("- "));
        // Section 2 counted from zero is the third line, the only one that changed. The block
        // format below must follow the new kind without a further call.
        QCOMPARE(e.core.text().section(u'\n', 2), QStringLiteral("\u2022 para"));
        QCOMPARE(e.document.lastBlock().blockFormat().leftMargin(), 24.0);
    }

    // The bars show the selection after the command as well. Wrapping keeps the word selected, so
    // running bold again finds the stars just outside the selection and takes them off.
    void inlineCommands_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("after");
        QTest::newRow("bold wraps") << "a |word| b"
                                    << "bold"
                                    << "a **|word|** b";
        QTest::newRow("bold unwraps around") << "a **|word|** b"
                                             << "bold"
                                             << "a |word| b";
        QTest::newRow("bold unwraps inside") << "a |**word**| b"
                                             << "bold"
                                             << "a |word| b";
        QTest::newRow("italic on bold") << "|**word**|"
                                        << "italic"
                                        << "|*word*|";
        // With nothing selected the caret ends up between the two pairs, so the next typed text is
        // bold.
        QTest::newRow("empty bold") << "a |"
                                    << "bold"
                                    << "a **|**";
        // Without a selection the word "link" is inserted as a label and left selected, ready to
        // be typed over. With one, the selected text becomes the label.
        QTest::newRow("link empty") << "go |"
                                    << "link"
                                    << "go [|link|](https://x.org)";
        QTest::newRow("link label") << "|site|"
                                    << "link"
                                    << "[|site|](https://x.org)";
        // Several lines go in as a paste does: typed markers become canonical, the caret after.
        QTest::newRow("bold over a typed marker") << "|x\n- y|"
                                                  << "bold"
                                                  << "**x\n\u2022 y**|";
    }
    void inlineCommands()
    {
        QFETCH(QString, before);
        QFETCH(QString, command);
        QFETCH(QString, after);
        Editor e(before);
        // The address is passed for every row, but only the link rows show it in their result.
        // Names in the table must be known to commandFromName, whose optional result is read
        // directly.
        e.core.applyCommand(*commandFromName(command), QStringLiteral("https://x.org"));
        QCOMPARE(e.state(), after);
    }

    // The first selected line decides between adding and removing. "1. a" is not a bullet, so both
    // lines get one in place of their own markers; when the first line is a bullet, markers go
    // from both lines, even the quote's. The result is a bare caret, not a selection.
    void blockCommands_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("after");
        QTest::newRow("bullet adds") << "|a\nb\nc|"
                                     << "bullet"
                                     << "\u2022 a\n\u2022 b\n\u2022 c|";
        QTest::newRow("bullet removes") << "|\u2022 a\n\u2022 b\n\u2022 c|"
                                        << "bullet"
                                        << "a\nb\nc|";
        QTest::newRow("replaces markers") << "|1. a\n> b|"
                                          << "bullet"
                                          << "\u2022 a\n\u2022 b|";
        QTest::newRow("first line decides") << "|\u2022 a\n> b|"
                                            << "bullet"
                                            << "a\nb|";
        QTest::newRow("done todo removes") << "\u2611 do|ne"
                                           << "todo"
                                           << "done|";
        QTest::newRow("heading") << "ti|tle\nnext"
                                 << "h2"
                                 << "# title|\nnext";
        QTest::newRow("code") << "x|"
                              << "code"
                              << "` x|";
        // The selection ends at the start of "b" without covering any of it, so that line is left
        // alone and the caret stops before the line break.
        QTest::newRow("quote keeps next line") << "|a\n|b"
                                               << "quote"
                                               << "> a|\nb";
        // What a removed marker uncovers is converted as a paste is, the caret after the lines.
        QTest::newRow("uncovered typed marker") << "|\u2022 - milk\n\u2022 b|"
                                                << "bullet"
                                                << "\u2022 milk\nb|";
        // Here the selection also ends at the start of an untouched line. The converted lines go
        // in together with their final break, so the caret lands before "c" rather than after "b".
        QTest::newRow("uncovered, line break kept") << "|\u2022 - a\n\u2022 b\n|c"
                                                    << "bullet"
                                                    << "\u2022 a\nb\n|c";
    }
    void blockCommands()
    {
        QFETCH(QString, before);
        QFETCH(QString, command);
        QFETCH(QString, after);
        Editor e(before);
        e.core.applyCommand(*commandFromName(command));
        QCOMPARE(e.state(), after);
    }

    // Read-only blocks commands and box toggles but not setText, which is how text from outside
    // still reaches the note: the second text below does get in.
    void readOnlyDropsCommands()
    {
        Editor e(QStringLiteral("|word|"));
        e.core.setEditable(false);
        e.core.applyCommand(Command::Bold);
        QCOMPARE(e.core.text(), QStringLiteral("word"));
        QCOMPARE(e.core.handleNewline(), false); // plain text: nothing to do
        e.core.setText(QStringLiteral("\u2610 a"));
        e.core.toggleTodo(0);
        QCOMPARE(e.core.text(), QStringLiteral("\u2610 a"));
    }

    // A result of false means the core changed nothing, and the line break is left to the caller.
    // The core acts only for a bare caret at the end of a list item.
    void returnKey_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<QString>("after");
        QTest::newRow("continues bullet") << "\u2022 milk|" << true << "\u2022 milk\n\u2022 |";
        // Return on an item with only its marker removes the marker and adds no line, which is the
        // way out of a list.
        QTest::newRow("empty item ends list")
            << "\u2022 milk\n\u2022 |" << true << "\u2022 milk\n|";
        // The number is counted up, not copied, so the marker may grow by a digit: "9. " is
        // followed by "10. ".
        QTest::newRow("next number") << "9. x|" << true << "9. x\n10. |";
        QTest::newRow("done continues open") << "\u2611 done|" << true << "\u2611 done\n\u2610 |";
        QTest::newRow("middle splits plainly") << "\u2022 mi|lk" << false << "\u2022 mi|lk";
        QTest::newRow("heading") << "# h|" << false << "# h|";
        QTest::newRow("selection") << "\u2022 |milk|" << false << "\u2022 |milk|";
    }
    void returnKey()
    {
        QFETCH(QString, before);
        QFETCH(bool, handled);
        QFETCH(QString, after);
        Editor e(before);
        QCOMPARE(e.core.handleNewline(), handled);
        QCOMPARE(e.state(), after);
    }

    // Right after a marker one key press removes all of it, here the four characters of "12. ". In
    // the other places the result is false and the text is untouched, which leaves the ordinary
    // deletion to the caller.
    void backspaceKey_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<QString>("after");
        QTest::newRow("number marker") << "a\n12. |x" << true << "a\n|x";
        QTest::newRow("bullet marker") << "\u2022 |" << true << "|";
        QTest::newRow("inside text") << "12. x|" << false << "12. x|";
        QTest::newRow("start") << "|12. x" << false << "|12. x";
    }
    void backspaceKey()
    {
        QFETCH(QString, before);
        QFETCH(bool, handled);
        QFETCH(QString, after);
        Editor e(before);
        QCOMPARE(e.core.handleBackspace(), handled);
        QCOMPARE(e.state(), after);
    }

    // The conversion happens when the space completes the marker. In the middle of a line the same
    // characters stay as typed.
    void typedMarkers_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::newRow("hash hash space") << "|"
                                         << "## "
                                         << "# |";
        QTest::newRow("hyphen") << "x\n|"
                                << "- "
                                << "x\n\u2022 |";
        QTest::newRow("done box") << "|"
                                  << "[x] "
                                  << "\u2611 |";
        QTest::newRow("mid line") << "a |"
                                  << "## "
                                  << "a ## |";
    }
    void typedMarkers()
    {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        Editor e(before);
        // Sent one character at a time, as keys arrive, so the unfinished marker passes through
        // the core at each stage before it is converted.
        for (QChar c : typed)
            e.core.type(QString(c));
        QCOMPARE(e.state(), after);
    }

    void paste_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("after");
        QTest::newRow("lines converted") << "|"
                                         << "- a\n[ ] b"
                                         << "\u2022 a\n\u2610 b|";
        // A paste without a line break goes in unchanged, even if it looks like a marker; the rows
        // with several lines are converted.
        QTest::newRow("one line as it is") << "|"
                                           << "- a"
                                           << "- a|";
        // Windows and old Mac line ends are one line break each, the caret right after the paste.
        QTest::newRow("crlf") << "x|y"
                              << "a\r\nb"
                              << "xa\nb|y";
        // The final line break is kept, so "y" is left alone on a third line with the caret before
        // it. Counting "\\r\\n" as two characters would put the caret too far on.
        QTest::newRow("crlf markers") << "|y"
                                      << "- a\r\n[ ] b\r\n"
                                      << "\u2022 a\n\u2610 b\n|y";
        QTest::newRow("cr markers") << "|"
                                    << "- a\r[ ] b"
                                    << "\u2022 a\n\u2610 b|";
    }
    void paste()
    {
        QFETCH(QString, before);
        QFETCH(QString, pasted);
        QFETCH(QString, after);
        Editor e(before);
        e.core.insertText(pasted);
        QCOMPARE(e.state(), after);
        // The raw text keeps special characters as they are, with a paragraph separator between
        // blocks. Matching it against the core's text shows that each break really split a block
        // and that no stray carriage return is left inside one.
        QCOMPARE(e.document.toRawText().replace(QChar::ParagraphSeparator, u'\n'), e.core.text());
    }

    // Text the view puts in itself (a middle-button paste, a drop) is converted as a paste is, in
    // one undo step.
    void insertedByTheView()
    {
        Editor e(QStringLiteral("x\n|"));
        QSignalSpy edited(&e.core, &EditorCore::textEdited);
        // A separate cursor changes the document behind the core's back, at position 2 just after
        // the line break.
        QTextCursor cursor(&e.document);
        cursor.setPosition(2);
        cursor.insertText(QStringLiteral("- a\n[ ] b"));
        // The nine inserted characters end at 11, and the caret is put there as a view would do.
        // Only then is the core told of the change; after converting, the inserted part is seven
        // characters long and the caret stands at 9.
        e.core.setSelection(cursor.position(), cursor.position());
        e.core.userDidChangeText();
        QCOMPARE(e.state(), QStringLiteral("x\n\u2022 a\n\u2610 b|"));
        // Insertion and conversion reach listeners as one edit carrying the final text, and the
        // single undo below takes both back.
        QCOMPARE(edited.size(), 1);
        QCOMPARE(edited.last().first().toString(), e.core.text());
        e.core.undo();
        QCOMPARE(e.core.text(), QStringLiteral("x\n"));
    }

    void todoToggle()
    {
        // The argument is a position in the document: "x" is 0, the line break 1 and the box 2.
        // One character replaces another, so positions after it do not move.
        Editor e(QStringLiteral("x|\n\u2610 buy"));
        e.core.toggleTodo(2);
        QCOMPARE(e.state(), QStringLiteral("x|\n\u2611 buy")); // the caret stays
        e.core.toggleTodo(2);
        QCOMPARE(e.core.text(), QStringLiteral("x\n\u2610 buy"));
        e.core.toggleTodo(0); // not a box: nothing
        QCOMPARE(e.core.text(), QStringLiteral("x\n\u2610 buy"));
        // The box is the last character of the document here, with no text after it.
        Editor last(QStringLiteral("|\u2610"));
        last.core.toggleTodo(0);
        QCOMPARE(last.core.text(), QStringLiteral("\u2611"));
    }

    void bindingAndExternalText()
    {
        Editor e(QStringLiteral("one\ntwo|\nthree"));
        // Created after the Editor, so the text set by the constructor is not counted.
        QSignalSpy edited(&e.core, &EditorCore::textEdited);
        e.core.type(QStringLiteral("s"));
        QCOMPARE(edited.size(), 1);
        QCOMPARE(edited.last().first().toString(), QStringLiteral("one\ntwos\nthree"));
        // The same text coming back through the binding changes nothing.
        e.core.setText(QStringLiteral("one\ntwos\nthree"));
        QCOMPARE(e.state(), QStringLiteral("one\ntwos|\nthree"));
        // A remote edit above keeps the caret on its line and column.
        e.core.setText(QStringLiteral("zero\none\ntwos\nthree"));
        QCOMPARE(e.state(), QStringLiteral("zero\none\ntwos|\nthree"));
        // The caret was at column 4 of "twos". Its line now has only two characters, so it stops
        // at their end.
        e.core.setText(QStringLiteral("zero\none\ntw"));
        QCOMPARE(e.state(), QStringLiteral("zero\none\ntw|"));
        // Still one signal after three calls of setText. Only edits made through the core are
        // announced; otherwise an outside text would be sent back to where it came from.
        QCOMPARE(edited.size(), 1);
    }

    // A text merged from someone else's edit: the caret stays in its own line, at its place
    // within what changed, never in a line that took the old one's number.
    void remoteChangeKeepsTheCaretOnItsLine_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("expected");
        // "bravo" is unchanged but moves from the second line to the third. Keeping the line
        // number would put the caret into "NEW".
        QTest::newRow("lines inserted around")
            << QStringLiteral("alpha\nbra|vo\ncharlie\ndelta")
            << QStringLiteral("alpha\nNEW\nbravo\nCHANGED\ndelta")
            << QStringLiteral("alpha\nNEW\nbra|vo\nCHANGED\ndelta");
        // Both lines start with "tw". The caret stood inside the part that changed, "os", and goes
        // to the end of its replacement, "elve".
        QTest::newRow("its own line changed")
            << QStringLiteral("one\ntwo|s\nthree") << QStringLiteral("one\ntwelve\nthree")
            << QStringLiteral("one\ntwelve|\nthree");
        QTest::newRow("tail shortened")
            << QStringLiteral("abc|") << QStringLiteral("a") << QStringLiteral("a|");
        // Nothing replaces the deleted line, so the caret goes to the place where it was, which is
        // now the start of "c".
        QTest::newRow("its line deleted")
            << QStringLiteral("a\nb|b\nc") << QStringLiteral("a\nc") << QStringLiteral("a\n|c");
    }
    void remoteChangeKeepsTheCaretOnItsLine()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, expected);
        Editor e(before);
        e.core.setText(after);
        QCOMPARE(e.state(), expected);
    }

    // The steps on the undo stack are the word, the line break, the typed "- " and its conversion
    // to a bullet. The conversion is a step of its own, so one undo gives back the literal "- "
    // for someone who wanted it.
    void undoRedo()
    {
        Editor e(QStringLiteral("|"));
        for (QChar c : QStringLiteral("hello"))
            e.core.type(QString(c));
        e.core.handleNewline(); // plain: not handled, the view would insert the break
        e.core.type(QStringLiteral("\n"));
        e.core.type(QStringLiteral("- "));
        QCOMPARE(e.core.text(), QStringLiteral("hello\n\u2022 "));
        e.core.undo(); // the bullet conversion
        QCOMPARE(e.core.text(), QStringLiteral("hello\n- "));
        // Between them these two take back the typed "- " and the line break.
        e.core.undo();
        e.core.undo();
        QCOMPARE(e.core.text(), QStringLiteral("hello"));
        e.core.undo(); // typing is one step
        QCOMPARE(e.core.text(), QString());
        e.core.redo();
        QCOMPARE(e.core.text(), QStringLiteral("hello"));
        // One redo restored the word only; the line break, the marker and its conversion are still
        // waiting.
        QVERIFY(e.core.canRedo());
    }

    void menus()
    {
        Editor e(QStringLiteral("text\n|"));
        QSignalSpy offered(&e.core, &EditorCore::menuOffered);
        // At the start of a line "/" is inserted as text and also offers the menu. The choice then
        // replaces that character, which is why "# " leaves no slash behind.
        e.core.type(QStringLiteral("/"));
        QCOMPARE(offered.size(), 1);
        QCOMPARE(offered.last().at(0).toInt(), int(EditorCore::SlashMenu));
        e.core.insertFromMenu(QStringLiteral("# "));
        QCOMPARE(e.state(), QStringLiteral("text\n# |"));

        // After a letter the slash is ordinary text, as in a date or a path, so no menu is
        // offered.
        Editor second(QStringLiteral("a|"));
        QSignalSpy secondOffered(&second.core, &EditorCore::menuOffered);
        second.core.type(QStringLiteral("/"));
        second.core.type(QStringLiteral("x"));
        QCOMPARE(secondOffered.size(), 0);

        Editor context(QStringLiteral("|"));
        context.core.type(QStringLiteral("/"));
        context.core.insertFromMenu(QStringLiteral("# Context\n"));
        QCOMPARE(context.state(), QStringLiteral("# Context\n|"));

        // An empty choice is valid: it only removes the slash and leaves a plain line.
        Editor text(QStringLiteral("|"));
        text.core.type(QStringLiteral("/"));
        text.core.insertFromMenu(QString());
        QCOMPARE(text.state(), QStringLiteral("|"));

        // Asking removes the slash too, but inserts nothing; the prompt leaves through a signal
        // instead.
        Editor ask(QStringLiteral("|"));
        QSignalSpy asked(&ask.core, &EditorCore::askRequested);
        ask.core.type(QStringLiteral("/"));
        ask.core.askFromMenu(QStringLiteral("prompt"));
        QCOMPARE(ask.core.text(), QString());
        QCOMPARE(asked.last().first().toString(), QStringLiteral("prompt"));

        Editor mention(QStringLiteral("hi |"));
        QSignalSpy mentioned(&mention.core, &EditorCore::menuOffered);
        mention.core.type(QStringLiteral("@"));
        QCOMPARE(mentioned.last().at(0).toInt(), int(EditorCore::MentionMenu));
        // Directly after a letter "@" is taken as part of a word such as an email address, while
        // after a space it offers the mention menu.
        Editor email(QStringLiteral("kim|"));
        QSignalSpy emailOffered(&email.core, &EditorCore::menuOffered);
        email.core.type(QStringLiteral("@"));
        QCOMPARE(emailOffered.size(), 0);

        // The text shrank while the menu was open: choosing changes nothing.
        Editor shrunk(QStringLiteral("ab|"));
        shrunk.core.type(QStringLiteral(" "));
        shrunk.core.type(QStringLiteral("@"));
        shrunk.core.setText(QStringLiteral("a"));
        shrunk.core.insertFromMenu(QStringLiteral("@Kim"));
        QCOMPARE(shrunk.core.text(), QStringLiteral("a"));
    }

    // Another writer's edit merged in while a menu is open: a choice replaces the typed "/" or
    // "@" where it now stands, and nothing when that character went away.
    void menuChoiceAfterAMergedEdit_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("merged");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("expected");
        // The "@" moves from position 3 to 5 through the added line. In the next row it moves to 6
        // within its own line, and in the slash row from 4 to 9.
        QTest::newRow("mention, a line added above")
            << u"ab |"_s << u"@"_s << u"X\nab @"_s << false << u"@Kim "_s << u"X\nab @Kim |"_s;
        QTest::newRow("mention, text added before it on its line")
            << u"ab |"_s << u"@"_s << u"ab xy @"_s << false << u"@Kim "_s << u"ab xy @Kim |"_s;
        QTest::newRow("slash, lines added above and below")
            << u"one\n|"_s << u"/"_s << u"zero\none\n/\ntwo"_s << false << u"# "_s
            << u"zero\none\n# |\ntwo"_s;
        QTest::newRow("ask, a line added above")
            << u"one\n|"_s << u"/"_s << u"X\none\n/"_s << true << u"prompt"_s << u"X\none\n|"_s;
        QTest::newRow("mention, its @ deleted")
            << u"ab |"_s << u"@"_s << u"ab "_s << false << u"@Kim "_s << u"ab |"_s;
        // The slash is gone, so the text stays as merged, yet the prompt is still sent: the check
        // at the end expects a signal for each asking row.
        QTest::newRow("ask, its / replaced")
            << u"one\n|"_s << u"/"_s << u"one\nx"_s << true << u"prompt"_s << u"one\nx|"_s;
    }
    void menuChoiceAfterAMergedEdit()
    {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, merged);
        QFETCH(bool, asks);
        QFETCH(QString, choice);
        QFETCH(QString, expected);
        Editor e(before);
        QSignalSpy asked(&e.core, &EditorCore::askRequested);
        QSignalSpy offered(&e.core, &EditorCore::menuOffered);
        e.core.type(typed);
        QCOMPARE(offered.size(), 1);
        // This comes between the offer and the choice, so the core has to carry the remembered
        // character through the change.
        e.core.setText(merged);
        if (asks)
            e.core.askFromMenu(choice);
        else
            e.core.insertFromMenu(choice);
        QCOMPARE(e.state(), expected);
        QCOMPARE(asked.size(), asks ? 1 : 0);
    }

    // What counts as typing in an open menu: printable text without a Ctrl, Alt or Meta chord.
    void menuTyping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("typing");
        QTest::newRow("a letter") << u"b"_s << 0 << true;
        QTest::newRow("a capital") << u"B"_s << int(Qt::ShiftModifier) << true;
        QTest::newRow("a space") << u" "_s << 0 << true;
        QTest::newRow("Ctrl chord") << u"b"_s << int(Qt::ControlModifier) << false;
        QTest::newRow("Alt chord") << u"b"_s << int(Qt::AltModifier) << false;
        QTest::newRow("Meta chord") << u"b"_s << int(Qt::MetaModifier) << false;
        QTest::newRow("no text") << QString() << 0 << false;
        QTest::newRow("a control character") << u"\t"_s << 0 << false;
    }
    void menuTyping()
    {
        QFETCH(QString, text);
        QFETCH(int, modifiers);
        QFETCH(bool, typing);
        // A controller with no document attached is enough, as the answer is asked for by text and
        // modifiers alone.
        MarkdownEditorController controller;
        QCOMPARE(controller.isMenuTyping(text, modifiers), typing);
    }

    // Letters typed in an open menu: "key@ms" steps; the title highlighted after the last.
    void typeSelect_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first letter") << u"b@0"_s << u"Bob Marsh"_s;
        // The second key comes 900 ms after the first and extends the prefix to "be". In the pause
        // row the gap is 1001 ms, so "a" starts afresh instead of making "ba".
        QTest::newRow("a prefix within a second") << u"b@0 e@900"_s << u"Ben Stone"_s;
        QTest::newRow("letter case aside") << u"B@0 E@10 N@20 @30 s@40"_s << u"Ben Stone"_s;
        QTest::newRow("a pause starts a new prefix") << u"b@0 a@1001"_s << u"Ana Ortiz"_s;
        QTest::newRow("a prefix none has keeps the highlight") << u"b@0 x@10"_s << u"Bob Marsh"_s;
        // "p" would fit the header "People", but headers are skipped, so the highlight stays on
        // the first person.
        QTest::newRow("headers are not chosen") << u"p@0"_s << u"Ana Ortiz"_s;
        QTest::newRow("meetings too") << u"s@0 t@5"_s << u"Standup  \u2014  Mon"_s;
        // Repeating one letter steps through the entries that start with it rather than searching
        // for "bb": Bob, then Ben, and with a third press back to Bob.
        QTest::newRow("one letter again: the next starting with it")
            << u"b@0 b@10"_s << u"Ben Stone"_s;
        QTest::newRow("one letter again: round to the first")
            << u"b@0 B@10 b@20"_s << u"Bob Marsh"_s;
    }
    void typeSelect()
    {
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        QVariantList candidates;
        for (const QString &name : {u"Ana Ortiz"_s, u"Bob Marsh"_s, u"Ben Stone"_s})
            candidates << QVariantMap{{"kind", "person"}, {"label", name}, {"insertion", name}};
        candidates << QVariantMap{
            {"kind", "meeting"}, {"label", "Standup"}, {"detail", "Mon"}, {"insertion", "s"}};
        const QList<MenuEntry> entries = mentionMenuEntries(candidates);
        TypeSelect select;
        int current = 1; // the first person, as the menu opens
        for (const QString &key : keys.split(u' ')) {
            // The steps are split at spaces, so the space key cannot be written as itself. It is a
            // step with nothing before the "@", such as "@30", and is turned back into a space
            // here.
            const qsizetype at = key.lastIndexOf(u'@');
            // The returned index is fed into the next key, as both stepping on and keeping the
            // highlight depend on where it stands.
            current = select.type(entries, at == 0 ? u" "_s : key.left(at),
                                  key.mid(at + 1).toLongLong(), current);
        }
        QCOMPARE(entries.at(current).title, expected);
    }

    // Where a 310 × 300 menu opens in a 500 × 400 window (the view test covers the usual places).
    void menuPlacement_data()
    {
        QTest::addColumn<QRectF>("character");
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<QRectF>("expected");
        // The character ends at 60 and the menu starts 4 below it, at 64. It ends at 364, inside
        // the 400 high window.
        QTest::newRow("fits below")
            << QRectF(20, 40, 8, 20) << QSizeF(500, 400) << QRectF(20, 64, 310, 300);
        // Below, the menu would start at 384 and run out of the window. Above, it ends 4 over the
        // character: 360 - 4 - 300 = 56.
        QTest::newRow("fits only above")
            << QRectF(20, 360, 8, 20) << QSizeF(500, 400) << QRectF(20, 56, 310, 300);
        // A margin of 8 on both sides leaves 200 - 16 = 184 for the width, which forces the left
        // edge to 8 whatever the character's x.
        QTest::newRow("narrower window: as wide as the window allows")
            << QRectF(100, 40, 8, 20) << QSizeF(200, 400) << QRectF(8, 64, 184, 300);
        // Just above the character would be 396, still outside. The menu is moved up until its
        // bottom keeps the margin: 400 - 8 - 300 = 92.
        QTest::newRow("character scrolled below the window: above, inside")
            << QRectF(20, 700, 8, 20) << QSizeF(500, 400) << QRectF(20, 92, 310, 300);
        // Above there is room from 8 to 96, which is 88; below only from 124 to 192, which is 68.
        // The larger side wins and the menu is cut to that height.
        QTest::newRow("window shorter than the menu: the room on the larger side")
            << QRectF(20, 100, 8, 20) << QSizeF(500, 200) << QRectF(20, 8, 310, 88);
    }
    void menuPlacement()
    {
        QFETCH(QRectF, character);
        QFETCH(QSizeF, window);
        QFETCH(QRectF, expected);
        // The full name is needed, since the slot of the same name would hide the function inside
        // this class.
        QCOMPARE(Kit::Markdown::menuPlacement(character, QSizeF(310, 300), window), expected);
    }

    void menuEntries()
    {
        // Asking adds three entries to the eight: a separator at index 8 and two more after it.
        QCOMPARE(slashMenuEntries(false).size(), 8);
        const QList<MenuEntry> withAsk = slashMenuEntries(true);
        QCOMPARE(withAsk.size(), 11);
        QCOMPARE(withAsk[8].kind, MenuKind::Separator);
        QVERIFY(withAsk[9].value.endsWith("under \"Talking points\"."));

        QVariantList people;
        for (int i = 0; i < 20; ++i)
            people.push_back(QVariantMap{
                {"kind", "person"}, {"label", QString::number(i)}, {"insertion", "@p"}});
        QList<MenuEntry> entries = mentionMenuEntries(people);
        // Twenty people give a header and twelve names, so the list of people is capped at 12.
        QCOMPARE(entries.size(), 13);
        QCOMPARE(entries[0].title, QStringLiteral("People"));
        // Both meetings are put in front of the people, yet the menu still lists people first: the
        // groups are ordered by kind, not by the order of the candidates.
        people.push_front(QVariantMap{
            {"kind", "meeting"}, {"label", "Standup"}, {"detail", "Mon"}, {"insertion", "@m"}});
        people.push_front(QVariantMap{
            {"kind", "meeting"}, {"label", "Retro"}, {"detail", ""}, {"insertion", "@r"}});
        entries = mentionMenuEntries(people);
        // To the 13 entries for people come a separator, the "Meetings" header and the two
        // meetings. Within the group the given order holds, so "Retro", pushed to the front last,
        // comes first; its empty detail leaves the label without a dash.
        QCOMPARE(entries.size(), 13 + 1 + 3);
        QCOMPARE(entries[13].kind, MenuKind::Separator);
        QCOMPARE(entries[14].title, QStringLiteral("Meetings"));
        QCOMPARE(entries[15].title, QStringLiteral("Retro"));
        QCOMPARE(entries[16].title, QStringLiteral("Standup  \u2014  Mon"));
    }
};

#include "SuiteRegistry.h"

// The moc include that follows has to stay after the class: Q_OBJECT is used in a source file
// here, and the generated code needs the full definition above it.
MIVRA_TEST_SUITE(MarkdownTests, Gui)
#include "tst_markdown.moc"
