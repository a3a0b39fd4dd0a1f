// The notes and summary tabs offscreen over the application's own centre, with demo meetings of
// the local service: clean loads, the blocks of a ready meeting wide and narrow, a row's check
// box through the service, the notes bar with its save status and scope, and the placeholders of
// unfinished meetings. PNGs land in the test output folder.

#include "BuildPaths.h"
#include "MeetingSummaryTests.h"

#include "Await.h"
#include "Features/Meeting/MeetingSummaryModel.h"
#include "HeldRoute.h"
#include "MeetingNotes/PrepNotesModel.h"
#include "QmlHarness.h"
#include "RoundTrip.h"
#include "RouteHelpers.h"
#include "UI/NotesEditor/MeetingTab.h"
#include "WindowFixture.h"

#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;
using TestSupport::QmlHarness;

namespace {

const QString weeklySync = u"weekly-product-sync-0224"_s;

QString output(const QString &name)
{
    return TestSupport::outputPath(name);
}

QList<QQuickItem *> findAll(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    if (root->objectName() == name)
        found << root;
    for (QQuickItem *child : root->childItems())
        found << findAll(child, name);
    return found;
}

QQuickItem *visibleOne(QQuickItem *root, const QString &name)
{
    for (QQuickItem *item : findAll(root, name))
        if (item->isVisible())
            return item;
    return nullptr;
}

// The demo meeting's summary with action bullets: one item edited by hand, service text that
// looks like markup.
void putSummaryWithActions(LocalService::Server &service)
{
    QJsonObject summaries = service.state().value(u"summaries"_s).toObject();
    QJsonObject summary = summaries.value(weeklySync).toObject();
    QJsonArray sections = summary.value(u"sections"_s).toArray();
    sections.append(QJsonDocument::fromJson(R"({
        "heading": "Follow-ups <b>now</b>", "time_range": {"start": "12:30", "end": "14:05"},
        "bullets": [
          {"text": "Fix the layout bugs", "metadata": {"kind": "action", "owner": "Ben Clarke",
                                                      "timestamp": {"start": "13:02"}},
           "actionItem": {"id": "ai_01", "status": "open",
                          "text": "Fix the two small-screen layout bugs", "manuallyEdited": true}},
          {"text": "Review analytics event names", "metadata": {"kind": "action"},
           "actionItem": {"id": "ai_02", "status": "completed"}}]})")
                        .object());
    summary.insert(u"sections"_s, sections);
    summaries.insert(weeklySync, summary);
    service.state().insert(u"summaries"_s, summaries);
}

// The page's detail and notes models signed in as Ana, and the tabs in a window as the page
// places them.
struct ViewFixture {
    WindowFixture window;
    MeetingDetailModel detail;
    PrepNotesModel prep;
    QmlHarness qml;
    QQuickItem *scene = nullptr;
    QQuickItem *tabs = nullptr;

    ViewFixture()
    {
        detail.setApi(window.app->api());
        detail.setSession(window.auth());
        MeetingDetailPolls::Timings slow;
        slow.topicHitsMs = 60000;
        detail.polls()->setTimings(slow);
        prep.setApi(window.app->api());
        prep.setAuth(window.auth());
        PrepNotesModel::Timings quick;
        quick.saveDelayMs = 50;
        prep.setTimings(quick);
    }

    Review reviewOf(const QString &uriId)
    {
        return Review::fromJson(LocalService::find(*window.service, u"reviews"_s, u"uriId"_s, uriId)
                                    .value_or(QJsonObject()));
    }

