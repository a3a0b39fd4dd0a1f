#include "BuildPaths.h"
#include "SpeakerNamingTests.h"

#include "NamingFixture.h"
#include "QmlHarness.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>

Q_IMPORT_QML_PLUGIN(Mivra_SpeakerNamingPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_MeetingDetailPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_TranscriptPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_ModelsPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_KitPlugin)

using namespace NamingTest;
using TestSupport::QmlHarness;

namespace {

// The editing surface with the speaker picker over it, wired as the transcript pane wires them.
const QByteArray editingScene = R"(
import QtQuick
import Mivra.MeetingDetail
import Mivra.SpeakerNaming
Rectangle {
    id: scene
    anchors.fill: parent
    color: "white"
    property MeetingDetailModel detail: null
    TranscriptSegmentEditor {
        objectName: "editor"
        anchors.fill: parent
        anchors.margins: 16
        detail: scene.detail
        selectOpenBlockId: popover.openBlockId
        onSpeakerSelectRequested: (blockId, anchor) => popover.openFor(blockId, anchor)
        onSpeakerSelectAnchored: (blockId, anchor) => popover.anchorTo(blockId, anchor)
    }
    SpeakerSelectPopover {
        id: popover
        objectName: "popover"
        anchors.fill: parent
        detail: scene.detail
    }
}
)";

const QByteArray bannerScene = R"(
import QtQuick
import Mivra.MeetingDetail
import Mivra.SpeakerNaming
Rectangle {
    id: scene
    anchors.fill: parent
    color: "#FCFCFD"
    property MeetingDetailModel detail: null
    SpeakerSuggestionsBanner {
        objectName: "banner"
        x: 24
        y: 24
        width: scene.width - 48
        detail: scene.detail
    }
}
)";

QString outputPath(const QString &name)
{
    return TestSupport::outputDir() + u"/naming-"_s + name + u".png"_s;
}

void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &out)
{
    if (item->objectName() == name && item->isVisible())
        out.append(item);
    for (QQuickItem *child : item->childItems())
        collect(child, name, out);
}

// The visible items of that name, top to bottom.
QList<QQuickItem *> all(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> out;
    collect(root, name, out);
    std::stable_sort(out.begin(), out.end(), [](QQuickItem *a, QQuickItem *b) {
        return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y();
    });
    return out;
}

// A suggestion's banner row whose candidate menu lists `ids` titled `titles` (QML arrays), in a
// white scene whose `approved` collects the chosen ids.
QQuickItem *candidateScene(QmlHarness &harness, const QByteArray &proposed, const QByteArray &ids,
                           const QByteArray &titles, QSize size)
{
    harness.engine().addImportPath(u"qrc:/"_s);
    return harness.loadItemFromData("import QtQuick\nimport Mivra.SpeakerNaming\n"
                                    "Rectangle {\n color: \"white\"\n property var approved: []\n"
                                    " SuggestionBannerRow {\n  y: 20; width: " +
                                        QByteArray::number(size.width() - 60) +
                                        "\n  currentName: \"Speaker 2\"; proposedName: \"" +
                                        proposed +
                                        "\"; evidence: \"\"; busy: false\n  candidateIds: " + ids +
                                        "\n  candidateTitles: " + titles +
                                        "\n  onApproveRequested: id => parent.approved = "
                                        "parent.approved.concat([id])\n }\n}",
                                    size);
}

// Types the text into the window's focused item, a key at a time.
void typeText(QWindow *window, const QString &text)
{
    for (const QChar c : text) {
        int key = Qt::Key_unknown;
        if (c == u' ')
            key = Qt::Key_Space;
        else if (c.isLetterOrNumber() && c.unicode() < 128)
            key = c.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QGuiApplication::sendEvent(window, &press);
        QGuiApplication::sendEvent(window, &release);
    }
}

QString textOf(QQuickItem *edit)
{
    return edit->property("text").toString();
}

// The caret at `position` of a block's text, as a click there would put it.
void placeCaret(QQuickItem *edit, int position)
{
    QmlHarness::click(edit, QPointF(4, 4));
    QTRY_VERIFY(edit->hasActiveFocus());
    QMetaObject::invokeMethod(edit, "deselect");
    edit->setProperty("cursorPosition", position);
}

