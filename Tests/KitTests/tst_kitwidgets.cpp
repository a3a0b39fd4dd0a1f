// The notes editor, the summary widgets and the speaker card loaded under the offscreen platform:
// clean loads, sizes, clicks, keys and hover; PNGs of each land in the test output folder.

#include "BuildPaths.h"
#include "Look/Tokens.h"
#include "QmlHarness.h"
#include "UI/Kit/BlurredShape.h"
#include "UI/Kit/MarkdownEditorController.h"
#include "UI/Kit/Motion.h"
#include "UI/Kit/PictureItem.h"
#include "UnnamedButtons.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

// The kit's own plugin is imported once for the program, in tst_kitviews.cpp.
Q_IMPORT_QML_PLUGIN(Mivra_MeetingPlugin)

using TestSupport::QmlHarness;
using namespace Qt::StringLiterals;

namespace {
// Puts the three imports in front of the body, so a body holds only its root item, and warning
// line numbers count those three lines as well. On failure it prints the collected warnings and
// returns null, so a caller must check the result before touching it. On success it also writes a
// first picture named after the test: "speaker-cards" gives kit-speaker-cards.png.
QQuickItem *load(QmlHarness &qml, const char *name, const QByteArray &body, QSize size)
{
    // The QML modules are looked up under the resource root as well, since the Mivra.Meeting
    // plugin is linked into the program rather than found in a folder on disk.
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QQuickItem *root = qml.loadItemFromData(
        "import QtQuick\nimport Mivra.Kit\nimport Mivra.Meeting\n" + body, size);
    if (!root) {
        // The warnings are joined by newlines; noquote prints them as real lines instead of one
        // quoted string with escapes.
        qWarning().noquote() << qml.warnings().join(u'\n');
        return nullptr;
    }
    // Layout is settled before the picture is taken. Neither this call's result nor the grab's is
    // looked at here, so a missing picture does not fail the test by itself.
    QmlHarness::laidOut(root->window());
    QmlHarness::grab(
        root->window(),
        TestSupport::outputPath(QStringLiteral("kit-%1.png")).arg(QLatin1String(name)));
    return root;
}
QQuickItem *find(QQuickItem *root, const QString &name)
{
    return QmlHarness::find(root, name);
}
// A bare notes editor whose edits write the window's `notes`, starting from `notes`; its text
// field, focused, comes back in `edit`.
QQuickItem *bareEditor(QmlHarness &qml, const char *name, const QString &notes, QQuickItem **edit)
{
    QQuickItem *root = load(qml, name, R"(
Rectangle {
    width: 400; height: 300; color: "white"
    property string notes
    MarkdownTextView {
        objectName: "editor"; x: 16; y: 8; width: 368
        text: parent.notes
        onTextEdited: text => parent.notes = text
    }
})",
                            QSize(400, 300));
    // On a failed load `edit` is left as it was, so callers start it as nullptr and check the
    // returned root before using it.
    if (!root)
        return nullptr;
    // The text is set after loading instead of being pasted into the QML source, so it needs no
    // escaping there. It reaches the editor through the `text: parent.notes` binding, the same way
    // a change made by the host does.
    root->setProperty("notes", notes);
    *edit = QmlHarness::find(QmlHarness::find(root, QStringLiteral("editor")),
                             QStringLiteral("notesTextEdit"));
    (*edit)->forceActiveFocus();
    return root;
}
// Walks the visual tree depth first, an item before its children and children in childItems order,
// so `first()` and `[0]` mean the earliest in that order. Hidden items are included, which is why
// some tests filter on isVisible. A popup is not among these children; its contents are searched
// for from the window's contentItem.
QList<QQuickItem *> findAll(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    if (root->objectName() == name)
        found << root;
    for (QQuickItem *child : root->childItems())
        found << findAll(child, name);
    return found;
}
} // namespace

// The QML tests share one shape: a harness of their own, a small scene from load(), input or
// property changes, QTRY checks for results that arrive through the event loop, and last a check
// that QML gave no warnings. A slot with a `_data` partner runs once per row. What outlives a
// single test is the clipboard and the counters of blurs and drawn pictures, so those counters are
// compared with an earlier reading and not with fixed totals.
class KitWidgetTests : public QObject {
    Q_OBJECT
private slots:
    // One long scenario: each step works on the text the step before left behind, so moving or
    // dropping a step changes what the later ones must expect. The host scene counts edits and
    // writes every edited text back into `notes`, which feeds the editor again.
    void notesEditor()
    {
        QmlHarness qml;
        QQuickItem *root = load(qml, "notes-editor", R"(
Rectangle {
    width: 520; height: 420; color: "white"
    property alias editor: editor
    property string notes: "\u0023 Notes\n\u2610 buy milk\n\u2611 call Kim\n> a quoted line\n\u2022 item with **bold** and [a link](https:\u002F\u002Fexample.com)\n1. first"
    property int edits: 0
    property var people: []
    MarkdownTextView {
        id: editor; objectName: "editor"
        x: 16; y: 8; width: 488
        text: parent.notes
        askAvailable: true
        mentionCandidates: parent.people
        onTextEdited: text => { parent.notes = text; parent.edits++ }
    }
})",
                                QSize(520, 420));
        QVERIFY(root);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
        QQuickItem *editor = find(root, QStringLiteral("editor"));
        // No minimum height is given here, so the editor is at least 760 tall although the window
        // has 420 and the text only six lines. The overlay test gives 300 and must stay below 760.
        QVERIFY(editor->implicitHeight() >= 760);
        QQuickItem *edit = find(editor, QStringLiteral("notesTextEdit"));
        // Only the lines starting with the open and the ticked box character get a hit area; the
        // heading, quote, bullet and numbered lines get none. The areas can appear after the text,
        // hence the waiting check.
        QTRY_COMPARE(findAll(edit, QStringLiteral("todoHit")).size(), 2);

        // A click on the open box ticks it without moving the caret.
        QQuickItem *firstBox = findAll(edit, QStringLiteral("todoHit")).first();
        // The hit area's parent is as wide as the drawn box: 17 in this appearance, 14 in the
        // overlay one.
        QCOMPARE(firstBox->parentItem()->width(), 17.0);
        QmlHarness::click(firstBox);
        QTRY_VERIFY(root->property("notes").toString().contains(QStringLiteral("\u2611 buy milk")));
        // Exactly one edit is reported. The host writes the new text back into the editor, and
        // that return trip must not count as a second edit.
        QCOMPARE(root->property("edits").toInt(), 1);
        QmlHarness::grab(root->window(),
                         TestSupport::outputPath(QStringLiteral("kit-notes-editor-ticked.png")));

        // Return at the end of a list item continues the list.
        edit->forceActiveFocus();
        // The length of `notes` serves as a caret position. That works because the editor keeps
        // markers such as "# " and "**" as characters of its text, so both count the same
        // positions.
        const int end = root->property("notes").toString().size();
        edit->setProperty("cursorPosition", end);
        // From "1. first" Return starts the next line with "2. " already in place, so the single
        // typed letter completes "2. x".
        QTest::keyClick(root->window(), Qt::Key_Return);
        QTest::keyClick(root->window(), 'x');
        QTRY_VERIFY(root->property("notes").toString().endsWith(QStringLiteral("1. first\n2. x")));

        // "/" alone on a line opens the slash menu; choosing Heading puts "# " there.
        QTest::keyClick(root->window(), Qt::Key_Return);
        QTest::keyClick(root->window(), Qt::Key_Backspace); // the empty "3. " item loses its marker
        QTRY_VERIFY(root->property("notes").toString().endsWith(QStringLiteral("2. x\n")));
        QTest::keyClick(root->window(), '/');
        QQuickItem *menuEntry = nullptr;
        // The search starts at the window's contentItem because the menu is drawn in the window
        // and not inside the loaded root. Entries are named from 0, so menuEntry1 is the second
        // one. The assignment inside the check keeps the item from the attempt that succeeded.
        QTRY_VERIFY((menuEntry = QmlHarness::find(root->window()->contentItem(),
                                                  QStringLiteral("menuEntry1"))));
        // An entry can be found before it is shown, and a click needs it on screen.
        QTRY_VERIFY(menuEntry->isVisible());
        QmlHarness::grab(root->window(),
                         TestSupport::outputPath(QStringLiteral("kit-notes-slash-menu.png")));
        QmlHarness::click(menuEntry);
        // The choice replaces the typed "/" instead of being added after it, so the line holds "#
        // " alone.
        QTRY_VERIFY(root->property("notes").toString().endsWith(QStringLiteral("2. x\n# ")));

        // Ctrl+Z takes the menu choice back.
        QTest::keyClick(root->window(), Qt::Key_Z, Qt::ControlModifier);
        // Removing the "/" and inserting "# " form one undo step: a single Ctrl+Z brings the "/"
        // back and leaves the text before it alone.
        QTRY_VERIFY(root->property("notes").toString().endsWith(QStringLiteral("2. x\n/")));