    bool load(QSize size, qreal paneWidth)
    {
        qml.engine().addImportPath(u"qrc:/"_s);
        qml.engine().rootContext()->setContextProperty(u"testDetail"_s, &detail);
        qml.engine().rootContext()->setContextProperty(u"testPrep"_s, &prep);
        qml.engine().rootContext()->setContextProperty(u"testNavigator"_s, window.app->navigator());
        scene = qml.loadItemFromData(R"(
import QtQuick
import Mivra.Meeting
import Mivra.NotesEditor
Rectangle {
    id: scene
    color: "white"
    property int tab: MeetingTab.Summary
    property real paneWidth: 600
    property var seeks: []
    Flickable {
        id: flick
        objectName: "scroll"
        anchors.fill: parent
        contentHeight: tabs.height + 48
        NotesSummaryTabs {
            id: tabs
            objectName: "tabs"
            x: 40; y: 24
            width: scene.paneWidth
            viewport: flick
            detail: testDetail
            prep: testPrep
            navigator: testNavigator
            tab: scene.tab
            onTabRequested: tab => scene.tab = tab
            onSeekRequested: seconds => scene.seeks = scene.seeks.concat([seconds])
        }
        PrepEditor {
            objectName: "notesEditor"
            parent: tabs.notesEditorSlot
            width: parent ? parent.width : 0
            prep: testPrep
            onNotesChanged: testPrep.requestSave()
        }
    }
})",
                                     size);
        if (!scene)
            return false;
        scene->setSize(size);
        scene->setProperty("paneWidth", paneWidth);
        tabs = QmlHarness::find(scene, u"tabs"_s);
        return tabs != nullptr;
    }

    void resize(QSize size, qreal paneWidth)
    {
        scene->window()->resize(size);
        scene->setSize(size);
        scene->setProperty("paneWidth", paneWidth);
    }

    bool grab(const QString &name)
    {
        if (!QmlHarness::laidOut(scene->window()))
            return false;
        return QmlHarness::grab(scene->window(), output(name));
    }

    QQuickItem *find(const QString &name) const { return QmlHarness::find(tabs, name); }
    QQuickItem *row(const QString &itemId) const
    {
        for (QQuickItem *item : findAll(tabs, u"actionCheckbox"_s))
            if (item->parentItem()->property("itemId").toString() == itemId)
                return item->parentItem();
        return nullptr;
    }
};

} // namespace