// Every edit shown and saved.
void settle(TranscriptDocument *document, QQuickWindow *window)
{
    QTRY_VERIFY_WITH_TIMEOUT(document->unsavedEditCount() == 0 && !document->saving() &&
                                 !document->assigningSpeaker(),
                             8000);
    QVERIFY(QmlHarness::laidOut(window));
}

} // namespace

// Typed into as a user does: an edit, a split, a merge, an edit and a split in a block of two
// segments, a cleared segment that keeps its text and a renamed speaker. Each shows at once; the
// transcript the service keeps, read back as a new page would, is the one shown.
void NamingViewsTests::editingEndToEnd()
{
    Fixture f;
    MeetingDetailModel detail;
    f.open(detail, weekly);
    detail.setEditingTranscript(true);
    TranscriptDocument *document = detail.transcriptDocument();
    QCOMPARE(document->groups().size(), 8);

    QmlHarness harness;
    harness.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *scene = harness.loadItemFromData(editingScene, QSize(1400, 900));
    QVERIFY2(scene, qPrintable(harness.warnings().join(u'\n')));
    scene->setProperty("detail", QVariant::fromValue(&detail));
    QWindow *window = scene->window();
    QTRY_VERIFY(document->blocks()->count() == 8 && !all(scene, u"segmentText"_s).isEmpty());
    QTRY_COMPARE(all(scene, u"segmentText"_s).size(), 8);
    QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));

    // 1. Text added at the end of the first block, saved when the caret leaves it.
    QList<QQuickItem *> blocks = all(scene, u"segmentText"_s);
    const QString first = textOf(blocks[0]);
    placeCaret(blocks[0], int(first.size()));
    typeText(window, u" Really."_s);
    QCOMPARE(textOf(blocks[0]), first + u" Really."_s);
    placeCaret(blocks[1], 0);
    settle(document, scene->window());
    QCOMPARE(document->groups().at(0).text, first + u" Really."_s);
    QVERIFY(QmlHarness::grab(scene->window(), outputPath(u"editor-wide"_s)));

    // 2. Return after the second block's first word splits its segment in two blocks.
    blocks = all(scene, u"segmentText"_s);
    const QString second = textOf(blocks[1]);
    const int cut = int(second.indexOf(u' '));
    placeCaret(blocks[1], cut);
    QTest::keyClick(window, Qt::Key_Return);
    settle(document, scene->window());
    QCOMPARE(document->groups().size(), 9);
    QCOMPARE(document->groups().at(1).text, second.left(cut));
    QCOMPARE(document->groups().at(2).text, second.mid(cut + 1));
    // The caret went to the start of the new block.
    QTRY_VERIFY(all(scene, u"segmentText"_s).at(2)->hasActiveFocus());
    QCOMPARE(all(scene, u"segmentText"_s).at(2)->property("cursorPosition").toInt(), 0);

    // 3. Backspace at the very start of the fourth block merges it into the third; the caret
    // lands where the third block's text ended.
    const QString third = document->groups().at(2).text;
    const QString fourth = document->groups().at(3).text;
    placeCaret(all(scene, u"segmentText"_s).at(3), 0);
    QTest::keyClick(window, Qt::Key_Backspace);
    settle(document, scene->window());
    QCOMPARE(document->groups().size(), 8);
    QCOMPARE(document->groups().at(2).text, third + u' ' + fourth);
    QCOMPARE(document->groups().at(2).segments.size(), 2);
    QTRY_VERIFY(all(scene, u"segmentText"_s).at(2)->hasActiveFocus());
    QCOMPARE(all(scene, u"segmentText"_s).at(2)->property("cursorPosition").toInt(),
             int(third.size()));

    // 4. In that block of two segments: a word typed at the start of the first, then Return
    // inside the second. Each edit belongs to its own segment, and the split counts from the
    // second segment's own start.
    QQuickItem *joined = all(scene, u"segmentText"_s).at(2);
    placeCaret(joined, 0);
    typeText(window, u"Well, "_s);
    const int inSecond = int(u"Well, "_s.size() + third.size() + 1 + fourth.indexOf(u' '));
    joined->setProperty("cursorPosition", inSecond);
    QTest::keyClick(window, Qt::Key_Return);
    settle(document, scene->window());
    QCOMPARE(document->groups().size(), 9);
    QCOMPARE(document->groups().at(2).text,
             u"Well, "_s + third + u' ' + fourth.left(fourth.indexOf(u' ')));
    QCOMPARE(document->groups().at(3).text, fourth.mid(fourth.indexOf(u' ') + 1));

    // 5. A block's whole text cleared: a segment cannot be emptied by editing, so nothing is
    // sent and the kept text shows again once the caret leaves.
    const QString kept5 = document->groups().at(5).text;
    placeCaret(all(scene, u"segmentText"_s).at(5), 0);
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Delete);
    QCOMPARE(textOf(all(scene, u"segmentText"_s).at(5)), QString());
    scene->forceActiveFocus(); // leaves the block
    QTRY_COMPARE(textOf(all(scene, u"segmentText"_s).at(5)), kept5);
    settle(document, scene->window());
    QCOMPARE(document->groups().size(), 9);
    QCOMPARE(document->groups().at(5).text, kept5);

    // Emptied, then a click into another block: the emptied block gets its text back, and the
    // caret stays in the block clicked.
    const QString kept = document->groups().at(0).text;
    const QString kept6 = document->groups().at(6).text;
    placeCaret(all(scene, u"segmentText"_s).at(6), 0);
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Delete);
    QmlHarness::click(all(scene, u"segmentText"_s).at(0), QPointF(4, 4));
    QTRY_COMPARE(textOf(all(scene, u"segmentText"_s).at(6)), kept6);
    settle(document, scene->window());
    QCOMPARE(document->groups().size(), 9);
    QTRY_VERIFY(all(scene, u"segmentText"_s).at(0)->hasActiveFocus());
    QCOMPARE(textOf(all(scene, u"segmentText"_s).at(0)), kept);

    // 6. The first block's speaker renamed through the picker: the chip opens it with the name
    // selected, typing replaces it, Return renames this block only.
    const QString others = document->groups().at(4).speakerName;
    QmlHarness::click(all(scene, u"speakerChip"_s).first());
    QQuickItem *popover = QmlHarness::find(scene, u"popover"_s);
    QTRY_VERIFY(popover->property("opened").toBool());
    QQuickItem *input = QmlHarness::find(scene, u"speakerNameInput"_s);
    QTRY_VERIFY(input->hasActiveFocus());
    QCOMPARE(input->property("text").toString(), u"Ana Ortiz"_s);
    typeText(window, u"Zoe Park"_s);
    QTRY_VERIFY(QmlHarness::find(scene, u"customSpeakerRow"_s)->isVisible());
    QVERIFY(QmlHarness::grab(scene->window(), outputPath(u"picker-wide"_s)));
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_VERIFY(!popover->property("opened").toBool());
    QVERIFY(!QmlHarness::find(scene, u"speakerNameInput"_s)); // built only while open
    settle(document, scene->window());
    QCOMPARE(document->groups().at(0).speakerName, u"Zoe Park"_s);
    QCOMPARE(document->groups().at(4).speakerName, others);

    // Ctrl+Return renames every block of the speaker.
    QmlHarness::click(all(scene, u"speakerChip"_s).at(1));
    QTRY_VERIFY(popover->property("opened").toBool());
    input = QmlHarness::find(scene, u"speakerNameInput"_s);
    QVERIFY(input);
    QTRY_VERIFY(input->hasActiveFocus());
    typeText(window, u"Benjamin"_s);
    QTest::keyClick(window, Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY(!popover->property("opened").toBool());
    settle(document, scene->window());
    int renamed = 0;
    for (const MeetingTranscriptGroup &g : document->groups()) {
        QVERIFY(g.speakerName != u"Ben Clarke"_s);
        renamed += g.speakerName == u"Benjamin"_s ? 1 : 0;
    }
    QVERIFY(renamed >= 2);

    // The arrow keys leave a block only from its very edges.
    QQuickItem *below = all(scene, u"segmentText"_s).at(1);
    placeCaret(below, 0);
    QTest::keyClick(window, Qt::Key_Left);
    QTRY_VERIFY(all(scene, u"segmentText"_s).at(0)->hasActiveFocus());
    QCOMPARE(all(scene, u"segmentText"_s).at(0)->property("cursorPosition").toInt(),
             int(textOf(all(scene, u"segmentText"_s).at(0)).size()));
    QTest::keyClick(window, Qt::Key_Right);
    QTRY_VERIFY(all(scene, u"segmentText"_s).at(1)->hasActiveFocus());
    QCOMPARE(all(scene, u"segmentText"_s).at(1)->property("cursorPosition").toInt(), 0);
    QTest::keyClick(window, Qt::Key_Right);
    QVERIFY(all(scene, u"segmentText"_s).at(1)->hasActiveFocus());
    QCOMPARE(all(scene, u"segmentText"_s).at(1)->property("cursorPosition").toInt(), 1);

    // What the service keeps is what is shown.
    QCOMPARE(describe(document->groups()), reread(f, weekly));
    QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));

    // The same surface narrow, with the picker open on a block further down.
    QmlHarness narrow;
    narrow.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *small = narrow.loadItemFromData(editingScene, QSize(980, 700));
    small->setProperty("detail", QVariant::fromValue(&detail));
    QTRY_VERIFY(all(small, u"speakerChip"_s).size() >= 3);
    QmlHarness::click(all(small, u"speakerChip"_s).at(2));
    QTRY_VERIFY(QmlHarness::find(small, u"popover"_s)->property("opened").toBool());
    QTRY_VERIFY(!QmlHarness::find(small, u"popover"_s)
                     ->property("picker")
                     .value<QObject *>()
                     ->property("searchingContacts")
                     .toBool());
    QVERIFY(QmlHarness::grab(small->window(), outputPath(u"picker-narrow"_s)));
    QTest::keyClick(small->window(), Qt::Key_Escape);
    QTRY_VERIFY(!QmlHarness::find(small, u"popover"_s)->property("opened").toBool());
    QVERIFY2(narrow.warnings().isEmpty(), qPrintable(narrow.warnings().join(u'\n')));
    detail.stop();
}

