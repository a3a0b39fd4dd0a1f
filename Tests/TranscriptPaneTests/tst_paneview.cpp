// The pane offscreen over the local service's demo meetings: it loads without a warning, shows
// the blocks, the chips, the highlights and the editing chips, builds only the blocks near the
// visible area of the three-hour meeting, jumps there, and a block's words seek when clicked.
// Pictures (wide and narrow) land in test-output.

#include "BuildPaths.h"
#include "Features/Playback/MeetingPlaybackModel.h"
#include "Features/TranscriptPane/TranscriptPaneModel.h"
#include "Features/TranscriptPane/TranscriptWordsText.h"
#include "MediaRoutes.h"
#include "PaneFixture.h"
#include "QmlHarness.h"
#include "TranscriptPaneTests.h"
#include "WavFile.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// The tests put a small QML scene on a harness window, feed it from a fixture that holds a local
// server and a meeting detail model, and drive it like a user. Loading comes first, then opening a
// meeting; items are then looked up by object name, clicked, and compared with the C++ models
// behind them. Because loading, saving and layout finish on later turns of the event loop, most
// steps wait for a condition before the next one relies on it. Each test ends by requiring that
// the harness has collected no QML warning. The plugin imports reference the statically linked QML
// modules, so that the linker keeps them.
Q_IMPORT_QML_PLUGIN(Mivra_KitPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_ModelsPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_AppPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_TranscriptPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_MeetingDetailPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_PlaybackPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_TranscriptPanePlugin)

using namespace Qt::StringLiterals;
using TestSupport::QmlHarness;

namespace {

// The pane at the right of a page-sized window, the way the meeting page places it.
const QByteArray scene = R"(
    import QtQuick
    import Mivra.MeetingDetail
    import Mivra.TranscriptPane
    import Mivra.SpeakerNaming
    Rectangle {
        id: root
        anchors.fill: parent
        color: "#F8FAFC"
        property MeetingDetailModel detail: null
        property int tab: TranscriptTab.Transcript
        property real paneWidth: 440
        TranscriptPane {
            id: pane
            objectName: "pane"
            x: root.width - width
            width: root.paneWidth
            height: root.height
            detail: root.detail
            tab: root.tab
            onTabRequested: tab => root.tab = tab
            editorList: editing.list
            Rectangle { anchors.fill: parent; color: "white"; z: -1 }
        }
        TranscriptEditingLayer {
            id: editing
            parent: pane.editingArea
            anchors.fill: parent
            active: pane.editorShown
            detail: root.detail
            results: pane.paneModel.results
            flashedGroup: pane.paneModel.flashedGroup
            onSeekRequested: seconds => pane.paneModel.seekFromBlock(seconds)
        }
    }
)";

QString output(const QString &name)
{
    return TestSupport::outputPath(name);
}

// Whether the item of that name exists and is visible.
bool isShown(QQuickItem *root, const QString &name)
{
    // An item that was not built and one that is built but hidden both give false. Where a test
    // needs an item to be gone altogether, it checks that find() returns null instead.
    QQuickItem *item = QmlHarness::find(root, name);
    return item && item->isVisible();
}

// Counts the visible block items a list has instantiated, which is not its row count: a list of
// hundreds of rows may hold a dozen items. The content item can also hold children that are not
// blocks, so a child counts when it has a blockId property; property() gives an invalid variant
// for a name the item does not have.
int builtBlocks(QQuickItem *list)
{
    int n = 0;
    auto *content = list->property("contentItem").value<QQuickItem *>();
    for (QQuickItem *child : content->childItems())
        n += child->isVisible() && child->property("blockId").isValid() ? 1 : 0;
    return n;
}

// Whether the pane shows the meeting's blocks.
bool blocksShown(QQuickItem *root)
{
    // Existing rows are not enough here: at least one block item has to be built, since the tests
    // go on to look inside the blocks.
    QQuickItem *list = QmlHarness::find(root, u"transcriptList"_s);
    return list && list->isVisible() && builtBlocks(list) > 0;
}

// The scene, 1400 by 900, over the fixture's detail; null when it does not load (the harness
// keeps the warnings).
QQuickItem *loadScene(QmlHarness &qml, PaneTest::Fixture &f)
{
    // The import path has to be in place before the scene loads, because the scene's imports are
    // resolved while it is compiled.
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *root = qml.loadItemFromData(scene, QSize(1400, 900));
    // The detail arrives after the load, so the scene's bindings first run with a null detail and
    // must cope with that without a warning. QML keeps a bare pointer to it: the callers declare
    // the fixture before the harness, so that the harness is destroyed first.
    if (root)
        root->setProperty("detail", QVariant::fromValue(&f.detail));
    return root;
}

} // namespace

