// The three pickers in a toolbar over a page, offscreen: each dropdown open, wide and narrow (the
// pictures land in test-output), the card placed below its button and pulled in from the right
// edge, the style search, and a click outside that only closes.

#include "BuildPaths.h"
#include "DetailFixture.h"
#include "MeetingPickersTests.h"
#include "QmlHarness.h"
#include "VersionDemo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Mivra_MeetingPickersPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_MeetingDetailPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_ModelsPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_AppPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_TranscriptPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_KitPlugin)

using namespace Qt::StringLiterals;
using TestSupport::QmlHarness;

namespace {

const QByteArray scene = R"(
    import QtQuick
    import Mivra.MeetingDetail
    import Mivra.MeetingPickers
    Rectangle {
        id: page
        property MeetingDetailModel detail
        property real toolbarX: 24
        property int pageClicks: 0
        color: "#FCFCFD"
        MouseArea { anchors.fill: parent; onClicked: page.pageClicks++ }
        Text { x: 24; y: 24; text: "Launch readiness review"; font.pixelSize: 22 }
        Row {
            objectName: "toolbar"
            x: page.toolbarX
            y: 72
            spacing: 12
            SummaryStylePicker { detail: page.detail; overlayParent: page }
            RecordingPicker { detail: page.detail; overlayParent: page }
            VersionPicker { detail: page.detail; overlayParent: page }
        }
        Column {
            x: 24; y: 140; spacing: 10
            Repeater {
                model: 12
                delegate: Rectangle { width: 900; height: 24; radius: 4; color: "#EEF0F7" }
            }
        }
    }
)";

void type(QWindow *window, const char *text)
{
    for (const char *c = text; *c; ++c)
        QTest::keyClick(window, *c);
}

QString output(const QString &name)
{
    return TestSupport::outputPath(name);
}

struct Scene {
    DetailTest::Fixture f;
    QmlHarness qml;
    QQuickItem *page = nullptr;

    // `olderRuns`: the demo meeting has that many more versions, older than its own, run_old_0
    // the newest of them.
    bool load(QSize size, const QString &uriId = u"launch-readiness-review"_s, int olderRuns = 0)
    {
        LocalService::addVersionDemoMeeting(*f.server);
        if (olderRuns > 0) {
            QJsonObject review = f.stored(uriId);
            QJsonArray runs = review.value("otherRuns"_L1).toArray();
            const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-30);
            for (int i = 0; i < olderRuns; ++i)
                runs.append(QJsonObject{
                    {"runId"_L1, u"run_old_%1"_s.arg(i)},
                    {"createdAt"_L1, start.addSecs(-60 * i).toString(Qt::ISODateWithMs)},
                    {"recordingId"_L1, u"cap_launch_bot"_s},
                    {"transcriptFileId"_L1, u"f_old_t%1"_s.arg(i)},
                    {"summaryFileId"_L1, u"f_old_s%1"_s.arg(i)}});
            review.insert("otherRuns"_L1, runs);
            LocalService::put(*f.server, u"reviews"_s, review);
        }
        f.open(uriId);
        qml.engine().addImportPath(u"qrc:/"_s);
        page = qml.loadItemFromData(scene, size);
        if (!page) {
            qWarning().noquote() << qml.warnings().join(u'\n');
            return false;
        }
        QmlHarness::fillWindow(page);
        page->setProperty("detail", QVariant::fromValue(&f.model));
        // The toolbar lays out its newly shown buttons on the next frame.
        QQuickItem *version = find(u"versionButton"_s);
        if (uriId != u"launch-readiness-review"_s)
            return QTest::qWaitFor([&] { return find(u"toolbar"_s)->width() > 100; });
        return QTest::qWaitFor(
            [&] { return version->isVisible() && version->mapToItem(page, QPointF()).x() > 300; });
    }
    QQuickItem *find(const QString &name) const { return QmlHarness::find(page, name); }
    // The card of an open dropdown: the first child of the layer's holder, built while it is
    // open (beside the holder's repeater); null while closed.
    QQuickItem *card(const QString &dropdown) const
    {
        QQuickItem *layer = find(dropdown);
        const QList<QQuickItem *> children = layer->childItems().last()->childItems();
        return children.size() > 1 ? children.first() : nullptr;
    }
    QPointF topLeftInPage(QQuickItem *item) const { return item->mapToItem(page, QPointF()); }
    bool grab(const QString &name) const
    {
        if (!QmlHarness::laidOut(page->window()))
            return false;
        return QmlHarness::grab(page->window(), output(name));
    }
};

} // namespace