// The picker's field stands on the place its block keeps for it, and a click on another block's
// chip moves the picker to that block, opened afresh on its speaker.
void NamingViewsTests::pickerStandsOnTheBlockChosen()
{
    Fixture f;
    MeetingDetailModel detail;
    f.open(detail, weekly);
    detail.setEditingTranscript(true);
    const TranscriptGroups &groups = detail.transcriptDocument()->groups();
    QmlHarness harness;
    harness.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *scene = harness.loadItemFromData(editingScene, QSize(1400, 900));
    QVERIFY2(scene, qPrintable(harness.warnings().join(u'\n')));
    scene->setProperty("detail", QVariant::fromValue(&detail));
    QTRY_COMPARE(all(scene, u"segmentText"_s).size(), 8);
    QQuickItem *popover = QmlHarness::find(scene, u"popover"_s);

    // The field covers the place the open block keeps for it.
    const auto fieldOnItsPlace = [&]() {
        QQuickItem *input = QmlHarness::find(scene, u"speakerNameInput"_s);
        QQuickItem *place = nullptr;
        for (QQuickItem *candidate : all(scene, u"chipPlace"_s))
            if (qFuzzyCompare(candidate->width(), 280.0))
                place = candidate;
        if (!input || !place)
            return false;
        const QPointF a = input->mapToScene({0, 0});
        const QPointF b = place->mapToScene({0, 0});
        return qAbs(a.x() - b.x()) < 0.5 && qAbs(a.y() - b.y()) < 0.5;
    };

    QmlHarness::click(all(scene, u"speakerChip"_s).at(2));
    QTRY_COMPARE(popover->property("openBlockId").toString(), groups.at(2).id);
    QTRY_VERIFY(fieldOnItsPlace());
    QCOMPARE(QmlHarness::find(scene, u"speakerNameInput"_s)->property("text").toString(),
             groups.at(2).speakerName);

    // The first block's chip, above the open field: the picker moves there.
    QmlHarness::click(all(scene, u"speakerChip"_s).at(0));
    QTRY_COMPARE(popover->property("openBlockId").toString(), groups.at(0).id);
    QTRY_VERIFY(fieldOnItsPlace());
    QCOMPARE(QmlHarness::find(scene, u"speakerNameInput"_s)->property("text").toString(),
             groups.at(0).speakerName);
    QTRY_VERIFY(QmlHarness::find(scene, u"speakerNameInput"_s)->hasActiveFocus());

    // The list scrolled under the open picker: the field goes with its block.
    QQuickItem *list = QmlHarness::find(scene, u"segmentEditorList"_s);
    scene->window()->resize(1400, 420);
    QVERIFY(QmlHarness::laidOutAt(scene->window(), QSize(1400, 420)));
    const double before = QmlHarness::find(scene, u"speakerNameInput"_s)->mapToScene({0, 0}).y();
    list->setProperty("contentY", list->property("contentY").toDouble() + 90);
    QVERIFY(QmlHarness::laidOut(scene->window()));
    QTRY_VERIFY(fieldOnItsPlace());
    QVERIFY(QmlHarness::find(scene, u"speakerNameInput"_s)->mapToScene({0, 0}).y() < before - 80);
    QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    detail.stop();
}

