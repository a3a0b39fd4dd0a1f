// Every kit view loaded under the offscreen platform without warnings, with its size relations,
// clicks and hover checked; a PNG of each lands in the test output folder for review.

#include "BuildPaths.h"
#include "ListModelChecker.h"
#include "LocalServiceFixture.h"
#include "Look/Tokens.h"
#include "QmlHarness.h"
#include "UI/Kit/FlowLayout.h"
#include "UI/Kit/Logic/AvatarStack.h"
#include "UI/Kit/Motion.h"
#include "UI/Kit/StackAvatarRows.h"
#include "UI/Kit/SvgIcon.h"

#include <QElapsedTimer>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

// Builds small QML scenes from text, shows each in its own window and checks what comes out:
// geometry, colours, focus, pointer behaviour and drawn pixels. A scene goes through load(), which
// adds the shared imports, waits for the layout and saves a picture; the test then looks items up
// by objectName and drives them with synthetic keys and mouse moves. Slots ending in _data supply
// the rows for the slot of the same name without the suffix. The local server started in
// initTestCase serves the picture tests and lives for the whole run, so its request log keeps
// growing from test to test.
Q_IMPORT_QML_PLUGIN(Mivra_KitPlugin)

using TestSupport::QmlHarness;
using namespace Qt::StringLiterals;

namespace {
// Only imports go in front of the body, so a body may start with an import of its own (the spaced
// text and flexible space scenes add QtQuick.Layouts this way) as long as its single root object
// follows. The line break after the last import keeps the two parts from running together.
QByteArray scene(const QByteArray &body)
{
    return "import QtQuick\nimport QtQuick.Controls.Basic\nimport Mivra.Kit\n" + body;
}
// Sends one key click for each char, so the text has to be ASCII: a letter of several UTF-8 bytes
// would arrive as several keys. The keys go to the window, which passes them to whatever item has
// the active focus; the caller therefore focuses the field and waits for that first.
void typeText(QWindow *window, const QByteArray &text)
{
    for (char c : text)
        QTest::keyClick(window, c);
}
// Reads a colour through the meta-object, since the QML types have no C++ class to call here. A
// property that does not exist gives an invalid colour rather than an error, so a misspelt name
// shows up as a failed comparison. The token test passes the token's name as the property.
QColor colorOf(QObject *item, const char *property = "color")
{
    return item->property(property).value<QColor>();
}
} // namespace

// The server is the one thing the slots share. A test that loads a scene makes its own QmlHarness
// on the stack, so engine, window and items end with the test and no focus, hover or selection
// carries over to the next one. Item pointers taken from a scene are good only while its harness
// is alive.
class KitViewTests : public QObject {
    Q_OBJECT
    std::unique_ptr<LocalService::Server> m_service;

    // Loads a scene, requires a clean load and saves its picture as kit-<name>.png.
    QQuickItem *load(QmlHarness &qml, const char *name, const QByteArray &body,
                     QSize size = QSize(420, 300))
    {
        // Qt 6.4 does not look for modules in the resource root by itself.
        qml.engine().addImportPath(QStringLiteral("qrc:/"));
        // A null root means the scene could not be created. The callers only do QVERIFY(root),
        // which would not tell why, so the collected QML messages are printed here first, unquoted
        // to keep one message per line.
        QQuickItem *root = qml.loadItemFromData(scene(body), size);
        if (!root) {
            qWarning().noquote() << qml.warnings().join(u'\n');
            return nullptr;
        }
        // Rows, columns and layouts place their children when the window polishes its items, not
        // when a width changes. Waiting here means that the picture, and the positions a test
        // reads right after load(), are the settled ones. A scene that does not get there counts
        // as not loaded.
        if (!QmlHarness::laidOut(root->window()))
            return nullptr;
        // The result is dropped on purpose of flow: a picture that cannot be saved does not make
        // load() return null. Data rows that load under one fixed name write to the same path, so
        // the last row's picture is the one left; a test that wants one for each row puts the
        // row's tag in the name.
        QmlHarness::grab(
            root->window(),
            TestSupport::outputPath(QStringLiteral("kit-%1.png")).arg(QLatin1String(name)));
        return root;
    }
    // Looks an item up by its objectName under the given root, which need not be the scene's:
    // names such as speakerInitial or badgeText occur in every control of a kind, so tests first
    // find the control and then search inside it. Null is a usable answer, as in the checks that a
    // control has no focusRing.
    static QQuickItem *find(QQuickItem *root, const char *name)
    {
        return QmlHarness::find(root, QLatin1String(name));
    }

private slots:
    // Qt Test runs this once before the first test, and a failed check here keeps the other tests
    // from running. That is why the picture tests use m_service without checking it again.
    void initTestCase()
    {
        m_service = TestSupport::startLocalService(QString());
        QVERIFY(m_service);
    }