        // "@" after a space opens the mention menu of the host's people; the keyboard picks one.
        root->setProperty("people", QVariantList{QVariantMap{{"kind", "person"},
                                                             {"label", "Kim Lee"},
                                                             {"detail", "kim@example.com"},
                                                             {"insertion", "@Kim Lee"}}});
        // End puts the caret behind the restored "/", wherever the undo left it, and the space
        // then separates the "@" from that "/".
        QTest::keyClick(root->window(), Qt::Key_End);
        QTest::keyClick(root->window(), Qt::Key_Space);
        QTest::keyClick(root->window(), '@');
        QQuickItem *person = nullptr;
        QTRY_VERIFY((person = QmlHarness::find(root->window()->contentItem(),
                                               QStringLiteral("menuEntry1"))) &&
                    person->isVisible());
        // The mention menu opens with nothing highlighted, so Down is needed before Return; Return
        // alone would just close the menu. Entry 0 is a header, so the first Down lands on Kim
        // Lee.
        QTest::keyClick(root->window(), Qt::Key_Down);
        QTest::keyClick(root->window(), Qt::Key_Return);
        // The insertion brings its own "@" and replaces the typed one, so the text ends in "/ @Kim
        // Lee" with a single "@".
        QTRY_VERIFY2(root->property("notes").toString().endsWith(QStringLiteral("/ @Kim Lee")),
                     qPrintable(root->property("notes").toString().right(20)));