void PickerViewTests::dropdownsWideAndNarrow()
{
    Scene s;
    QVERIFY(s.load(QSize(1400, 900)));
    QVERIFY2(s.qml.warnings().isEmpty(), qPrintable(s.qml.warnings().join(u'\n')));
    QQuickItem *styleButton = s.find(u"styleButton"_s);
    QTRY_VERIFY(styleButton->isVisible());
    QCOMPARE(s.find(u"buttonLabel"_s)->property("text").toString(), u"Team Meeting"_s);

    // Style: below its button, search focused; typing narrows the list.
    QmlHarness::click(styleButton);
    QQuickItem *styleDropdown = s.find(u"styleDropdown"_s);
    QTRY_VERIFY(styleDropdown->isVisible());
    QQuickItem *styleCard = s.card(u"styleDropdown"_s);
    const QPointF button = s.topLeftInPage(styleButton);
    QCOMPARE(s.topLeftInPage(styleCard), QPointF(button.x(), button.y() + 36 + 4));
    QCOMPARE(styleCard->width(), 320.0);
    QCOMPARE(styleCard->height(), 364.0);
    QVERIFY(s.find(u"styleRow-tm"_s)->isVisible());
    QVERIFY(s.grab(u"pickers-style-wide.png"_s));
    QTRY_VERIFY(s.find(u"styleSearch"_s)->hasActiveFocus());
    type(s.page->window(), "INTER");
    QTRY_VERIFY(!s.find(u"styleRow-tm"_s));
    QVERIFY(s.find(u"styleRow-interview"_s) && s.find(u"styleRow-job-interview"_s));
    QVERIFY(s.grab(u"pickers-style-search-wide.png"_s));
    type(s.page->window(), "zz");
    QTRY_VERIFY(s.find(u"styleNoResults"_s)->isVisible());
    QTest::keyClick(s.page->window(), Qt::Key_Escape);
    QTRY_VERIFY(!styleDropdown->isVisible());
    QVERIFY(!s.card(u"styleDropdown"_s)); // a closed dropdown keeps no card

    // Recording.
    QmlHarness::click(s.find(u"recordingButton"_s));
    QTRY_VERIFY(s.find(u"recordingDropdown"_s)->isVisible());
    QCOMPARE(s.card(u"recordingDropdown"_s)->width(), 340.0);
    QVERIFY(s.find(u"recordingRow-cap_launch_failed"_s)->opacity() < 0.6);
    QVERIFY(!s.find(u"recordingRow-cap_launch_bot"_s)->isEnabled());
    QVERIFY(s.grab(u"pickers-recording-wide.png"_s));
    QTest::mouseClick(s.page->window(), Qt::LeftButton, {}, QPoint(1200, 800));
    QTRY_VERIFY(!s.find(u"recordingDropdown"_s)->isVisible());

    // Version, viewing one that is not pinned: the footer and the button's dot.
    s.f.model.loader()->showVersion(u"run_launch-readiness-review_2"_s);
    QTRY_VERIFY(s.find(u"unpinnedDot"_s) && s.find(u"versionButton"_s));
    QmlHarness::click(s.find(u"versionButton"_s));
    QTRY_VERIFY(s.find(u"versionDropdown"_s)->isVisible());
    QTRY_VERIFY(s.find(u"pinFooter"_s)->isVisible());
    QVERIFY(s.find(u"pinButton"_s)->isEnabled());
    QVERIFY(s.grab(u"pickers-version-wide.png"_s));
    QTest::mouseClick(s.page->window(), Qt::LeftButton, {}, QPoint(1200, 800));
    QTRY_VERIFY(!s.find(u"versionDropdown"_s)->isVisible());

    // Narrow, the toolbar against the right edge: cards are pulled in to end 8 from it.
    s.page->window()->resize(980, 700);
    QQuickItem *toolbar = s.find(u"toolbar"_s);
    s.page->setProperty("toolbarX", 980 - toolbar->width() - 12);
    QmlHarness::click(s.find(u"versionButton"_s));
    QTRY_VERIFY(s.find(u"versionDropdown"_s)->isVisible());
    QCOMPARE(s.topLeftInPage(s.card(u"versionDropdown"_s)).x(), 980.0 - 340 - 8);
    QVERIFY(s.grab(u"pickers-version-narrow.png"_s));
    QTest::mouseClick(s.page->window(), Qt::LeftButton, {}, QPoint(40, 600));
    QTRY_VERIFY(!s.find(u"versionDropdown"_s)->isVisible());
    QmlHarness::click(s.find(u"recordingButton"_s));
    QTRY_VERIFY(s.find(u"recordingDropdown"_s)->isVisible());
    QCOMPARE(s.topLeftInPage(s.card(u"recordingDropdown"_s)).x(), 980.0 - 340 - 8);
    QVERIFY(s.grab(u"pickers-recording-narrow.png"_s));
    QTest::mouseClick(s.page->window(), Qt::LeftButton, {}, QPoint(40, 600));
    s.f.model.loader()->showVersion(u"run_launch-readiness-review_1"_s);
    QTRY_VERIFY(s.find(u"styleButton"_s)->isEnabled());
    QmlHarness::click(s.find(u"styleButton"_s));
    QTRY_VERIFY(s.find(u"styleDropdown"_s)->isVisible());
    QVERIFY(s.grab(u"pickers-style-narrow.png"_s));
    QCOMPARE(s.page->property("pageClicks").toInt(), 0);
    QVERIFY2(s.qml.warnings().isEmpty(), qPrintable(s.qml.warnings().join(u'\n')));
}