void SummaryViewTests::everyFileLoadsCleanly()
{
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    for (const char *file :
         {"Meeting/NotesSummaryTabs", "NotesEditor/MainTabBar", "NotesEditor/MainTabButton",
          "NotesEditor/NotesScopePicker", "Meeting/SummaryTab", "Meeting/SummaryPlaceholder",
          "Meeting/ActionItemsCard", "Meeting/MeetingActionRow", "Kit/SummaryOverview"}) {
        QQmlComponent component(&qml.engine(),
                                QUrl(u"qrc:/Mivra/%1.qml"_s.arg(QLatin1String(file))));
        for (const QQmlError &error : component.errors())
            qWarning().noquote() << error.toString();
        QVERIFY2(component.isReady(), file);
    }
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void SummaryViewTests::readyMeetingWideAndNarrow()
{
    ViewFixture f;
    putSummaryWithActions(*f.window.service);
    // A long item that wraps, with text that looks like markup.
    QJsonObject longItem =
        LocalService::find(*f.window.service, u"actionItems"_s, u"id"_s, u"ai_03"_s).value();
    longItem.insert(u"text"_s, u"Add the 50 MB upload limit and a <i>clear</i> message that tells "
                               "people how to split larger imports into parts"_s);
    LocalService::put(*f.window.service, u"actionItems"_s, longItem);
    f.detail.setReview(f.reviewOf(weeklySync));
    QVERIFY2(f.load(QSize(1400, 900), 900), qPrintable(f.qml.warnings().join(u'\n')));
    // Loading: the bar stays, a spinner stands in for the tab.
    QVERIFY(f.find(u"loadingIndicator"_s)->isVisible());
    QVERIFY(!f.find(u"summaryTabContent"_s)->isVisible());
    QVERIFY(f.find(u"mainTabBar"_s)->isVisible());

    TestSupport::await(f.detail.loader()->load());
    TestSupport::await(f.prep.load(weeklySync));
    QTRY_VERIFY(f.find(u"summaryTabContent"_s)->isVisible());
    QVERIFY(!f.find(u"loadingIndicator"_s)->isVisible());
    // The summary tab: no save status, no scope picker.
    QVERIFY(!f.find(u"notesBarSide"_s)->isVisible());
    QVERIFY(f.find(u"summaryTabButton"_s)->property("selected").toBool());

    QQuickItem *card = f.find(u"actionItemsCard"_s);
    QVERIFY(card->isVisible());
    QCOMPARE(findAll(card, u"actionCheckbox"_s).size(), 3);
    QVERIFY(!f.find(u"topPlaceholder"_s));
    QVERIFY(!f.find(u"bottomPlaceholder"_s)); // built only while shown
    // Overview, card, sections in this order; empty slots take no room.
    QQuickItem *overview = f.find(u"summaryOverview"_s);
    QQuickItem *sections = f.find(u"summarySections"_s);
    QVERIFY(overview->y() < card->y() && card->y() < sections->y());
    QCOMPARE(overview->y(), 0.0);
    QCOMPARE(f.find(u"suggestionsBannerSlot"_s)->height(), 0.0);

    // The hand-edited item carries the marker; the completed one is struck through; the
    // assignee shows under the text.
    QQuickItem *edited = f.row(u"ai_01"_s);
    QVERIFY(QmlHarness::find(edited, u"editedBadge"_s)->isVisible());
    QCOMPARE(QmlHarness::find(edited, u"editedBadge"_s)->property("originalText").toString(),
             u"Fix the layout bugs"_s);
    QCOMPARE(QmlHarness::find(edited, u"actionAssignee"_s)->property("text").toString(),
             u"Ben Clarke"_s);
    QQuickItem *done = f.row(u"ai_02"_s);
    QVERIFY(!QmlHarness::find(done, u"editedBadge"_s)->isVisible());
    QVERIFY(QmlHarness::find(done, u"actionCheck"_s)->isVisible());
    QVERIFY(QmlHarness::find(done, u"actionText"_s)->property("font").value<QFont>().strikeOut());
    QCOMPARE(QmlHarness::find(f.row(u"ai_03"_s), u"actionText"_s)->property("textFormat").toInt(),
             int(Qt::PlainText));

    // Service text stays text: the heading's markup is escaped by the section view.
    const auto headings = findAll(sections, u"sectionHeading"_s);
    QVERIFY(headings.last()->property("text").toString().contains(u"&lt;b&gt;now"_s));
    // A time link seeks (no recording here) and reports the time.
    QMetaObject::invokeMethod(headings.last(), "linkActivated",
                              Q_ARG(QString, u"mivra-seek://750.0"_s));
    QCOMPARE(f.scene->property("seeks").toList().value(0).toDouble(), 750.0);

    QVERIFY(f.grab(u"summary-tab-wide.png"_s));
    f.resize(QSize(980, 700), 560);
    QTRY_COMPARE(card->width(), 560.0);
    QVERIFY(f.grab(u"summary-tab-narrow.png"_s));
    QVERIFY2(f.qml.warnings().isEmpty(), qPrintable(f.qml.warnings().join(u'\n')));
}

// The card's hint and its link stay side by side at every width, centred on each other: the
// link 4 past the hint's widest line (a wrapped hint is narrower than the room it was given),
// both inside the card; short of room the link takes half the row and both wrap.
void SummaryViewTests::hintLinkSitsPastTheHintsWords_data()
{
    QTest::addColumn<qreal>("pane");
    QTest::addColumn<bool>("hintWraps");
    QTest::addColumn<bool>("linkWraps");
    QTest::newRow("wide") << 560.0 << false << false;
    QTest::newRow("hint wraps") << 260.0 << true << false;
    QTest::newRow("narrower than 120") << 110.0 << true << true;
}

void SummaryViewTests::hintLinkSitsPastTheHintsWords()
{
    QFETCH(qreal, pane);
    QFETCH(bool, hintWraps);
    QFETCH(bool, linkWraps);
    ViewFixture f;
    putSummaryWithActions(*f.window.service);
    f.detail.setReview(f.reviewOf(weeklySync));
    TestSupport::await(f.detail.loader()->load());
    QVERIFY2(f.load(QSize(980, 900), pane), qPrintable(f.qml.warnings().join(u'\n')));
    QQuickItem *card = f.find(u"actionItemsCard"_s);
    QTRY_VERIFY(card && card->isVisible());
    QVERIFY(QmlHarness::laidOut(f.scene->window()));
    QQuickItem *hint = f.find(u"actionItemsHint"_s);
    QQuickItem *text = f.find(u"actionItemsHintText"_s);
    QQuickItem *link = f.find(u"actionItemsPageLink"_s);
    const qreal line = QFontMetricsF(text->property("font").value<QFont>()).height();
    QCOMPARE(text->height() > 1.5 * line, hintWraps);
    QCOMPARE(link->height() > 1.5 * line, linkWraps);
    QCOMPARE(link->x(), text->property("contentWidth").toReal() + 4);
    QVERIFY(link->x() + link->width() <= hint->width());
    QCOMPARE(hint->width(), card->width() - 32);
    QCOMPARE(link->y() + link->height() / 2, text->y() + text->height() / 2);
    QVERIFY(f.grab(u"summary-hint-%1.png"_s.arg(int(pane))));
    QVERIFY2(f.qml.warnings().isEmpty(), qPrintable(f.qml.warnings().join(u'\n')));
}

void SummaryViewTests::rowCheckBoxTogglesThroughTheService()
{
    ViewFixture f;
    f.detail.setReview(f.reviewOf(weeklySync));
    TestSupport::await(f.detail.loader()->load());
    // The service takes its time with the change, so the spinner shows.
    f.window.service->override(
        "PATCH", u"/team/:teamId/action-items"_s,
        [service = f.window.service.get()](const LocalService::Request &request,
                                           LocalService::Reply &reply) {
            const QJsonObject change =
                QJsonDocument::fromJson(request.body).object().value(u"items"_s)[0].toObject();
            QJsonObject item = LocalService::find(*service, u"actionItems"_s, u"id"_s,
                                                  change.value(u"id"_s).toString())
                                   .value_or(QJsonObject());
            item.insert(u"status"_s, change.value(u"status"_s));
            LocalService::put(*service, u"actionItems"_s, item);
            reply.after(400, [](LocalService::Reply later) {
                later.envelope(QJsonObject{{u"updated"_s, 1}});
            });
        });
    QVERIFY2(f.load(QSize(980, 700), 560), qPrintable(f.qml.warnings().join(u'\n')));
    QQuickItem *row = f.row(u"ai_01"_s);
    QVERIFY(row);
    QVERIFY(!QmlHarness::find(row, u"actionSpinner"_s)->isVisible());
    QmlHarness::click(QmlHarness::find(row, u"actionCheckbox"_s));
    QTRY_VERIFY(QmlHarness::find(row, u"actionSpinner"_s)->isVisible());
    QCOMPARE(row->property("look").toInt(),
             int(MeetingActionRows::Open)); // nothing before the answer
    QVERIFY(f.grab(u"summary-row-busy.png"_s));
    // A second click while it runs sends nothing more.
    QmlHarness::click(QmlHarness::find(row, u"actionCheckbox"_s));
    QTRY_COMPARE(row->property("look").toInt(), int(MeetingActionRows::Completed));
    QTRY_VERIFY(!QmlHarness::find(row, u"actionSpinner"_s)->isVisible());
    QCOMPARE(f.window.requests(u"PATCH /team/tm_lumen/action-items 200"_s), 1);
    QVERIFY(QmlHarness::find(row, u"actionCheck"_s)->isVisible());
    QVERIFY(f.grab(u"summary-row-completed.png"_s));
    QVERIFY2(f.qml.warnings().isEmpty(), qPrintable(f.qml.warnings().join(u'\n')));
}

// A bullet's box shows no progress of its own: while an action item's toggle runs, every
// bullet box rests, dimmed, and the item's card row shows the spinner; the answer frees them.
void SummaryViewTests::bulletBoxesRestWhileAToggleRuns()
{
    ViewFixture f;
    putSummaryWithActions(*f.window.service);
    f.detail.setReview(f.reviewOf(weeklySync));
    TestSupport::await(f.detail.loader()->load());
    QVERIFY2(f.load(QSize(980, 1400), 560), qPrintable(f.qml.warnings().join(u'\n')));
    // The action bullets' boxes (the others' are hidden).
    const auto actionBoxes = [&f] {
        QList<QQuickItem *> shown;
        for (QQuickItem *box : findAll(f.tabs, u"bulletCheckbox"_s))
            if (box->isVisible())
                shown << box;
        return shown;
    };
    QTRY_COMPARE(actionBoxes().size(), 2);
    const QList<QQuickItem *> boxes = actionBoxes();
    QVERIFY(QmlHarness::laidOut(f.scene->window()));
    for (QQuickItem *box : boxes)
        QVERIFY(box->isEnabled());
    TestSupport::HeldRoute held(*f.window.service, "PATCH", u"/team/:teamId/action-items"_s);

    QmlHarness::click(boxes.first());
    QTRY_COMPARE(held.count(), 1);
    for (QQuickItem *box : boxes) {
        QVERIFY(!box->isEnabled());
        QVERIFY(box->property("restOpacity").toReal() < 1);
    }
    QQuickItem *row = f.row(u"ai_01"_s);
    QVERIFY(row && QmlHarness::find(row, u"actionSpinner"_s)->isVisible());
    QVERIFY(!QmlHarness::find(row, u"actionCheckbox"_s)->isEnabled());
    QmlHarness::click(boxes.last());
    QVERIFY(TestSupport::roundTrip(*f.window.app->api()));
    QCOMPARE(held.count(), 1);

    held.stopHolding();
    QTRY_VERIFY(!QmlHarness::find(row, u"actionSpinner"_s)->isVisible());
    for (QQuickItem *box : actionBoxes())
        QTRY_VERIFY(box->isEnabled());
    QCOMPARE(held.count(), 1);
    QVERIFY2(f.qml.warnings().isEmpty(), qPrintable(f.qml.warnings().join(u'\n')));
}

// A dismissed item: only its box is dimmed (the text keeps full opacity, muted and struck
// through), its second line ends with "Dismissed", and a click on it shows no spinner and sends
// nothing.
void SummaryViewTests::dismissedRowIsDimmedAndInert()
{
    ViewFixture f;
    putSummaryWithActions(*f.window.service);
    QJsonObject item =
        LocalService::find(*f.window.service, u"actionItems"_s, u"id"_s, u"ai_01"_s).value();
    item.insert(u"status"_s, u"dismissed"_s);
    LocalService::put(*f.window.service, u"actionItems"_s, item);
    f.detail.setReview(f.reviewOf(weeklySync));
    TestSupport::await(f.detail.loader()->load());
    QVERIFY2(f.load(QSize(980, 700), 560), qPrintable(f.qml.warnings().join(u'\n')));
    QQuickItem *row = f.row(u"ai_01"_s);
    QVERIFY(row);
    QCOMPARE(row->property("look").toInt(), int(MeetingActionRows::Dismissed));
    QQuickItem *box = QmlHarness::find(row, u"actionCheckbox"_s);
    QCOMPARE(box->opacity(), 0.5);
    QVERIFY(!QmlHarness::find(row, u"actionCheck"_s)->isVisible());
    QQuickItem *text = QmlHarness::find(row, u"actionText"_s);
    QCOMPARE(text->opacity(), 1.0);
    QVERIFY(text->property("font").value<QFont>().strikeOut());
    // The assignee, then "Dismissed" after it.
    QQuickItem *assignee = QmlHarness::find(row, u"actionAssignee"_s);
    QQuickItem *dismissed = QmlHarness::find(row, u"actionDismissed"_s);
    QVERIFY(assignee->isVisible() && dismissed->isVisible());
    QCOMPARE(dismissed->property("text").toString(), u"Dismissed"_s);
    QVERIFY(dismissed->x() > assignee->x() + assignee->width());

    QmlHarness::click(box);
    QVERIFY(!QmlHarness::find(row, u"actionSpinner"_s)->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(TestSupport::clientIdle(f.window.app->api()->session()), 60000);
    QCOMPARE(f.window.requests(u"PATCH /team/tm_lumen/action-items 200"_s), 0);
    QCOMPARE(row->property("look").toInt(), int(MeetingActionRows::Dismissed));
    QCOMPARE(box->opacity(), 0.5);
    QVERIFY(f.grab(u"summary-row-dismissed.png"_s));
    QVERIFY2(f.qml.warnings().isEmpty(), qPrintable(f.qml.warnings().join(u'\n')));
}

void SummaryViewTests::notesTabShowsStatusAndScope()
{
    ViewFixture f;
    f.detail.setReview(f.reviewOf(weeklySync));
    QVERIFY2(f.load(QSize(1400, 900), 900), qPrintable(f.qml.warnings().join(u'\n')));
    TestSupport::await(f.detail.loader()->load());
    QmlHarness::click(f.find(u"notesTabButton"_s));
    QTRY_COMPARE(f.scene->property("tab").toInt(), int(MeetingTab::Notes));
    QVERIFY(f.find(u"notesTabContent"_s)->isVisible());
    QVERIFY(!f.find(u"summaryTabContent"_s)->isVisible());
    QVERIFY(f.find(u"notesBarSide"_s)->isVisible());
    QQuickItem *shared = f.find(u"scope-shared"_s);
    QQuickItem *personal = f.find(u"scope-personal"_s);
    // Not loaded yet: both options off.
    QVERIFY(!shared->isEnabled() && !personal->isEnabled());
    TestSupport::await(f.prep.load(weeklySync));
    QTRY_VERIFY(personal->isEnabled());
    QVERIFY(!f.find(u"saveStatus"_s)->isVisible()); // idle: no text at all
    QVERIFY(!f.find(u"notesFindingsBannerSlot"_s)->isVisible());
    QVERIFY(f.grab(u"notes-tab-wide.png"_s));

    // Typing saves a moment later: "Saving…", then "Saved".
    QQuickItem *edit = f.find(u"notesTextEdit"_s);
    edit->forceActiveFocus();
    edit->setProperty("cursorPosition", edit->property("length"));
    for (char c : QByteArrayLiteral("Agenda"))
        QTest::keyClick(f.scene->window(), c);
    QTRY_COMPARE(f.find(u"saveStatus"_s)->property("text").toString(), u"Saved"_s);
    QVERIFY(f.find(u"saveStatus"_s)->isVisible());
    QVERIFY(f.grab(u"notes-tab-saved-wide.png"_s));

    // Tooltips name what each scope means.
    QmlHarness::hover(personal);
    QQuickItem *tip = nullptr;
    QTRY_VERIFY((tip = visibleOne(f.scene->window()->contentItem(), u"toolTipText"_s)));
    QCOMPARE(tip->property("text").toString(), u"Private notes \u2014 only you can see these"_s);

    // The capsule is the option: its bounding corners take no click, its ring is round.
    QmlHarness::click(personal, QPointF(1, 1));
    QVERIFY(UserDefaults::standard().string(u"notesScope"_s) != u"personal"_s);
    QCOMPARE(f.prep.scopeName(), u"shared"_s);
    QCOMPARE(personal->property("focusRadius").toReal(), personal->height() / 2);

    // Personal: stored at the click, the document follows.
    QmlHarness::click(personal);
    QCOMPARE(UserDefaults::standard().string(u"notesScope"_s), u"personal"_s);
    QTRY_COMPARE(f.prep.scopeName(), u"personal"_s);
    QTRY_VERIFY(personal->isEnabled());
    QVERIFY(f.find(u"scopePicker"_s)->isVisible());
    f.resize(QSize(980, 700), 560);
    QVERIFY(f.grab(u"notes-tab-narrow.png"_s));

    // In a column narrower than the tabs, the status and the picker together (the live screen's
    // at the smallest window), they keep clear of the tabs: beside them past the flexible space
    // (8 + 8 + 8), else on a line of their own.
    f.resize(QSize(980, 700), 230);
    QQuickItem *summaryTab = f.find(u"summaryTabButton"_s);
    QQuickItem *side = f.find(u"notesBarSide"_s);
    const QRectF tabBox = summaryTab->mapRectToScene(summaryTab->boundingRect());
    const QRectF sideBox = side->mapRectToScene(side->boundingRect());
    QVERIFY2(sideBox.left() >= tabBox.right() + 24 || sideBox.bottom() <= tabBox.top(),
             qPrintable(u"%1 %2"_s.arg(tabBox.right()).arg(sideBox.left())));
    QVERIFY(f.grab(u"notes-tab-column.png"_s));
    QVERIFY2(f.qml.warnings().isEmpty(), qPrintable(f.qml.warnings().join(u'\n')));
}

void SummaryViewTests::placeholdersOfUnfinishedMeetings()
{
    ViewFixture f;
    f.detail.setReview(f.reviewOf(u"board-prep-failed"_s));
    TestSupport::await(f.detail.loader()->load());
    QVERIFY2(f.load(QSize(980, 700), 560), qPrintable(f.qml.warnings().join(u'\n')));
    QQuickItem *bottom = f.find(u"topPlaceholder"_s);
    QVERIFY(bottom->isVisible());
    QVERIFY(!f.find(u"bottomPlaceholder"_s)); // built only while shown
    QCOMPARE(QmlHarness::find(bottom, u"placeholderTitle"_s)->property("text").toString(),
             u"This meeting failed to process"_s);
    QCOMPARE(QmlHarness::find(bottom, u"placeholderIcon"_s)->property("name").toString(),
             u"triangle-alert"_s);
    QVERIFY(!f.find(u"actionItemsCard"_s)->isVisible());
    QVERIFY(f.grab(u"summary-failed-narrow.png"_s));

    // Another style for a ready meeting: only the top placeholder with a spinner.
    f.detail.setReview(f.reviewOf(weeklySync));
    TestSupport::await(f.detail.loader()->load());
    f.window.service->override(
        "PATCH", u"/team/:teamId/reviews/:uriId"_s,
        [](const LocalService::Request &, LocalService::Reply &reply) {
            reply.after(60000, [](LocalService::Reply later) { later.envelope(QJsonObject{}); });
        });
    f.detail.actions()->changeStyle(u"standup"_s);
    QTRY_VERIFY(f.find(u"topPlaceholder"_s) && f.find(u"topPlaceholder"_s)->isVisible());
    QQuickItem *top = f.find(u"topPlaceholder"_s);
    QCOMPARE(QmlHarness::find(top, u"placeholderTitle"_s)->property("text").toString(),
             u"Regenerating summary"_s);
    QVERIFY(QmlHarness::find(top, u"placeholderSpinner"_s)->isVisible());
    QVERIFY(!f.find(u"actionItemsCard"_s)->isVisible());
    QVERIFY(!f.find(u"summaryOverview"_s)->isVisible());
    QVERIFY(!f.find(u"bottomPlaceholder"_s)); // built only while shown
    f.resize(QSize(1400, 900), 900);
    QVERIFY(f.grab(u"summary-regenerating-wide.png"_s));
    f.detail.stop();
    QVERIFY2(f.qml.warnings().isEmpty(), qPrintable(f.qml.warnings().join(u'\n')));
}

// A long summary's sections are built as they scroll near the view, by position: far below, a
// section is only a place until the view comes to it; a new summary reuses what was built.
void SummaryViewTests::sectionsAreBuiltAsTheyScrollIntoView()
{
    ViewFixture f;
    const auto putSections = [&f](const QString &lastHeading) {
        QJsonObject summaries = f.window.service->state().value(u"summaries"_s).toObject();
        QJsonObject summary = summaries.value(weeklySync).toObject();
        QJsonArray sections;
        for (int i = 0; i < 40; ++i) {
            QJsonArray bullets;
            for (int b = 0; b < 3; ++b)
                bullets.append(QJsonObject{
                    {u"text"_s,
                     u"Point %1 of topic %2, agreed after a short discussion"_s.arg(b).arg(i)},
                    {u"metadata"_s, QJsonObject{{u"kind"_s, u"decision"_s}}}});
            sections.append(
                QJsonObject{{u"heading"_s, i == 39 ? lastHeading : u"Topic %1"_s.arg(i)},
                            {u"time_range"_s, QJsonObject{{u"start"_s, u"%1:00"_s.arg(i)}}},
                            {u"bullets"_s, bullets}});
        }
        summary.insert(u"sections"_s, sections);
        summaries.insert(weeklySync, summary);
        f.window.service->state().insert(u"summaries"_s, summaries);
    };
    putSections(u"Wrap-up"_s);
    f.detail.setReview(f.reviewOf(weeklySync));
    TestSupport::await(f.detail.loader()->load());
    QVERIFY2(f.load(QSize(1400, 900), 900), qPrintable(f.qml.warnings().join(u'\n')));
    QVERIFY(QmlHarness::laidOut(f.scene->window()));

    QQuickItem *sections = f.find(u"summarySections"_s);
    QList<QQuickItem *> places = findAll(sections, u"summarySectionHolder"_s);
    std::sort(places.begin(), places.end(), [](QQuickItem *a, QQuickItem *b) {
        return a->property("index").toInt() < b->property("index").toInt();
    });
    QCOMPARE(places.size(), 40);
    const auto built = [](QQuickItem *place) {
        return !findAll(place, u"sectionHeading"_s).isEmpty();
    };
    QTRY_VERIFY(built(places.first()));
    QVERIFY(!built(places.last()));
    QVERIFY(!built(places[25]));
    // Unbuilt places still give the column about its length, so the view can scroll there.
    QVERIFY(sections->height() > 3 * 900);
    const qsizetype firstBuilt = findAll(sections, u"sectionHeading"_s).size();
    QVERIFY2(firstBuilt < 20, qPrintable(QString::number(firstBuilt)));

    // Scrolled to the end, the last sections are built; those passed over are not.
    QQuickItem *scroll = QmlHarness::find(f.scene, u"scroll"_s);
    const auto toEnd = [scroll] {
        scroll->setProperty("contentY",
                            scroll->property("contentHeight").toDouble() - scroll->height());
    };
    QTRY_VERIFY((toEnd(), built(places.last())));
    QVERIFY(!built(places[15]));
    QQuickItem *lastHeading = findAll(places.last(), u"sectionHeading"_s).first();
    QVERIFY(lastHeading->property("text").toString().contains(u"Wrap-up"_s));
    QVERIFY(f.grab(u"summary-sections-end-wide.png"_s));
    // A time link in a section built late seeks like any other.
    QMetaObject::invokeMethod(lastHeading, "linkActivated",
                              Q_ARG(QString, u"mivra-seek://2340.0"_s));
    QCOMPARE(f.scene->property("seeks").toList().value(0).toDouble(), 2340.0);

    // A new summary with as many sections keeps the built views and shows the new text.
    QPointer<QQuickItem> lastView = lastHeading;
    putSections(u"Next steps"_s);
    TestSupport::await(f.detail.loader()->load());
    QTRY_VERIFY(lastView && lastView->property("text").toString().contains(u"Next steps"_s));
    QVERIFY(!built(places[15]));

    f.resize(QSize(980, 700), 560);
    QTRY_VERIFY((toEnd(), built(places.last())));
    QVERIFY(f.grab(u"summary-sections-end-narrow.png"_s));
    QVERIFY2(f.qml.warnings().isEmpty(), qPrintable(f.qml.warnings().join(u'\n')));
}

// A summary far past anything written by hand (a broken service's hundreds of bullets of
// thousands of characters): what shows is cut when read, a line says so, and a long list is
// built a batch at a time, so the window has drawn the first rows before the rest exist.
void SummaryViewTests::oversizedSummaryIsCutAndSaysSo()
{
    ViewFixture f;
    QJsonObject summaries = f.window.service->state().value(u"summaries"_s).toObject();
    QJsonObject summary = summaries.value(weeklySync).toObject();
    const QString longText = u"Agreed to ship the importer behind a flag. "_s.repeated(70);
    QJsonArray bullets;
    for (int i = 0; i < 450; ++i)
        bullets.append(QJsonObject{{u"text"_s, longText},
                                   {u"metadata"_s, QJsonObject{{u"kind"_s, u"decision"_s}}}});
    summary.insert(u"sections"_s, QJsonArray{QJsonObject{{u"heading"_s, u"Decisions"_s},
                                                         {u"bullets"_s, bullets}}});
    summaries.insert(weeklySync, summary);
    f.window.service->state().insert(u"summaries"_s, summaries);
    f.detail.setReview(f.reviewOf(weeklySync));
    TestSupport::await(f.detail.loader()->load());
    QVERIFY2(f.load(QSize(1400, 900), 900), qPrintable(f.qml.warnings().join(u'\n')));

    QQuickItem *note = f.find(u"summaryShortenedNote"_s);
    QVERIFY(note);
    QVERIFY(note->isVisible());
    QVERIFY(note->property("text").toString().contains(u"too long to show in full"_s));
    QQuickItem *sections = f.find(u"summarySections"_s);
    const qsizetype first = findAll(sections, u"bulletText"_s).size();
    QVERIFY2(first > 0 && first < SummaryLimits::bullets, qPrintable(QString::number(first)));
    // Rows not built yet do not exist at all (hundreds of empty holders made at once held the
    // window up as the summary arrived): the rows' column holds the built rows and its repeater.
    const QList<QQuickItem *> rows = findAll(sections, u"groupRows"_s);
    QCOMPARE(rows.size(), 1);
    QVERIFY2(rows.first()->childItems().size() <= first + 1,
             qPrintable(QString::number(rows.first()->childItems().size())));
    // A few milliseconds of rows a turn: a busy machine takes a while to build them all.
    QTRY_COMPARE_WITH_TIMEOUT(findAll(sections, u"bulletText"_s).size(),
                              qsizetype(SummaryLimits::bullets), 60000);
    const QString shown = findAll(sections, u"bulletText"_s).first()->property("text").toString();
    QVERIFY(shown.contains(QChar(0x2026)));
    QVERIFY(note->y() >
            findAll(sections, u"bulletText"_s).last()->mapToItem(sections, QPointF()).y());
    QVERIFY(f.grab(u"summary-shortened-wide.png"_s));
    f.resize(QSize(980, 700), 560);
    QVERIFY(f.grab(u"summary-shortened-narrow.png"_s));
    QVERIFY2(f.qml.warnings().isEmpty(), qPrintable(f.qml.warnings().join(u'\n')));
}