void NamingViewsTests::typingSurvivesChangesFromOutside_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("nothing else changes") << QString();
    QTest::newRow("a suggestion approved") << u"approve"_s;
    QTest::newRow("another block's edit") << u"edit"_s;
    QTest::newRow("an edit of this block's other segment") << u"sameBlock"_s;
}

// Text typed in a block of two segments and not committed yet stays while the transcript changes
// elsewhere (a suggestion approved on the summary side, another block's edit or its save's
// answer), and is saved, each segment with its own text, when the caret leaves the block.
void NamingViewsTests::typingSurvivesChangesFromOutside()
{
    QFETCH(QString, change);
    Fixture f;
    MeetingDetailModel detail;
    f.open(detail, northwind);
    detail.setEditingTranscript(true);
    TranscriptDocument *document = detail.transcriptDocument();
    QVERIFY(!detail.speakerSuggestions().isEmpty());
    // The typing goes into the first of two segments of the second block, made by a merge.
    const qsizetype row = 1, other = 0;
    QVERIFY(document->groups().size() > 3);
    document->applyEdits({{u"merge"_s, document->groups().at(2).id, {}, {}, {}}}, {});
    QTRY_VERIFY_WITH_TIMEOUT(document->unsavedEditCount() == 0 && !document->saving(), 8000);
    const MeetingTranscriptGroup typedIn = document->groups().at(row);
    QCOMPARE(typedIn.segments.size(), 2);

    QmlHarness harness;
    harness.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *scene = harness.loadItemFromData(editingScene, QSize(1400, 900));
    QVERIFY2(scene, qPrintable(harness.warnings().join(u'\n')));
    scene->setProperty("detail", QVariant::fromValue(&detail));
    QTRY_COMPARE(all(scene, u"segmentText"_s).size(), int(document->groups().size()));
    QQuickWindow *window = scene->window();
    QQuickItem *edit = all(scene, u"segmentText"_s).at(row);
    const QString firstText = typedIn.segments.first().text;
    placeCaret(edit, int(firstText.size()));
    typeText(window, u" Indeed"_s);
    const QString typed = firstText + u" Indeed"_s;
    const int version = document->transcriptVersion();

    QString secondText = typedIn.segments.at(1).text;
    if (change == u"approve") {
        const SpeakerSuggestion suggestion = detail.speakerSuggestions().first();
        detail.actions()->approveSuggestion(suggestion, std::nullopt);
    } else if (change == u"edit") {
        const QString id = document->groups().at(other).segments.first().id;
        document->applyEdits({{u"editText"_s, id, u"Changed elsewhere."_s, {}, {}}}, {});
    } else if (change == u"sameBlock") {
        secondText = u"Changed elsewhere."_s;
        document->applyEdits({{u"editText"_s, typedIn.segments.at(1).id, secondText, {}, {}}}, {});
    }
    if (!change.isEmpty())
        QTRY_VERIFY(document->transcriptVersion() != version);
    settle(document, window);
    edit = all(scene, u"segmentText"_s).at(row);
    QVERIFY(edit->hasActiveFocus());
    QCOMPARE(textOf(edit), typed + u' ' + secondText);

    // Typing goes on where it was, and leaving the block saves it all.
    typeText(window, u" too"_s);
    QCOMPARE(textOf(edit), typed + u" too "_s + secondText);
    scene->forceActiveFocus();
    settle(document, window);
    QCOMPARE(document->groups().at(row).segments.first().text, typed + u" too"_s);
    QCOMPARE(document->groups().at(row).segments.at(1).text, secondText);
    QCOMPARE(describe(document->groups()), reread(f, northwind));
    QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    detail.stop();
}