void PickerViewTests::clickOutsideOnlyCloses()
{
    Scene s;
    QVERIFY(s.load(QSize(1400, 900)));
    QQuickItem *recordingButton = nullptr;
    QTRY_VERIFY((recordingButton = s.find(u"recordingButton"_s)) && recordingButton->isVisible());

    // The open dropdown's own button: closes, does not reopen.
    QmlHarness::click(recordingButton);
    QTRY_VERIFY(s.find(u"recordingDropdown"_s)->isVisible());
    QmlHarness::click(recordingButton);
    QTRY_VERIFY(!s.find(u"recordingDropdown"_s)->isVisible());
    QCoreApplication::processEvents(); // whatever the click put off
    QVERIFY(QmlHarness::laidOut(s.page->window()));
    QVERIFY(!s.find(u"recordingDropdown"_s)->isVisible());

    // Another button while one is open: only closes the open one.
    QmlHarness::click(recordingButton);
    QTRY_VERIFY(s.find(u"recordingDropdown"_s)->isVisible());
    QmlHarness::click(s.find(u"versionButton"_s));
    QTRY_VERIFY(!s.find(u"recordingDropdown"_s)->isVisible());
    QVERIFY(!s.find(u"versionDropdown"_s)->isVisible());
    QCOMPARE(s.page->property("pageClicks").toInt(), 0);

    // Choosing a row closes at once.
    QmlHarness::click(s.find(u"versionButton"_s));
    QTRY_VERIFY(s.find(u"versionDropdown"_s)->isVisible());
    QQuickItem *row = s.find(u"versionRow-run_launch-readiness-review_3"_s);
    QVERIFY(row);
    QmlHarness::click(row);
    QTRY_VERIFY(!s.find(u"versionDropdown"_s)->isVisible());
    QTRY_COMPARE(s.f.model.selectedVersionIdText(), u"run_launch-readiness-review_3"_s);
    QVERIFY2(s.qml.warnings().isEmpty(), qPrintable(s.qml.warnings().join(u'\n')));
}