// Walks one scene through playback, search chips, editing and the narrow highlights tab. The steps
// build on each other: the query is cleared before editing starts, and editing is left before the
// tab is changed, so a new step has to restore the state it found.
void TranscriptPaneViewTests::paneOverAMeeting()
{
    PaneTest::Fixture f;
    QmlHarness qml;
    QQuickItem *root = loadScene(qml, f);
    QVERIFY2(root, qPrintable(qml.warnings().join(u'\n')));
    f.open(u"weekly-product-sync-0224"_s);
    QQuickItem *pane = QmlHarness::find(root, u"pane"_s);
    // The pane exposes its own model through a property. value() gives null when the property is
    // missing or of another type, hence the check before the model is used.
    auto *model = pane->property("paneModel").value<TranscriptPaneModel *>();
    QVERIFY(model);
    QTRY_VERIFY(blocksShown(root));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    QQuickItem *list = QmlHarness::find(root, u"transcriptList"_s);
    QVERIFY(list->isVisible());
    QVERIFY(builtBlocks(list) > 0);
    QVERIFY(QmlHarness::find(root, u"editToggle"_s)->isVisible());

    // Playback moving through the first block restyles that block alone.
    const auto wordsOf = [list](const QString &blockId) -> TranscriptWordsText * {
        // Finds the block by its id among the built items, then the text item anywhere below it. A
        // block that is scrolled out and not built gives null.
        auto *content = list->property("contentItem").value<QQuickItem *>();
        for (QQuickItem *child : content->childItems()) {
            if (child->isVisible() && child->property("blockId").toString() == blockId)
                return child->findChild<TranscriptWordsText *>();
        }
        return nullptr;
    };
    const MeetingTranscriptGroup &first = f.detail.transcript().at(0);
    TranscriptWordsText *played = wordsOf(first.id);
    TranscriptWordsText *other = wordsOf(f.detail.transcript().at(1).id);
    QVERIFY(played && other);
    // Both counts are taken before the tracker moves, so that paints from the first layout are not
    // put down to playback.
    const int otherPaints = other->paintCount();
    const int playedPaints = played->paintCount();
    model->tracker()->setReady(true);
    // Each time lies 10 ms after a word's start, inside the word and not on the boundary with the
    // one before it: a word starting at 1.20 s is met at 1.21 s. mid() returns fewer words when
    // the block has fewer than three.
    for (const TranscriptWordToken &token : first.wordTokens.mid(0, 3))
        model->tracker()->setTime(token.start().value_or(0) + 0.01);
    QTRY_COMPARE(model->tracker()->groupId(), first.id);
    QVERIFY(played->paintCount() > playedPaints);
    // The played block may paint any number of times more, but the other one must keep exactly its
    // earlier count; a single extra paint means that playback restyles blocks it does not touch.
    QCOMPARE(other->paintCount(), otherPaints);
    QVERIFY(QmlHarness::grab(root->window(), output(u"transcript-pane-wide.png"_s)));

    // The chips under the search field.
    model->setQuery(u"@"_s);
    QTRY_VERIFY(isShown(root, u"mentionRow"_s));
    QVERIFY(QmlHarness::grab(root->window(), output(u"transcript-pane-mention.png"_s)));
    QmlHarness::click(QmlHarness::find(root, u"mentionChip"_s));
    // The bare "@" is replaced by one mention for each word of the chip's name, and a space
    // follows each mention, the last one included.
    QCOMPARE(model->query(), u"@Ana @Ortiz "_s);
    // A query left in place would also filter the blocks shown in the editor, which the next steps
    // open.
    model->clearQuery();

    // Editing: the segment editor in the blocks' place. It, the speaker picker's field and the
    // highlights are built only while shown.
    QVERIFY(!QmlHarness::find(root, u"segmentEditor"_s));
    QVERIFY(!QmlHarness::find(root, u"speakerNameInput"_s));
    QVERIFY(!QmlHarness::find(root, u"highlightsList"_s));
    QmlHarness::click(QmlHarness::find(root, u"editButton"_s));
    QVERIFY(f.detail.isEditingTranscript());
    QTRY_VERIFY(isShown(root, u"segmentEditor"_s));
    // The reading list is hidden, not destroyed, so the pointer taken earlier stays usable and is
    // checked again once editing ends.
    QVERIFY(!list->isVisible());
    // A block's speaker chip opens the picker over the pane; leaving editing takes it away.
    QmlHarness::click(
        QmlHarness::find(QmlHarness::find(root, u"segmentEditor"_s), u"speakerChip"_s));
    QTRY_VERIFY(isShown(root, u"speakerPicker"_s));
    QVERIFY(
        !QmlHarness::find(root, u"speakerPicker"_s)->property("openBlockId").toString().isEmpty());
    QVERIFY(QmlHarness::grab(root->window(), output(u"transcript-pane-editing.png"_s)));
    QmlHarness::click(QmlHarness::find(root, u"editButton"_s));
    // Leaving editing has to remove these items, not just hide them. They may go on a later turn
    // of the event loop, so each check waits.
    QTRY_VERIFY(!QmlHarness::find(root, u"speakerPicker"_s));
    QTRY_VERIFY(!QmlHarness::find(root, u"speakerNameInput"_s));
    QTRY_VERIFY(!QmlHarness::find(root, u"segmentEditor"_s));
    QVERIFY(list->isVisible());

    // Narrow, then the highlights tab.
    root->window()->resize(980, 700);
    // The pane's width is a property of the scene and does not follow the window, so both are
    // changed. The pane's left edge moves from 1400 - 440 = 960 to 980 - 360 = 620.
    root->setProperty("paneWidth", 360);
    QVERIFY(QmlHarness::laidOutAt(root->window(), QSize(980, 700)));
    QVERIFY(QmlHarness::grab(root->window(), output(u"transcript-pane-narrow.png"_s)));
    QmlHarness::click(QmlHarness::find(root, u"highlightsTab"_s));
    // The pane does not switch tabs by itself in this scene: the click raises tabRequested, the
    // handler writes the root's tab, and the binding brings it back to the pane. Reading the
    // root's property proves the first half of that loop, and the highlights list appearing proves
    // the second.
    QCOMPARE(root->property("tab").toInt(), int(TranscriptTab::Highlights));
    QTRY_VERIFY(isShown(root, u"highlightsList"_s));
    QTRY_VERIFY(!QmlHarness::find(root, u"editToggle"_s)->isVisible());
    QVERIFY(QmlHarness::grab(root->window(), output(u"transcript-pane-highlights-narrow.png"_s)));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// Opens the long meeting and checks that the list knows every row while building few items, first
// at the top and again after a jump to the middle.
void TranscriptPaneViewTests::longMeetingScrollsAndJumps()
{
    PaneTest::Fixture f;
    QmlHarness qml;
    QQuickItem *root = loadScene(qml, f);
    QVERIFY2(root, qPrintable(qml.warnings().join(u'\n')));
    f.open(QString::fromLatin1(LocalService::longMeetingUriId));
    QQuickItem *pane = QmlHarness::find(root, u"pane"_s);
    auto *model = pane->property("paneModel").value<TranscriptPaneModel *>();
    QQuickItem *list = QmlHarness::find(root, u"transcriptList"_s);
    // Compares the list's row count with the model's, not the number of items built. The wait is
    // longer than the default because this meeting is large.
    QTRY_COMPARE_WITH_TIMEOUT(list->property("count").toInt(), model->groupCount(), 15000);
    QVERIFY(QmlHarness::laidOut(root->window()));
    QCOMPARE(list->property("count").toInt(), model->groupCount());
    // Only the blocks near the visible area exist.
    QVERIFY2(builtBlocks(list) < 40, qPrintable(QString::number(builtBlocks(list))));
    QVERIFY(QmlHarness::grab(root->window(), output(u"transcript-pane-long-wide.png"_s)));

    // A jump to the middle: scrolled there, flashed.
    const int middle = model->groupCount() / 2;
    // The id is read through the model's role, the same value a block item carries as blockId, so
    // the two can be compared later. The index is a whole-number half: 301 blocks give row 150.
    const QString target =
        model->blocks()
            ->data(model->blocks()->index(middle), TranscriptBlocksModel::BlockIdRole)
            .toString();
    // An untyped QML function takes its parameters as QVariant, so the argument has to be passed
    // as one or the call finds no match. A failed call would show up in the next line, because the
    // flashed group would not be the target.
    QMetaObject::invokeMethod(pane, "jumpToGroup", Q_ARG(QVariant, target));
    QCOMPARE(model->flashedGroup(), target);
    // The list scrolls there on its next turn of the event loop.
    QQuickItem *shown = nullptr;
    // Gives the distance from the top of the visible area to the top of the target. A block's y is
    // in content coordinates, so with y at 12040 and contentY at 12000 the result is 40. When the
    // target is not built the result is -1e9, which fails any range check. As a side effect it
    // refreshes the shown pointer, which is reset on each call because scrolling can destroy the
    // item it pointed to.
    const auto topOfTarget = [&] {
        shown = nullptr;
        auto *content = list->property("contentItem").value<QQuickItem *>();
        for (QQuickItem *child : content->childItems()) {
            if (child->isVisible() && child->property("blockId").toString() == target)
                shown = child;
        }
        return shown ? shown->y() - list->property("contentY").toDouble() : -1e9;
    };
    // The range accepts a block at the top edge or slightly below it; the -1 allows for a fraction
    // of a pixel lost in rounding.
    QTRY_VERIFY_WITH_TIMEOUT(topOfTarget() >= -1 && topOfTarget() < 80, 15000);
    QVERIFY(QmlHarness::laidOut(root->window()));
    QVERIFY(shown);
    // Measured again once layout has settled, since blocks built above the target can get heights
    // that move it. The failure message prints the distance, which a bare condition would not
    // show.
    const double top = topOfTarget();
    QVERIFY2(top >= -1 && top < 80, qPrintable(QString::number(top)));
    // The jump must not leave behind the blocks it passed on its way to the middle.
    QVERIFY(builtBlocks(list) < 40);
    QVERIFY(QmlHarness::grab(root->window(), output(u"transcript-pane-long-jump.png"_s)));

    root->window()->resize(980, 700);
    root->setProperty("paneWidth", 360);
    // This is the list view's own method. Its result is not compared with anything: the picture
    // and the final warnings check cover the end of the list at the narrow width.
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    QVERIFY(QmlHarness::laidOutAt(root->window(), QSize(980, 700)));
    QVERIFY(QmlHarness::grab(root->window(), output(u"transcript-pane-long-narrow-end.png"_s)));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// Tests the view of one block's words alone, without the pane: painting, hovering, seeking,
// selecting and copying. The steps share one view and its state, so the active word, the width and
// the list of seeks carry over from one to the next.
void TranscriptPaneViewTests::wordsViewPaintsAndSeeks()
{
    PaneTest::Fixture f;
    f.open(u"weekly-product-sync-0224"_s);
    TranscriptBlocksModel blocks;
    blocks.setGroups(f.detail.transcript());
    const MeetingTranscriptGroup &group = blocks.groups().first();
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    // The wrapping item records what the view reports. Seeks are gathered in order, while the
    // phrase and its anchor keep the latest report. concat() assigned back makes a new array, so
    // the property signals a change, which adding to the array in place would not do.
    QQuickItem *view = qml.loadItemFromData(R"(
        import QtQuick
        import Mivra.Transcript
        import Mivra.TranscriptPane
        Item {
            property TranscriptBlocksModel blocks
            property string blockId
            property var seeks: []
            property string phrase
            property Item phraseAnchor
            TranscriptWordsView {
                objectName: "words"
                width: 380
                blocks: parent.blocks
                blockId: parent.blockId
                onSeekRequested: seconds => parent.seeks = parent.seeks.concat([seconds])
                onPhraseSelected: (phrase, anchor) => {
                    parent.phrase = phrase
                    parent.phraseAnchor = anchor
                }
            }
        }
    )",
                                            QSize(400, 300));
    QVERIFY2(view, qPrintable(qml.warnings().join(u'\n')));
    view->setProperty("blocks", QVariant::fromValue(&blocks));
    view->setProperty("blockId", group.id);
    QQuickItem *words = QmlHarness::find(view, u"words"_s);
    TranscriptWordsText *text = nullptr;
    // The search is repeated inside the waited condition, because the text item may be created
    // after the view and is filled after that. The inner parentheses make the assignment's result
    // the tested value.
    QTRY_VERIFY_WITH_TIMEOUT(
        (text = words->findChild<TranscriptWordsText *>()) && !text->text().isEmpty(), 15000);
    QVERIFY(QmlHarness::laidOut(view->window()));
    // The displayed string has to be exactly the joined tokens, because the word ranges used below
    // are positions in that string.
    QCOMPARE(text->text(),
             TranscriptWordsLayout::joinedText(TranscriptWordsLayout::tokensOf(group)));
    QVERIFY(words->height() >= 24);

    // The same playback position twice paints once.
    const int painted = text->paintCount();
    // Word and segment are set one after the other and may cause one paint or two, so the check
    // that follows asks for an increase and not for a number.
    words->setProperty("activeWordId", group.tokenId(group.wordTokens.first()));
    words->setProperty("activeSegmentId", group.tokenSegmentId(group.wordTokens.first()));
    const int once = text->paintCount();
    QVERIFY(once > painted);
    // The played word's rounded shape lies on the word as the text lays it out.
    const QList<WordBackground> &shapes = text->backgrounds()->rows();
    const auto played = std::find_if(shapes.cbegin(), shapes.cend(), [](const WordBackground &b) {
        return b.fill == TranscriptWordsText::wordColor;
    });
    // Checked before the iterator is read, since the search returns the end when no shape has the
    // word colour.
    QVERIFY(played != shapes.cend());
    QCOMPARE(played->cornerRadius, 4.0);
    // The first word starts at the left edge, so its shape must as well. Its width is compared
    // with the advance of the word in the text item's own font, with less than a pixel of
    // tolerance: for an advance of 42.3, a width of 42 passes and 44 does not.
    QVERIFY(std::abs(played->area.left()) < 1);
    const QFont font = QmlHarness::find(view, u"wordsText"_s)->property("font").value<QFont>();
    QVERIFY(std::abs(played->area.width() - QFontMetricsF(font).horizontalAdvance(
                                                group.tokenText(group.wordTokens.first()))) < 1);
    // Clearing the segment and setting it again are two real changes, hence two paints: a count of
    // 7 goes to 8 and then 9. The direct call after that sets the word that is already active and
    // must leave the count at 9. It goes to the text item itself because writing an equal value to
    // the QML property would not reach the setter.
    words->setProperty("activeSegmentId", QString());
    words->setProperty("activeSegmentId", group.tokenSegmentId(group.wordTokens.first()));
    QCOMPARE(text->paintCount(), once + 2);
    text->setActiveWordId(group.tokenId(group.wordTokens.first()));
    QCOMPARE(text->paintCount(), once + 2);

    // A click on the first word seeks to its start.
    QmlHarness::click(QmlHarness::find(view, u"wordsText"_s), QPointF(6, 10));
    QTRY_COMPARE(view->property("seeks").toList().size(), 1);
    // A word without a start would give -1 here, which does not match a seek to the beginning at
    // 0.
    QCOMPARE(view->property("seeks").toList().first().toDouble(),
             group.wordTokens.first().start().value_or(-1));
    QVERIFY(QmlHarness::grab(view->window(), output(u"transcript-words-active.png"_s)));

    // A hovered word of the segment gets its own rounded shape; the shapes follow the words when
    // a narrower view wraps them again.
    text->hoverAt(text->layout().ranges().at(2).start);
    // The lines the segment's band covers.
    const auto bands = [text] {
        // Collects the distinct tops of the segment's shapes, so several shapes on one line count
        // once: tops of 0, 0 and 24 make two lines.
        QSet<qreal> lines;
        for (const WordBackground &b : text->backgrounds()->rows()) {
            if (b.fill == TranscriptWordsText::segmentColor)
                lines.insert(b.area.y());
        }
        return lines.size();
    };
    QVERIFY(std::any_of(text->backgrounds()->rows().cbegin(), text->backgrounds()->rows().cend(),
                        [](const WordBackground &b) {
                            return b.fill == TranscriptWordsText::hoverColor && b.cornerRadius == 4;
                        }));
    QVERIFY(QmlHarness::grab(view->window(), output(u"transcript-words-hover.png"_s)));
    const int wide = bands();
    words->setWidth(200);
    // At 200 pixels the words wrap onto more lines, so the band has to cover more of them. Going
    // back to 380 must give the first count again, which shows that no shape of the narrow layout
    // is left over. It also puts the words back where the next clicks expect them.
    QTRY_VERIFY(bands() > wide);
    QVERIFY(QmlHarness::grab(view->window(), output(u"transcript-words-hover-narrow.png"_s)));
    words->setWidth(380);
    QTRY_COMPARE(bands(), wide);

    // A double click on the second word: its first click seeks there, its second selects the
    // word, which is reported as a phrase with an anchor over it.
    QQuickItem *edit = QmlHarness::find(view, u"wordsText"_s);
    const QString firstWord = group.tokenText(group.wordTokens.first());
    // Aims 4 pixels into the second word: the advance of the first word and the space after it,
    // plus 4. With an advance of 54 the point is at 58. This needs the second word on the first
    // line, so it relies on the width having been restored.
    const QPointF at(
        QFontMetricsF(edit->property("font").value<QFont>()).horizontalAdvance(firstWord + u' ') +
            4,
        10);
    // The test mouse events go to the window, so the point is converted from the text item's
    // coordinates first.
    const QPoint inWindow = edit->mapToScene(at).toPoint();
    QTest::mouseClick(view->window(), Qt::LeftButton, Qt::NoModifier, inWindow);
    QTest::mouseDClick(view->window(), Qt::LeftButton, Qt::NoModifier, inWindow);
    // The text's own word selection leaves the punctuation out: "everyone" of "everyone.".
    QTRY_VERIFY(!view->property("phrase").toString().isEmpty());
    QVERIFY(group.tokenText(group.wordTokens[1]).startsWith(view->property("phrase").toString()));
    QVERIFY(view->property("phraseAnchor").value<QQuickItem *>());
    // The last seek is compared and not the number of seeks, which leaves open how many times the
    // double click reports one.
    QCOMPARE(view->property("seeks").toList().last().toDouble(),
             group.wordTokens[1].start().value_or(-1));

    // The selected words copy with the copy key and with the right button's menu.
    const QString selected = edit->property("selectedText").toString();
    // An empty selection would make both clipboard comparisons pass without anything being copied.
    QVERIFY(!selected.isEmpty());
    // The copy key goes to the item with active focus, so the text must have it before the key is
    // sent.
    QTRY_VERIFY(edit->hasActiveFocus());
    // The clipboard is emptied before each of the two copies, so neither can pass on text that was
    // there already.
    QGuiApplication::clipboard()->setText(QString());
    QTest::keyClick(view->window(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), selected);
    QGuiApplication::clipboard()->setText(QString());
    QTest::mouseClick(view->window(), Qt::RightButton, Qt::NoModifier, inWindow);
    QQuickItem *copyRow = nullptr;
    // The search starts at the window's content item because a menu's items need not be below the
    // view that opened it.
    QTRY_VERIFY((copyRow = QmlHarness::find(view->window()->contentItem(), u"copyRow"_s)) &&
                copyRow->isVisible());
    QVERIFY(copyRow->isEnabled());
    QVERIFY(QmlHarness::grab(view->window(), output(u"transcript-words-copy-menu.png"_s)));
    QmlHarness::click(copyRow);
    QCOMPARE(QGuiApplication::clipboard()->text(), selected);
    QTRY_VERIFY(!copyRow->isVisible());
    // A click that only seeks clears the selection and gives the keyboard up (to the playback
    // keys).
    QTest::mouseClick(view->window(), Qt::LeftButton, Qt::NoModifier,
                      edit->mapToScene(QPointF(6, 10)).toPoint());
    QTRY_VERIFY(!edit->hasActiveFocus());
    QCOMPARE(edit->property("selectedText").toString(), QString());
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// A block's speaker shows the same avatar while reading and editing: the picture found for the
// speaker (a team member's, by the speaker's e-mail address), drawn, or else the initial alone.
void TranscriptPaneViewTests::speakerAvatarAlikeReadingAndEditing_data()
{
    // Qt Test runs the test of the same name once for each row. The column names and types have to
    // match the QFETCH lines there.
    QTest::addColumn<QString>("speaker");
    QTest::addColumn<bool>("hasPicture");
    QTest::newRow("a member's picture") << u"Ana Ortiz"_s << true;
    QTest::newRow("no picture: the initial") << u"Ben Clarke"_s << false;
}

// Changes Ana's user record in both rows, so the row for Ben also shows that her picture does not
// turn up on another speaker.
void TranscriptPaneViewTests::speakerAvatarAlikeReadingAndEditing()
{
    QFETCH(QString, speaker);
    QFETCH(bool, hasPicture);
    PaneTest::Fixture f;
    // The address is built on the local server's base, so the picture is fetched from the same
    // server as the rest of the data.
    const QString picture = f.server->baseUrl().toString() + u"/images/avatar/ana.png"_s;
    std::optional<QJsonObject> ana =
        LocalService::find(*f.server, u"users"_s, u"email"_s, u"ana.ortiz@lumenlabs.example"_s);
    QVERIFY(ana);
    ana->insert(u"pictureUrl"_s, picture);
    // Stored before the meeting is opened, so that the changed record is already there when the
    // speakers' pictures are looked up.
    LocalService::put(*f.server, u"users"_s, *ana);
    QmlHarness qml;
    QQuickItem *root = loadScene(qml, f);
    QVERIFY2(root, qPrintable(qml.warnings().join(u'\n')));
    f.open(u"weekly-product-sync-0224"_s);
    QTRY_VERIFY(blocksShown(root));
    // The avatar of a block of the speaker in a list.
    const auto avatarIn = [&speaker](QQuickItem *list) -> QQuickItem * {
        // Accepts a null list, because the editor's list may not exist yet while the wait further
        // down repeats this call. Null also comes back when no built block belongs to the speaker.
        auto *content = list ? list->property("contentItem").value<QQuickItem *>() : nullptr;
        for (QQuickItem *child : content ? content->childItems() : QList<QQuickItem *>()) {
            if (child->isVisible() && child->property("speakerName").toString() == speaker)
                return QmlHarness::find(child, u"speakerAvatar"_s);
        }
        return nullptr;
    };
    const QString expected = hasPicture ? picture : QString();
    // Having an address for the picture does not mean it is on screen, so this asks the picture
    // item whether it holds an image.
    const auto drawn = [](QQuickItem *avatar) {
        return QmlHarness::find(avatar, u"speakerPicture"_s)->property("hasImage").toBool();
    };

    QQuickItem *reading = nullptr;
    QTRY_VERIFY((reading = avatarIn(QmlHarness::find(root, u"transcriptList"_s))));
    QTRY_COMPARE(reading->property("picture").toString(), expected);
    QTRY_COMPARE_WITH_TIMEOUT(drawn(reading), hasPicture, 15000);
    if (hasPicture)
        QVERIFY(QmlHarness::grab(root->window(), output(u"transcript-pane-reading-picture.png"_s)));

    QmlHarness::click(QmlHarness::find(root, u"editButton"_s));
    QTRY_VERIFY(isShown(root, u"segmentEditor"_s));
    QQuickItem *editing = nullptr;
    QTRY_VERIFY((editing = avatarIn(QmlHarness::find(root, u"segmentEditorList"_s))));
    // Compared at once, unlike in the reading list: the picture was found while reading, so the
    // editor has to show it from the start.
    QCOMPARE(editing->property("picture").toString(), expected);
    QTRY_COMPARE_WITH_TIMEOUT(drawn(editing), hasPicture, 15000);
    if (hasPicture)
        QVERIFY(QmlHarness::grab(root->window(), output(u"transcript-pane-editing-picture.png"_s)));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// Editing as a user does (typing, Return to split, Backspace to merge, leaving the block, a search
// while editing) prints no warning of any kind; the search keeps its blocks in the editor too, and
// "No matching phrases found." stands alone over an empty editor.
void TranscriptPaneViewTests::editingStaysQuiet()
{
    PaneTest::Fixture f;
    QmlHarness qml;
    QQuickItem *root = loadScene(qml, f);
    QVERIFY2(root, qPrintable(qml.warnings().join(u'\n')));
    f.open(u"weekly-product-sync-0224"_s);
    QQuickItem *pane = QmlHarness::find(root, u"pane"_s);
    auto *model = pane->property("paneModel").value<TranscriptPaneModel *>();
    QTRY_VERIFY(blocksShown(root));
    QmlHarness::click(QmlHarness::find(root, u"editButton"_s));
    QTRY_VERIFY(QmlHarness::find(root, u"segmentEditorList"_s));
    QQuickItem *editorList = QmlHarness::find(root, u"segmentEditorList"_s);
    QVERIFY(editorList);
    // With no query, the editor holds a row for every block of the meeting.
    QCOMPARE(editorList->property("count").toInt(), model->groupCount());

    QQuickItem *text = QmlHarness::find(editorList, u"segmentText"_s);
    QVERIFY(text);
    QmlHarness::click(text, QPointF(4, 4));
    QTRY_VERIFY(text->hasActiveFocus());
    QTest::keyClick(root->window(), Qt::Key_End, Qt::ControlModifier);
    // Looping over a byte array leaves out the closing zero byte, which a loop over a plain string
    // literal would send as an extra key.
    for (const char c : QByteArrayLiteral(" indeed"))
        QTest::keyClick(root->window(), c);
    QTest::keyClick(root->window(), Qt::Key_Home, Qt::ControlModifier);
    // Two steps from the start put the caret after the second character, so Return divides the
    // block inside its text: "Morning" would become "Mo" and "rning".
    QTest::keyClick(root->window(), Qt::Key_Right);
    QTest::keyClick(root->window(), Qt::Key_Right);
    const int blocks = model->groupCount();
    QTest::keyClick(root->window(), Qt::Key_Return);
    // The split shows at once; the rebuilt editor puts the caret at the start of the new block.
    const auto caretAtABlockStart = [&] {
        // Asks the window for the focused item, because the split rebuilds the editor and the text
        // item clicked earlier may no longer be the one in use.
        QQuickItem *focused = root->window()->activeFocusItem();
        return focused && focused->objectName() == u"segmentText"_s &&
               focused->property("cursorPosition").toInt() == 0;
    };
    // Both conditions matter for the next key. Backspace merges blocks when the caret is at the
    // start of one; anywhere else it would delete a character and the block count would stay as it
    // is.
    QTRY_VERIFY_WITH_TIMEOUT(model->groupCount() == blocks + 1 && caretAtABlockStart(), 15000);
    QVERIFY(QmlHarness::laidOut(root->window()));
    QTest::keyClick(root->window(), Qt::Key_Backspace);
    QTRY_COMPARE_WITH_TIMEOUT(model->groupCount(), blocks, 15000);
    QVERIFY(QmlHarness::laidOut(root->window()));
    // Waits until no edit is left unsaved, so that the search below starts from a settled
    // document.
    QTRY_COMPARE(f.detail.transcriptDocument()->unsavedEditCount(), 0);

    // A search while editing: the editor shows the blocks it keeps.
    model->setQuery(u"@Ana"_s);
    // The strict "fewer" keeps the wait from ending before the search has taken effect, when the
    // editor and the results may still agree on the full number.
    QTRY_VERIFY(model->results()->count() < model->groupCount() &&
                editorList->property("count").toInt() == model->results()->count());
    QVERIFY(model->results()->count() < model->groupCount());
    QCOMPARE(editorList->property("count").toInt(), model->results()->count());
    QVERIFY(QmlHarness::grab(root->window(), output(u"transcript-pane-editing-search.png"_s)));
    model->setQuery(u"zzqx nothing like it"_s);
    QTRY_VERIFY(isShown(root, u"transcriptNoMatches"_s));
    QCOMPARE(editorList->property("count").toInt(), 0);
    model->clearQuery();
    QTRY_COMPARE(editorList->property("count").toInt(), model->groupCount());

    // A block's speaker moved to another speaker through the picker, twice. The picker's rows
    // settle once the contact search it starts on opening has answered: a click before then may
    // land where a row was.
    QSignalSpy assigned(f.detail.transcriptDocument(), &TranscriptDocument::speakersAssigned);
    QObject *picker =
        QmlHarness::find(root, u"speakerPicker"_s)->property("picker").value<QObject *>();
    QVERIFY(picker);
    for (int i = 0; i < 2; ++i) {
        // Chip and button are looked up afresh in each round, since an assignment rebuilds the
        // blocks and the items of the round before may be gone.
        QmlHarness::click(QmlHarness::find(editorList, u"speakerChip"_s));
        QTRY_VERIFY(picker->property("open").toBool() &&
                    !picker->property("searchingContacts").toBool() &&
                    QmlHarness::find(root, u"predefinedSpeakerButton"_s));
        QVERIFY(QmlHarness::laidOut(root->window()));
        QmlHarness::click(QmlHarness::find(root, u"predefinedSpeakerButton"_s));
        QTRY_COMPARE_WITH_TIMEOUT(assigned.size(), i + 1, 15000);
        // By the time the signal is out, the document must already be ready for another
        // assignment.
        QVERIFY(!f.detail.transcriptDocument()->assigningSpeaker());
        // The picker has closed and the rebuilt blocks are laid out.
        QTRY_VERIFY_WITH_TIMEOUT(!QmlHarness::find(root, u"predefinedSpeakerButton"_s), 15000);
        QVERIFY(QmlHarness::laidOut(root->window()));
    }

    QmlHarness::click(QmlHarness::find(root, u"editButton"_s));
    QTRY_VERIFY(!QmlHarness::find(root, u"segmentEditor"_s));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// While editing, a jump moves the editor (the reading list is hidden): the block comes to the top
// and is flashed there.
void TranscriptPaneViewTests::jumpWhileEditingReachesTheEditor()
{
    PaneTest::Fixture f;
    QmlHarness qml;
    QQuickItem *root = loadScene(qml, f);
    QVERIFY2(root, qPrintable(qml.warnings().join(u'\n')));
    f.open(QString::fromLatin1(LocalService::longMeetingUriId));
    QQuickItem *pane = QmlHarness::find(root, u"pane"_s);
    auto *model = pane->property("paneModel").value<TranscriptPaneModel *>();
    QTRY_VERIFY_WITH_TIMEOUT(blocksShown(root), 15000);
    QmlHarness::click(QmlHarness::find(root, u"editButton"_s));
    QQuickItem *editorList = nullptr;
    // The editor is built after the click, so the wait covers both its list appearing and the list
    // having its full number of rows.
    QTRY_VERIFY((editorList = QmlHarness::find(root, u"segmentEditorList"_s)) &&
                editorList->property("count").toInt() == model->groupCount());
    QVERIFY(QmlHarness::laidOut(root->window()));

    const QString target = model->blocks()
                               ->data(model->blocks()->index(model->groupCount() / 2),
                                      TranscriptBlocksModel::BlockIdRole)
                               .toString();
    QQuickItem *shown = nullptr;
    // Measures as in the long meeting's test, but against the editor's list: block top minus
    // contentY, or -1e9 while the target is not built. It also refreshes the shown pointer.
    const auto topOfTarget = [&] {
        shown = nullptr;
        auto *content = editorList->property("contentItem").value<QQuickItem *>();
        for (QQuickItem *child : content->childItems()) {
            if (child->isVisible() && child->property("blockId").toString() == target)
                shown = child;
        }
        return shown ? shown->y() - editorList->property("contentY").toDouble() : -1e9;
    };
    QMetaObject::invokeMethod(pane, "jumpToGroup", Q_ARG(QVariant, target));
    QTRY_VERIFY_WITH_TIMEOUT(topOfTarget() >= -1 && topOfTarget() < 80, 15000);
    QVERIFY(shown);
    // Has to be read soon after the jump, because the flash ends by itself, as the last wait of
    // this test checks.
    QVERIFY(shown->property("flashed").toBool());
    QQuickItem *flash = QmlHarness::find(shown, u"flashBackground"_s);
    QVERIFY(flash);
    QVERIFY(QmlHarness::laidOut(root->window()));
    QVERIFY(QmlHarness::grab(root->window(), output(u"transcript-pane-editing-jump.png"_s)));
    // The flash ends with the jump's own wait.
    QTRY_VERIFY_WITH_TIMEOUT(!shown->property("flashed").toBool(), 15000);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// A block's time plays from the block's start, reading and editing alike; the mail mark shows
// only for a speaker with an address, which is its tooltip.
void TranscriptPaneViewTests::blockTimesSeekAndMailMarks()
{
    // GStreamer keeps its plugin cache in the file this variable names and reads the variable when
    // it starts, so it is set before a player is created.
    qputenv("GST_REGISTRY", QByteArray(qgetenv("HOME") + "/gst-registry.bin"));
    PaneTest::Fixture f;
    // 16000 samples a second, 2 bytes each, for 40 seconds make 1,280,000 zero bytes of silence.
    // The recording has to reach past the starts of the blocks clicked below, or the player could
    // not seek to them.
    LocalService::putRecording(*f.server, u"weekly-product-sync-0224"_s,
                               LocalService::wavFile(QByteArray(16000 * 2 * 40, '\0'), 16000));
    // Ben without an address.
    QJsonObject transcript =
        LocalService::entry(*f.server, u"transcripts"_s, u"weekly-product-sync-0224"_s).toObject();
    QJsonObject speakers = transcript.value(u"speakers"_s).toObject();
    // JSON objects are copied when read, so the change is written back from the inside out:
    // speaker into speakers, speakers into transcript, transcript into the server. This comes
    // before the meeting is opened, so that the detail reads the changed transcript.
    QJsonObject ben = speakers.value(u"spk_1"_s).toObject();
    ben.insert(u"email"_s, QString());
    speakers.insert(u"spk_1"_s, ben);
    transcript.insert(u"speakers"_s, speakers);
    LocalService::setEntry(*f.server, u"transcripts"_s, u"weekly-product-sync-0224"_s, transcript);
    f.open(u"weekly-product-sync-0224"_s);
    MeetingPlaybackModel playback;
    playback.setApi(&f.api);
    playback.setOutput(MediaPlayer::Output::Silent);
    const std::optional<RecordingSelection> selection = f.detail.recordingSelection();
    // The load needs the opened detail and its selection, so it comes after open(). The callback
    // returns the same selection whenever it is asked, so nothing appears to have changed while
    // the recording loads.
    TestSupport::await(
        playback.load(*f.detail.detail(), *selection, [selection] { return selection; }), 30000);
    QVERIFY(playback.ready());
    QmlHarness qml;
    QQuickItem *root = loadScene(qml, f);
    QVERIFY2(root, qPrintable(qml.warnings().join(u'\n')));
    QQuickItem *pane = QmlHarness::find(root, u"pane"_s);
    // The variant is made from the base pointer, RecordingPlayer, and not from the concrete model.
    // The playback is declared before the harness, so it outlives the pane that points to it.
    pane->setProperty("playback", QVariant::fromValue(static_cast<RecordingPlayer *>(&playback)));
    QTRY_VERIFY(blocksShown(root));

    // The built blocks of a list, top to bottom.
    const auto blocksOf = [](QQuickItem *list) {
        // Child items do not come in the order they have on screen, so they are sorted by y.
        // Without that, at(1) and at(2) below would not mean the second and third block.
        QList<QQuickItem *> out;
        auto *content = list->property("contentItem").value<QQuickItem *>();
        for (QQuickItem *child : content->childItems()) {
            if (child->isVisible() && child->property("blockId").isValid())
                out.append(child);
        }
        std::sort(out.begin(), out.end(),
                  [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
        return out;
    };
    // An unknown id or a block without a start gives -1. A clock at 0 is then 1 second away,
    // outside the half second allowed, so a failed lookup cannot pass as a seek to the beginning.
    const auto startOf = [&f](const QString &blockId) {
        for (const MeetingTranscriptGroup &group : f.detail.transcript()) {
            if (group.id == blockId)
                return group.start.value_or(-1);
        }
        return -1.0;
    };
    // Each block's mail mark against the speaker's stored address; both kinds are met.
    const auto checkMailMarks = [&](const QList<QQuickItem *> &blocks, const QString &markName) {
        // Gathers whether an address was present, so the final size is 2 when blocks with and
        // without one were both checked. Without it, a meeting where every speaker has an address
        // would pass without testing the hidden mark.
        QSet<bool> seen;
        for (QQuickItem *block : blocks) {
            const QString email = f.detail.speakersMeta()
                                      .value(block->property("speakerCode").toString())
                                      .email.value_or(QString());
            QQuickItem *mark = QmlHarness::find(block, markName);
            if (!mark)
                return false;
            if (mark->isVisible() != !email.isEmpty())
                return false;
            auto *tip = mark->findChild<QObject *>(u"mailTip"_s);
            if (!email.isEmpty() && (!tip || tip->property("text").toString() != email))
                return false;
            seen.insert(!email.isEmpty());
        }
        return seen.size() == 2;
    };

    QList<QQuickItem *> reading = blocksOf(QmlHarness::find(root, u"transcriptList"_s));
    // The third block is clicked later, so at least three have to be built.
    QVERIFY(reading.size() >= 3);
    QVERIFY(checkMailMarks(reading, u"speakerMail"_s));
    // The second block is used because the first may start at 0, where the clock stands before any
    // seek.
    QmlHarness::click(QmlHarness::find(reading.at(1), u"timeButton"_s));
    const double second = startOf(reading.at(1)->property("blockId").toString());
    QTRY_VERIFY(qAbs(playback.clock()->currentTime() - second) < 0.5);

    QmlHarness::click(QmlHarness::find(root, u"editButton"_s));
    QQuickItem *editorList = nullptr;
    QTRY_VERIFY((editorList = QmlHarness::find(root, u"segmentEditorList"_s)) &&
                blocksOf(editorList).size() >= 3);
    QVERIFY(QmlHarness::laidOut(root->window()));
    const QList<QQuickItem *> editing = blocksOf(editorList);
    QVERIFY(checkMailMarks(editing, u"speakerMailIcon"_s));
    QmlHarness::click(QmlHarness::find(editing.at(2), u"blockTime"_s));
    const double third = startOf(editing.at(2)->property("blockId").toString());
    // The starts must lie more than a second apart. Were they 10.0 and 10.4, a clock still at the
    // second block would pass the half-second check without the third block's time having done
    // anything.
    QVERIFY(qAbs(third - second) > 1);
    QTRY_VERIFY(qAbs(playback.clock()->currentTime() - third) < 0.5);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// A refused edit shows under the header with "Retry" and "Discard", wide and narrow.
void TranscriptPaneViewTests::refusedEditShowsRetryAndDiscard()
{
    PaneTest::Fixture f;
    QmlHarness qml;
    QQuickItem *root = loadScene(qml, f);
    QVERIFY2(root, qPrintable(qml.warnings().join(u'\n')));
    f.open(u"weekly-product-sync-0224"_s);
    // Set before the edit, so that the first attempt to save is already refused.
    f.server->override("PATCH", u"/team/:teamId/reviews/:uriId/transcript/segments"_s,
                       [](const LocalService::Request &, LocalService::Reply &reply) {
                           reply.error(409, u"locked"_s, u"The transcript is being processed"_s);
                       });
    QQuickItem *pane = QmlHarness::find(root, u"pane"_s);
    auto *model = pane->property("paneModel").value<TranscriptPaneModel *>();
    QTRY_VERIFY(blocksShown(root));
    // The banner exists from the start and is hidden while there is nothing to report.
    QVERIFY(!QmlHarness::find(root, u"saveFailureBanner"_s)->isVisible());
    QmlHarness::click(QmlHarness::find(root, u"editButton"_s));
    QTRY_VERIFY(isShown(root, u"segmentEditor"_s));
    const QVariantList segments =
        model->blocks()
            ->data(model->blocks()->index(0), TranscriptBlocksModel::SegmentsRole)
            .toList();
    // Edits the document directly by segment id, without typing, since this test is about the
    // answer to the save. The id comes from the first segment in the first block's row.
    f.detail.transcriptDocument()->editText(segments.first().toMap().value(u"id"_s).toString(),
                                            u"A line the service refuses"_s);
    // The failure is waited for first and the end of saving second. In the other order, the wait
    // for saving to end could be met before the save had begun.
    QTRY_VERIFY(model->saveFailed());
    QTRY_VERIFY(!model->savingTranscript());
    QTRY_VERIFY(isShown(root, u"saveFailureBanner"_s));
    QVERIFY(QmlHarness::grab(root->window(), output(u"transcript-pane-save-failed-wide.png"_s)));
    root->window()->resize(980, 700);
    root->setProperty("paneWidth", 360);
    QVERIFY(QmlHarness::laidOutAt(root->window(), QSize(980, 700)));
    QVERIFY(QmlHarness::grab(root->window(), output(u"transcript-pane-save-failed-narrow.png"_s)));
    // The discard's reread fails: the transcript stays, and the banner says why without buttons.
    const QString meetingRoute = u"/team/:teamId/reviews/:uriId"_s;
    f.server->override("GET", meetingRoute,
                       [](const LocalService::Request &, LocalService::Reply &reply) {
                           reply.error(500, u"server_error"_s, u"Service down"_s);
                       });
    // The discard drops the edit and reads the meeting again. The GET override is already in
    // place, so that read fails.
    QmlHarness::click(QmlHarness::find(root, u"discardEditsButton"_s));
    QTRY_VERIFY(isShown(root, u"reloadFailureText"_s));
    QVERIFY(!isShown(root, u"saveFailureText"_s));
    QVERIFY(!isShown(root, u"discardEditsButton"_s));
    QVERIFY(isShown(root, u"segmentEditor"_s));
    // The refused edit is gone even though the reread failed, so there is nothing left to retry.
    QCOMPARE(f.detail.transcriptDocument()->unsavedEditCount(), 0);
    QVERIFY(QmlHarness::grab(root->window(), output(u"transcript-pane-reload-failed.png"_s)));
    f.server->dropOverride("GET", meetingRoute);
    // Called on the document because the banner offers no button in this state. The override is
    // dropped first, so this read succeeds and the banner goes away.
    f.detail.transcriptDocument()->reload();
    QTRY_VERIFY(!QmlHarness::find(root, u"saveFailureBanner"_s)->isVisible());
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}