void NamingViewsTests::modifiedKeysStayInTheBlock_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Where the selection starts and the caret ends; a negative place counts back from the end
    // (-1 is the end).
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    const int end = -1;
    QTest::newRow("ctrl+backspace at the start")
        << int(Qt::Key_Backspace) << int(Qt::ControlModifier) << 0 << 0;
    QTest::newRow("alt+backspace at the start")
        << int(Qt::Key_Backspace) << int(Qt::AltModifier) << 0 << 0;
    QTest::newRow("shift+backspace at the start")
        << int(Qt::Key_Backspace) << int(Qt::ShiftModifier) << 0 << 0;
    QTest::newRow("shift+left keeps the selection")
        << int(Qt::Key_Left) << int(Qt::ShiftModifier) << 2 << 0;
    QTest::newRow("shift+up keeps the selection")
        << int(Qt::Key_Up) << int(Qt::ShiftModifier) << 2 << 0;
    QTest::newRow("ctrl+left at the start")
        << int(Qt::Key_Left) << int(Qt::ControlModifier) << 0 << 0;
    QTest::newRow("shift+right keeps the selection")
        << int(Qt::Key_Right) << int(Qt::ShiftModifier) << -3 << end;
    QTest::newRow("ctrl+down at the end")
        << int(Qt::Key_Down) << int(Qt::ControlModifier) << end << end;
    QTest::newRow("shift+return inside") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << 3 << 3;
}