void PickerViewTests::hiddenButtonDrawsNothing()
{
    // One recording and one version: neither button is shown, and a dropdown whose flag is set
    // anyway draws nothing, so clicks reach the page.
    Scene s;
    QVERIFY(s.load(QSize(980, 700), u"eng-standup-0303"_s));
    QVERIFY(!s.find(u"recordingButton"_s)->isVisible());
    QVERIFY(!s.find(u"versionButton"_s)->isVisible());
    QObject *recordings =
        s.find(u"recordingButton"_s)->parentItem()->property("picker").value<QObject *>();
    recordings->setProperty("open", true);
    QCoreApplication::processEvents();
    QVERIFY(QmlHarness::laidOut(s.page->window()));
    QVERIFY(!s.find(u"recordingDropdown"_s)->isVisible());
    QVERIFY(!s.card(u"recordingDropdown"_s));
    QTest::mouseClick(s.page->window(), Qt::LeftButton, {}, QPoint(500, 600));
    QTRY_COMPARE(s.page->property("pageClicks").toInt(), 1);
    QVERIFY2(s.qml.warnings().isEmpty(), qPrintable(s.qml.warnings().join(u'\n')));
}

// A meeting of many versions: its dropdown makes the rows in view, not one a version, and ends
// above the page's foot; it scrolls to the oldest, Tab and Shift+Tab go from row to row in order
// with the list following, and a row made on the way chooses its version.
void PickerViewTests::manyVersionsMakeTheRowsInView()
{
    Scene s;
    const int older = 400;
    QVERIFY(s.load(QSize(1400, 900), u"launch-readiness-review"_s, older));
    QmlHarness::click(s.find(u"versionButton"_s));
    QTRY_VERIFY(s.find(u"versionDropdown"_s)->isVisible());
    QQuickItem *list = s.find(u"versionList"_s);
    QVERIFY(list);
    QTRY_COMPARE(list->property("count").toInt(), older + 3);
    QVERIFY(s.find(u"versionRow-run_old_0"_s));
    QVERIFY(!s.find(u"versionRow-run_old_%1"_s.arg(older - 1)));
    QQuickItem *card = s.card(u"versionDropdown"_s);
    QVERIFY(s.topLeftInPage(card).y() + card->height() <= s.page->height() - 8);

    const auto inView = [list](QQuickItem *row) {
        const QPointF at = row->mapToItem(list, QPointF());
        return at.y() >= 0 && at.y() + row->height() <= list->height();
    };

    // Tab from the first row: each press the next row, scrolled into view.
    QQuickItem *firstRow = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, firstRow),
                              Q_ARG(int, 0));
    QVERIFY(firstRow);
    auto *first = firstRow->property("button").value<QQuickItem *>();
    first->forceActiveFocus(Qt::TabFocusReason);
    QTRY_VERIFY(first->hasActiveFocus());
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(s.page->window(), Qt::Key_Tab);
    QQuickItem *reached = nullptr;
    QTRY_VERIFY((reached = s.find(u"versionRow-run_old_37"_s)) && reached->hasActiveFocus());
    QVERIFY(inView(reached));
    QTest::keyClick(s.page->window(), Qt::Key_Backtab);
    QTRY_VERIFY(s.find(u"versionRow-run_old_36"_s)->hasActiveFocus());

    // The oldest, made once scrolled to, chooses its version.
    // Where rows are first made, the list's end is an estimate: it is asked again until the
    // oldest row stands in view.
    QQuickItem *oldest = nullptr;
    QTRY_VERIFY(QMetaObject::invokeMethod(list, "positionViewAtEnd") &&
                QmlHarness::laidOut(s.page->window()) &&
                (oldest = s.find(u"versionRow-run_old_%1"_s.arg(older - 1))) && inView(oldest));
    QmlHarness::click(oldest);
    QTRY_VERIFY(!s.find(u"versionDropdown"_s)->isVisible());
    QTRY_COMPARE(s.f.model.selectedVersionIdText(), u"run_old_%1"_s.arg(older - 1));
    QVERIFY2(s.qml.warnings().isEmpty(), qPrintable(s.qml.warnings().join(u'\n')));
}