    // The lists in the code lead: each token in them is read from the QML singleton under the same
    // name and compared. A token missing from the QML side fails as an invalid colour, while one
    // that exists only in QML goes unnoticed.
    void colourTokensMatchTheCode()
    {
        QmlHarness qml;
        QQuickItem *root = load(qml, "tokens", R"(
Rectangle {
    width: 420; height: 60; color: Pelto.chrome
    property QtObject palette: MvPalette
    property QtObject pelto: Pelto
    Row { x: 10; y: 10; spacing: 4
        Repeater { model: ["slate500", "gray200", "blue600", "indigo700", "green500", "amber500", "red600", "speaker"]
            delegate: Rectangle { required property string modelData; width: 40; height: 40; radius: 6; color: MvPalette[modelData] } }
    }
})");
        QVERIFY(root);
        // A QML singleton is no child of the scene, so a search by name would not reach it. The
        // scene hands both singletons out as properties of its root instead.
        auto *palette = root->property("palette").value<QObject *>();
        auto *pelto = root->property("pelto").value<QObject *>();
        QVERIFY(palette && pelto);
        for (const auto &[name, rgb] : Look::paletteTokens())
            QCOMPARE(colorOf(palette, qPrintable(name)), Look::color(rgb));
        for (const auto &[name, rgb] : Look::peltoTokens())
            QCOMPARE(colorOf(pelto, qPrintable(name)), Look::color(rgb));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // A speaker's avatar shows the name's first character whole (the kit's rule for the views).
    void speakerAvatarInitial()
    {
        QmlHarness qml;
        QQuickItem *root = load(qml, "speaker-avatars", R"(
Row {
    spacing: 8
    SpeakerAvatar { objectName: "plain"; speakerName: "dana reyes" }
    SpeakerAvatar { objectName: "accent"; speakerName: "e\u0301lodie" }
    SpeakerAvatar { objectName: "emoji"; speakerName: "\uD83D\uDC69\u200D\uD83D\uDCBB dev" }
    SpeakerAvatar { objectName: "empty" }
})",
                                QSize(140, 40));
        QVERIFY(root);
        // Each avatar has a text of the same name inside it, so the search is narrowed to one
        // avatar before the text is looked up.
        const auto initial = [&](const char *name) {
            return find(find(root, name), "speakerInitial")->property("text").toString();
        };
        QCOMPARE(initial("plain"), u"D"_s);
        QCOMPARE(initial("accent"), u"E\u0301"_s);
        QCOMPARE(initial("emoji"), u"\U0001F469\u200D\U0001F4BB"_s);
        QCOMPARE(initial("empty"), QString());
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // Checks the small static parts by relations rather than by full sizes, because text sizes
    // depend on the font at hand: a label without an icon starts at 0, one with an icon at 20 or
    // more, and texts must cut or wrap as their given width forces them to.
    void buildingBlocks()
    {
        QmlHarness qml;
        QQuickItem *root = load(qml, "blocks", R"(
Column {
    width: 420; spacing: 12
    SectionLabel { objectName: "label"; text: "Last transcript" }
    SectionLabel { objectName: "labelIcon"; text: "Notes"; icon: "file-text" }
    Row { spacing: 8
        MvBadge { objectName: "badge"; text: "Recorded"; icon: "mic" }
        MvBadge { text: "Live"; icon: "radio"; accent: true }
        MvBadge { objectName: "narrow"; width: 60; text: "A very long badge text" }
    }
    MvCardModifier { objectName: "card"; padding: 12; cornerRadius: 10
        Text { text: "Card content" } }
    MvEmptyState { objectName: "empty"; width: 420; icon: "inbox"; title: "Nothing here"
        message: "When meetings are recorded they appear here, grouped by day, with their summaries and action items." }
})",
                                QSize(420, 460));
        QVERIFY(root);
        QQuickItem *label = find(root, "label");
        auto *text = find(label, "sectionLabelText");
        QCOMPARE(text->property("text").toString(), QStringLiteral("LAST TRANSCRIPT"));
        QCOMPARE(text->x(), 0.0); // no icon, no gap
        QVERIFY(find(find(root, "labelIcon"), "sectionLabelText")->x() >= 20);
        QQuickItem *narrowText = find(find(root, "narrow"), "badgeText");
        // The badge is held at 60 wide, far less than its text wants. It has to shorten the text
        // on its single line; wrapping would make the badge taller than its neighbours in the row.
        QVERIFY(narrowText->property("truncated").toBool());
        QCOMPARE(narrowText->property("lineCount").toInt(), 1);
        QQuickItem *card = find(root, "card");
        // The padding of 12 above and below makes 24 on its own, so anything over 24 shows that
        // the card's height counts its content too.
        QVERIFY(card->height() > 24);
        QQuickItem *empty = find(root, "empty");
        QCOMPARE(empty->width(), 420.0);
        QQuickItem *message = find(empty, "emptyMessage");
        // In a view 420 wide the message stops at 380 or less and has to wrap. The line count
        // shows that the text really is long enough to test that limit.
        QVERIFY(message->width() <= 380);
        QVERIFY(message->property("lineCount").toInt() > 1);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // Reached with Tab, a kit control shows a focus ring; focused by a click, it shows none. The
    // ring lies outside the control, or just inside it where an item that clips would cut it.
    void keyboardFocusShowsARing_data()
    {
        QTest::addColumn<QByteArray>("control");
        QTest::addColumn<bool>("clipped");
        // Each entry is a snippet of QML with exactly one opening brace: the test replaces every
        // "{" to slip in the objectName "control", so a nested object in a snippet would get the
        // same name and make the lookup ambiguous.
        const QList<std::pair<const char *, QByteArray>> controls = {
            {"primary button", R"(MvPrimaryButton { title: "Save" })"},
            {"secondary button", R"(MvSecondaryButton { title: "Cancel" })"},
            {"push button", R"(MvPushButton { title: "Link" })"},
            {"icon button", R"(PeltoIconButton { iconName: "x" })"},
            {"tab", R"(PeltoTab { title: "Details"; isSelected: true })"},
            {"menu row", R"(DropdownMenuRow { width: 200; iconName: "mic"; label: "Record" })"},
            {"filter option", R"(FilterOptionRow { width: 160; label: "Mine" })"},
            {"filter trigger", R"(FilterPickerTrigger { iconName: "user"; label: "Anyone" })"},
            {"rail item", R"(FoldedRailItem { iconName: "calendar"; label: "Calendar" })"},
            {"sheet menu", R"(SheetMenu { width: 160; shownText: "English" })"},
            {"switch", R"(MvSwitch { isOn: true })"},
        };
        for (const auto &[name, control] : controls) {
            // Every control gives two rows, one with room around it and one in a row that clips,
            // since the ring is placed differently in each. The row's name is also used for the
            // picture file.
            QTest::newRow(name) << control << false;
            QTest::addRow("%s, clipped", name) << control << true;
        }
    }
    void keyboardFocusShowsARing()
    {
        QFETCH(QByteArray, control);
        QFETCH(bool, clipped);
        QmlHarness qml;
        // Turns the row's tag into a file name. The comma and its space go first: "menu row,
        // clipped" becomes "menu row-clipped" and then "focus-ring-menu-row-clipped". Replacing
        // the spaces first would leave the comma behind.
        const QByteArray name =
            "focus-ring-" +
            QByteArray(QTest::currentDataTag()).replace(", ", "-").replace(' ', '-');
        // Clipped: the row cuts at the controls' edges (as a list or a scrolling column does).
        const QByteArray box = clipped ? "clip: true" : "padding: 12";
        // The button "first" stands before the control, so one Tab leads from it to the control.
        // The padding of 12 leaves room for a ring that reaches 3 beyond the shape. The picture
        // taken at load has the suffix "-start"; the one with the ring is saved later under the
        // plain name.
        QQuickItem *root =
            load(qml, (name + "-start").constData(),
                 "Row { spacing: 12; " + box +
                     "\n"
                     "  MvSecondaryButton { objectName: \"first\"; title: "
                     "\"First\" }\n"
                     "  " +
                     QByteArray(control).replace("{", "{ objectName: \"control\";") + "\n}",
                 QSize(420, 80));
        QVERIFY(root);
        QQuickItem *first = find(root, "first");
        QQuickItem *target = find(root, "control");
        QVERIFY(first && target);
        // Focus is put on the first button with a keyboard reason, then a real Tab key moves it
        // on. The control under test thus gets its focus the way a user's key gives it, reason
        // included.
        first->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(root->window(), Qt::Key_Tab);
        QTRY_VERIFY(target->hasActiveFocus());
        QQuickItem *ring = nullptr;
        // The lookup is part of the retried condition, because the ring does not exist until the
        // control has keyboard focus. The assignment keeps the item found by the last try, and the
        // && guards the call on it while there is none.
        QTRY_VERIFY((ring = find(target, "focusRing")) && ring->isVisible());
        QVERIFY(!find(first, "focusRing"));
        // Around the shape it marks (a switch's pill), whole where it is drawn.
        QQuickItem *shape = ring->parentItem();
        // The ring is compared in the coordinates of the shape that holds it. For a switch's pill
        // of 32 by 18 the free ring is at (-3, -3) and 38 by 24, that is 3 more on every side; the
        // clipped one has exactly the pill's rectangle.
        const QRectF at = ring->mapRectToItem(shape, QRectF(0, 0, ring->width(), ring->height()));
        const QRectF expected = clipped ? QRectF(0, 0, shape->width(), shape->height())
                                        : QRectF(-3, -3, shape->width() + 6, shape->height() + 6);
        QCOMPARE(at, expected);
        // Being placed correctly around the shape is not enough: the same ring, mapped to the
        // scene's root, must also lie wholly inside it, as the root is what clips in the clipped
        // rows. The message gives the rectangle in root coordinates.
        const QRectF inRoot =
            ring->mapRectToItem(root, QRectF(0, 0, ring->width(), ring->height()));
        QVERIFY2(QRectF(0, 0, root->width(), root->height()).contains(inRoot),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(inRoot.x())
                                .arg(inRoot.y())
                                .arg(inRoot.width())
                                .arg(inRoot.height())));
        QVERIFY(QmlHarness::laidOut(root->window()));
        QVERIFY(QmlHarness::grab(
            root->window(),
            TestSupport::outputPath(QStringLiteral("kit-%1.png")).arg(QString::fromLatin1(name))));
        // Backtab leaves it without a ring; a click's focus shows none.
        QTest::keyClick(root->window(), Qt::Key_Backtab);
        QTRY_VERIFY(first->hasActiveFocus());
        QVERIFY(!find(target, "focusRing"));
        QVERIFY(find(first, "focusRing"));
        // Only the focus reason of a click is used. A real click would also run the control's own
        // action, such as opening a sheet menu, and the ring would no longer be the only thing
        // that changes.
        target->forceActiveFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(target->hasActiveFocus());
        QVERIFY(!find(target, "focusRing"));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // A sheet's pull-down opened from the keyboard takes the keyboard: Tab walks its choices,
    // Escape closes it.
    void sheetMenuOpensForTheKeyboard()
    {
        QmlHarness qml;
        // A choice is written into the root's "picked" property by the handler, which gives the
        // test one place to read both what was chosen and that nothing was.
        QQuickItem *root = load(qml, "sheet-menu-keyboard-start", R"(
Item {
    property string picked
    SheetMenu {
        objectName: "menu"; x: 12; y: 12; width: 200; shownText: "English"; current: "en"
        options: [{value: "en", label: "English"}, {value: "de", label: "German"}]
        onChosen: value => parent.picked = value
    }
})",
                                QSize(260, 200));
        QVERIFY(root);
        QQuickItem *menu = find(root, "menu");
        menu->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(root->window(), Qt::Key_Space);
        QQuickItem *row = nullptr;
        // The open list is not part of the scene's own tree, so the row is reached through the
        // window's active focus item. A row is told by its having a "label" property; no focus at
        // all, or focus on something without a label, both count as no row.
        const auto focusedRow = [&]() -> QQuickItem * {
            QQuickItem *item = root->window()->activeFocusItem();
            return item && item->property("label").isValid() ? item : nullptr;
        };
        QTest::keyClick(root->window(), Qt::Key_Tab);
        QTRY_VERIFY((row = focusedRow()));
        QCOMPARE(row->property("label").toString(), QStringLiteral("English"));
        QTest::keyClick(root->window(), Qt::Key_Tab);
        // The row is looked up anew on each try, and the && keeps the label from being read while
        // no choice has the focus. One more Tab has to move from the first option to the second.
        QTRY_VERIFY((row = focusedRow()) &&
                    row->property("label").toString() == QStringLiteral("German"));
        QTRY_VERIFY(find(row, "focusRing"));
        QVERIFY(QmlHarness::laidOut(root->window()));
        QVERIFY(QmlHarness::grab(root->window(), TestSupport::outputPath(QStringLiteral(
                                                     "kit-sheet-menu-keyboard.png"))));
        QTest::keyClick(root->window(), Qt::Key_Space);
        QTRY_COMPARE(root->property("picked").toString(), QStringLiteral("de"));
        // Closing is seen from the focus: once the list is gone no choice can hold the keyboard.
        QTRY_VERIFY(!focusedRow());

        // Opened again, Escape closes it and picks nothing.
        root->setProperty("picked", QString());
        // The box gets its focus again explicitly, so this second round does not depend on where
        // the focus went when the list closed. The earlier pick was cleared just before, otherwise
        // "de" would hide whether Escape picks something.
        menu->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(root->window(), Qt::Key_Space);
        QTest::keyClick(root->window(), Qt::Key_Tab);
        QTRY_VERIFY(focusedRow());
        QTest::keyClick(root->window(), Qt::Key_Escape);
        QTRY_VERIFY(!focusedRow());
        QCOMPARE(root->property("picked").toString(), QString());
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // A long pull-down's list stays inside its window, under its box or above it, never over it,
    // and scrolls; the keys reach every choice: Down from none is the first, Up the last, a letter
    // the next choice starting with it, Return takes the one with the keyboard.
    void longSheetMenuStaysInItsWindow_data()
    {
        QTest::addColumn<int>("boxY"); // in a 260 by 300 window
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("picked");
        // With nothing marked at first, Down goes to English and a second Down to Polish, so
        // Return gives "pl". The shown choice "en" is not the starting point, or two steps would
        // end at Spanish.
        QTest::newRow("under, down")
            << 12 << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << "pl";
        // The box starts at 250 in a window 300 high, which leaves less than 50 below it, so the
        // list has to open upwards. Up with nothing marked goes to the last choice, Czech.
        QTest::newRow("above, up from none")
            << 250 << QList<int>{Qt::Key_Up, Qt::Key_Return} << "cs";
        // The letter is matched against the labels, not the values: Dutch has the value "nl" but
        // only Norwegian has a label that starts with N, so the result is "no".
        QTest::newRow("middle, letters") << 120 << QList<int>{Qt::Key_N, Qt::Key_Return} << "no";
        QTest::newRow("escape") << 12 << QList<int>{Qt::Key_Down, Qt::Key_Escape} << "";
    }
    void longSheetMenuStaysInItsWindow()
    {
        QFETCH(int, boxY);
        QFETCH(QList<int>, keys);
        QFETCH(QString, picked);
        QByteArray options;
        // Thirteen choices, more than fit beside the box in a window of 300. Each string holds a
        // value of two letters, a space and the label, so "pt Portuguese" splits into left(2) and
        // everything from position 3.
        for (const char *choice :
             {"en English", "pl Polish", "es Spanish", "fr French", "de German", "it Italian",
              "pt Portuguese", "nl Dutch", "sv Swedish", "da Danish", "fi Finnish", "no Norwegian",
              "cs Czech"}) {
            const QByteArray pair(choice);
            // The comma after the last entry does no harm: in a JavaScript array literal a single
            // trailing comma adds no element.
            options += "{value: \"" + pair.left(2) + "\", label: \"" + pair.mid(3) + "\"},";
        }
        QmlHarness qml;
        QQuickItem *root = load(qml, "sheet-menu-long",
                                "Item {\n property string picked\n SheetMenu {\n"
                                "  objectName: \"menu\"; x: 12; y: " +
                                    QByteArray::number(boxY) +
                                    "; width: 200; shownText: \"English\"; current: \"en\"\n"
                                    "  options: [" +
                                    options +
                                    "]\n"
                                    "  onChosen: value => parent.picked = value\n }\n}",
                                QSize(260, 300));
        QVERIFY(root);
        QQuickItem *box = find(root, "menu");
        // A popup is a QObject but not an Item, so the item search cannot return it. It is found
        // through the QObject tree under the box, and its state is read from its properties.
        QObject *popup = box->findChild<QObject *>(QStringLiteral("sheetMenuPopup"));
        QVERIFY(popup);
        QmlHarness::click(box);
        // "opened" turns true only when the popup is fully out, with no transition running, so the
        // list's rectangle measured next is the final one. For the end of the test "visible" is
        // read instead, as that stays true until the popup is completely gone.
        QTRY_VERIFY(popup->property("opened").toBool());
        QQuickWindow *window = root->window();
        QVERIFY(QmlHarness::laidOut(window));
        // What a popup shows is put in the window's overlay, outside the loaded scene. The search
        // therefore starts at the window's content item and not at the root.
        QQuickItem *list = find(window->contentItem(), "sheetMenuList");
        QVERIFY(list);
        // The list and the box have different parents, so both rectangles are taken to scene
        // coordinates before they are compared. The scene fills the window, which makes 260 by 300
        // the limits.
        const QRectF shown = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        const QRectF boxRect = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
        QVERIFY2(QRectF(0, 0, 260, 300).contains(shown) && !shown.intersects(boxRect),
                 qPrintable(QStringLiteral("%1 %2 %3")
                                .arg(shown.top())
                                .arg(shown.bottom())
                                .arg(boxRect.top())));
        // The content must exceed the visible part by more than 1, so that a rounding difference
        // does not pass as a list that scrolls.
        QVERIFY(list->property("contentHeight").toReal() > shown.height() + 1);
        QVERIFY(QmlHarness::grab(
            window, TestSupport::outputPath(QStringLiteral("kit-sheet-menu-long-open.png"))));
        for (const int key : keys) {
            QTest::keyClick(window, Qt::Key(key));
            // The choice with the keyboard is in view.
            QQuickItem *focused = window->activeFocusItem();
            // After Return or Escape the list is closing or gone and the focus is elsewhere, so
            // there is no row to check. The loop goes on rather than stopping, and the final state
            // is checked after it.
            if (!popup->property("visible").toBool() || !focused ||
                !focused->property("label").isValid())
                continue;
            // The list's rectangle was measured once and stays where it is, while the row moves as
            // the list scrolls. The row's place is worked out again on each try, which lets the
            // scrolling finish.
            QTRY_VERIFY(shown.contains(
                focused->mapRectToScene(QRectF(0, 0, focused->width(), focused->height()))));
        }
        QTRY_VERIFY(!popup->property("visible").toBool());
        QCOMPARE(root->property("picked").toString(), picked);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // A popup's button toggles it: the second click closes it, though the press outside the
    // popup (on the button) already closed it; a third opens it again. The same from the keyboard.
    void aPopupsButtonTogglesIt_data()
    {
        // The "name" is the objectName of the button pressed: either the plain button with a
        // PopupToggle beside its own popup, or the sheet menu that contains both parts. Only the
        // sheet menu is also tried from the keyboard.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("keyboard");
        QTest::newRow("a popup closed by a press outside") << "button" << false;
        QTest::newRow("the sheet menu") << "menu" << false;
        QTest::newRow("the sheet menu from the keyboard") << "menu" << true;
    }
    void aPopupsButtonTogglesIt()
    {
        QFETCH(QString, name);
        QFETCH(bool, keyboard);
        QmlHarness qml;
        // The close policy matters here: the press on the button is outside the popup and closes
        // it, and the button's click comes only with the release. A handler that looked just at
        // popup.visible at that moment would find it closed and open it again, which is what
        // PopupToggle has to prevent.
        QQuickItem *root = load(qml, "popup-toggle", R"(
Item {
    PointerButtonStyle {
        id: button
        objectName: "button"; x: 12; y: 12; width: 80; height: 30
        onClicked: toggle.toggle()
        PopupToggle {
            id: toggle
            button: button
            shown: popup.visible
            onOpenRequested: popup.open()
            onCloseRequested: popup.close()
        }
        Popup {
            id: popup
            objectName: "buttonPopup"
            y: 34; width: 120; height: 60
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        }
    }
    SheetMenu {
        objectName: "menu"; x: 150; y: 12; width: 120; shownText: "English"; current: "en"
        options: [{value: "en", label: "English"}, {value: "de", label: "German"}]
    }
})",
                                QSize(300, 200));
        QVERIFY(root);
        QQuickItem *button = find(root, name.toLatin1().constData());
        QVERIFY(button);
        // The popup shown: any popup of the window's overlay that is visible.
        const auto shown = [root] {
            // The overlay is recognised by its class name, which needs no private Qt header. Any
            // visible child of it counts as an open popup, so the same check works for both
            // buttons without knowing the names inside them.
            const auto popups = root->window()->contentItem()->childItems();
            for (QQuickItem *item : popups)
                if (item->inherits("QQuickOverlay"))
                    for (QQuickItem *popup : item->childItems())
                        if (popup->isVisible())
                            return true;
            return false;
        };
        // From the keyboard the button gets the focus back before every Space, because the popup
        // that opened may have taken it. The pointer needs no such step, as a click goes to what
        // lies at its position.
        const auto press = [&] {
            if (keyboard) {
                button->forceActiveFocus(Qt::TabFocusReason);
                QTest::keyClick(root->window(), Qt::Key_Space);
            } else {
                QmlHarness::click(button);
            }
        };
        press();
        QTRY_VERIFY(shown());
        press();
        // This passes at the first moment the popup is hidden, which may be between a closing and
        // a reopening. That is why the state is read once more after a pause.
        QTRY_VERIFY(!shown());
        // Not opened again a moment later either.
        QTest::qWait(100);
        QVERIFY(!shown());
        press();
        QTRY_VERIFY(shown());
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // A press on a control puts its tip away, also one still waiting to come out, until the
    // pointer leaves the control and comes back: it never covers what the control opened. The
    // control made with the scene, or later in a window already shown (as a list's delegate).
    void aPressPutsTheTipAway_data()
    {
        // "later" decides whether the button and its tip exist before the window is shown or are
        // made afterwards by the Loader.
        QTest::addColumn<bool>("later");
        QTest::newRow("made with the scene") << false;
        QTest::newRow("made in a shown window") << true;
    }

    void aPressPutsTheTipAway()
    {
        QFETCH(bool, later);
        QmlHarness qml;
        // MADE is a placeholder in the scene's text and is replaced by true or false before
        // loading. With false the Loader stays empty until the test sets "made", and by then
        // load() has already shown the window.
        QByteArray body = R"(
Item {
    property bool made: MADE
    Loader {
        active: parent.made
        sourceComponent: PointerButtonStyle {
            id: button
            objectName: "button"; x: 40; y: 60; width: 80; height: 30
            MvToolTip {
                objectName: "tip"
                text: "Tag a person"
                visible: button.hovering
            }
        }
    }
})";
        body.replace("MADE", later ? "false" : "true");
        QQuickItem *root = load(qml, "tooltip-press", body, QSize(300, 200));
        QVERIFY(root);
        // For the row made with the scene this changes nothing, as the value is already true; for
        // the other one it creates the button now. The lookup after it waits until the button can
        // be found.
        root->setProperty("made", true);
        QTRY_VERIFY(find(root, "button"));
        QQuickItem *button = find(root, "button");
        QObject *tip = button->findChild<QObject *>(QStringLiteral("tip"));
        QVERIFY(tip);
        // The pointer first goes to an empty place of the scene, so that the next move enters the
        // button. Without a crossing of its edge there would be no change of "hovering" to bring
        // the tip out.
        QmlHarness::hover(root, QPointF(250, 180));
        QmlHarness::hover(button);
        QTRY_VERIFY(tip->property("opened").toBool());
        QmlHarness::click(button);
        QTRY_VERIFY(!tip->property("visible").toBool());
        // One look at a hidden tip proves little, since a tip may wait before it appears. The
        // pointer stays on the button for 700 ms more, which gives a tip that was started again
        // time to show itself.
        QTest::qWait(700);
        QVERIFY(!tip->property("visible").toBool());

        // Pressed before it came out: it stays in.
        QmlHarness::hover(root, QPointF(250, 180));
        QmlHarness::hover(button);
        // The click follows the hover with no wait in between, so it meets the tip while it is
        // still due to come out, unlike the first click, which came after the tip was fully open.
        QmlHarness::click(button);
        QTest::qWait(700);
        QVERIFY(!tip->property("visible").toBool());
        // Left and pointed at again: it comes out.
        QmlHarness::hover(root, QPointF(250, 180));
        QmlHarness::hover(button);
        QTRY_VERIFY(tip->property("opened").toBool());
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // A tip goes with its control: hidden (or what holds it), or its window taken down; and when a
    // dialog lays its shade over the window (nothing under it stays hovered). A disabled control
    // keeps it: the tip may say why it cannot act. Back, the control shows it again when pointed
    // at.
    void aTipGoesWithItsControl_data()
    {
        // "how" names what happens to the control and "goes" whether the tip must leave with it.
        // Disabling is the one row where it must stay.
        QTest::addColumn<QByteArray>("how");
        QTest::addColumn<bool>("goes");
        QTest::newRow("hidden") << "hidden"_ba << true;
        QTest::newRow("holder hidden") << "holder"_ba << true;
        QTest::newRow("window taken down") << "window"_ba << true;
        QTest::newRow("a dialog dims the window") << "dimmed"_ba << true;
        QTest::newRow("disabled") << "disabled"_ba << false;
    }

    void aTipGoesWithItsControl()
    {
        QFETCH(QByteArray, how);
        QFETCH(bool, goes);
        QmlHarness qml;
        // The tip's text depends on whether the button is enabled, so the disabled row can check
        // that the tip stays and also that it now says something else. The shade comes last in the
        // scene and so lies above the button when it is shown.
        QQuickItem *root = load(qml, "tooltip-owner", R"(
Item {
    width: 300; height: 200
    Item {
        objectName: "holder"; anchors.fill: parent
        PointerButtonStyle {
            id: button
            objectName: "button"; x: 40; y: 60; width: 80; height: 30
            MvToolTip {
                objectName: "tip"
                text: button.enabled ? "Split into new action" : "Select the evidence to move"
                visible: button.hovering
            }
        }
    }
    DimLayer { objectName: "shade"; anchors.fill: parent; visible: false }
})",
                                QSize(300, 200));
        QVERIFY(root);
        QQuickItem *button = find(root, "button");
        QObject *tip = button->findChild<QObject *>(QStringLiteral("tip"));
        QVERIFY(tip);
        QmlHarness::hover(root, QPointF(250, 180));
        QmlHarness::hover(button);
        QTRY_VERIFY(tip->property("opened").toBool());
        QQuickWindow *window = root->window();
        // Only the two rows that hide something use this item: the button itself, or the item
        // around it, in which case the button's own visible flag was never set by anyone.
        QQuickItem *changed = how == "holder" ? find(root, "holder") : button;
        if (how == "hidden" || how == "holder") {
            changed->setVisible(false);
        } else if (how == "dimmed") {
            find(root, "shade")->setVisible(true);
        } else if (how == "disabled") {
            button->setEnabled(false);
        } else {
            window->hide();
        }
        // The two outcomes are checked differently. Leaving may take a few events, so it is waited
        // for; staying cannot be waited for, so the pending events are handled first and the tip
        // is then looked at once.
        if (goes) {
            QTRY_VERIFY(!tip->property("visible").toBool());
        } else {
            // A tip that goes, goes at once (it has no transition).
            QCoreApplication::processEvents();
            QVERIFY(tip->property("visible").toBool());
            QCOMPARE(tip->property("text").toString(), u"Select the evidence to move"_s);
        }
        // Undoes exactly what was done above, branch by branch, so that the last part can show
        // that the control still brings out its tip. A new kind of row needs a branch in both
        // places.
        if (how == "hidden" || how == "holder") {
            changed->setVisible(true);
        } else if (how == "dimmed") {
            find(root, "shade")->setVisible(false);
        } else if (how == "disabled") {
            button->setEnabled(true);
        } else {
            window->show();
            // A window shown again takes no usable hover until it is exposed, so this comes before
            // the layout wait and the pointer moves.
            QVERIFY(QTest::qWaitForWindowExposed(window));
        }
        QVERIFY(QmlHarness::laidOut(window));
        // Left and pointed at again: it comes out.
        QmlHarness::hover(root, QPointF(250, 180));
        QmlHarness::hover(button);
        QTRY_VERIFY(tip->property("opened").toBool());
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // Tab to a control below the fold of a scrolling column scrolls it into view, ring and all.
    void tabBringsAControlIntoView()
    {
        QmlHarness qml;
        // Six buttons with gaps of 40 take at least 5 * 40 = 200 for the gaps alone, so the column
        // cannot fit in a view 140 high and the later buttons start out of sight.
        QQuickItem *root = load(qml, "focus-into-view-start", R"(
Flickable {
    objectName: "view"; width: 300; height: 140; clip: true
    contentHeight: column.height
    Column {
        id: column; x: 12; spacing: 40
        Repeater { model: 6
            delegate: MvSecondaryButton { required property int index
                objectName: "button" + index; title: "Button " + index } }
    }
})",
                                QSize(300, 140));
        QVERIFY(root);
        find(root, "button0")->forceActiveFocus(Qt::TabFocusReason);
        for (int i = 1; i < 6; ++i) {
            QTest::keyClick(root->window(), Qt::Key_Tab);
            QQuickItem *button = find(root, qPrintable(QStringLiteral("button%1").arg(i)));
            QTRY_VERIFY(button->hasActiveFocus());
            QQuickItem *ring = nullptr;
            QTRY_VERIFY((ring = find(button, "focusRing")));
            // The root is the Flickable itself, so this gives the ring's place in the visible
            // frame, with the scrolling already counted in. It is read once, as soon as the ring
            // exists: the view must have scrolled by then.
            const QRectF at =
                ring->mapRectToItem(root, QRectF(0, 0, ring->width(), ring->height()));
            QVERIFY2(
                at.top() >= 0 && at.bottom() <= root->height(),
                qPrintable(
                    QStringLiteral("button %1 at %2..%3").arg(i).arg(at.top()).arg(at.bottom())));
        }
        QVERIFY(root->property("contentY").toReal() > 0);
        QVERIFY(QmlHarness::laidOut(root->window()));
        QVERIFY(QmlHarness::grab(
            root->window(), TestSupport::outputPath(QStringLiteral("kit-focus-into-view.png"))));
        // Back up to the first.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(root->window(), Qt::Key_Backtab);
        // Five Backtabs lead from button 5 to button 0. The view has to return all the way to 0,
        // not just far enough to show a part of the first button.
        QTRY_VERIFY(find(root, "button0")->hasActiveFocus());
        QTRY_COMPARE(root->property("contentY").toReal(), 0.0);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // Compares the faces at rest and under the pointer with the look's tokens. Resting colours are
    // read directly, while hovered ones are waited for, since the change may take some frames.
    // Each hover also moves the pointer off the button before it.
    void buttons()
    {
        QmlHarness qml;
        QQuickItem *root = load(qml, "buttons", R"(
Row {
    spacing: 10; padding: 10
    property int clicks: 0
    MvPrimaryButton { objectName: "primary"; title: "Save"; onClicked: parent.clicks++ }
    MvPrimaryButton { title: "Record"; iconName: "mic" }
    MvSecondaryButton { objectName: "secondary"; title: "Cancel" }
    MvSecondaryButton { objectName: "tinted"; title: "Delete"; iconName: "trash-2"; tint: Pelto.red }
    MvPushButton { objectName: "push"; title: "Link" }
    PeltoIconButton { objectName: "close"; iconName: "x"; size: 13 }
    Text { id: probe; objectName: "probe"; text: "Save"; font.pixelSize: 13; font.weight: Font.DemiBold; visible: false }
})");
        QVERIFY(root);
        QQuickItem *primary = find(root, "primary");
        // An invisible text with the same words, size and weight as the title gives the natural
        // width under whatever font is installed. The button must be 32 wider, which is 16 of
        // padding on each side.
        const qreal textWidth = find(root, "probe")->property("implicitWidth").toReal();
        QCOMPARE(primary->width(), textWidth + 32);
        // The background is a property of the control that holds an item, so it is read as a
        // QQuickItem pointer and its own properties are then read in turn.
        QQuickItem *background = primary->property("background").value<QQuickItem *>();
        const QColor rest = colorOf(background);
        QCOMPARE(rest, Look::color(Look::Pelto::blue));
        QmlHarness::hover(primary);
        QTRY_COMPARE(colorOf(background).alphaF(), 0.88f);
        QmlHarness::click(primary, QPointF(3, primary->height() / 2)); // the padding is clickable
        QTRY_COMPARE(root->property("clicks").toInt(), 1);

        QQuickItem *secondary = find(root, "secondary");
        auto *secondaryBackground = secondary->property("background").value<QQuickItem *>();
        QCOMPARE(colorOf(secondaryBackground), QColor(Qt::white));
        // A rectangle's border is a grouped property: first the border object is read, then the
        // colour from it.
        QCOMPARE(secondaryBackground->property("border")
                     .value<QObject *>()
                     ->property("color")
                     .value<QColor>(),
                 Look::color(Look::Pelto::border));
        QmlHarness::hover(secondary);
        QTRY_COMPARE(colorOf(secondaryBackground), Look::color(Look::Pelto::hover));
        auto *tintedBackground = find(root, "tinted")->property("background").value<QQuickItem *>();
        QCOMPARE(tintedBackground->property("border")
                     .value<QObject *>()
                     ->property("color")
                     .value<QColor>(),
                 Look::color(Look::Pelto::red));

        // The push button: a white outlined face with the platform's small corners, whatever
        // its height.
        QQuickItem *push = find(root, "push");
        auto *pushBackground = push->property("background").value<QQuickItem *>();
        QCOMPARE(colorOf(pushBackground), QColor(Qt::white));
        QCOMPARE(pushBackground->property("radius").toReal(), 5.0);
        // A height above 18 makes the radius check mean something: a capsule that tall would have
        // a radius over 9, so 5 can only be a small fixed corner.
        QVERIFY(push->height() > 2 * 5.0 + 8);
        QCOMPARE(pushBackground->property("border")
                     .value<QObject *>()
                     ->property("color")
                     .value<QColor>(),
                 Look::color(Look::Pelto::border));
        QmlHarness::hover(push);
        QTRY_COMPARE(colorOf(pushBackground), Look::color(Look::Pelto::hover));

        QQuickItem *close = find(root, "close");
        // The icon is only 13 in size, but the button around it keeps its full 30 by 30.
        QCOMPARE(close->width(), 30.0);
        QCOMPARE(close->height(), 30.0);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
        // Saved after the hovers, so this picture shows the push button's hovered or most recent
        // pointer state beside the others, while the one from load() shows them all at rest.
        QmlHarness::grab(root->window(),
                         TestSupport::outputPath(QStringLiteral("kit-buttons-hover.png")));
    }

    // The capsule, circle and rounded square take clicks only inside the shape they draw, not in
    // the corners of their bounding box; a press inside dims the button (the rest opacity of a
    // dimmed one included); a widened button keeps its title centred.
    void buttonsTakeClicksInTheirShape_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QPointF>("at"); // from the top-left corner; negative: from the far edge
        QTest::addColumn<bool>("clicks");
        QTest::newRow("capsule corner") << u"primary"_s << QPointF(2, 2) << false;
        QTest::newRow("capsule end, middle") << u"primary"_s << QPointF(2, -16) << true;
        QTest::newRow("outlined capsule far corner") << u"secondary"_s << QPointF(-2, -2) << false;
        // The push button's corners are small: a capsule of its height would refuse this point.
        QTest::newRow("push button corner") << u"push"_s << QPointF(0.5, 0.5) << false;
        // With a corner radius of 5 the corner's circle is centred at (5, 5). The point (0.5, 0.5)
        // of the row above is about 6.4 from it and so outside, while (6, 1) is already past the
        // corner on the straight top edge.
        QTest::newRow("push button near its corner") << u"push"_s << QPointF(6, 1) << true;
        // On a circle 30 across the centre is (15, 15). The point (3, 3) is about 17 away, more
        // than the radius of 15, so it misses; (15, 1) is 14 away and hits.
        QTest::newRow("circle corner") << u"close"_s << QPointF(3, 3) << false;
        QTest::newRow("circle edge") << u"close"_s << QPointF(15, 1) << true;
        QTest::newRow("rail square corner") << u"rail"_s << QPointF(1, 1) << false;
        QTest::newRow("rail square edge") << u"rail"_s << QPointF(20, 1) << true;
        // The item is 11 by 11 and its reach adds 4 on every side, so it takes clicks up to 15. A
        // click at 14 is outside the item but within reach, and one at 16 is past it.
        QTest::newRow("small icon, within its reach") << u"reach"_s << QPointF(14, 14) << true;
        QTest::newRow("small icon, past its reach") << u"reach"_s << QPointF(16, 5) << false;
    }
    void buttonsTakeClicksInTheirShape()
    {
        QFETCH(QString, button);
        QFETCH(QPointF, at);
        QFETCH(bool, clicks);
        QmlHarness qml;
        QQuickItem *root = load(qml, "button-shapes", R"(
Column {
    spacing: 10; padding: 10
    MvPrimaryButton { objectName: "primary"; title: "Save" }
    MvSecondaryButton { objectName: "secondary"; title: "Cancel"; width: 300 }
    MvPushButton { objectName: "push"; title: "Link to another meeting" }
    PeltoIconButton { objectName: "close"; iconName: "x"; toolTipText: "Close" }
    FoldedRailItem { objectName: "rail"; iconName: "calendar-days"; label: "Upcoming meetings" }
    DropdownMenuRow { objectName: "dimmed"; width: 200; label: "Schedule"; restOpacity: 0.45 }
    PointerButtonStyle { objectName: "reach"; width: 11; height: 11; clickReach: 4 }
})");
        QVERIFY(root);
        QQuickItem *item = find(root, button.toLatin1().constData());
        // The signal is named as text because the button is a QML type, known here only as a
        // QQuickItem.
        QSignalSpy clicked(item, SIGNAL(clicked()));
        // Turns the row's point into one from the top-left corner. For the outlined capsule, 300
        // wide, the x of -2 becomes 298; for the capsule's end, (2, -16) is 2 from the left and 16
        // above the bottom.
        const QPointF point(at.x() < 0 ? item->width() + at.x() : at.x(),
                            at.y() < 0 ? item->height() + at.y() : at.y());
        QmlHarness::click(item, point);
        // Counted before the presses below, because pressing and releasing a button in its middle
        // is a click as well and would add to the spy.
        QCOMPARE(clicked.size(), clicks ? 1 : 0);

        // Pressed in its middle, a button dims; one dimmed at rest dims further.
        QQuickItem *dimmed = find(root, "dimmed");
        for (QQuickItem *pressed : {item, dimmed}) {
            // The expected value is taken from the opacity at rest instead of a fixed number: a
            // normal button goes to 0.7 and the one resting at 0.45 to 0.315. Both comparisons are
            // immediate, so the dimming has to follow the press with no animation.
            const qreal rest = pressed->opacity();
            const QPoint centre =
                pressed->mapToScene(QPointF(pressed->width() / 2, pressed->height() / 2)).toPoint();
            QTest::mousePress(root->window(), Qt::LeftButton, {}, centre);
            QCOMPARE(pressed->opacity(), rest * 0.7);
            QTest::mouseRelease(root->window(), Qt::LeftButton, {}, centre);
            QCOMPARE(pressed->opacity(), rest);
        }
        QCOMPARE(dimmed->opacity(), 0.45);

        // The widened capsule's title sits in its middle.
        QQuickItem *secondary = find(root, "secondary");
        QQuickItem *title = nullptr;
        // The title has no objectName, so it is recognised by its words. The search goes through
        // all descendants, because the text may lie inside a content item and not directly under
        // the button.
        for (QQuickItem *child : secondary->findChildren<QQuickItem *>())
            if (child->property("text").toString() == u"Cancel"_s)
                title = child;
        QVERIFY(title);
        const QPointF middle = title->mapToItem(secondary, QPointF(title->width() / 2, 0));
        // The button is 300 wide, so the title's middle has to be at 150, give or take less than 1
        // for rounding to whole pixels.
        QVERIFY2(qAbs(middle.x() - secondary->width() / 2) < 1,
                 qPrintable(QString::number(middle.x())));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    void inputsAndToggle()
    {
        QmlHarness qml;
        QQuickItem *root = load(qml, "inputs", R"(
Column {
    width: 380; spacing: 14; padding: 10
    property bool on: false
    PeltoTextField { objectName: "name"; width: 360; label: "Name"; required: true; placeholder: "Your name" }
    PeltoTextField { objectName: "team"; width: 360; label: "Team"; placeholder: "Team name" }
    PeltoToggle { objectName: "toggle"; isOn: parent.on; onToggled: value => parent.on = value }
    PeltoToggle { objectName: "locked"; isOn: true; disabled: true }
})",
                                QSize(400, 260));
        QVERIFY(root);
        // The mark exists in both fields, and only its visibility tells a required one, so both
        // are looked up and compared.
        QVERIFY(find(find(root, "name"), "requiredMark")->isVisible());
        QVERIFY(!find(find(root, "team"), "requiredMark")->isVisible());
        auto *nameInput = find(root, "name")->property("input").value<QQuickItem *>();
        auto *teamInput = find(root, "team")->property("input").value<QQuickItem *>();
        // The inner input is clicked, not the whole field, whose middle might fall on the label.
        // Waiting for the focus matters, since the typed keys go to whichever item has it.
        QmlHarness::click(nameInput);
        QTRY_VERIFY(nameInput->hasActiveFocus());
        auto border = [](QQuickItem *input) {
            return input->property("background")
                .value<QQuickItem *>()
                ->property("border")
                .value<QObject *>();
        };
        // The border is what shows the focus: 1.5 on the focused field and 1 on the other.
        QCOMPARE(border(nameInput)->property("width").toReal(), 1.5);
        QCOMPARE(border(teamInput)->property("width").toReal(), 1.0);
        typeText(root->window(), "Ada");
        QCOMPARE(find(root, "name")->property("text").toString(), QStringLiteral("Ada"));

        QQuickItem *toggle = find(root, "toggle");
        QCOMPARE(find(toggle, "toggleState")->property("text").toString(), QStringLiteral("Off"));
        // The switch does not hold its state: the click reports a value, the scene's handler
        // stores it in "on", and the binding brings it back to the text.
        QmlHarness::click(find(toggle, "toggleSwitch"));
        QTRY_COMPARE(find(toggle, "toggleState")->property("text").toString(),
                     QStringLiteral("On"));
        // The stored value must have changed, and the switch must still be bound to it. Had the
        // control assigned its own isOn on the click, the binding would be gone and setting "on"
        // to false next would leave the text at "On".
        QVERIFY(root->property("on").toBool());
        root->setProperty("on", false); // a reloaded setting flips switch and text
        QCOMPARE(find(toggle, "toggleState")->property("text").toString(), QStringLiteral("Off"));
        QQuickItem *locked = find(root, "locked");
        QmlHarness::click(find(locked, "toggleSwitch"));
        // A click on the open switch after it flips that one: the locked one stayed.
        QmlHarness::click(find(toggle, "toggleSwitch"));
        QTRY_COMPARE(find(toggle, "toggleState")->property("text").toString(),
                     QStringLiteral("On"));
        QCOMPARE(find(locked, "toggleState")->property("text").toString(), QStringLiteral("On"));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // The bar shows the selection its caller gives it and reports clicks, but it does not change
    // the selection itself; the scene's handler does. The test goes back and forth between clicks
    // and changes made by the caller to show that neither breaks the other.
    void tabBar()
    {
        QmlHarness qml;
        QQuickItem *root = load(qml, "tabbar", R"(
Column {
    padding: 10; spacing: 20
    // The caller's model owns the selection.
    property string chosen: "details"
    PeltoTabBar { objectName: "tabs"; selection: parent.chosen
        onSelected: value => parent.chosen = value
        tabs: [{value: "details", title: "User details"}, {value: "tokens", title: "API tokens"}, {value: "desktop", title: "Desktop App"}] }
    PeltoTabBar { objectName: "green"; selection: "a"; accent: Pelto.green
        tabs: [{value: "a", title: "General"}, {value: "b", title: "Members"}] }
})",
                                QSize(420, 120));
        QVERIFY(root);
        QQuickItem *tabs = find(root, "tabs");
        QSignalSpy selected(tabs, SIGNAL(selected(QVariant)));
        // Looks the tab up anew on every call. The tabs can be made again when the selection
        // changes, so a pointer kept from before might refer to a deleted item.
        const auto tab = [&](int i) {
            return find(tabs, QByteArray("tab" + QByteArray::number(i)).constData());
        };
        // Goes by the bar's colour and not by its visibility: the selected tab's bar has the
        // accent colour, and an unselected one's is fully transparent.
        const auto underlined = [&](int i) {
            return colorOf(find(tab(i), "tabBar")) == Look::color(Look::Pelto::blue);
        };
        // Both sizes are taken before anything is clicked: the first tab's height while it is
        // selected, the third one's width while it is not. Each is compared again with the
        // selection the other way round.
        const qreal firstHeight = tab(0)->height();
        const qreal thirdWidth = tab(2)->width();
        QmlHarness::click(tab(1));
        QCOMPARE(selected.size(), 1);
        QCOMPARE(root->property("chosen").toString(), QStringLiteral("tokens"));
        QTRY_VERIFY(underlined(1));
        QCOMPARE(tab(0)->height(), firstHeight); // selection never shifts the row
        QCOMPARE(colorOf(find(tab(0), "tabBar")).alpha(), 0);
        // Each tab is as wide as its title in the selected weight: choosing another tab moves
        // none of them, and the selected tab's bar spans its title. (The row places tabs made
        // again for the new selection once it is laid out.)
        QVERIFY(QmlHarness::laidOut(root->window()));
        // The second tab's place is noted while it is selected. When the third is chosen, the
        // second loses its weight and must still be at the same x.
        const qreal secondX = tab(1)->x();
        root->setProperty("chosen", QStringLiteral("desktop"));
        QTRY_VERIFY(underlined(2));
        QVERIFY(QmlHarness::laidOut(root->window()));
        QCOMPARE(tab(2)->width(), thirdWidth);
        QCOMPARE(tab(1)->x(), secondX);
        QQuickItem *title = nullptr;
        for (QQuickItem *child : tab(2)->childItems())
            if (child->property("text").toString() == QStringLiteral("Desktop App"))
                title = child;
        QVERIFY(title);
        QVERIFY(qAbs(find(tab(2), "tabBar")->width() - title->width()) <= 1);

        // After a click the bar still follows every change its caller makes.
        for (const char *value : {"desktop", "details", "nothing"}) {
            // The value "nothing" belongs to no tab, and then no bar may be coloured. Each round
            // also checks the second tab, which the earlier click had selected and which none of
            // these values names.
            root->setProperty("chosen", QString::fromLatin1(value));
            QTRY_COMPARE(tabs->property("selection").toString(), QString::fromLatin1(value));
            QCOMPARE(underlined(0), qstrcmp(value, "details") == 0);
            QCOMPARE(underlined(2), qstrcmp(value, "desktop") == 0);
            QVERIFY(!underlined(1));
        }
        // A click on the selected tab reports it again.
        root->setProperty("chosen", QStringLiteral("tokens"));
        QmlHarness::click(tab(1));
        // The first click and this one make two. The caller's changes in between, the loop
        // included, must not have been reported, since only clicks emit the signal.
        QCOMPARE(selected.size(), 2);
        QCOMPARE(colorOf(find(find(root, "green"), "tabBar")), Look::color(Look::Pelto::green));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    void pickersAndDropdown()
    {
        QmlHarness qml;
        QQuickItem *root = load(qml, "dropdown", R"(
Item {
    width: 420; height: 320
    FilterPickerTrigger { objectName: "trigger"; x: 10; y: 10; iconName: "filter"; label: "All statuses" }
    FilterPickerTrigger { objectName: "open"; x: 200; y: 10; iconName: "calendar"; label: "This week"; isOpen: true }
    DropdownPanel { objectName: "panel"; x: 10; y: 70; panelWidth: 260
        FilterOptionRow { objectName: "option"; width: parent.width; label: "Completed"; isSelected: true }
        DropdownMenuRow { objectName: "row"; width: parent.width; iconName: "video"; label: "Record now" }
        DropdownMenuRow { objectName: "brand"; width: parent.width; iconName: "video"; brandIcon: "google-meet"; label: "New meeting link" }
        DropdownMenuRow { objectName: "plain"; width: parent.width; label: "Sign out"; tint: Pelto.red }
    }
})");
        QVERIFY(root);
        QQuickItem *trigger = find(root, "trigger");
        auto *triggerBackground = trigger->property("background").value<QQuickItem *>();
        QCOMPARE(colorOf(triggerBackground).alpha(), 0);
        QmlHarness::hover(trigger);
        QTRY_COMPARE(colorOf(triggerBackground), Look::color(Look::Palette::gray50));
        // Moving on to the other trigger ends the hover on the first, whose face must become fully
        // transparent again. The open trigger keeps the filled face.
        QmlHarness::hover(find(root, "open"));
        QTRY_COMPARE(colorOf(triggerBackground).alpha(), 0);
        QCOMPARE(colorOf(find(root, "open")->property("background").value<QQuickItem *>()),
                 Look::color(Look::Palette::gray50));

        QQuickItem *panel = find(root, "panel");
        QQuickItem *row = find(root, "row");
        // The panel is 260 wide and leaves 5 on each side of its rows.
        QCOMPARE(row->width(), 250.0);
        qreal rows = 0;
        for (const char *name : {"option", "row", "brand", "plain"})
            rows += find(root, name)->height();
        // The rows' heights depend on the font, so they are added up as they are. What the panel
        // itself adds around and between the four rows must come to 18.
        QCOMPARE(panel->height(), rows + 18);
        QVERIFY(!find(find(root, "plain"), "menuRowIcon")->isVisible());
        // Without an icon the label starts at 0: the hidden icon leaves no gap in front of it.
        QCOMPARE(find(find(root, "plain"), "menuRowLabel")->x(), 0.0);
        auto *option = find(root, "option")->property("background").value<QQuickItem *>();
        const QColor selected = colorOf(option);
        QmlHarness::hover(find(root, "option"));
        // The hover is confirmed through the row's own property first. Comparing the colour at
        // once would pass even if the pointer had not been noticed yet.
        QTRY_VERIFY(find(root, "option")->property("hovering").toBool());
        QCOMPARE(colorOf(option), selected); // hovering does not lighten the selection
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    void foldedRail()
    {
        QmlHarness qml;
        // The chain of three parents in the click handler leads from the item through the rail's
        // inner container and the rail to the root, so it depends on the rail having exactly one
        // item between itself and its children.
        QQuickItem *root = load(qml, "rail", R"(
Item {
    width: 300; height: 260
    property int clicks: 0
    FoldedRail { objectName: "rail"; height: parent.height
        FoldedRailItem { objectName: "expand"; iconName: "panel-left-open"; label: "Expand sidebar"; onClicked: parent.parent.parent.clicks++ }
        FoldedRailDivider { objectName: "divider" }
        FoldedRailItem { objectName: "active"; iconName: "calendar-days"; label: "Upcoming meetings"; active: true }
    }
})");
        QVERIFY(root);
        QCOMPARE(find(root, "rail")->width(), 48.0);
        QQuickItem *expand = find(root, "expand");
        QQuickItem *active = find(root, "active");
        // From the first item's top to the next one's: the item's 40, a gap of 4, the divider's 9
        // and another gap of 4, in all 57.
        QCOMPARE(active->y() - expand->y(), 40 + 4 + 9 + 4.0);
        QQuickItem *tooltip = find(expand, "railTooltip");
        // The pointer is sent to the far corner first, so the tooltip is known to be hidden before
        // the hover that should show it.
        QTest::mouseMove(root->window(), QPoint(290, 250)); // away from the rail
        QTRY_VERIFY(!tooltip->isVisible());
        QmlHarness::hover(expand);
        QTRY_VERIFY(tooltip->isVisible());
        // The tooltip is a child of the item, so its x counts from the item's left edge: it starts
        // 8 to the right of it.
        QCOMPARE(tooltip->x(), expand->width() + 8);
        QmlHarness::grab(root->window(),
                         TestSupport::outputPath(QStringLiteral("kit-rail-hover.png")));
        QmlHarness::click(expand);
        QTRY_COMPARE(root->property("clicks").toInt(), 1);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    void badgesAndIcons()
    {
        QmlHarness qml;
        QQuickItem *root = load(qml, "badges", R"(
Column {
    padding: 10; spacing: 8
    Row { spacing: 6
        StatusBadge { objectName: "waiting"; reviewStatus: "waiting_room" }
        StatusBadge { reviewStatus: "ready" }
        StatusBadge { reviewStatus: "failed" }
        StatusBadge { objectName: "custom"; text: "Custom"; textColor: "white"; background: Pelto.dark }
    }
    Row { spacing: 6
        MeetingPrivacyBadge { objectName: "private"; accessLevel: "private" }
        MeetingPrivacyBadge { objectName: "compact"; accessLevel: "private"; compact: true }
        MeetingPrivacyBadge { objectName: "capital"; accessLevel: "Private" }
    }
    Row { spacing: 6
        Lucide { objectName: "mic"; name: "mic"; size: 20; color: "red" }
        Lucide { objectName: "missing"; name: "no-such-icon"; size: 14 }
        BrandIcon { name: "google-meet"; size: 20 }
    }
})");
        QVERIFY(root);
        // The status arrives as an identifier and is shown as words, with its own colour. The
        // custom badge below instead shows the text given to it.
        QCOMPARE(find(find(root, "waiting"), "statusText")->property("text").toString(),
                 QStringLiteral("Waiting room"));
        QCOMPARE(colorOf(find(root, "waiting")), Look::color(Look::Palette::amber50));
        QCOMPARE(find(find(root, "custom"), "statusText")->property("text").toString(),
                 QStringLiteral("Custom"));
        QVERIFY(find(root, "private")->width() > find(root, "compact")->width());
        // The level is compared with its case, so "Private" is not known. An unknown level takes
        // no width and is hidden, rather than showing an empty badge.
        QCOMPARE(find(root, "capital")->width(), 0.0);
        QVERIFY(!find(root, "capital")->isVisible());
        QVERIFY(find(root, "mic")->property("available").toBool());
        QQuickItem *missing = find(root, "missing");
        QVERIFY(!missing->property("available").toBool());
        // An unknown icon name gives a fallback drawing, which is smaller than the icon asked for:
        // 11 wide for a size of 14. Having a width at all keeps the place visible in a row.
        QCOMPARE(missing->width(), 11.0);
        QVERIFY(find(missing, "iconFallback")->isVisible());
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    void flowLayoutRows_data()
    {
        QTest::addColumn<QList<QSizeF>>("sizes");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<QList<QPointF>>("positions");
        QTest::addColumn<qreal>("height");
        // Spacing 6 between chips, 4 between rows.
        QTest::newRow("none") << QList<QSizeF>{} << 100.0 << QList<QPointF>{} << 0.0;
        // The second chip starts at 40 + 6 = 46 and ends at 86, within 100. The row is as high as
        // its tallest chip, so 24.
        QTest::newRow("one row") << QList<QSizeF>{{40, 20}, {40, 24}} << 100.0
                                 << QList<QPointF>{{0, 0}, {46, 0}} << 24.0;
        // The spacing after the last chip of a row does not count against the edge.
        QTest::newRow("exact fit") << QList<QSizeF>{{47, 20}, {47, 20}} << 100.0
                                   << QList<QPointF>{{0, 0}, {53, 0}} << 20.0;
        // Two chips end at 86, and a third would end at 132, so it starts a row below the taller
        // one, at 30 + 4 = 34. The chip 90 wide does not fit after it and goes to 34 + 10 + 4 =
        // 48, and the total is 48 + 12 = 60.
        QTest::newRow("wraps below the tallest")
            << QList<QSizeF>{{40, 20}, {40, 30}, {40, 10}, {90, 12}} << 100.0
            << QList<QPointF>{{0, 0}, {46, 0}, {0, 34}, {0, 48}} << 60.0;
        // A chip wider than the layout still takes a row of its own, unsqueezed.
        QTest::newRow("too wide") << QList<QSizeF>{{150, 20}, {30, 20}} << 100.0
                                  << QList<QPointF>{{0, 0}, {0, 24}} << 44.0;
    }
    void flowLayoutRows()
    {
        QFETCH(QList<QSizeF>, sizes);
        QFETCH(qreal, width);
        QFETCH(QList<QPointF>, positions);
        QFETCH(qreal, height);
        // The placing is a plain function of sizes, width, chip spacing and row spacing, so it is
        // called directly, without a scene or a window. No row spacing follows the last row.
        const FlowLayout::Placement placement = FlowLayout::place(sizes, width, 6, 4);
        QCOMPARE(placement.positions, positions);
        QCOMPARE(placement.height, height);
    }

    // Here the layout works on real items: chips from a repeater, a hidden one, no width of its
    // own, and a change of width later. The chips' widths come from the font, so the expected
    // positions are worked out from them.
    void flowLayoutFollowsItsChildren()
    {
        QmlHarness qml;
        QQuickItem *root = load(qml, "flow", R"(
Column {
    width: 420; spacing: 10
    FlowLayout { objectName: "flow"; width: 200; spacing: 8; rowSpacing: 3
        Repeater { model: ["Design", "Engineering", "Sales", "Customer success", "Ops"]
            Rectangle { required property string modelData
                objectName: "chip-" + modelData; width: label.implicitWidth + 16; height: 22
                radius: 11; color: MvPalette.blue50; border.color: MvPalette.blue200
                MvText { id: label; anchors.centerIn: parent; text: parent.modelData; font.pixelSize: 12 }
            }
        }
    }
    FlowLayout { objectName: "unsized"; spacing: 4; rowSpacing: 4
        Rectangle { objectName: "hidden"; width: 50; height: 50; visible: false }
        Rectangle { objectName: "shown"; width: 30; height: 16; color: MvPalette.gray300 }
    }
    // A repeater is no chip: it adds no spacing before the next one and no row after the last.
    FlowLayout { objectName: "repeated"; width: 100; spacing: 8; rowSpacing: 3
        Repeater { model: [40]
            Rectangle { objectName: "repeatedChip"; width: 40; height: 22 }
        }
        Rectangle { objectName: "afterRepeater"; width: 47; height: 22 }
        Repeater { model: [96]
            Rectangle { objectName: "lastChip"; width: 96; height: 22 }
        }
    }
})");
        QVERIFY(root);
        QQuickItem *flow = find(root, "flow");
        // A height above a single row of 22 shows that the chips have been made, measured and
        // wrapped. The positions are read only after that.
        QTRY_VERIFY(flow->implicitHeight() > 22);
        QQuickItem *first = find(root, "chip-Design");
        QQuickItem *second = find(root, "chip-Engineering");
        QCOMPARE(second->x(), first->width() + 8);
        // The first chip that would pass the right edge starts the second row, 3 points below
        // the first; every chip stays whole inside the layout.
        QQuickItem *previous = nullptr;
        bool wrapped = false;
        for (const char *name : {"chip-Design", "chip-Engineering", "chip-Sales",
                                 "chip-Customer success", "chip-Ops"}) {
            QQuickItem *chip = find(root, name);
            QVERIFY(chip->x() + chip->width() <= 200);
            if (!wrapped && chip->y() > 0) {
                wrapped = true;
                QCOMPARE(chip->x(), 0.0);
                QCOMPARE(chip->y(), 22 + 3.0);
                // The wrap must also have been necessary: the chip would have ended past 200 if it
                // had stayed behind the previous one. Without this a layout that breaks rows too
                // early would pass.
                QVERIFY(previous->x() + previous->width() + 8 + chip->width() > 200);
            }
            previous = chip;
        }
        QVERIFY(wrapped);
        const qreal rows = flow->implicitHeight();
        // At 400 all chips fit on one row, so the height must fall back to 22. The layout has to
        // follow a width change on its own, with no child touched.
        flow->setWidth(400);
        QTRY_COMPARE(flow->implicitHeight(), 22.0);
        QVERIFY(flow->implicitHeight() < rows);
        // No width of its own: 280 points; a hidden child takes no place.
        QQuickItem *unsized = find(root, "unsized");
        QCOMPARE(unsized->implicitWidth(), 280.0);
        QCOMPARE(find(root, "shown")->x(), 0.0);
        QCOMPARE(unsized->implicitHeight(), 16.0);
        QQuickItem *repeated = find(root, "repeated");
        // The first chip is 40 wide, so the next starts at 48 and ends at 95, within 100. Had the
        // repeater counted as an empty chip, another 8 would be added, the chip would end at 103
        // and wrap.
        QCOMPARE(find(root, "afterRepeater")->position(), QPointF(48, 0));
        QCOMPARE(find(root, "lastChip")->position(), QPointF(0, 25));
        // The last chip starts a second row at 22 + 3 = 25, and 25 + 22 = 47. The repeater behind
        // it, counted as a chip, would pass the edge at 96 + 8 and open a third row, making 50.
        QCOMPARE(repeated->implicitHeight(), 47.0);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // A hidden page's status dots stop; shown again they move, a breathing dot from full.
    void pulsingDotRestsWhileHidden()
    {
        QmlHarness qml;
        QQuickItem *root = load(qml, "pulsing-dot", R"(
Row {
    objectName: "holder"
    padding: 10; spacing: 8
    PulsingDot { objectName: "breathing" }
    PulsingDot { objectName: "halo"; halo: true }
})");
        QVERIFY(root);
        QQuickItem *holder = find(root, "holder");
        QQuickItem *dot = find(find(root, "breathing"), "pulseDot");
        QQuickItem *halo = find(find(root, "halo"), "pulseHalo");
        // Seeing the opacity below 0.95 proves that the dot is moving before it is hidden. Without
        // it the checks at rest could pass on a dot that never started.
        QTRY_VERIFY(dot->opacity() < 0.95);
        holder->setVisible(false);
        // Read with no waiting: hiding puts the dot back at full opacity and the halo at its
        // resting scale of 0.7 at once. The same two values 200 ms later show that nothing runs on
        // while it is hidden.
        QCOMPARE(dot->opacity(), 1.0);
        QCOMPARE(halo->scale(), 0.7);
        QTest::qWait(200);
        QCOMPARE(dot->opacity(), 1.0);
        QCOMPARE(halo->scale(), 0.7);
        holder->setVisible(true);
        QTRY_VERIFY(dot->opacity() < 0.95);
        QTRY_VERIFY(halo->scale() > 0.8);

        // Scrolled out of view (a page says so) they hold still at rest, and move when back.
        find(root, "breathing")->setProperty("inView", false);
        // The item remains visible in this part, and only the flag given by the page changes. It
        // must have the same effect as hiding: at rest at once, moving again afterwards.
        find(root, "halo")->setProperty("inView", false);
        QCOMPARE(dot->opacity(), 1.0);
        QCOMPARE(halo->scale(), 0.7);
        find(root, "breathing")->setProperty("inView", true);
        find(root, "halo")->setProperty("inView", true);
        QTRY_VERIFY(dot->opacity() < 0.95);
        QTRY_VERIFY(halo->scale() > 0.8);

        // They move in steps, not every frame: a window at rest with a live dot stays quiet.
        int dotChanges = 0;
        int haloChanges = 0;
        // Each change signal stands for one step of the animation, so counting the signals counts
        // how often the window would have to be drawn again.
        QObject::connect(dot, &QQuickItem::opacityChanged, dot, [&] { ++dotChanges; });
        QObject::connect(halo, &QQuickItem::scaleChanged, halo, [&] { ++haloChanges; });
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(1000);
        // Allows one step for each 100 ms plus two at the edges, so 12 in a second, where an
        // animation run on every frame at 60 Hz would make about 60. The time is measured, because
        // the wait can last longer than asked.
        const qint64 mostSteps = clock.elapsed() / 100 + 2;
        // The lower bound matters as well: a dot that stands still would pass a check for few
        // steps.
        QVERIFY2(dotChanges > 0 && dotChanges <= mostSteps,
                 qPrintable(QString::number(dotChanges)));
        QVERIFY2(haloChanges > 0 && haloChanges <= mostSteps,
                 qPrintable(QString::number(haloChanges)));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // A summary section's rows are made a few at a time; with the flickable that scrolls it, only
    // while the end of what is made lies near the part in view (a flooded section of thousands of
    // bullets built them all, out of view, for many seconds). Scrolled to, the rest are made.
    void summaryRowsAreMadeAsTheViewComesNearThem()
    {
        QmlHarness qml;
        // The same 300 bullets go into two views. "whole" has no flickable and makes all its rows;
        // "near" knows the flickable it lies in, 300 high, and should stop a little past what can
        // be seen.
        QQuickItem *root = load(qml, "summary-rows-near-view", R"(
Row {
    id: scene
    readonly property var section: ({
        heading: "Decisions",
        bullets: Array.from({length: 300}, (_, i) => ({
            text: "Decision " + i, metadata: {kind: "decision"}}))
    })
    SummarySectionView { objectName: "whole"; width: 200; section: scene.section }
    Flickable {
        id: scroller
        objectName: "scroller"
        width: 200; height: 300
        clip: true
        contentHeight: near.height
        SummarySectionView {
            id: near
            objectName: "near"
            width: 200
            section: scene.section
            flickable: scroller
        }
    }
})");
        QVERIFY(root);
        // The rows' column holds the rows made and their repeater.
        const auto made = [root](const char *name) {
            return find(find(root, name), "groupRows")->childItems().size() - 1;
        };
        // The rows come in portions over many rounds of the event loop, so the wait is generous.
        // Once this view has all its rows, the other has had the same time, and its low count
        // means that it holds back and is not merely late.
        QTRY_COMPARE_WITH_TIMEOUT(made("whole"), 300, 60000);
        // Made as often as the whole one's, yet only what two views hold.
        QVERIFY2(made("near") >= 3 && made("near") < 100,
                 qPrintable(QString::number(made("near"))));
        auto *scroller = qobject_cast<QQuickItem *>(find(root, "scroller"));
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                // Runs again on every try. Each batch of rows makes the content longer, so the end
                // has to be sought anew from the current contentHeight. The lower bound of 0
                // applies while the content is still shorter than the view.
                scroller->setProperty("contentY",
                                      std::max(0.0, scroller->property("contentHeight").toReal() -
                                                        scroller->height()));
                return made("near") == 300;
            }(),
            60000);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // The motion rule's curves are the standard timing curves, in C++ and in the kit's animation.
    void motionCurves_data()
    {
        QTest::addColumn<int>("curve");
        QTest::addColumn<QList<double>>("at"); // the curve at a quarter, a half, three quarters
        QTest::newRow("linear") << int(Motion::Linear) << QList<double>{0.25, 0.5, 0.75};
        QTest::newRow("ease-in") << int(Motion::EaseIn) << QList<double>{0.0935, 0.3154, 0.6219};
        // These are the ease-in numbers mirrored: at a quarter, 1 - 0.6219 = 0.3781, and at three
        // quarters, 1 - 0.0935 = 0.9065. Ease-in-out is its own mirror image, so its outer two add
        // up to 1 and its middle is 0.5.
        QTest::newRow("ease-out") << int(Motion::EaseOut) << QList<double>{0.3781, 0.6846, 0.9065};
        QTest::newRow("ease-in-out")
            << int(Motion::EaseInOut) << QList<double>{0.1292, 0.5, 0.8708};
    }
    void motionCurves()
    {
        QFETCH(int, curve);
        QFETCH(QList<double>, at);
        QmlHarness qml;
        QQuickItem *root = load(qml, "motion-curve", R"(
Item {
    property alias curve: run.curve
    property var easing: run.easing
    MotionAnimation { id: run }
})",
                                QSize(10, 10));
        QVERIFY(root);
        // The enum's number is set through the alias, and the animation's easing is read only
        // afterwards, so it is the one that belongs to this curve and not the default.
        root->setProperty("curve", curve);
        const QEasingCurve inQml = root->property("easing").value<QEasingCurve>();
        const QEasingCurve inCode = Motion::easing(Motion::Curve(curve));
        for (int i = 0; i < 3; ++i) {
            // Gives 0.25, 0.5 and 0.75, the three places the row lists. The tolerance of 0.002
            // covers the table's rounding and the numeric solving of the curve.
            const double progress = 0.25 * (i + 1);
            QVERIFY2(qAbs(inCode.valueForProgress(progress) - at[i]) < 0.002,
                     qPrintable(QString::number(inCode.valueForProgress(progress))));
            QVERIFY2(qAbs(inQml.valueForProgress(progress) - at[i]) < 0.002,
                     qPrintable(QString::number(inQml.valueForProgress(progress))));
        }
        // The end must be exactly 1, or an animation would stop short of its target value.
        QCOMPARE(inCode.valueForProgress(1), 1.0);
    }

    // Changes move over their time, and land at once while the desktop asks for reduced motion:
    // behaviours (numbers and colours) and animations started by a view alike.
    void motionFollowsReducedMotion()
    {
        QmlHarness qml;
        QQuickItem *root = load(qml, "motion", R"(
Item {
    property bool moved: false
    Rectangle {
        objectName: "box"; width: 10; height: 10
        x: parent.moved ? 50 : 0
        color: parent.moved ? "red" : "white"
        MotionBehavior on x { seconds: 0.2; curve: Motion.EaseOut }
        MotionBehavior on color { seconds: 0.2 }
    }
    Rectangle { id: slider; objectName: "slider"; y: 20; width: 10; height: 10 }
    MotionAnimation {
        objectName: "slide"; target: slider; property: "x"; seconds: 0.2; curve: Motion.EaseIn
    }
})",
                                QSize(100, 40));
        QVERIFY(root);
        QQuickItem *box = find(root, "box");
        QQuickItem *slider = find(root, "slider");
        // An animation is not an item, so it is looked up among the QObjects instead of through
        // find().
        auto *slide = root->findChild<QObject *>(QStringLiteral("slide"));
        QVERIFY(slide);
        // Reduced motion is one setting for the whole process. The guard turns it off again even
        // when a failed check leaves the function early, so later tests do not run without
        // animations.
        const auto motionBack = qScopeGuard([] { Motion::setReduced(false); });

        root->setProperty("moved", true);
        // Right after the change both values are still the old ones: the behaviour has taken over
        // the change and nothing has moved yet. Without a working behaviour x would already be 50.
        QCOMPARE(box->x(), 0.0);
        QCOMPARE(colorOf(box), QColor(Qt::white));
        // Only the end is set. With no start value given, the animation begins at the slider's
        // current x, so the second run below goes back from 50 to 0.
        slide->setProperty("to", 50);
        QMetaObject::invokeMethod(slide, "start");
        QCOMPARE(slider->x(), 0.0);
        QTRY_COMPARE(box->x(), 50.0);
        QTRY_COMPARE(colorOf(box), QColor(Qt::red));
        QTRY_COMPARE(slider->x(), 50.0);

        Motion::setReduced(true);
        root->setProperty("moved", false);
        // No waiting here, in contrast to the first half: with reduced motion the new values must
        // be there when setProperty returns.
        QCOMPARE(box->x(), 0.0);
        QCOMPARE(colorOf(box), QColor(Qt::white));
        slide->setProperty("to", 0);
        QMetaObject::invokeMethod(slide, "start");
        QCOMPARE(slider->x(), 0.0);
        // A started animation must also be over at once, not merely have set the value while still
        // running for its 0.2 seconds.
        QVERIFY(!slide->property("running").toBool());
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    void splitDividerAndSpeakerStack()
    {
        QmlHarness qml;
        QQuickItem *root = load(qml, "divider-stack", R"(
Item {
    id: root
    width: 420; height: 200
    property real dragged: -1
    Item { id: area; objectName: "area"; x: 20; width: 400; height: 100
        SplitDivider { objectName: "divider"; x: 150; height: parent.height; reference: area
            onDragged: x => root.dragged = x }
    }
    // Each stack's avatars are handed in below, as a page's model hands them.
    Column { y: 110; spacing: 8
        MeetingSpeakerStack { objectName: "stack"; names: "Ana, Ben, Cem, Dana"; hiddenCount: 1 }
        MeetingSpeakerStack { objectName: "aligned"; rightAligned: true }
        // The calendar's look: smaller avatars, the overflow as text after them.
        MeetingSpeakerStack { objectName: "textCounter"; size: 20; step: 14; counterAsText: true
            hiddenCount: 2 }
        // Today's look: a hovered avatar names itself above it.
        MeetingSpeakerStack { objectName: "labelled"; bubbleLabels: true; hiddenNames: "Dana, Eli"
            hiddenCount: 2 }
    }
})");
        QVERIFY(root);
        const Kit::StackAvatar ana{
            {}, QStringLiteral("Ana"), QStringLiteral("A"), {}, QColor(Look::Pelto::blue)};
        // The avatars are a list of a C++ type, so they are set from here and not written in the
        // scene. The counter comes from hiddenCount, separately from the list.
        find(root, "stack")
            ->setProperty("speakers", QVariant::fromValue(QList<Kit::StackAvatar>{
                                          ana,
                                          {{},
                                           QStringLiteral("Ben"),
                                           QStringLiteral("B"),
                                           {},
                                           QColor(Look::Palette::amber500)},
                                          {{},
                                           QStringLiteral("Cem"),
                                           QStringLiteral("C"),
                                           {},
                                           QColor(Look::Palette::violet500)}}));
        for (const char *name : {"aligned", "textCounter", "labelled"})
            find(root, name)
                ->setProperty("speakers", QVariant::fromValue(QList<Kit::StackAvatar>{ana}));
        QVERIFY(QmlHarness::laidOut(root->window()));
        QmlHarness::grab(root->window(),
                         TestSupport::outputPath(QStringLiteral("kit-divider-stack.png")));
        QQuickItem *divider = find(root, "divider");
        QCOMPARE(divider->width(), 5.0);
        // The line is taken as the divider's first child, so an item put in front of it in the
        // divider would break this lookup.
        QQuickItem *line = divider->childItems().first();
        QCOMPARE(line->opacity(), 0.0);
        QmlHarness::hover(divider);
        QTRY_COMPARE(line->opacity(), 1.0);
        QWindow *window = root->window();
        // The press is at 2 inside the divider, which lies at 150 in the area, and the pointer
        // moves by 30: the report must be 182. In window coordinates it would be 202, since the
        // area starts at 20, and relative to the divider only 32.
        const QPoint start = divider->mapToScene(QPointF(2, 50)).toPoint();
        QTest::mousePress(window, Qt::LeftButton, {}, start);
        QTest::mouseMove(window, start + QPoint(30, 0));
        QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(30, 0));
        // In the split area's coordinates, not the divider's or the window's.
        QCOMPARE(root->property("dragged").toReal(), 150 + 2 + 30.0);
        // Three avatars at steps of 18 put the counter at 54, and the counter's own 32 completes
        // the 86.
        QCOMPARE(find(root, "stack")->implicitWidth(), 3 * 18 + 32.0);
        QVERIFY(find(find(root, "stack"), "speakerCounter")->isVisible());
        // The right-aligned stack reports the same 86 with a single avatar, so its width does not
        // shrink with the number of people.
        QCOMPARE(find(root, "aligned")->implicitWidth(), 86.0);
        QQuickItem *textCounter = find(root, "textCounter");
        // The counter exists in two forms and one of them is hidden: here the text is shown and
        // the circle is not, and the height is that of the smaller avatars.
        QVERIFY(!find(textCounter, "speakerCounter")->isVisible());
        QVERIFY(find(textCounter, "speakerCounterText")->isVisible());
        QCOMPARE(textCounter->implicitHeight(), 20.0);
        QQuickItem *labelled = find(root, "labelled");
        // Every bubble can have such a label, so the search is limited to the counter's. It is
        // hidden until the pointer is on the counter.
        QQuickItem *label = find(find(labelled, "speakerCounter"), "speakerHoverLabel");
        QVERIFY(!label->isVisible());
        QmlHarness::hover(find(labelled, "speakerCounter"));
        QTRY_VERIFY(label->isVisible());
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // A stack handed its list again keeps the avatar of every person still in it, changed in
    // place and moved to its new place; only a new person's avatar is made, a gone one's dropped.
    void speakerStackKeepsItsAvatars()
    {
        QmlHarness qml;
        QQuickItem *root = load(qml, "kept-avatars", R"(
Item {
    width: 200; height: 60
    MeetingSpeakerStack { objectName: "stack"; x: 10; y: 10; bubbleLabels: true }
})");
        QVERIFY(root);
        QQuickItem *stack = find(root, "stack");
        // The model behind the stack's bubbles is found by its type. It turns each newly handed
        // list into row changes, and these decide which bubbles survive.
        auto *rows = stack->findChild<StackAvatarRows *>();
        QVERIFY(rows);
        // Kept in a variable for the whole test, so the checker is still there for every list
        // handed over below. It would end at once if its result were not held.
        auto checker = TestSupport::checkListModel(rows);
        // The id is what makes two entries the same person; the name may change. The initial is
        // the first letter of the name.
        const auto person = [](const char *id, const char *name) {
            const QString text = QString::fromLatin1(name);
            return Kit::StackAvatar{
                QString::fromLatin1(id), text, text.left(1), {}, QColor(Look::Pelto::blue)};
        };
        // Collects the bubbles as they are now, under the names they show. It is called anew after
        // every change, since bubbles come and go, and it needs different names, as equal ones
        // would take each other's place in the hash.
        const auto bubbles = [stack] {
            QHash<QString, QQuickItem *> byName;
            for (QQuickItem *child : stack->childItems())
                if (child->objectName() == u"speakerBubble")
                    byName.insert(child->property("name").toString(), child);
            return byName;
        };
        const auto hand = [stack](const QList<Kit::StackAvatar> &people) {
            stack->setProperty("speakers", QVariant::fromValue(people));
        };
        hand({person("a", "Ana"), person("b", "Ben")});
        QVERIFY(QmlHarness::laidOut(root->window()));
        // A QPointer becomes null when its item is deleted. That shows later that Ben's bubble is
        // really gone and that Ana's was never made again.
        const QPointer<QQuickItem> ana = bubbles().value(u"Ana"_s);
        const QPointer<QQuickItem> ben = bubbles().value(u"Ben"_s);
        QVERIFY(ana && ben);
        // The same list again, as a list model's row hands it on any change of its own.
        hand({person("a", "Ana"), person("b", "Ben")});
        // Ana renamed, a new person before Ben.
        hand({person("a", "Ana Moss"), person("c", "Cem"), person("b", "Ben")});
        QVERIFY(QmlHarness::laidOut(root->window()));
        QCOMPARE(bubbles().size(), 3);
        // The very same item now carries the new name, so the rename changed it in place.
        // Comparing the pointers is the point: a bubble made afresh would look no different.
        QCOMPARE(bubbles().value(u"Ana Moss"_s), ana.data());
        QCOMPARE(bubbles().value(u"Ben"_s), ben.data());
        // Ben has moved from second to third place: two steps of 18 make 36, and the stacking
        // order follows the place too.
        QCOMPARE(ben->x(), 2 * 18.0);
        QCOMPARE(ben->z(), 2.0);
        QCOMPARE(bubbles().value(u"Cem"_s)->x(), 18.0);
        // Ben leaves, Ana moves behind Cem.
        hand({person("c", "Cem"), person("a", "Ana Moss")});
        QVERIFY(QmlHarness::laidOut(root->window()));
        // Waited for, because an item made for a model row is not deleted at the moment the row
        // goes, but a little later from the event loop.
        QTRY_VERIFY(!ben);
        QCOMPARE(bubbles().value(u"Ana Moss"_s), ana.data());
        QCOMPARE(ana->x(), 18.0);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    void wordWrapTextBreaksBetweenWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fits"); // the line is as wide as this text, plus 2
        QTest::addColumn<int>("lineLimit");
        // What each line starts with; the last shows what fits of the rest, then "…".
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("shortened"); // some of the text is left out
        QTest::newRow("one line") << u"Weekly sync"_s << u"Weekly sync"_s << 2
                                  << QStringList{u"Weekly sync"_s} << false;
        QTest::newRow("two lines") << u"Weekly Northwind review"_s << u"Weekly Northwind"_s << 2
                                   << QStringList{u"Weekly Northwind"_s, u"review"_s} << false;
        // The limit is 2 lines, so the second has to hold all the rest and is cut with an
        // ellipsis. The row lists the full rest; the reference column does the same cutting.
        QTest::newRow("the limit ends in an ellipsis")
            << u"Weekly Northwind quarterly business review"_s << u"Weekly Northwind"_s << 2
            << QStringList{u"Weekly Northwind"_s, u"quarterly business review"_s} << true;
        // The line is just wide enough for "Weekly". "Northwind" does not fit on any line, so the
        // text ends there: the rest is one cut line instead of a word broken in two.
        QTest::newRow("a word wider than a line ends the text")
            << u"Weekly Northwind quarterly"_s << u"Weekly"_s << 2
            << QStringList{u"Weekly"_s, u"Northwind quarterly"_s} << true;
        QTest::newRow("a first word wider than a line")
            << u"Northwind quarterly"_s << u"Weekly"_s << 2 << QStringList{u"Northwind quarterly"_s}
            << true;
        QTest::newRow("room for the ellipsis only")
            << u"Weekly sync"_s << u"…"_s << 2 << QStringList{u"Weekly sync"_s} << true;
        // The ruler measures no text, so the width is only the extra 2, where not even the
        // ellipsis fits. Nothing is drawn, and the text still counts as shortened.
        QTest::newRow("no room at all")
            << u"Weekly sync"_s << QString() << 2 << QStringList() << true;
        // A limit of 0 means any number of lines. The text takes four and nothing is left out.
        QTest::newRow("no limit") << u"9:00 AM – 9:30 AM Lisbon time"_s << u"9:00 AM –"_s << 0
                                  << QStringList{u"9:00 AM –"_s, u"9:30 AM"_s, u"Lisbon"_s,
                                                 u"time"_s}
                                  << false;
        // Even without a limit a word can end the text: "Lisbon" is wider than the line, so it and
        // all that follows become the last, cut line.
        QTest::newRow("no limit, a word wider than a line")
            << u"9:00 AM – 9:30 AM Lisbon time"_s << u"AM –"_s << 0
            << QStringList{u"9:00"_s, u"AM –"_s, u"9:30"_s, u"AM"_s, u"Lisbon time"_s} << true;
    }

    // Drawn as the lines it should show, each laid out alone and cut with "…" where it is wider
    // than the text: never a word broken over two lines, nothing drawn past the width.
    void wordWrapTextBreaksBetweenWords()
    {
        QFETCH(QString, text);
        QFETCH(QString, fits);
        QFETCH(int, lineLimit);
        QFETCH(QStringList, lines);
        QFETCH(bool, shortened);
        QmlHarness qml;
        // The text under test stands at x 10, and the expected lines at x 210 in the same font.
        // The reference draws each line as its own elided text, so Qt's normal cutting serves as
        // the measure.
        QQuickItem *root = load(qml, "word-wrap-text", R"(
Rectangle {
    width: 420; height: 160; color: "white"
    property alias ruler: ruler
    WordWrapText {
        objectName: "wrapped"
        x: 10; y: 10
        font.pixelSize: 12; font.bold: true
    }
    Column {
        id: reference
        objectName: "reference"
        property var lines: []
        property real lineWidth: 0
        x: 210; y: 10
        Repeater {
            model: reference.lines
            delegate: MvText {
                required property string modelData
                width: reference.lineWidth
                text: modelData
                elide: Text.ElideRight
                font.pixelSize: 12; font.bold: true
            }
        }
    }
    MvText {
        id: ruler
        visible: false
        font.pixelSize: 12; font.bold: true
    }
}
)",
                                QSize(420, 160));
        QVERIFY(root);
        QQuickItem *ruler = root->property("ruler").value<QQuickItem *>();
        ruler->setProperty("text", fits);
        // The width comes from measuring the row's sample text in the same font, rounded up, plus
        // 2. The expected line breaks thus hold whatever font is installed.
        const qreal width = std::ceil(ruler->implicitWidth()) + 2;
        QQuickItem *wrapped = find(root, "wrapped");
        wrapped->setProperty("width", width);
        wrapped->setProperty("lineLimit", lineLimit);
        wrapped->setProperty("fullText", text);
        QQuickItem *reference = find(root, "reference");
        reference->setProperty("lineWidth", width);
        reference->setProperty("lines", lines);
        QVERIFY(QmlHarness::laidOut(root->window()));
        QmlHarness::grab(root->window(),
                         TestSupport::outputPath(u"kit-word-wrap-text-%1.png"_s)
                             .arg(QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'-')));
        const QString shown = wrapped->property("text").toString();
        // An empty text is taken as no lines without asking for its line count, so the row with no
        // room compares 0 with an empty list.
        QCOMPARE(shown.isEmpty() ? 0 : wrapped->property("lineCount").toInt(), lines.size());
        QCOMPARE(wrapped->property("shortened").toBool(), shortened);
        QVERIFY(wrapped->property("contentWidth").toReal() <= width);

        const QImage picture = root->window()->grabWindow();
        const qreal ratio = picture.devicePixelRatio();
        // The grabbed picture has device pixels, so all sizes are scaled by its ratio. The area is
        // 190 wide from x 10, so it ends at 200, before the reference begins at 210.
        const QRect area(0, 0, int(190 * ratio), int(140 * ratio));
        // Both halves must match pixel for pixel. This covers what the properties cannot show:
        // where each line breaks, where the ellipsis stands and that no line is drawn twice or out
        // of place.
        QCOMPARE(picture.copy(area.translated(int(10 * ratio), int(10 * ratio))),
                 picture.copy(area.translated(int(210 * ratio), int(10 * ratio))));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    void spacedTextKeepsItsSpacingBetweenLines_data()
    {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qreal>("pointSize");
        QTest::addColumn<qreal>("spacing");
        const QByteArray words = "text: \"HHHH HHHH HHHH\"";
        // The two types take marked text differently: the plain one through its "html" property,
        // the editable one through "text" with the rich format set.
        const QByteArray marked = "textFormat: Text.RichText; html: \"HHHH <b>HHHH</b> HHHH\"";
        const QByteArray markedEdit = "textFormat: TextEdit.RichText; text: \"HHHH <b>HHHH</b> "
                                      "<a href='https://example.com'>HHHH</a>\"";
        const QByteArray text = "MvSpacedText";
        const QByteArray field = "MvSpacedTextEdit";
        // Sizes are given in pixels times 0.75, which makes points at 96 dots per inch: 13 pixels
        // are 9.75 points. Half sizes such as 12.5 are included because the line height then need
        // not be a whole number.
        QTest::newRow("plain text, 3") << text << words << 13 * 0.75 << 3.0;
        QTest::newRow("plain text, 12.5 pt, 2") << text << words << 12.5 * 0.75 << 2.0;
        QTest::newRow("rich text, 5") << text << marked << 16 * 0.75 << 5.0;
        QTest::newRow("rich text, 14.5 pt, 3") << text << marked << 14.5 * 0.75 << 3.0;
        QTest::newRow("text field, 4") << field << words << 13 * 0.75 << 4.0;
        QTest::newRow("rich text field, 3") << field << markedEdit << 14.5 * 0.75 << 3.0;
        QTest::newRow("no spacing") << text << words << 14 * 0.75 << 0.0;
    }

    // Each line keeps the font's own height (a line of the same font without spacing), the lines
    // stand `spacing` apart, and nothing is added under the last one — also in a layout, which
    // sizes the text by its implicit height.
    void spacedTextKeepsItsSpacingBetweenLines()
    {
        QFETCH(QByteArray, item);
        QFETCH(QByteArray, content);
        QFETCH(qreal, pointSize);
        QFETCH(qreal, spacing);
        QmlHarness qml;
        const QByteArray font = "font.pointSize: " + QByteArray::number(pointSize);
        // The text is 60 wide and has three words of four letters, so each word takes a line. The
        // white item below it in the layout shows where the text's height ends.
        QQuickItem *root = load(qml, "spaced-text",
                                R"(
import QtQuick.Layouts
Rectangle {
    width: 200; height: 200; color: "white"
    MvText { objectName: "reference"; x: 110; y: 10; text: "HHHH"; color: "black"; )" +
                                    font + R"( }
    ColumnLayout {
        x: 10; y: 10; width: 60; spacing: 0
        )" + item + R"( { objectName: "spaced"; Layout.fillWidth: true; wrapMode: Text.Wrap
            color: "black"; lineSpacing: )" +
                                    QByteArray::number(spacing) + "; " + font + "; " + content +
                                    R"( }
        Rectangle { objectName: "below"; Layout.fillWidth: true; height: 4; color: "white" }
    }
})",
                                QSize(200, 200));
        QVERIFY(root);
        QQuickItem *spaced = find(root, "spaced");
        QQuickItem *reference = find(root, "reference");
        const qreal line = reference->implicitHeight();
        const int lines = 3; // counted from the picture below (rich text counts no lines)
        // With a line of 16 and a spacing of 3 this is 3 * 16 + 2 * 3 = 54: there is one gap fewer
        // than there are lines. The layout must give exactly that height, and the next item must
        // start there.
        QCOMPARE(spaced->implicitHeight(), lines * line + (lines - 1) * spacing);
        QCOMPARE(spaced->height(), spaced->implicitHeight());
        QCOMPARE(find(root, "below")->y(), spaced->height());

        // The glyphs: the reference's H starts as far below its top as each line's H below the
        // line's top, and each line starts `line + spacing` below the one before.
        const QImage shown = root->window()->grabWindow();
        // Finds text lines by their dark pixels: each row of the picture between left and right
        // either has ink or not, and a line begins where ink follows none. The letter H suits
        // this, as its uprights have ink from top to bottom and leave no empty row inside a line.
        const auto inkRows = [&](int left, int right) {
            QList<int> starts; // the first row of each run of rows with ink
            bool inked = false;
            for (int y = 0; y < shown.height(); ++y) {
                bool ink = false;
                for (int x = left; x < right && !ink; ++x)
                    ink = qGray(shown.pixel(x, y)) < 128;
                if (ink && !inked)
                    starts << y;
                inked = ink;
            }
            return starts;
        };
        const QList<int> referenceRows = inkRows(110, 190);
        // One run for the single reference word shows that the scan sees one line as one, before
        // it is used to count the lines of the spaced text.
        QCOMPARE(referenceRows.size(), 1);
        const QList<int> rows = inkRows(10, 70);
        QCOMPARE(rows.size(), lines);
        // Say the reference's ink starts 3 below its top, and the line is 16 with a spacing of 3:
        // the three lines must then start at 3, 22 and 41. Rounding comes last, so fractions do
        // not add up from line to line.
        for (int i = 0; i < lines; ++i)
            QCOMPARE(rows.at(i) - 10, qRound(referenceRows.first() - 10 + i * (line + spacing)));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    void flexibleSpaceKeepsItsGap_data()
    {
        QTest::addColumn<QByteArray>("row");     // Row or RowLayout
        QTest::addColumn<int>("width");          // the row's
        QTest::addColumn<int>("spacing");        // the row's
        QTest::addColumn<QByteArray>("minimum"); // the space's, or empty for its default
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qreal>("gap"); // the least distance between the text and the control
        QTest::addColumn<bool>("cut");  // whether the text is narrower than it would be whole
        const QByteArray shortText = "Saved";
        const QByteArray longText = "Assistant model used for every answer in this workspace";
        // The gap is the spacing on both sides and the minimum between: 24 + 20 + 24 = 68. The
        // short text leaves far more than that, and the space takes it.
        QTest::newRow("wide: the text whole, the space spreads")
            << "Row"_ba << 440 << 24 << "20"_ba << shortText << 68.0 << false;
        QTest::newRow("narrow: the spacing on both sides and the minimum")
            << "Row"_ba << 240 << 24 << "20"_ba << longText << 68.0 << true;
        // Nothing is set for the minimum here. The expected 28 is 10 + 8 + 10, so the default is
        // 8; the layout's row with a spacing of 16 gives 40 in the same way.
        QTest::newRow("narrow, the default minimum")
            << "Row"_ba << 200 << 10 << QByteArray() << longText << 28.0 << true;
        QTest::newRow("narrow, no spacing and no minimum")
            << "Row"_ba << 200 << 0 << "0"_ba << longText << 0.0 << true;
        QTest::newRow("narrow, 12 and 8")
            << "Row"_ba << 260 << 12 << "8"_ba << longText << 32.0 << true;
        QTest::newRow("layout, narrow: 12 and 8")
            << "RowLayout"_ba << 260 << 12 << "8"_ba << longText << 32.0 << true;
        QTest::newRow("layout, narrow: the default minimum")
            << "RowLayout"_ba << 200 << 16 << QByteArray() << longText << 40.0 << true;
    }

    // The row's spacing counts on both sides of the space, with its minimum between them, and the
    // items beside it keep that apart however narrow the row is; the control stays at the row's
    // trailing edge. A hidden item in the row takes neither width nor spacing.
    void flexibleSpaceKeepsItsGap()
    {
        QFETCH(QByteArray, row);
        QFETCH(int, width);
        QFETCH(int, spacing);
        QFETCH(QByteArray, minimum);
        QFETCH(QByteArray, text);
        QFETCH(qreal, gap);
        QFETCH(bool, cut);
        // The scene differs in two places for a layout: the text fills the width instead of asking
        // the space for its room, and the space is told the spacing, which is left out in a plain
        // Row.
        const bool layout = row == "RowLayout";
        // In a Row the text takes the room the space leaves; in a layout it fills the width.
        const QByteArray textWidth =
            layout ? "Layout.fillWidth: true"_ba
                   : "width: Math.min(implicitWidth, space.room(parent.width, control.width))"_ba;
        QmlHarness qml;
        // The hidden rectangle between the text and the space is there to be ignored: if it took
        // width or spacing, the distance measured below would be larger than the gap.
        QQuickItem *root = load(qml, "flexible-space",
                                "import QtQuick.Layouts\n"
                                "Rectangle { width: 460; height: 40; color: \"white\"\n  " +
                                    row + " { x: 10; y: 10; width: " + QByteArray::number(width) +
                                    "; spacing: " + QByteArray::number(spacing) +
                                    "\n    MvText { objectName: \"label\"; elide: Text.ElideRight; "
                                    "text: \"" +
                                    text + "\"; " + textWidth +
                                    " }\n"
                                    "    Rectangle { visible: false; width: 30; height: 10 }\n"
                                    "    MvFlexibleSpace { id: space; objectName: \"space\"; " +
                                    (layout ? "spacing: parent.spacing; "_ba : QByteArray()) +
                                    (minimum.isEmpty() ? QByteArray() : "minimum: " + minimum) +
                                    " }\n"
                                    "    Rectangle { id: control; objectName: \"control\"; "
                                    "width: 60; height: 20; color: \"gray\" }\n  }\n}",
                                QSize(460, 40));
        QVERIFY(root);
        QQuickItem *label = find(root, "label");
        QQuickItem *space = find(root, "space");
        QQuickItem *control = find(root, "control");
        QCOMPARE(space->property("gap").toReal(), gap);
        // The control must end exactly at the row's width, whether the text was cut or not, so
        // what is left over always lies in the space.
        QCOMPARE(control->x() + control->width(), qreal(width));
        const qreal between = control->x() - (label->x() + label->width());
        // A cut text must use all the room it may, so the distance equals the gap exactly. A whole
        // text only has to keep at least that, and here more is left over.
        if (cut) {
            QVERIFY(label->width() < label->implicitWidth());
            QCOMPARE(between, gap);
        } else {
            QCOMPARE(label->width(), label->implicitWidth());
            QVERIFY(between > gap);
        }
        QVERIFY(space->width() >= space->property("minimum").toReal());

        // What a shrinking item may take: the width less the other items and the gap.
        double room = -1;
        // The method belongs to a QML type, so it is called by name with doubles on both sides.
        // The start value of -1 cannot be a result, as the answer has a lower bound of 0. With a
        // gap of 68 the room is 300 - 100 - 68 = 132.
        QVERIFY(QMetaObject::invokeMethod(space, "room", Q_RETURN_ARG(double, room),
                                          Q_ARG(double, 300.0), Q_ARG(double, 100.0)));
        QCOMPARE(room, std::max(0.0, 200.0 - gap));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    void namedControlSizes_data()
    {
        QTest::addColumn<QByteArray>("control");
        QTest::addColumn<QSizeF>("size"); // the control's box
        // The drawing may fall a little short of the box, as a spinner of 12 must reach only 10
        // across, while the switch's pill has to fill its whole 32.
        QTest::addColumn<qreal>("ink");   // how far its drawing reaches across, at least
        // The desktop's conventions (mini is the kit's 12, see MvControlSize).
        QTest::newRow("mini spinner")
            << QByteArray("MvSpinner { size: MvControlSize.miniSpinner; running: false }")
            << QSizeF(12, 12) << 10.0;
        QTest::newRow("small spinner")
            << QByteArray("MvSpinner { size: MvControlSize.smallSpinner; running: false }")
            << QSizeF(16, 16) << 14.0;
        QTest::newRow("regular spinner")
            << QByteArray("MvSpinner { size: MvControlSize.regularSpinner; running: false }")
            << QSizeF(32, 32) << 29.0;
        QTest::newRow("a spinner named by no size is regular")
            << QByteArray("MvSpinner { running: false }") << QSizeF(32, 32) << 29.0;
        QTest::newRow("the switch is the small one")
            << QByteArray("MvSwitch { isOn: true }") << QSizeF(32, 18) << 32.0;
    }

    // Each named size is the table's, and the control draws across it (nothing left over, nothing
    // past it).
    void namedControlSizes()
    {
        QFETCH(QByteArray, control);
        QFETCH(QSizeF, size);
        QFETCH(qreal, ink);
        QmlHarness qml;
        // The box takes the control's own size and the control then fills the box, so what is
        // measured is the size it asks for. The replacement looks for a brace followed by a space,
        // so each row's snippet has to be written that way.
        QQuickItem *root =
            load(qml, "named-size",
                 "Rectangle { width: 80; height: 60; color: \"white\"\n"
                 "    Item { objectName: \"box\"; x: 20; y: 10\n"
                 // A switch's box is its pill (its label is empty).
                 "        width: shown.indicator ? shown.indicator.implicitWidth "
                 ": shown.implicitWidth\n"
                 "        height: shown.indicator ? shown.indicator.implicitHeight "
                 ": shown.implicitHeight\n" +
                     control.replace("{ ", "{ id: shown; anchors.fill: parent; ") + " } }",
                 QSize(80, 60));
        QVERIFY(root);
        QQuickItem *box = find(root, "box");
        QCOMPARE(QSizeF(box->width(), box->height()), size);
        const QImage shown = root->window()->grabWindow();
        // The limits start turned inside out. If nothing is drawn they stay so, and the width
        // comes out as -1 - 80 + 1 = -80, which fails the check instead of passing as a small
        // drawing.
        int left = shown.width(), right = -1, top = shown.height(), bottom = -1;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixelColor(x, y) != QColor(Qt::white)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        QVERIFY2(right - left + 1 >= ink, qPrintable(QString::number(right - left + 1)));
        // The box starts at (20, 10), so a control of 12 may colour the columns 20 to 31 only. Any
        // pixel that is not pure white counts, the soft edge of a curve included.
        QVERIFY(left >= 20 && right < 20 + size.width());
        QVERIFY(top >= 10 && bottom < 10 + size.height());
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    void primaryButtonSizes_data()
    {
        QTest::addColumn<bool>("small");
        QTest::addColumn<int>("text");
        QTest::addColumn<qreal>("paddingX");
        QTest::addColumn<qreal>("paddingY");
        // The paddings are for one side: a regular button is 32 wider and 16 higher than its text,
        // a small one 20 wider and 8 higher.
        QTest::newRow("regular") << false << 13 << 16.0 << 8.0;
        QTest::newRow("small") << true << 11 << 10.0 << 4.0;
    }

    // A button named small has the small text and padding; the face fits its label.
    void primaryButtonSizes()
    {
        QFETCH(bool, small);
        QFETCH(int, text);
        QFETCH(qreal, paddingX);
        QFETCH(qreal, paddingY);
        QmlHarness qml;
        QQuickItem *root = load(qml, "button-sizes", R"(
Item { width: 240; height: 60
    MvPrimaryButton { objectName: "button"; x: 10; y: 10; title: "Split into new action" }
    MvText { objectName: "reference"; text: "Split into new action"; visible: false
        font.weight: Font.DemiBold }
})",
                                QSize(240, 60));
        QVERIFY(root);
        QQuickItem *button = find(root, "button");
        QQuickItem *reference = find(root, "reference");
        // Set after loading, so the button must also follow a change of size while it is shown.
        // The layout is waited for before its size is read.
        button->setProperty("small", small);
        // The font is taken from the scene, with its family and weight, and only the pixel size is
        // replaced. The hidden text then measures what the button's label should measure.
        QFont font = reference->property("font").value<QFont>();
        font.setPixelSize(text);
        reference->setProperty("font", font);
        QVERIFY(QmlHarness::laidOut(root->window()));
        QCOMPARE(button->height(), reference->implicitHeight() + 2 * paddingY);
        QCOMPARE(button->width(), reference->implicitWidth() + 2 * paddingX);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // A template icon is drawn in its tint, whatever the tint; a plain one keeps the file's own
    // colours (the icon set strokes in black).
    void iconsAreDrawnInTheirTint_data()
    {
        QTest::addColumn<bool>("isTemplate");
        QTest::addColumn<QString>("tint");
        QTest::addColumn<QColor>("drawn");
        QTest::newRow("red template") << true << "red" << QColor(Qt::red);
        QTest::newRow("blue template") << true << "#2563eb" << QColor(0x25, 0x63, 0xEB);
        QTest::newRow("own colours") << false << "red" << QColor(Qt::black);
    }
    void iconsAreDrawnInTheirTint()
    {
        QFETCH(bool, isTemplate);
        QFETCH(QString, tint);
        QFETCH(QColor, drawn);
        QmlHarness qml;
        // The template flag and the colour are filled into the scene's text, since each row
        // differs only in these two.
        const QByteArray body =
            QStringLiteral("Rectangle { width: 64; height: 64; color: \"white\"\n"
                           "  Lucide { objectName: \"icon\"; x: 8; y: 8; name: \"square\"; "
                           "size: 48; template: %1; color: \"%2\" } }")
                .arg(isTemplate ? QStringLiteral("true") : QStringLiteral("false"), tint)
                .toUtf8();
        QQuickItem *root = load(qml, "icon-tint", body, QSize(64, 64));
        QVERIFY(root);
        const QImage image = root->window()->grabWindow();
        // The most covered pixel of the stroke has the drawn colour itself.
        QColor darkest = Qt::white;
        // Looks through the icon's own box, from 8 to 56, for the pixel with the least lightness.
        // Softened edge pixels are mixtures with the white ground and so lighter than the stroke,
        // for red and blue as well as for black.
        for (int y = 8; y < 56; ++y)
            for (int x = 8; x < 56; ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.lightness() < darkest.lightness())
                    darkest = pixel;
            }
        // Each colour channel may differ by up to 24, which leaves room for a stroke that nowhere
        // covers a pixel completely.
        const auto near = [](int a, int b) { return std::abs(a - b) <= 24; };
        QVERIFY2(near(darkest.red(), drawn.red()) && near(darkest.green(), drawn.green()) &&
                     near(darkest.blue(), drawn.blue()),
                 qPrintable(darkest.name()));
    }

    void iconFilesAreReadOncePerKey()
    {
        QmlHarness qml;
        // The fallback drawing inside every Lucide view reads its own file once; warm it first.
        QVERIFY(load(qml, "icon-warmup", "Lucide { name: \"x\" }"));
        // The counter is shared by all icons of the process and has counted earlier tests too, so
        // only the difference from here on is checked.
        const int before = SvgIcon::fileReads();
        // Five views of one name, yet three reads: the two tinted ones share a read in spite of
        // their sizes and colours, the two plain ones share another, and the brand icon has its
        // own. Size and colour are therefore no part of the key.
        QQuickItem *root = load(qml, "icon-cache", R"(
Row {
    padding: 10; spacing: 6
    Lucide { name: "calendar-range"; size: 24; color: "red" }
    Lucide { name: "calendar-range"; size: 24; template: false }
    Lucide { name: "calendar-range"; size: 16; color: "blue" }
    Lucide { name: "calendar-range"; size: 16; template: false }
    BrandIcon { name: "calendar-range"; size: 24 }
})");
        QVERIFY(root);
        // One read per key: template, plain, and the brand cache of its own.
        QCOMPARE(SvgIcon::fileReads() - before, 3);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    void avatarDropsOldPictureOnChange()
    {
        QmlHarness qml;
        const QString base = m_service->baseUrl().toString();
        QQuickItem *root = load(qml, "avatar-change", R"(
AvatarView { objectName: "avatar"; initials: "AL"; size: 48; cornerRadius: 10 })");
        QVERIFY(root);
        root->setProperty("pictureUrl", base + QStringLiteral("/images/avatar/first.png"));
        QQuickItem *picture = find(root, "avatarPicture");
        QTRY_VERIFY(picture->property("hasImage").toBool());
        // The server holds back the second picture, which opens a gap in which the first one no
        // longer applies and the next is not there yet. The check that follows must fall into that
        // gap, so it does not wait.
        root->setProperty("pictureUrl",
                          base + QStringLiteral("/images/avatar/second.png?delay=400"));
        QVERIFY(!picture->property("hasImage").toBool()); // the first picture is gone at once
        QVERIFY(find(root, "avatarInitials")->isVisible());
        // After the delay the new picture arrives. Clearing the address then brings the initials
        // back at once, with nothing to load.
        QTRY_VERIFY(picture->property("hasImage").toBool());
        root->setProperty("pictureUrl", QString());
        QVERIFY(find(root, "avatarInitials")->isVisible());
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    void avatars()
    {
        QmlHarness qml;
        // The address is made from the server's own base, as that is known only at run time, and
        // put into the scene's text. Two views get the very same one.
        const QByteArray picture = m_service->baseUrl()
                                       .resolved(QUrl(QStringLiteral("/images/avatar/grace.png")))
                                       .toString()
                                       .toUtf8();
        QQuickItem *root = load(qml, "avatars",
                                R"(
Row {
    padding: 10; spacing: 10
    AvatarView { objectName: "none"; pictureUrl: ""; initials: "AL"; size: 40; cornerRadius: 8 }
    AvatarView { objectName: "picture"; pictureUrl: ")" +
                                    picture + R"("; initials: "GH"; size: 40; cornerRadius: 8 }
    CircleAvatar { objectName: "circle"; pictureUrl: ""; initials: "KL"; size: 32 }
    CachedAsyncImage { objectName: "plain"; width: 40; height: 40; url: ")" +
                                    picture + R"(" }
})");
        QVERIFY(root);
        QQuickItem *none = find(root, "none");
        QVERIFY(find(none, "avatarInitials")->isVisible());
        QVERIFY(!find(none, "avatarPicture")->property("hasImage").toBool());
        QQuickItem *withPicture = find(root, "picture");
        // The picture comes over the network, so it is waited for. Only then must the initials
        // underneath be hidden.
        QTRY_VERIFY(find(withPicture, "avatarPicture")->property("hasImage").toBool());
        QVERIFY(!find(withPicture, "avatarInitials")->isVisible());
        QQuickItem *circle = find(root, "circle");
        // A circle is an avatar whose corner radius is half its size, 16 for 32. The initials are
        // 0.36 of the size, 11.52 pixels, and times 0.75 that is 8.64 points.
        QCOMPARE(circle->property("cornerRadius").toReal(), 16.0);
        QCOMPARE(find(circle, "avatarInitials")->property("font").value<QFont>().pointSizeF(),
                 32 * 0.36 * 0.75);
        QTRY_VERIFY(find(root, "plain")->property("hasImage").toBool());
        int requests = 0;
        // The log covers the whole run, so only the lines for this picture count, and no other
        // test here asks for it. Both views have their image by now, so a second download would
        // already be in the log.
        for (const QString &line : m_service->requestLog())
            requests += line.contains(QLatin1String("/images/avatar/grace.png")) ? 1 : 0;
        QCOMPARE(requests, 1); // two views, one download
        QmlHarness::grab(root->window(),
                         TestSupport::outputPath(QStringLiteral("kit-avatars.png")));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // Over a speaker's picture, the colour strip keeps to the picture's rounded corners.
    void speakerPictureStripKeepsToTheCorners()
    {
        QmlHarness qml;
        const QByteArray picture = m_service->baseUrl()
                                       .resolved(QUrl(QStringLiteral("/images/avatar/kim.png")))
                                       .toString()
                                       .toUtf8();
        QQuickItem *root = load(qml, "speaker-picture",
                                R"(
Rectangle {
    width: 300; height: 60; color: "white"
    SpeakerStatCard { objectName: "card"; x: 10; y: 10; width: 280
        speaker: ({ code: "S1", name: "Kim", color: "FF0000", talkTimePercent: 40, pictureUrl: ")" +
                                    picture + R"(" }) }
})",
                                QSize(300, 60));
        QVERIFY(root);
        QQuickItem *avatar = find(root, "speakerAvatar");
        // The strip is drawn over a picture, so the test waits for it to show before it takes the
        // image. The layout is waited for afterwards, since the card may still move things.
        QTRY_VERIFY(find(avatar, "speakerStrip")->isVisible());
        QVERIFY(QmlHarness::laidOut(root->window()));
        const QImage shown = root->window()->grabWindow();
        // The avatar's top-left corner in the window. The points below are counted from it: two
        // corners on the left edge, at 0 and 19 down, and one inside the strip, 1 in and 10 down.
        const QPoint corner = avatar->mapToScene(QPointF(0, 0)).toPoint();
        const QColor card = Look::color(Look::Palette::gray50);
        // The rounded corners show the card; the strip's middle is the speaker's colour.
        QCOMPARE(shown.pixelColor(corner), card);
        QCOMPARE(shown.pixelColor(corner + QPoint(0, 19)), card);
        QCOMPARE(shown.pixelColor(corner + QPoint(1, 10)), QColor(Qt::red));
        QmlHarness::grab(root->window(),
                         TestSupport::outputPath(QStringLiteral("kit-speaker-picture.png")));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // The one download dialog: tabs, the file type or the notice, the running download, closing.
    void downloadDialog()
    {
        QmlHarness qml;
        // Files are offered for the transcript and the video only, so the summary tab is the one
        // that has none and must show the notice.
        QQuickItem *root = load(qml, "download-dialog", R"(
Item {
    width: 720; height: 480
    property var files: ({ transcript: "JSON", video: "MP4" })
    property int closed: 0
    property string asked: ""
    DownloadMeetingDialog {
        objectName: "dialog"
        anchors.fill: parent
        fileTypes: parent.files
        onCloseRequested: parent.closed += 1
        onDownloadRequested: kind => parent.asked = kind
    }
})",
                                QSize(720, 480));
        QVERIFY(root);
        QQuickItem *dialog = find(root, "dialog");
        QQuickItem *button = find(root, "startDownload");
        QCOMPARE(dialog->property("tab").toString(), u"transcript"_s);
        QVERIFY(find(root, "downloadChip")->isVisible());
        QVERIFY(button->isEnabled());
        QmlHarness::click(button);
        QCOMPARE(root->property("asked").toString(), u"transcript"_s);

        QmlHarness::click(find(root, "downloadTab-summary"));
        QCOMPARE(dialog->property("tab").toString(), u"summary"_s);
        QVERIFY(find(root, "downloadNotice")->isVisible());
        // A tab with no file to offer shows its notice and the button is off, so nothing can be
        // asked for from there.
        QVERIFY(!button->isEnabled());
        QVERIFY(QmlHarness::laidOut(root->window()));
        QmlHarness::grab(root->window(),
                         TestSupport::outputPath(QStringLiteral("kit-download-dialog-none.png")));

        // While any download runs every tab says so and nothing more starts.
        QmlHarness::click(find(root, "downloadTab-video"));
        // The running download is the transcript's while the video tab is open. The video has a
        // file and its button would otherwise work, so it is off only because of the other
        // download.
        dialog->setProperty("downloadingKind", u"transcript"_s);
        QVERIFY(!button->isEnabled());
        QCOMPARE(button->property("contentItem").value<QObject *>()->property("text").toString(),
                 u"Downloading..."_s);
        root->window()->resize(380, 520);
        // A window takes its new size through events, so the content's width is waited for before
        // the layout and the picture.
        QTRY_COMPARE(root->window()->contentItem()->width(), 380.0);
        QVERIFY(QmlHarness::laidOut(root->window()));
        QmlHarness::grab(root->window(),
                         TestSupport::outputPath(QStringLiteral("kit-download-dialog-narrow.png")));

        // A click in the card stays there; the backdrop and the close button close.
        QmlHarness::click(find(root, "downloadChip"));
        QCOMPARE(root->property("closed").toInt(), 0);
        // The point (4, 4) is near the dialog's corner, on the backdrop around the card. With the
        // close button after it that makes two requests; the dialog only asks, and stays open here
        // because the scene does nothing but count.
        QmlHarness::click(dialog, QPointF(4, 4));
        QmlHarness::click(find(root, "closeDownloadDialog"));
        QCOMPARE(root->property("closed").toInt(), 2);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }
};

#include "SuiteRegistry.h"

// Registers the class with the suites and comes before the generated moc file, which is included
// here because a class with Q_OBJECT that is declared in a source file has its meta-object code
// compiled into that same file.
MIVRA_TEST_SUITE(KitViewTests, Gui)
#include "tst_kitviews.moc"