// A key with a modifier is the text's own: at a block's edge it neither merges, splits nor
// leaves the block, and a selection being extended stays.
void NamingViewsTests::modifiedKeysStayInTheBlock()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, anchor);
    QFETCH(int, caret);
    Fixture f;
    MeetingDetailModel detail;
    f.open(detail, weekly);
    detail.setEditingTranscript(true);
    TranscriptDocument *document = detail.transcriptDocument();
    QmlHarness harness;
    harness.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *scene = harness.loadItemFromData(editingScene, QSize(1400, 900));
    QVERIFY2(scene, qPrintable(harness.warnings().join(u'\n')));
    scene->setProperty("detail", QVariant::fromValue(&detail));
    QTRY_COMPARE(all(scene, u"segmentText"_s).size(), 8);
    const QString before = describe(document->groups());

    QQuickItem *edit = all(scene, u"segmentText"_s).at(1);
    const QString text = textOf(edit);
    const auto at = [&](int position) {
        return position < 0 ? int(text.size()) + position + 1 : position;
    };
    placeCaret(edit, 0);
    QMetaObject::invokeMethod(edit, "select", Q_ARG(int, at(anchor)), Q_ARG(int, at(caret)));
    const int selectionStart = edit->property("selectionStart").toInt();
    const int selectionEnd = edit->property("selectionEnd").toInt();

    QTest::keyClick(scene->window(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCoreApplication::processEvents();
    settle(document, scene->window());
    QCOMPARE(describe(document->groups()), before);
    QCOMPARE(all(scene, u"segmentText"_s).size(), 8);
    edit = all(scene, u"segmentText"_s).at(1);
    QVERIFY(edit->hasActiveFocus());
    QCOMPARE(textOf(edit), text);
    QCOMPARE(edit->property("selectionStart").toInt(), selectionStart);
    QCOMPARE(edit->property("selectionEnd").toInt(), selectionEnd);
    QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    detail.stop();
}

// The banner on the summary side: one line per suggestion when wide, two when narrow; accepting
// takes the rows of that speaker away.
void NamingViewsTests::bannerWideAndNarrow()
{
    Fixture f;
    MeetingDetailModel detail;
    f.open(detail, northwind);
    for (const auto &[size, name] : QList<QPair<QSize, QString>>{{QSize(1400, 300), u"wide"_s},
                                                                 {QSize(520, 300), u"narrow"_s}}) {
        QmlHarness harness;
        harness.engine().addImportPath(u"qrc:/"_s);
        QQuickItem *scene = harness.loadItemFromData(bannerScene, size);
        QVERIFY2(scene, qPrintable(harness.warnings().join(u'\n')));
        scene->setProperty("detail", QVariant::fromValue(&detail));
        QQuickItem *banner = QmlHarness::find(scene, u"banner"_s);
        QTRY_VERIFY(banner->isVisible());
        const bool wide = name == u"wide"_s;
        QTRY_COMPARE(all(scene, u"wideRow"_s).size(), wide ? 2 : 0);
        QTRY_COMPARE(all(scene, u"compactRow"_s).size(), wide ? 0 : 2);
        QCOMPARE(QmlHarness::find(scene, u"suggestionCount"_s)
                     ->childItems()
                     .first()
                     ->property("text")
                     .toString(),
                 u"suggestions: 2"_s);
        QVERIFY(QmlHarness::grab(scene->window(), outputPath(u"banner-"_s + name)));
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    // Accepting through the candidate menu.
    QmlHarness harness;
    harness.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *scene = harness.loadItemFromData(bannerScene, QSize(1400, 300));
    scene->setProperty("detail", QVariant::fromValue(&detail));
    QTRY_COMPARE(all(scene, u"candidateMenuButton"_s).size(), 2);
    QmlHarness::click(all(scene, u"candidateMenuButton"_s).first());
    QTRY_COMPARE(all(scene->window()->contentItem(), u"candidateItem"_s).size(), 1);
    QVERIFY(QmlHarness::grab(scene->window(), outputPath(u"banner-menu"_s)));
    QmlHarness::click(all(scene->window()->contentItem(), u"candidateItem"_s).first());
    QTRY_COMPARE(all(scene, u"wideRow"_s).size(), 1);
    // The chosen guest is linked to the contact; the other still waits.
    QVERIFY(detail.speakersMeta().value(u"spk_1"_s).contactId.has_value() !=
            detail.speakersMeta().value(u"spk_2"_s).contactId.has_value());
    QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));

    // Nothing pending: nothing drawn.
    detail.actions()->dismissSpeakerSuggestion(detail.speakerSuggestions().first().id);
    QTRY_VERIFY(!QmlHarness::find(scene, u"banner"_s)->isVisible());
    QCOMPARE(QmlHarness::find(scene, u"banner"_s)->height(), 0.0);
    detail.stop();
}