        // A command from a toolbar wraps the selection.
        QMetaObject::invokeMethod(edit, "select", Q_ARG(int, 2), Q_ARG(int, 7));
        QMetaObject::invokeMethod(editor, "applyCommand", Q_ARG(QString, QStringLiteral("bold")),
                                  Q_ARG(QString, QString()));
        QTRY_VERIFY(root->property("notes").toString().startsWith(QStringLiteral("# **Notes**")));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // Ctrl+V of several lines goes in converted, the caret after it; one line goes in as it is.
    void pasteThroughTheView()
    {
        QmlHarness qml;
        QQuickItem *edit = nullptr;
        QQuickItem *root = bareEditor(qml, "notes-paste", QStringLiteral("x"), &edit);
        QVERIFY(root);
        edit->setProperty("cursorPosition", 1);
        // The clipboard belongs to the whole program, so the text is set right before each paste
        // and nothing relies on what was in it earlier.
        QGuiApplication::clipboard()->setText(QStringLiteral("\n- a\n[ ] b"));
        QTest::keyClick(root->window(), Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(root->property("notes").toString(), QStringLiteral("x\n\u2022 a\n\u2610 b"));
        // The caret counts the converted text, not the clipboard's: "x", a line break, three
        // characters of "• a", a line break and three of "☐ b" make 9. Adding the clipboard's 10
        // characters to the starting position 1 would give 11.
        QCOMPARE(edit->property("cursorPosition").toInt(), 9);

        QGuiApplication::clipboard()->setText(QStringLiteral(" - c"));
        QTest::keyClick(root->window(), Qt::Key_V, Qt::ControlModifier);
        // The second paste starts from the caret the first one left at 9. Being a single line, " -
        // c" keeps its dash even though the same dash became a bullet above.
        QTRY_COMPARE(root->property("notes").toString(),
                     QStringLiteral("x\n\u2022 a\n\u2610 b - c"));

        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // Shift+Return is Return: a list continues, and a plain line break starts a line of its own,
    // so a to-do typed there gets its box.
    void shiftReturn()
    {
        QmlHarness qml;
        QQuickItem *edit = nullptr;
        QQuickItem *root =
            bareEditor(qml, "notes-shift-return", QStringLiteral("\u2022 milk"), &edit);
        QVERIFY(root);
        // "• milk" has 6 characters, bullet and space included, so this is the end of the line.
        edit->setProperty("cursorPosition", 6);
        QTest::keyClick(root->window(), Qt::Key_Return, Qt::ShiftModifier);
        QTRY_COMPARE(root->property("notes").toString(), QStringLiteral("\u2022 milk\n\u2022 "));
        // Backspace on the empty item takes the new bullet away, so "tea" is typed on a plain line
        // and the next Shift+Enter tests a plain line break instead of a list.
        QTest::keyClick(root->window(), Qt::Key_Backspace);
        for (char c : QByteArray("tea"))
            QTest::keyClick(root->window(), c);
        // Key_Enter is the keypad's key, a different code from Key_Return, and has to behave the
        // same.
        QTest::keyClick(root->window(), Qt::Key_Enter, Qt::ShiftModifier);
        for (char c : QByteArray("[ ] x"))
            QTest::keyClick(root->window(), c);
        // "[ ] " turns into the box character while it is typed, which happens only if the editor
        // sees it at the start of a line.
        QTRY_COMPARE(root->property("notes").toString(),
                     QStringLiteral("\u2022 milk\ntea\n\u2610 x"));
        // The text alone cannot prove separate lines: a soft break inside one block also reads as
        // a line break in a document's plain text. Three blocks show that each break started a
        // paragraph of its own.
        QCOMPARE(edit->property("textDocument")
                     .value<QQuickTextDocument *>()
                     ->textDocument()
                     ->blockCount(),
                 3);
        QTRY_COMPARE(findAll(edit, QStringLiteral("todoHit")).size(), 1);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // Keys typed while the mention menu is open work the menu: it opens with nothing highlighted,
    // so Return at once closes it keeping the "@"; Down highlights the first person, letters move
    // the highlight to the first entry starting with them, Return inserts that entry, Escape
    // closes the menu keeping the "@"; a merged edit that takes the "@" away closes the menu.
    void mentionMenuKeys()
    {
        QmlHarness qml;
        // The entries are chosen so that single letters are ambiguous: Bob, Ben and Budget all
        // start with B, and only the second letter decides. Some have an empty detail, which shows
        // what a title looks like without one.
        QQuickItem *root = load(qml, "notes-mention-keys", R"(
Rectangle {
    width: 420; height: 360; color: "white"
    property string notes: "hi "
    MarkdownTextView {
        objectName: "editor"; x: 16; y: 8; width: 388
        text: parent.notes
        mentionCandidates: [
            { kind: "person", label: "Ana Ortiz", detail: "ana@example.com", insertion: "@Ana Ortiz " },
            { kind: "person", label: "Bob Marsh", detail: "", insertion: "@Bob Marsh " },
            { kind: "person", label: "Ben Stone", detail: "", insertion: "@Ben Stone " },
            { kind: "person", label: "Carla Whitfield", detail: "carla@lumenlabs.example.com", insertion: "@Carla Whitfield " },
            { kind: "meeting", label: "Budget review", detail: "Mar 7", insertion: "[Budget review](https:\u002F\u002Fx) " }
        ]
        onTextEdited: text => parent.notes = text
    }
})",
                                QSize(420, 360));
        QVERIFY(root);
        QQuickItem *editor = find(root, QStringLiteral("editor"));
        QQuickItem *edit = find(editor, QStringLiteral("notesTextEdit"));
        // The menu is looked up as a plain object below the editor, since a popup is no visual
        // child and find() would not meet it.
        auto *menu = editor->findChild<QObject *>(QStringLiteral("editorMenu"));
        QVERIFY(menu);
        // Types "@" at the end of the current notes, so the text has to end in a space for the
        // menu to open. It waits for `opened`, not just `visible`, so the keys that follow go to a
        // menu that has finished opening.
        const auto openMenu = [&] {
            edit->forceActiveFocus();
            edit->setProperty("cursorPosition", root->property("notes").toString().size());
            QTest::keyClick(root->window(), '@');
            QTRY_VERIFY(menu->property("opened").toBool());
        };
        // Returns the title of the entry at the menu's current index. With nothing highlighted no
        // item carries that number, and the result is an empty string.
        const auto highlighted = [&] {
            const int index = menu->property("currentIndex").toInt();
            QQuickItem *entry =
                QmlHarness::find(root->window()->contentItem(), u"menuEntry%1"_s.arg(index));
            return entry ? entry->property("entry").value<Kit::Markdown::MenuEntry>().title
                         : QString();
        };

        openMenu();
        QCOMPARE(highlighted(), QString());
        QTest::keyClick(root->window(), Qt::Key_Return);
        QTRY_VERIFY(!menu->property("visible").toBool());
        QCOMPARE(root->property("notes").toString(), u"hi @"_s);
        // The Return above left the "@" in the text; the notes go back to "hi " so that the next
        // "@" again follows a space.
        root->setProperty("notes", u"hi "_s);
        openMenu();
        QCOMPARE(highlighted(), QString());
        QTest::keyClick(root->window(), Qt::Key_Down);
        // A title is the label, then a dash between double spaces, then the detail. An entry with
        // an empty detail, such as Bob Marsh, shows the label alone.
        QCOMPARE(highlighted(), u"Ana Ortiz  \u2014  ana@example.com"_s);
        QTest::keyClick(root->window(), Qt::Key_Up); // the first person is the first choosable
        QCOMPARE(highlighted(), u"Ana Ortiz  \u2014  ana@example.com"_s);
        // The menu widens for a long entry while the window has room: its title shows whole.
        QQuickItem *longest = QmlHarness::find(root->window()->contentItem(), u"menuEntry4"_s);
        QVERIFY(longest);
        QQuickItem *longTitle = QmlHarness::find(longest, u"menuEntryTitle"_s);
        QCOMPARE(longTitle->property("text").toString(),
                 u"Carla Whitfield  \u2014  carla@lumenlabs.example.com"_s);
        QVERIFY2(!longTitle->property("truncated").toBool(),
                 qPrintable(u"%1 %2 %3"_s.arg(menu->property("width").toReal())
                                .arg(longTitle->width())
                                .arg(longTitle->implicitWidth())));
        QVERIFY(menu->property("width").toReal() > 310);
        // Typed letters add up to a prefix: "B" finds Bob Marsh, the first match in list order,
        // and "Be" then moves on to Ben Stone. If each letter were looked up alone, "e" would find
        // nothing.
        QTest::keyClick(root->window(), 'B');
        QCOMPARE(highlighted(), u"Bob Marsh"_s);
        QTest::keyClick(root->window(), 'e');
        QCOMPARE(highlighted(), u"Ben Stone"_s);
        QmlHarness::grab(root->window(),
                         TestSupport::outputPath(QStringLiteral("kit-notes-mention-typed.png")));
        QTest::keyClick(root->window(), Qt::Key_Return);
        // The letters B and e steered the menu and never reached the text, so the only addition is
        // the insertion, which takes the place of the "@".
        QTRY_COMPARE(root->property("notes").toString(), u"hi @Ben Stone "_s);
        QTRY_VERIFY(!menu->property("visible").toBool());

        // A prefix no entry has leaves the highlight; Escape closes the menu and keeps the "@".
        openMenu();
        // Matching ignores case: "bu" finds the title "Budget review". It also passes from people
        // to meetings, since the prefix is tried on entries of both kinds.
        QTest::keyClick(root->window(), 'b');
        QTest::keyClick(root->window(), 'u');
        QCOMPARE(highlighted(), u"Budget review  \u2014  Mar 7"_s);
        // "bux" matches nothing, so the highlight stays where "bu" had put it.
        QTest::keyClick(root->window(), 'x');
        QCOMPARE(highlighted(), u"Budget review  \u2014  Mar 7"_s);
        QTest::keyClick(root->window(), Qt::Key_Escape);
        QTRY_VERIFY(!menu->property("visible").toBool());
        // Only the "@" is kept after Escape; the b, u and x typed into the menu leave no trace in
        // the notes.
        QCOMPARE(root->property("notes").toString(), u"hi @Ben Stone @"_s);
        // The typing goes on in the editor after Escape.
        QTest::keyClick(root->window(), 'x');
        QTRY_COMPARE(root->property("notes").toString(), u"hi @Ben Stone @x"_s);

        // Someone else's edit removes the "@" under the open menu: the menu closes.
        root->setProperty("notes", u"hi @Ben Stone "_s);
        openMenu();
        // Typing the "@" has already changed `notes` through onTextEdited, so setting the earlier
        // text is a real change that reaches the editor. It stands for an edit merged in from
        // elsewhere.
        root->setProperty("notes", u"hi @Ben Stone "_s);
        QTRY_VERIFY(!menu->property("visible").toBool());
        QCOMPARE(root->property("notes").toString(), u"hi @Ben Stone "_s);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // A menu stays inside its window wherever the typed character is: under it when it fits, else
    // above it, else on the side with more room, its list scrolling. The keyboard reaches every
    // entry and keeps it in view; the pointer moves the one highlight, and Return picks that.
    void menuStaysInsideTheWindow_data()
    {
        // `above` and `scrolls` are the expected results, the other columns the set-up. The tag is
        // also used in the picture's file name, so it has to differ from row to row.
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("editorX");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("above");
        QTest::addColumn<bool>("scrolls");
        // Seven lines and a trailing break put the caret on the eighth line of a 320 high window.
        // The menu fits on neither side, so it takes the roomier one above and scrolls.
        QTest::newRow("slash low at the right, more room above")
            << QSize(420, 320) << 240 << u"a\nb\nc\nd\ne\nf\ng\n"_s << u"/"_s << true << true;
        // Here the caret is on the eleventh line, but the window is 460 high, so the whole menu
        // has room above it and nothing scrolls.
        QTest::newRow("slash low, fits above")
            << QSize(420, 460) << 16 << u"a\nb\nc\nd\ne\nf\ng\nh\ni\nj\n"_s << u"/"_s << true
            << false;
        QTest::newRow("slash at the top of a short window")
            << QSize(360, 220) << 16 << QString() << u"/"_s << false << true;
        // The text is one short line, so the menu goes below it. With a header and 24 entries the
        // list is taller than the window and must scroll.
        QTest::newRow("mention at the right edge, taller than the window")
            << QSize(420, 360) << 240 << u"see you all "_s << u"@"_s << false << true;
    }
    void menuStaysInsideTheWindow()
    {
        QFETCH(QSize, window);
        QFETCH(int, editorX);
        QFETCH(QString, notes);
        QFETCH(QString, typed);
        QFETCH(bool, above);
        QFETCH(bool, scrolls);
        QmlHarness qml;
        // arg() replaces every occurrence of a marker, so %1 fills both the scene's width and the
        // editor's width formula. For a window of 420 and an editor at 240 the editor gets 420 -
        // 240 - 16 = 164, which leaves 16 free at the right.
        const QString body = uR"(
Rectangle {
    width: %1; height: %2; color: "white"
    property string notes
    property string asked
    property var people: []
    MarkdownTextView {
        objectName: "editor"; x: %3; y: 8; width: %1 - %3 - 16
        text: parent.notes
        askAvailable: true
        mentionCandidates: parent.people
        onTextEdited: text => parent.notes = text
        onAskMivra: prompt => parent.asked = prompt
    }
})"_s.arg(window.width())
                                 .arg(window.height())
                                 .arg(editorX);
        QQuickItem *root = load(qml, "notes-menu-room", body.toUtf8(), window);
        QVERIFY(root);
        // Twelve people and twelve meetings are added by turns, enough to overflow the window in
        // the mention row. The slash rows get them as well, but their menu is opened by "/".
        QVariantList people;
        for (int i = 1; i <= 12; ++i) {
            people << QVariantMap{{"kind", "person"},
                                  {"label", u"Person %1"_s.arg(i)},
                                  {"detail", u"p%1@example.com"_s.arg(i)},
                                  {"insertion", u"@Person %1 "_s.arg(i)}};
            people << QVariantMap{{"kind", "meeting"},
                                  {"label", u"Meeting %1"_s.arg(i)},
                                  {"detail", u"Mar %1"_s.arg(i)},
                                  {"insertion", u"[Meeting %1](https://x/%1) "_s.arg(i)}};
        }
        root->setProperty("people", people);
        root->setProperty("notes", notes);
        QQuickWindow *win = root->window();
        QQuickItem *editor = find(root, u"editor"_s);
        QQuickItem *edit = find(editor, u"notesTextEdit"_s);
        auto *menu = editor->findChild<QObject *>(u"editorMenu"_s);
        QVERIFY(menu);
        edit->forceActiveFocus();
        // The notes were set just before, so the caret is moved to their end by hand; the typed
        // character then lands at position notes.size().
        edit->setProperty("cursorPosition", notes.size());
        QTest::keyClick(win, typed.at(0).toLatin1());
        QTRY_VERIFY(menu->property("opened").toBool());
        // Positions are measured from here on, so the layout must be settled first; a rectangle
        // read earlier could still change.
        QVERIFY(QmlHarness::laidOut(win));

        // Everything is compared in scene coordinates, because the menu, its entries and the text
        // field sit in different parents.
        const auto sceneRect = [](QQuickItem *item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        const auto entryAt = [&](int index) {
            return QmlHarness::find(win->contentItem(), u"menuEntry%1"_s.arg(index));
        };
        const QRectF inWindow(QPointF(0, 0), QSizeF(win->size()));
        // The menu is not an item and has no scene rectangle of its own; its background item
        // stands for the whole box.
        const QRectF box = sceneRect(menu->property("background").value<QQuickItem *>());
        QVERIFY2(
            inWindow.contains(box),
            qPrintable(
                u"%1,%2 %3x%4"_s.arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
        QRectF typedAt;
        // Asks the text field, by method name, where the typed character is. Position notes.size()
        // lies just before that character, and the rectangle is as high as its line, so the box
        // must end at its top or start at its bottom without covering the line.
        QMetaObject::invokeMethod(edit, "positionToRectangle", Q_RETURN_ARG(QRectF, typedAt),
                                  Q_ARG(int, int(notes.size())));
        typedAt = edit->mapRectToScene(typedAt);
        if (above)
            QVERIFY2(box.bottom() <= typedAt.top(), qPrintable(QString::number(box.bottom())));
        else
            QVERIFY2(box.top() >= typedAt.bottom(), qPrintable(QString::number(box.top())));
        QQuickItem *list = QmlHarness::find(win->contentItem(), u"editorMenuList"_s);
        QVERIFY(list);
        // The list scrolls when its content is higher than itself; the extra 0.5 keeps a rounding
        // difference from counting as scrolling.
        QCOMPARE(list->property("contentHeight").toReal() > list->height() + 0.5, scrolls);

        // Counts up to the first number without an item. Entries scrolled out of view must be
        // included, and the check after the Down keys confirms that: the last current index has to
        // be count - 1.
        int count = 0;
        while (entryAt(count))
            ++count;
        // An entry counts as shown only if it lies completely inside both the list and the window.
        // Mapping to the scene takes the scroll position into account.
        const auto shown = [&](int index) {
            const QRectF entry = sceneRect(entryAt(index));
            return sceneRect(list).contains(entry) && inWindow.contains(entry);
        };
        // Down to the last entry and up to the first: each is brought into view.
        for (int i = 0; i < count; ++i)
            QTest::keyClick(win, Qt::Key_Down);
        QCOMPARE(menu->property("currentIndex").toInt(), count - 1);
        QTRY_VERIFY(shown(count - 1));
        // The tag becomes part of the file name with spaces turned into dashes and commas dropped:
        // "slash low, fits above" gives kit-notes-menu-room-slash-low-fits-above.png.
        QVERIFY(QmlHarness::grab(
            win, TestSupport::outputPath(u"kit-notes-menu-room-%1.png"_s
                                             .arg(QString::fromLatin1(QTest::currentDataTag()))
                                             .replace(u' ', u'-')
                                             .replace(u","_s, QString()))));
        for (int i = 0; i < count; ++i)
            QTest::keyClick(win, Qt::Key_Up);
        const int first = menu->property("currentIndex").toInt();
        QCOMPARE(first, typed == u"@"_s ? 1 : 0); // the mention menu starts with its header
        QTRY_VERIFY(shown(first));
        // Entry 0 has to come back into view too, even where it is a header that the highlight
        // cannot reach; otherwise the top of the list would stay cut off.
        QTRY_VERIFY(shown(0));

        // The pointer moving over another entry takes the highlight there: one entry is lit.
        int pointed = -1;
        // Searches from the bottom for an entry that can be chosen and is completely in view, and
        // stops at the first hit. It has to lie below `first`, or the pointer would not move the
        // highlight at all.
        for (int i = count - 1; i > first && pointed < 0; --i)
            if (entryAt(i)->property("entry").value<Kit::Markdown::MenuEntry>().choosable() &&
                shown(i))
                pointed = i;
        QVERIFY(pointed > first);
        const QPoint at = sceneRect(entryAt(pointed)).center().toPoint();
        // The pointer arrives 4 to the left of the centre and then moves onto it, so the entry
        // gets a movement and not just the pointer's arrival.
        QTest::mouseMove(win, at - QPoint(4, 0));
        QTest::mouseMove(win, at);
        QTRY_COMPARE(menu->property("currentIndex").toInt(), pointed);
        // Counts the visible highlights over all entries, so an old highlight left on by the
        // keyboard would show up as a second one.
        int lit = 0;
        for (int i = 0; i < count; ++i)
            lit += find(entryAt(i), u"menuHighlight"_s)->isVisible() ? 1 : 0;
        QCOMPARE(lit, 1);
        // The entry is copied before Return, because its item belongs to the menu that Return
        // closes.
        const auto chosen = entryAt(pointed)->property("entry").value<Kit::Markdown::MenuEntry>();
        QTest::keyClick(win, Qt::Key_Return);
        QTRY_VERIFY(!menu->property("visible").toBool());
        // An entry that asks sends its value out through the editor's signal, recorded in `asked`.
        // For the others the value takes the place of the typed character, so the text is the
        // original notes plus the value.
        if (chosen.asks())
            QCOMPARE(root->property("asked").toString(), chosen.value);
        else
            QCOMPARE(root->property("notes").toString(), notes + chosen.value);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    void overlayEditorAndReadOnly()
    {
        QmlHarness qml;
        // The long last line is a quote that cannot fit into 336 points, so it wraps, which the
        // bar check below needs.
        QQuickItem *root = load(qml, "notes-overlay", R"(
Rectangle {
    width: 360; height: 340; color: Pelto.dark
    MarkdownTextView {
        objectName: "editor"; x: 12; y: 8; width: 336
        appearance: MarkdownEditorController.Overlay
        viewportMinimumHeight: 300
        editable: false
        text: "\u0023 Live notes\n\u2022 pricing agreed\n\u2610 send deck\n> the customer said the rollout has to finish before the end of the quarter and that the pricing must stay as agreed in the spring"
    }
})",
                                QSize(360, 340));
        QVERIFY(root);
        QQuickItem *editor = find(root, QStringLiteral("editor"));
        QVERIFY(editor->implicitHeight() >= 300);
        QVERIFY(editor->implicitHeight() < 760);
        QQuickItem *edit = find(editor, QStringLiteral("notesTextEdit"));
        QTRY_COMPARE(findAll(edit, QStringLiteral("todoHit")).size(), 1);
        QQuickItem *box = findAll(edit, QStringLiteral("todoHit")).first();
        QCOMPARE(box->parentItem()->width(), 14.0);
        // A wrapped quote gets one bar piece per visual line, each 4 points shorter than it.
        auto *controller = editor->property("controller").value<QObject *>();
        const auto bars = controller->property("quoteBars").value<QList<EditorQuoteBar>>();
        QVERIFY2(bars.size() >= 2, qPrintable(QString::number(bars.size())));
        // A visual line is 21 high here, so a bar is 17.
        QCOMPARE(bars.first().height, 21.0 - 4);
        QmlHarness::click(box); // read-only: nothing changes
        // There is no change to wait for, so the pending events are run once; a tick set by
        // mistake would then be in the text before it is checked.
        QCoreApplication::processEvents();
        QVERIFY(edit->property("text").toString().contains(QStringLiteral("\u2610 send deck")));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    void summary()
    {
        QmlHarness qml;
        // The first section mixes three kinds of bullet, the second has a single one, since the
        // two are drawn differently. The deck bullet also carries an action item, so it shows up
        // both in its section and in the action-items box.
        QQuickItem *root = load(qml, "summary", R"(
Rectangle {
    width: 640; height: 900; color: "white"
    property var seeks: []
    SummaryContentView {
        objectName: "summary"; x: 20; y: 20; width: 600
        showActionItems: true
        seekable: true
        onSeekRequested: seconds => parent.seeks = parent.seeks.concat([seconds])
        content: ({
            overview: ["The team agreed on {{speaker: Dana}} pricing plan <b>now</b>."],
            sections: [
                { heading: "Pricing", timeRange: { start: "12:30", end: "14:05" },
                  bullets: [
                    { text: "Risky timeline", metadata: { kind: "risk" } },
                    { text: "Send deck", metadata: { kind: "action", owner: "Team lead", timestamp: { start: "5:07" } },
                      actionItem: { id: "a1", status: "open", text: "Send the deck by Friday", manuallyEdited: true } },
                    { text: "Go with plan B", metadata: { kind: "decision" } }
                  ] },
                { heading: "Next steps", bullets: [ { text: "Follow up with legal", metadata: { kind: "followup" } } ] }
            ]
        })
    }
})",
                                QSize(640, 900));
        QVERIFY(root);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
        QQuickItem *summary = find(root, QStringLiteral("summary"));
        const auto labels = findAll(summary, QStringLiteral("groupLabel"));
        QStringList visibleLabels;
        for (QQuickItem *label : labels) {
            if (label->isVisible())
                visibleLabels << label->property("text").toString();
        }
        // The bullets come as risk, action, decision, but the labels must read decision, action,
        // risk: the view groups by an order of its own. The follow-up section adds no visible
        // label.
        QCOMPARE(visibleLabels, QStringList({"DECISION", "ACTION", "RISK"}));
        // load() has already written a picture under this same name; this one replaces it.
        QmlHarness::grab(root->window(),
                         TestSupport::outputPath(QStringLiteral("kit-summary.png")));
        // A row's text part (a kind badge or the text) follows its marker 10 apart: a 6-wide dot
        // or a 16-wide check box.
        const auto rowOf = [&](const QString &words) -> QQuickItem * {
            for (QQuickItem *text : findAll(summary, QStringLiteral("bulletText")))
                if (text->property("text").toString().contains(words))
                    return text;
            return nullptr;
        };
        // Looks only at a row's direct children and skips hidden ones, so a marker the row has but
        // does not show counts as absent.
        const auto visibleChild = [](QQuickItem *row, const QString &name) -> QQuickItem * {
            for (QQuickItem *child : row->childItems())
                if (child->objectName() == name && child->isVisible())
                    return child;
            return nullptr;
        };
        // The two rows cover both cases: "plan B" stands under a group label and has no badge, so
        // the text comes first; "legal" is in the single-kind section and starts with its badge.
        // Either way the distance is 6 for the dot plus 10.
        for (const QString &words : {QStringLiteral("plan B"), QStringLiteral("legal")}) {
            QQuickItem *text = rowOf(words);
            QVERIFY2(text, qPrintable(words));
            QQuickItem *row = text->parentItem()->parentItem();
            QQuickItem *dot = visibleChild(row, QStringLiteral("bulletDot"));
            QVERIFY(dot);
            QQuickItem *badge = visibleChild(row, QStringLiteral("bulletKindBadge"));
            QQuickItem *first = badge ? badge : text;
            QCOMPARE(first->mapToScene({0, 0}).x(), dot->mapToScene({0, 0}).x() + 16);
        }
        // The row shows the action item's own text, "Send the deck by Friday", and not the
        // bullet's "Send deck", so it is found by the former.
        QQuickItem *actionText = rowOf(QStringLiteral("Send the deck"));
        QQuickItem *box =
            visibleChild(actionText->parentItem()->parentItem(), QStringLiteral("bulletCheckbox"));
        QVERIFY(box);
        // 16 for the check box plus the same gap of 10.
        QCOMPARE(actionText->mapToScene({0, 0}).x(), box->mapToScene({0, 0}).x() + 26);
        // A check box ends on its row's first baseline and is drawn 2 lower, in the section and
        // in the action-items box alike.
        int checkedBoxes = 0;
        for (QQuickItem *text : findAll(summary, QStringLiteral("bulletText"))) {
            QQuickItem *row = text->parentItem()->parentItem();
            QQuickItem *mark = visibleChild(row, QStringLiteral("bulletCheckbox"));
            if (!mark)
                mark = visibleChild(row, QStringLiteral("actionsBoxCheckbox"));
            if (!mark)
                continue;
            ++checkedBoxes;
            QCOMPARE(mark->mapToScene({0, mark->height()}).y(),
                     text->mapToScene({0, text->baselineOffset()}).y() + 2);
        }
        // Rows without a check box are skipped above, so without this count the loop could pass
        // without checking anything. The two are the deck action in its section and again in the
        // action-items box.
        QCOMPARE(checkedBoxes, 2);
        // The single-kind section shows kind badges instead of a label.
        QVERIFY(!findAll(summary, QStringLiteral("bulletKindBadge")).isEmpty());
        const auto headings = findAll(summary, QStringLiteral("sectionHeading"));
        QCOMPARE(headings.size(), 2);
        // The heading carries its start time as a link in seconds: "12:30" is 12 × 60 + 30 = 750.
        QVERIFY(headings[0]->property("text").toString().contains(
            QStringLiteral("mivra-seek://750.0")));
        // The link signal is raised directly, so the test need not find where the link is drawn.
        // 42.5 is passed on as a number, "abc" still makes a request but with a null value, and a
        // link of another scheme makes none, hence two entries.
        QMetaObject::invokeMethod(headings[0], "linkActivated",
                                  Q_ARG(QString, QStringLiteral("mivra-seek://42.5")));
        QMetaObject::invokeMethod(headings[0], "linkActivated",
                                  Q_ARG(QString, QStringLiteral("mivra-seek://abc")));
        QMetaObject::invokeMethod(headings[0], "linkActivated",
                                  Q_ARG(QString, QStringLiteral("file:///etc/passwd")));
        const QVariantList seeks = root->property("seeks").toList();
        QCOMPARE(seeks.size(), 2);
        QCOMPARE(seeks[0].toDouble(), 42.5);
        QVERIFY(seeks[1].isNull());
        // The action bullet's check box is not clickable here (no toggle handler).
        const auto boxes = findAll(summary, QStringLiteral("bulletCheckbox"));
        QVERIFY(!boxes.isEmpty());
        QVERIFY(!boxes.first()->isEnabled());
        // Service text is shown as text, never as markup.
        QVERIFY(findAll(summary, QStringLiteral("overviewLine"))
                    .first()
                    ->property("text")
                    .toString()
                    .contains(QStringLiteral("<b>now</b>")));
        // 0 is Text.PlainText, so the tag in the overview is shown letter by letter.
        QCOMPARE(findAll(summary, QStringLiteral("overviewLine"))
                     .first()
                     ->property("textFormat")
                     .toInt(),
                 0);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    void sectionCallbacksAndEditedBadge()
    {
        QmlHarness qml;
        // Two actions in different states: a7 is completed and was edited by hand, a8 is
        // dismissed. The host records the id from each signal, which tells both that a signal came
        // and from which row.
        QQuickItem *root = load(qml, "summary-section", R"(
Rectangle {
    width: 560; height: 260; color: "white"
    property var toggled: null
    property var opened: null
    SummarySectionView {
        objectName: "section"; x: 20; y: 60; width: 520
        actionsToggleable: true; actionsOpenable: true
        onToggleActionRequested: item => parent.toggled = item.id
        onOpenActionRequested: item => parent.opened = item.id
        section: ({ heading: "Follow-ups", bullets: [
            { text: "Send deck", metadata: { kind: "action", owner: "Kim" },
              actionItem: { id: "a7", status: "completed", text: "Send the deck by Friday", manuallyEdited: true } },
            { text: "Book room", metadata: { kind: "action" }, actionItem: { id: "a8", status: "dismissed" } } ] })
    }
})",
                                QSize(560, 260));
        QVERIFY(root);
        const auto boxes = findAll(root, QStringLiteral("bulletCheckbox"));
        QCOMPARE(boxes.size(), 2);
        QVERIFY(boxes[0]->property("isChecked").toBool());
        QVERIFY(!boxes[1]->isEnabled()); // dismissed
        QCOMPARE(boxes[1]->opacity(), 0.5);
        QmlHarness::click(boxes[0]);
        QTRY_COMPARE(root->property("toggled").toString(), QStringLiteral("a7"));
        const auto openButtons = findAll(root, QStringLiteral("openActionButton"));
        QVERIFY(openButtons[0]->isVisible());
        // The badge follows the short text 6 apart and the open button the badge, wherever the
        // row ends.
        QQuickItem *text = findAll(root, QStringLiteral("bulletText")).first();
        // The bubble is found by name and its parent is the badge, which is also what must be
        // hovered to show it.
        QQuickItem *badge = findAll(root, QStringLiteral("originalBubble")).first()->parentItem();
        const auto sceneX = [](QQuickItem *item, qreal x) { return item->mapToScene({x, 0}).x(); };
        // The text takes only the width it needs out of the 520 available. If it filled the row,
        // the gaps measured below could be right while badge and button sat at the far end.
        QVERIFY2(text->width() < 300, qPrintable(QString::number(text->width())));
        QCOMPARE(sceneX(badge, 0), sceneX(text, text->width()) + 6);
        QCOMPARE(sceneX(openButtons[0], 0), sceneX(badge, badge->width()) + 6);
        QmlHarness::click(openButtons[0]);
        QTRY_COMPARE(root->property("opened").toString(), QStringLiteral("a7"));
        QQuickItem *bubble = findAll(root, QStringLiteral("originalBubble")).first();
        QVERIFY(!bubble->isVisible());
        QmlHarness::hover(bubble->parentItem());
        QTRY_VERIFY(bubble->isVisible());
        // The bubble opens upwards: its top lies 34 above the badge's own top.
        QCOMPARE(bubble->y(), -34.0);
        QmlHarness::grab(root->window(),
                         TestSupport::outputPath(QStringLiteral("kit-edited-badge-hover.png")));
        // The check boxes and open buttons show only icons: their tooltips name them.
        const QStringList unnamed = TestSupport::unnamedButtons(root);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", ")));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // A long original text brings the bubble down over the row's open button: the bubble is drawn
    // above it.
    void editedBubbleIsDrawnAboveTheOpenButton()
    {
        QmlHarness qml;
        // The bullet's long sentence is the original and the action item's "Send deck" the edited
        // text. The row is therefore short and its button close to the badge, while the bubble has
        // to hold the long sentence.
        QQuickItem *root = load(qml, "summary-edited-long", R"(
Rectangle {
    width: 560; height: 260; color: "white"
    SummarySectionView {
        x: 20; y: 80; width: 520
        actionsOpenable: true
        section: ({ heading: "Follow-ups", bullets: [
            { text: "Send the quarterly deck to finance and legal before the board meeting, with the revised revenue forecast, the hiring plan and the updated risk register attached, and copy the whole leadership team",
              metadata: { kind: "action" },
              actionItem: { id: "a7", status: "open", text: "Send deck", manuallyEdited: true } } ] })
    }
})",
                                QSize(560, 260));
        QVERIFY(root);
        QQuickItem *bubble = findAll(root, QStringLiteral("originalBubble")).first();
        QQuickItem *open = findAll(root, QStringLiteral("openActionButton")).first();
        QmlHarness::hover(bubble->parentItem());
        QTRY_VERIFY(bubble->isVisible());
        const QRectF bubbleRect =
            bubble->mapRectToScene(QRectF(0, 0, bubble->width(), bubble->height()));
        const QPointF openCentre = open->mapToScene(QPointF(open->width(), open->height()) / 2);
        // The comparison below means something only if the bubble really lies over the button, so
        // that is made sure of first.
        QVERIFY2(bubbleRect.contains(openCentre), qPrintable(u"%1,%2 %3x%4"_s.arg(bubbleRect.x())
                                                                 .arg(bubbleRect.y())
                                                                 .arg(bubbleRect.width())
                                                                 .arg(bubbleRect.height())));
        // Nothing of the button shows through: the window looks the same without it.
        QVERIFY(QmlHarness::laidOut(root->window()));
        QVERIFY(QmlHarness::grab(
            root->window(), TestSupport::outputPath(QStringLiteral("kit-edited-bubble-long.png"))));
        // Rounded outwards to whole units, so the button's edges are compared too.
        const QRect around =
            open->mapRectToScene(QRectF(0, 0, open->width(), open->height())).toAlignedRect();
        const QImage with = root->window()->grabWindow();
        // Opacity is used instead of hiding: a transparent item keeps its place, so nothing else
        // in the row moves between the two pictures.
        open->setOpacity(0);
        QVERIFY(QmlHarness::laidOut(root->window()));
        const QImage without = root->window()->grabWindow();
        // A grabbed picture counts device pixels, so item coordinates are scaled to it: at a ratio
        // of 2 the 560 wide window gives 1120 pixels.
        const qreal scale = with.width() / qreal(root->window()->width());
        const QRect pixels(around.topLeft() * scale, around.size() * scale);
        QCOMPARE(with.copy(pixels), without.copy(pixels));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // A button without a tooltip or text of its own is named by the words its face shows; a
    // rich text face by its words, not its markup (escaped markup reads as typed).
    void buttonsAreNamedByTheWordsTheyShow()
    {
        QmlHarness qml;
        // Three faces: plain text that happens to contain tags, rich text with escaped and real
        // markup, and an icon without any words, which has to fall back on its tooltip.
        QQuickItem *root = load(qml, "button-names", R"(
Column {
    width: 300; padding: 10; spacing: 8
    PointerButtonStyle { objectName: "plain"; contentItem: MvText { text: "Open <b>it</b>" } }
    PointerButtonStyle {
        objectName: "rich"
        contentItem: Text {
            textFormat: Text.RichText
            text: '<span style="color:#94a3b8;">Ship &lt;b&gt;now&lt;/b&gt; &amp; more</span>&nbsp; <i>12:05</i>'
        }
    }
    PointerButtonStyle {
        objectName: "icon"; toolTipText: "Dismiss item"
        contentItem: Lucide { name: "x"; size: 13 }
    }
})",
                                QSize(300, 120));
        QVERIFY(root);
        const auto nameOf = [root](const char *name) {
            return TestSupport::accessibleName(find(root, QLatin1String(name)));
        };
        QCOMPARE(nameOf("plain"), QStringLiteral("Open <b>it</b>"));
        // simplified() folds the no-break space and the normal space behind it into one, so the
        // expected name does not depend on the kind of white space.
        QCOMPARE(nameOf("rich").simplified(), QStringLiteral("Ship <b>now</b> & more 12:05"));
        QCOMPARE(nameOf("icon"), QStringLiteral("Dismiss item"));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // A button that takes the hover tip shows its tooltip text while the pointer is over it, and
    // only then.
    void hoverTipIsMadeWhileHovered()
    {
        QmlHarness qml;
        QQuickItem *root = load(qml, "hover-tip", R"(
Row {
    width: 300; height: 120; padding: 60; spacing: 40
    HoverTipButton {
        objectName: "tipped"; width: 24; height: 24; toolTipText: "Remove member"
        contentItem: Lucide { name: "trash-2"; size: 14 }
    }
    PointerButtonStyle {
        objectName: "plain"; width: 24; height: 24; toolTipText: "Dismiss item"
        contentItem: Lucide { name: "x"; size: 14 }
    }
})",
                                QSize(300, 120));
        QVERIFY(root);
        QQuickWindow *win = root->window();
        // Looked up anew on each call, since the tip is made and removed during the test; a kept
        // pointer could outlive it. Null means there is no tip.
        const auto tip = [win] { return find(win->contentItem(), u"toolTipText"_s); };
        const auto hover = [win](QQuickItem *button) {
            // (12, 12) is the centre of a 24 × 24 button. The pointer arrives 2 to the left and
            // then moves, so the button sees a real movement.
            const QPoint at = button->mapToScene(QPointF(12, 12)).toPoint();
            QTest::mouseMove(win, at - QPoint(2, 0));
            QTest::mouseMove(win, at);
            QTRY_VERIFY_WITH_TIMEOUT(button->property("hovering").toBool(), 10000);
        };
        QVERIFY(QmlHarness::laidOut(win));
        QVERIFY(!tip());
        hover(find(root, u"tipped"_s));
        QTRY_VERIFY_WITH_TIMEOUT(tip() && tip()->isVisible(), 10000);
        QCOMPARE(tip()->property("text").toString(), u"Remove member"_s);
        // The second button has tooltip text too but is not a HoverTipButton, so hovering it
        // removes the first tip and brings no other.
        hover(find(root, u"plain"_s));
        QTRY_VERIFY(!tip());
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    void speakerCards()
    {
        QmlHarness qml;
        // The cards cover the range of data: a code alone, everything, a percentage above 100 with
        // an unusable colour, and a single statistic with a long name. The final check for
        // warnings also shows that the colour "nope" is accepted quietly.
        QQuickItem *root = load(qml, "speaker-cards", R"(
Column {
    width: 300; spacing: 8; padding: 10
    property int toggles: 0
    property bool open: false
    SpeakerStatCard { objectName: "plain"; width: 280; speaker: ({ code: "S1" }); expanded: true; onToggled: parent.toggles++ }
    SpeakerStatCard { objectName: "full"; width: 280; expanded: parent.open; onToggled: { parent.toggles++; parent.open = !parent.open }
        speaker: ({ code: "S2", name: "dana", color: "2E9E62", wpm: 142.5, talkTimePercent: 42.4, totalWords: 1203.8, totalDuration: 125.7 }) }
    SpeakerStatCard { objectName: "over"; width: 280; speaker: ({ code: "S3", name: "Lee", color: "nope", talkTimePercent: 130 }) }
    SpeakerStatCard { objectName: "words"; width: 280; speaker: ({ code: "S4", name: "A name long enough to reach the chevron", totalWords: 12 }) }
})",
                                QSize(300, 360));
        QVERIFY(root);
        // With nothing but a code the card has nothing to open, so it shows neither chevron nor
        // statistics although `expanded` is true, the name falls back to the code, and a click
        // does not report a toggle.
        QQuickItem *plain = find(root, QStringLiteral("plain"));
        QVERIFY(!find(plain, QStringLiteral("speakerChevron"))->isVisible());
        QVERIFY(!find(plain, QStringLiteral("speakerPercent"))->isVisible());
        QVERIFY(!find(plain, QStringLiteral("speakerStatistics"))); // built only while shown
        QCOMPARE(find(plain, QStringLiteral("speakerName"))->property("text").toString(),
                 QStringLiteral("S1"));
        QmlHarness::click(find(plain, QStringLiteral("speakerHeader")));
        QCOMPARE(root->property("toggles").toInt(), 0);

        QQuickItem *full = find(root, QStringLiteral("full"));
        QCOMPARE(find(full, QStringLiteral("speakerPercent"))->property("text").toString(),
                 QStringLiteral("42%"));
        QQuickItem *bar = find(full, QStringLiteral("speakerBar"));
        // The label is rounded to 42%, but the bar is filled by the exact 42.4 percent.
        QCOMPARE(find(full, QStringLiteral("speakerBarFill"))->width(), bar->width() * 42.4 / 100);
        QmlHarness::click(find(full, QStringLiteral("speakerHeader")));
        // The click only reports a toggle; the host flips `open`, and the card opens through its
        // `expanded` binding.
        QTRY_VERIFY(find(full, QStringLiteral("speakerStatistics")) &&
                    find(full, QStringLiteral("speakerStatistics"))->isVisible());
        QCOMPARE(root->property("toggles").toInt(), 1); // this card's toggle only, not the first's
        QCOMPARE(find(full, QStringLiteral("speakerChevron"))->rotation(), 90.0);

        QQuickItem *over = find(root, QStringLiteral("over"));
        QCOMPARE(find(over, QStringLiteral("speakerPercent"))->property("text").toString(),
                 QStringLiteral("130%"));
        // The label keeps the true 130%, while the fill stops at the bar's full width.
        QCOMPARE(find(over, QStringLiteral("speakerBarFill"))->width(),
                 find(over, QStringLiteral("speakerBar"))->width());

        // The header's last item ends at the card's trailing padding, whichever items show; a
        // name alone keeps the flexible space after it (8 of spacing and its least 8).
        const auto trailingGap = [](QQuickItem *card, const QString &name) {
            QQuickItem *item = find(card, name);
            return card->width() - item->mapToItem(card, QPointF(item->width(), 0)).x();
        };
        QCOMPARE(trailingGap(plain, QStringLiteral("speakerName")), 10.0 + 8 + 8);
        QCOMPARE(trailingGap(full, QStringLiteral("speakerChevron")), 10.0);
        QQuickItem *words = find(root, QStringLiteral("words"));
        // A word count alone is enough for a chevron but gives no percentage. The long name must
        // not push the chevron out of the trailing padding.
        QVERIFY(!find(words, QStringLiteral("speakerPercent"))->isVisible());
        QCOMPARE(trailingGap(words, QStringLiteral("speakerChevron")), 10.0);
        QmlHarness::grab(root->window(),
                         TestSupport::outputPath(QStringLiteral("kit-speaker-cards-open.png")));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // Shadows and glows fade smoothly: from the shape's edge outwards the opacity falls in many
    // small steps, never in a few rings or at one hard edge.
    void softShadowFadesSmoothly_data()
    {
        QTest::addColumn<qreal>("blur");
        QTest::newRow("tooltip") << qreal(8);
        QTest::newRow("button") << qreal(24);
        QTest::newRow("card") << qreal(34);
        QTest::newRow("halo") << qreal(68);
    }
    void softShadowFadesSmoothly()
    {
        QFETCH(qreal, blur);
        // How far the blur spreads beyond the shape, plus one pixel to spare: 13 for a blur of 8,
        // 103 for 68. The picture gets this margin on each side, so the fade can end inside it.
        const int reach = int(std::ceil(1.5 * blur)) + 1;
        // A shape wide and tall enough that its middle lies beyond the blur's reach.
        const int side = std::max(200, int(6 * blur));
        const QSize size(side + 2 * reach, side + 2 * reach);
        // The result is scaled to the full size before any pixel is read, so one step in x means
        // the same distance for every blur.
        const QImage picture = BlurredShape::render(size, reach, 12, blur, QColor(0, 0, 0, 255))
                                   .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const int y = size.height() / 2;
        QSet<int> levels;
        // 256 lies above any alpha value. It lets the first pixel pass the rising check and marks
        // it, so that its drop is not counted as a step.
        int previous = 256;
        int steepest = 0;
        for (int x = reach + 30; x >= 0; --x) { // from inside the shape out to the border
            const int alpha = qAlpha(picture.pixel(x, y));
            // From the inside out the opacity may only fall; 2 levels are allowed for rounding and
            // scaling.
            QVERIFY2(alpha <= previous + 2, qPrintable(QStringLiteral("rises at %1").arg(x)));
            steepest = std::max(steepest, previous == 256 ? 0 : previous - alpha);
            previous = alpha;
            // Groups the 256 alpha values into 32 bands of 8. A smooth fade passes through at
            // least 12 of them, while a few rings or a hard edge would hit only a few.
            levels.insert(alpha / 8);
        }
        QVERIFY2(levels.size() >= 12, qPrintable(QString::number(levels.size())));
        // The allowed step shrinks as the blur grows: about 72 of 255 levels for a blur of 8,
        // about 15 for 68.
        QVERIFY2(steepest <= 255 * 2 / blur + 8, qPrintable(QString::number(steepest)));
        QCOMPARE(qAlpha(picture.pixel(0, y)), 0);
        // The middle of a wide shape stays dark; a blur only softens the edge.
        QVERIFY(qAlpha(picture.pixel(size.width() / 2, y)) > 150);
    }

    // A shadow looks as its whole shape blurred at its size does, and costs no blur for a
    // second shadow of the same size and look; a narrow one, put together from pieces, costs
    // none for a new size either (a wide one is blurred small, cheap at any size).
    void softShadowsShareTheirBlur_data()
    {
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<qreal>("blur");
        QTest::addColumn<qreal>("offsetY");
        // The blurs lie on both sides of 6, the limit used at the end of the test: 2, 1 and 4 are
        // put together from pieces, 16 and 26 are blurred as a whole.
        QTest::newRow("board card") << qreal(16) << qreal(2) << qreal(1);
        QTest::newRow("toolbar button") << qreal(6) << qreal(1) << qreal(1);
        QTest::newRow("square") << qreal(0) << qreal(4) << qreal(2);
        QTest::newRow("calendar column") << qreal(12) << qreal(16) << qreal(4);
        QTest::newRow("dropdown") << qreal(16) << qreal(26) << qreal(10);
    }
    void softShadowsShareTheirBlur()
    {
        QFETCH(qreal, radius);
        QFETCH(qreal, blur);
        QFETCH(qreal, offsetY);
        QmlHarness qml;
        // Full strength, so that every difference shows.
        QQuickItem *root = load(qml, "soft-shadows",
                                QStringLiteral(R"(
Rectangle {
    width: 1000; height: 420; color: "white"
    SoftShadow { objectName: "first"; x: 60; y: 50; width: 300; height: 180
        radius: %1; blur: %2; offsetY: %3; strength: 1 }
    SoftShadow { objectName: "second"; x: 560; y: 50; width: 300; height: 180; visible: false
        radius: %1; blur: %2; offsetY: %3; strength: 1 }
})")
                                    .arg(radius)
                                    .arg(blur)
                                    .arg(offsetY)
                                    .toUtf8(),
                                QSize(1000, 420));
        QVERIFY(root);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
        const int reach = int(std::ceil(1.5 * blur)) + 1;
        // How many blurs a frame took, and the largest difference from the whole shape blurred.
        struct Drawn {
            int blurs = 0;
            int worst = 0;
            QPoint at;
        };
        const auto draw = [&](QQuickItem *shadow) {
            Drawn drawn;
            // The counter is read around the grab and before render() is called below, so blurs
            // made for the reference picture are not counted as the frame's.
            const int before = BlurredShape::blursMade();
            const QImage shown = root->window()->grabWindow();
            drawn.blurs = BlurredShape::blursMade() - before;
            const QSize size(int(shadow->width()) + 2 * reach, int(shadow->height()) + 2 * reach);
            const QImage whole = BlurredShape::render(size, reach, radius, blur, Qt::black)
                                     .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            // The reference picture starts `reach` outside the shape, which is itself moved down
            // by offsetY. For the dropdown row, with a reach of 40, that is 60 - 40 = 20 across
            // and 50 + 10 - 40 = 20 down.
            const QPoint origin(int(shadow->x()) - reach, int(shadow->y() + offsetY) - reach);
            for (int y = 0; y < size.height(); ++y) {
                for (int x = 0; x < size.width(); ++x) {
                    // Black at full strength on white leaves a red value of 255 minus the shadow's
                    // alpha, so an alpha of 100 should show as 155. The difference from that is
                    // the error at this pixel.
                    const int off = std::abs(255 - qAlpha(whole.pixel(x, y)) -
                                             qRed(shown.pixel(origin + QPoint(x, y))));
                    if (off > drawn.worst) {
                        drawn.worst = off;
                        drawn.at = QPoint(x, y);
                    }
                }
            }
            return drawn;
        };
        // Returns an empty string if no pixel is more than 2 levels off, else the worst difference
        // and its place, which then serves as the failure message.
        const auto looksWhole = [](const Drawn &drawn) {
            return drawn.worst <= 2 ? QString()
                                    : QStringLiteral("%1 off at %2,%3")
                                          .arg(drawn.worst)
                                          .arg(drawn.at.x())
                                          .arg(drawn.at.y());
        };
        QQuickItem *first = find(root, QStringLiteral("first"));
        QQuickItem *second = find(root, QStringLiteral("second"));
        const Drawn shown = draw(first);
        QVERIFY2(looksWhole(shown).isEmpty(), qPrintable(looksWhole(shown)));
        second->setVisible(true);
        // Only the number of blurs matters here: the second shadow must be drawn from what the
        // first one already made.
        QCOMPARE(draw(second).blurs, 0);
        // The larger size still keeps clear of the second shadow: with the widest reach, 40, the
        // first picture covers 20 to 519 across, and the second starts at 560 - 40 = 520.
        first->setSize(QSizeF(420, 240));
        const Drawn resized = draw(first);
        QVERIFY2(looksWhole(resized).isEmpty(), qPrintable(looksWhole(resized)));
        // A new size costs nothing for the narrow blurs and exactly one blur for the wide ones.
        QCOMPARE(resized.blurs, blur <= 6 ? 0 : 1);
    }

    // The waiting spinner is drawn at its size (not as a dot) and turns without repainting.
    void spinnerDrawsAtItsSize()
    {
        QmlHarness qml;
        QQuickItem *root = load(qml, "spinner", R"(
Rectangle {
    width: 60; height: 40; color: "white"
    MvSpinner { objectName: "spinner"; x: 10; y: 10; size: 18; color: "black" }
}
)",
                                QSize(60, 40));
        QVERIFY(root);
        QQuickItem *spinner = find(root, QStringLiteral("spinner"));
        QCOMPARE(QSizeF(spinner->width(), spinner->height()), QSizeF(18, 18));
        const QImage shot = root->window()->grabWindow();
        // Dark pixels spread over most of the 18 × 18 box, not a few in its middle.
        QRect inked;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (qGray(shot.pixel(x, y)) < 160)
                    inked |= QRect(x, y, 1, 1);
        // 14 of 18 leaves room for soft edges and for the gap in the arc, and still rules out a
        // dot in the middle.
        QVERIFY2(inked.width() >= 14 && inked.height() >= 14,
                 qPrintable(QStringLiteral("%1 x %2").arg(inked.width()).arg(inked.height())));
        // It turns: a later frame shows the arc elsewhere.
        QTRY_VERIFY(root->window()->grabWindow() != shot);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // Motion stepped on the shared ticks reads the same curves the animations play, clamped to
    // their ends.
    void steppedMotionFollowsTheCurves_data()
    {
        QTest::addColumn<int>("curve");
        QTest::addColumn<qreal>("progress");
        QTest::addColumn<qreal>("eased");
        // The curve is stored as an int, which QFETCH can read without the enum being registered,
        // and is turned back into Motion::Curve in the test.
        QTest::newRow("linear") << int(Motion::Linear) << 0.3 << 0.3;
        QTest::newRow("ease-in") << int(Motion::EaseIn) << 0.5 << 0.3154;
        QTest::newRow("ease-out") << int(Motion::EaseOut) << 0.25 << 0.3781;
        QTest::newRow("ease-in-out") << int(Motion::EaseInOut) << 0.75 << 0.8708;
        // Progress outside 0 to 1 must give exactly the end values and not run on along the curve.
        QTest::newRow("before the start") << int(Motion::EaseOut) << -0.5 << 0.0;
        QTest::newRow("past the end") << int(Motion::EaseInOut) << 1.5 << 1.0;
    }
    void steppedMotionFollowsTheCurves()
    {
        QFETCH(int, curve);
        QFETCH(qreal, progress);
        QFETCH(qreal, eased);
        const qreal stepped = Motion::eased(Motion::Curve(curve), progress);
        // The expected values are rounded to four places, so 0.002 is ample, yet far too small to
        // confuse a curve with the linear one: ease-in at 0.5 gives 0.3154.
        QVERIFY2(qAbs(stepped - eased) < 0.002, qPrintable(QString::number(stepped)));
    }

    // A picture hidden and shown again (a board or tab switched back to) is not drawn again; one
    // whose look changed meanwhile is, once it shows.
    void aPictureShownAgainIsNotDrawnAgain()
    {
        QmlHarness qml;
        QQuickItem *root = load(qml, "pictures-shown-again", R"(
Rectangle {
    width: 80; height: 40; color: "white"
    Item {
        objectName: "board"
        Lucide { objectName: "icon"; name: "calendar-days"; size: 18; color: "black" }
        Lucide { x: 30; name: "users"; size: 18; color: "black" }
    }
}
)",
                                QSize(80, 40));
        QVERIFY(root);
        QQuickItem *board = find(root, QStringLiteral("board"));
        // A frame: what it shows synchronised and drawn.
        const auto frame = [root] { return !root->window()->grabWindow().isNull(); };
        QVERIFY(frame());
        // Read after the first frame, so the initial drawing of both icons is already included and
        // only later drawing makes a difference.
        const int drawn = PictureItem::picturesDrawn();
        for (int i = 0; i < 3; ++i) {
            board->setVisible(false);
            // The frame between hiding and showing matters: without it the two changes would
            // cancel out before the scene was drawn, and the test would prove nothing.
            QVERIFY(frame());
            board->setVisible(true);
            QVERIFY(frame());
        }
        QCOMPARE(PictureItem::picturesDrawn(), drawn);
        // Its look changed while hidden: drawn when it shows, not before.
        board->setVisible(false);
        QVERIFY(frame());
        // Only one of the two icons changes its look, which is why exactly one more picture is
        // expected at the end.
        find(root, QStringLiteral("icon"))->setProperty("color", QColor(Qt::red));
        QVERIFY(frame());
        // Nothing is drawn while the board is hidden, even though a frame has passed since the
        // colour changed.
        QCOMPARE(PictureItem::picturesDrawn(), drawn);
        board->setVisible(true);
        QVERIFY(frame());
        QCOMPARE(PictureItem::picturesDrawn(), drawn + 1);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // A page at rest with spinners and live dots (processing meetings, a notetaker in the call)
    // draws a few frames a second: they all step on the same ticks, a few times a second.
    void spinnersAndLiveDotsStepTogether()
    {
        QmlHarness qml;
        QQuickItem *root = load(qml, "spinner-and-dots", R"(
Row {
    MvSpinner { objectName: "spinner" }
    PulsingDot { objectName: "breathing" }
    PulsingDot { objectName: "halo"; halo: true }
}
)",
                                QSize(80, 30));
        QVERIFY(root);
        QList<QQuickItem *> parts;
        for (const char *name : {"spinner", "breathing", "halo"})
            parts << find(root, QString::fromLatin1(name));
        // Takes the step numbers of all three parts at once, so two readings differ if any part
        // has moved.
        const auto steps = [&parts] {
            QList<int> now;
            for (QQuickItem *part : std::as_const(parts))
                now << part->property("step").toInt();
            return now;
        };
        // The moments anything moved, looked at every few milliseconds for two seconds.
        int moments = 0;
        QList<int> last = steps();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 2000) {
            QTest::qWait(4);
            const QList<int> now = steps();
            // Adds one if anything changed since the last look, however many parts moved. Parts
            // that stepped at different times would be counted separately and push the total over
            // the limit.
            moments += now != last;
            last = now;
        }
        // Allows one moment per 125 ms plus 2 for the ends of the interval, so 18 in two seconds.
        // The time really elapsed is used, since the last wait can overrun the two seconds.
        const qint64 most = clock.elapsed() / 125 + 2;
        QVERIFY2(moments >= 4 && moments <= most,
                 qPrintable(QStringLiteral("%1 moments, at most %2").arg(moments).arg(most)));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // Spinners turn on the kit's one motion clock: together (so a window with several draws one
    // frame a tick, not one per spinner), and the clock stops once none is shown.
    void spinnersShareOneClock()
    {
        QmlHarness qml;
        // The scene exposes the clock's number of users as a property, so the test can read it
        // without knowing the C++ type behind it.
        QQuickItem *root = load(qml, "spinners", R"(
Rectangle {
    readonly property int clockUsers: MotionTicks.users
    width: 60; height: 40; color: "white"
    MvSpinner { objectName: "first"; x: 4; y: 10 }
    MvSpinner { objectName: "second"; x: 30; y: 10 }
}
)",
                                QSize(60, 40));
        QVERIFY(root);
        QQuickItem *first = find(root, QStringLiteral("first"));
        QQuickItem *second = find(root, QStringLiteral("second"));
        QCOMPARE(root->property("clockUsers").toInt(), 2);
        const auto step = [](QQuickItem *spinner) { return spinner->property("step").toInt(); };
        const int was = step(first);
        QTRY_VERIFY(step(first) != was);
        for (int i = 0; i < 5; ++i) {
            // The two steps are read one right after the other without running events, so no tick
            // can fall between them.
            QCOMPARE(step(second), step(first));
            QTest::qWait(40);
        }
        second->setVisible(false);
        // A hidden spinner gives up the clock although it is still set to run.
        QCOMPARE(root->property("clockUsers").toInt(), 1);
        first->setProperty("running", false);
        QCOMPARE(root->property("clockUsers").toInt(), 0);
        // A stopped spinner goes back to step 0 and does not stay at an angle.
        QCOMPARE(step(first), 0);
        second->setVisible(true);
        QCOMPARE(root->property("clockUsers").toInt(), 1);
        // Destroying a shown spinner must release the clock too, or the clock would run on for
        // nobody. The deletion happens in the event loop, hence the waiting check.
        second->deleteLater();
        QTRY_COMPARE(root->property("clockUsers").toInt(), 0);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // The kit's tooltip: plain text in the palette's dark label, above its control or beside it.
    void toolTipIsPlainAndPlaced()
    {
        QmlHarness qml;
        // Both tooltips are set visible with no delay, so no pointer is needed. One asks to be
        // placed beside its control, the other takes the default place.
        QQuickItem *root = load(qml, "tooltip", R"(
Rectangle {
    width: 240; height: 120; color: "white"
    Rectangle {
        objectName: "rail"; x: 10; y: 40; width: 40; height: 40; color: "#EEF0F7"
        MvToolTip { objectName: "beside"; beside: true; delay: 0; visible: true; text: "<b>Today</b>" }
    }
    Rectangle {
        objectName: "button"; x: 150; y: 70; width: 40; height: 30; color: "#EEF0F7"
        MvToolTip { objectName: "above"; delay: 0; visible: true; text: "Meeting status" }
    }
}
)",
                                QSize(240, 120));
        QVERIFY(root);
        QList<QQuickItem *> labels;
        // The labels live in the window's layer for popups, so they are searched for from
        // contentItem. The list is filled again at each attempt and holds both labels once the
        // check passes.
        QTRY_COMPARE(
            (labels = findAll(root->window()->contentItem(), QStringLiteral("toolTipText"))).size(),
            2);
        QVERIFY(QmlHarness::grab(root->window(),
                                 TestSupport::outputPath(QStringLiteral("kit-tooltip.png"))));
        QQuickItem *rail = find(root, QStringLiteral("rail"));
        QQuickItem *button = find(root, QStringLiteral("button"));
        for (QQuickItem *label : labels) {
            QCOMPARE(label->property("textFormat").toInt(), 0); // Text.PlainText
            QCOMPARE(label->property("color").value<QColor>(), QColor(Qt::white));
            // The label's parent is the tooltip's box, padding included, so the box's position is
            // what is compared, not that of the text.
            const QRectF box = label->parentItem()->mapRectToScene(
                QRectF(0, 0, label->parentItem()->width(), label->parentItem()->height()));
            // The tags are still in the text, which together with the plain format means that they
            // are shown. The text also tells which of the two tooltips this label belongs to.
            if (label->property("text").toString() == QStringLiteral("<b>Today</b>")) {
                // Right of the rail's icon, centred on it: it covers no row below.
                const QRectF icon = rail->mapRectToScene(QRectF(0, 0, 40, 40));
                QVERIFY2(box.left() >= icon.right(), qPrintable(QString::number(box.left())));
                // One unit is allowed, since centring boxes of different heights can leave half a
                // unit that gets rounded.
                QVERIFY(qAbs(box.center().y() - icon.center().y()) <= 1);
            } else {
                const QRectF over = button->mapRectToScene(QRectF(0, 0, 40, 30));
                QVERIFY(box.bottom() <= over.top());
            }
        }
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }
};

#include "SuiteRegistry.h"

// The suite is handed to the registry here, and this source has no main of its own. The class is
// declared in a .cpp, so its moc output is included right after, where the class is already known.
MIVRA_TEST_SUITE(KitWidgetTests, Gui)
#include "tst_kitwidgets.moc"