void PickerViewTests::rowLooks()
{
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *rows = qml.loadItemFromData(R"(
        import QtQuick
        import Mivra.MeetingPickers
        Column {
            width: 360
            spacing: 4
            StylePickerItemRow { objectName: "current"; width: 320; label: "Team Meeting"; isCurrent: true }
            StylePickerItemRow { objectName: "plain"; width: 320; label: "Standup" }
            VersionPickerItemRow {
                objectName: "selected"; width: 340; title: "Ana Ortiz"; subtitle: "Version 2"
                hasAvatar: true; initials: "AO"; isSelected: true; badgeLabel: "Pinned"
            }
            VersionPickerItemRow {
                objectName: "tile"; width: 340
                title: "A title long enough to be cut off at the end of the single line it has"
                subtitle: "Chrome extension"; pictureUrl: "https://pictures.example/a.png"
                fallbackIcon: "chrome"
            }
        }
    )",
                                            QSize(400, 300));
    QVERIFY(rows);
    auto background = [&](const char *name) {
        return QmlHarness::find(rows, QLatin1String(name))
            ->property("background")
            .value<QQuickItem *>();
    };
    // A current style row keeps its 70 % tint under the pointer; a plain one takes 50 %.
    QCOMPARE(background("current")->opacity(), 0.7);
    QmlHarness::hover(QmlHarness::find(rows, u"current"_s));
    QTRY_VERIFY(QmlHarness::find(rows, u"current"_s)->property("hovering").toBool());
    QCOMPARE(background("current")->opacity(), 0.7);
    QCOMPARE(background("plain")->opacity(), 0.0);
    QmlHarness::hover(QmlHarness::find(rows, u"plain"_s));
    QTRY_COMPARE(background("plain")->opacity(), 0.5);

    // A selected version row keeps its tint under the pointer.
    QmlHarness::hover(QmlHarness::find(rows, u"selected"_s));
    QTRY_VERIFY(QmlHarness::find(rows, u"selected"_s)->property("hovering").toBool());
    QVERIFY(qAbs(background("selected")->property("color").value<QColor>().alphaF() - 0.7) < 0.01);
    QVERIFY(QmlHarness::find(QmlHarness::find(rows, u"selected"_s), u"rowCheck"_s)->isVisible());
    QVERIFY(QmlHarness::find(QmlHarness::find(rows, u"selected"_s), u"rowBadge"_s)->isVisible());

    // A picture without initials shows the icon tile; a long title is cut to one line.
    QQuickItem *tile = QmlHarness::find(rows, u"tile"_s);
    QVERIFY(QmlHarness::find(tile, u"rowIconTile"_s)->isVisible());
    QVERIFY(!QmlHarness::find(tile, u"rowAvatar"_s)->isVisible());
    QVERIFY(!QmlHarness::find(tile, u"rowBadge"_s)->isVisible());
    QVERIFY(QmlHarness::find(tile, u"rowTitle"_s)->property("truncated").toBool());
    QCOMPARE(tile->height(), QmlHarness::find(rows, u"selected"_s)->height());
    QVERIFY(QmlHarness::grab(rows->window(), output(u"pickers-rows.png"_s)));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void PickerViewTests::popoverMenu()
{
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *page = qml.loadItemFromData(R"(
        import QtQuick
        import Mivra.Kit
        import Mivra.MeetingPickers
        Rectangle {
            id: page
            property bool showMore: false
            width: 600; height: 400
            color: "#FCFCFD"
            Rectangle {
                objectName: "moreButton"
                x: 300; y: 40; width: 30; height: 30
                DropdownPopover {
                    objectName: "moreMenu"
                    presented: page.showMore
                    onDismissed: page.showMore = false
                    DropdownMenuRow { width: 166; iconName: "refresh-cw"; label: "Reprocess meeting" }
                    DropdownMenuRow { width: 166; iconName: "trash-2"; label: "Delete meeting" }
                }
            }
        }
    )",
                                            QSize(600, 400));
    QVERIFY(page);
    QObject *menu = nullptr;
    for (QObject *child : page->findChildren<QObject *>())
        if (child->objectName() == u"moreMenu"_s)
            menu = child;
    QVERIFY(menu);
    QVERIFY(!menu->property("visible").toBool());
    page->setProperty("showMore", true);
    QTRY_VERIFY(menu->property("visible").toBool());
    QCOMPARE(menu->property("width").toReal(), 176.0);
    QCOMPARE(menu->property("y").toReal(), 34.0);
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(u"pickers-popover.png"_s)));
    // A click outside closes it and clears the owner's flag.
    QTest::mouseClick(page->window(), Qt::LeftButton, {}, QPoint(40, 350));
    QTRY_VERIFY(!page->property("showMore").toBool());
    QVERIFY(!menu->property("visible").toBool());
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}