void NamingViewsTests::bannerRowForm_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("evidence");
    QTest::addColumn<bool>("wide");
    const QString longQuote =
        u"I'm Priya, I run procurement for the Northwind group and I'll be the "
        u"one signing off on the pilot seats once legal is happy"_s;
    QTest::newRow("a short quote fits") << 720 << u"I'm Priya"_s << true;
    QTest::newRow("a long quote does not") << 720 << longQuote << false;
    QTest::newRow("a long quote on a wide card") << 1400 << longQuote << true;
    QTest::newRow("no quote, room for 500") << 524 << QString() << true;
    QTest::newRow("no quote, less than 500") << 523 << QString() << false;
}

// The wide line is chosen only when it fits whole, quote included; either form is 52 tall without
// padding of its own above and below, and the wide quote stays 20 clear of the dismiss button.
void NamingViewsTests::bannerRowForm()
{
    QFETCH(int, width);
    QFETCH(QString, evidence);
    QFETCH(bool, wide);
    QmlHarness harness;
    harness.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *scene = harness.loadItemFromData(R"qml(
        import QtQuick
        import Mivra.SpeakerNaming
        Rectangle {
            color: "white"
            property alias evidence: row.evidence
            property alias rowWidth: row.width
            SuggestionBannerRow {
                id: row
                objectName: "row"
                currentName: "Speaker 2"
                proposedName: "Priya Natarajan"
                evidence: ""
                candidateIds: ["ct_1", "ct_2"]
                candidateTitles: ["Priya Natarajan  (context)", "Priya N.  (contact)"]
                busy: false
            }
        }
    )qml",
                                                 QSize(1450, 120));
    QVERIFY2(scene, qPrintable(harness.warnings().join(u'\n')));
    scene->setProperty("evidence", evidence);
    scene->setProperty("rowWidth", width);
    QVERIFY(QmlHarness::laidOut(scene->window()));
    QQuickItem *row = QmlHarness::find(scene, u"row"_s);
    QCOMPARE(row->property("wide").toBool(), wide);
    QCOMPARE(row->height(), 52.0);
    if (wide && !evidence.isEmpty()) {
        QQuickItem *quote = QmlHarness::find(row, u"evidenceText"_s);
        QQuickItem *dismiss = QmlHarness::find(row, u"wideDismiss"_s);
        const double quoteEnd = quote->mapToScene({quote->width(), 0}).x();
        QVERIFY2(dismiss->mapToScene({0, 0}).x() - quoteEnd >= 20 - 0.5,
                 qPrintable(QString::number(dismiss->mapToScene({0, 0}).x() - quoteEnd)));
        QVERIFY(quote->property("truncated").toBool() == false);
    }
    QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
}

// The candidate menu answers keys as a menu does: typed letters highlight the first title starting
// with them, Up and Down move the highlight, Return chooses it and Escape closes without a choice.
void NamingViewsTests::candidateMenuKeys()
{
    QmlHarness harness;
    QQuickItem *scene = candidateScene(
        harness, "Priya Natarajan", R"(["ct_1", "ct_2", "ct_3"])",
        R"(["Priya Natarajan \u00B7 priya@northwind.example", "Paul Stone", "Dana Lee"])",
        QSize(760, 260));
    QVERIFY2(scene, qPrintable(harness.warnings().join(u'\n')));
    QQuickWindow *window = scene->window();
    QQuickItem *button = QmlHarness::find(scene, u"candidateMenuButton"_s);
    const auto menuOpen = [&] {
        return all(window->contentItem(), u"candidateItem"_s).size() == 3 &&
               all(window->contentItem(), u"candidateItem"_s).first()->isVisible();
    };

    QmlHarness::click(button);
    QTRY_VERIFY(menuOpen());
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(!menuOpen());

    QmlHarness::click(button);
    QTRY_VERIFY(menuOpen());
    QTest::keyClick(window, 'p');
    QTest::keyClick(window, 'a');
    QTest::keyClick(window, Qt::Key_Down);
    QTest::keyClick(window, Qt::Key_Up);
    QVERIFY(QmlHarness::grab(window, outputPath(u"banner-menu-keys"_s)));
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_VERIFY(!menuOpen());
    QCOMPARE(scene->property("approved").toStringList(), QStringList{u"ct_2"_s});

    // From no highlight, Down takes the first title.
    QmlHarness::click(button);
    QTRY_VERIFY(menuOpen());
    QTest::keyClick(window, Qt::Key_Down);
    QTest::keyClick(window, Qt::Key_Enter);
    QTRY_COMPARE(scene->property("approved").toStringList(), (QStringList{u"ct_2"_s, u"ct_1"_s}));
    QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
}

// However many candidates the service proposes, the menu stays inside the window and scrolls, and
// Up from none reaches the last one.
void NamingViewsTests::manyCandidatesStayInTheWindow()
{
    QmlHarness harness;
    QQuickItem *scene =
        candidateScene(harness, "Candidate 0", R"(Array.from({length: 400}, (_, i) => "ct_" + i))",
                       R"(Array.from({length: 400}, (_, i) => "Candidate " + i))", QSize(640, 300));
    QVERIFY2(scene, qPrintable(harness.warnings().join(u'\n')));
    QQuickWindow *window = scene->window();
    QmlHarness::click(QmlHarness::find(scene, u"candidateMenuButton"_s));
    QQuickItem *list = nullptr;
    QTRY_VERIFY((list = QmlHarness::find(window->contentItem(), u"menuList"_s)) &&
                list->isVisible() && list->height() > 0);
    QVERIFY(QmlHarness::laidOut(window));
    const QRectF shown = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
    QVERIFY2(QRectF(0, 0, 640, 300).contains(shown),
             qPrintable(u"%1 %2"_s.arg(shown.top()).arg(shown.bottom())));
    QVERIFY(list->property("contentHeight").toReal() > shown.height() + 1);
    QTest::keyClick(window, Qt::Key_Up);
    const QList<QQuickItem *> items = all(window->contentItem(), u"candidateItem"_s);
    QCOMPARE(items.size(), 400);
    QQuickItem *last = items.last();
    QTRY_VERIFY(shown.contains(last->mapRectToScene(QRectF(0, 0, last->width(), last->height()))));
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_COMPARE(scene->property("approved").toStringList(), QStringList{u"ct_399"_s});
    QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
}
