#include "ActionItemsTests.h"
#include "BuildPaths.h"

#include "Features/ActionItems/ActionItemsPageModel.h"
#include "HeldRoute.h"
#include "QmlHarness.h"
#include "RouteHelpers.h"
#include "UI/Kit/Logic/TextHelpers.h"
#include "UnnamedButtons.h"
#include "WindowFixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>
#include <functional>

using TestSupport::QmlHarness;

namespace {

QString output(const QString &name)
{
    return TestSupport::outputPath(name);
}

ActionItemsPageModel *boardOf(QQuickItem *page)
{
    return qobject_cast<ActionItemsPageModel *>(page->property("boardModel").value<QObject *>());
}

QQuickItem *loadPage(QmlHarness &qml, const WindowFixture &fixture, QSize size)
{
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    for (const char *file :
         {"ActionItemsPage", "UnsavedEditRow", "BoardHeader", "BoardFilters", "BoardEntry",
          "BoardTaskRow", "BoardEmptyState", "ActionItemEditor", "EditorFields", "AssigneeField",
          "EvidenceSection", "EvidenceCard", "SplitConfirmation"})
        if (!qml.compiles(
                QUrl(QStringLiteral("qrc:/Mivra/ActionItems/%1.qml").arg(QLatin1String(file)))))
            return nullptr;
    QQuickItem *page =
        qml.loadItem(QUrl(QStringLiteral("qrc:/Mivra/ActionItems/ActionItemsPage.qml")),
                     fixture.services({"api", "auth", "navigator", "saveKeeper"}), size);
    if (page)
        QmlHarness::fillWindow(page);
    return page;
}

// Whether an editor's fields reach the assignee field (the end of their ease to it) in time.
bool easedToTheAssignee(QQuickItem *editor)
{
    QQuickItem *fields =
        editor ? QmlHarness::find(editor, QStringLiteral("editorFields")) : nullptr;
    return fields && QTest::qWaitFor(
                         [fields] {
                             return std::abs(fields->property("contentY").toReal() -
                                             fields->property("assigneeTarget").toReal()) < 0.5;
                         },
                         10000);
}

// Where the five filter triggers do not stand on one line, left to right 8 apart inside their
// row, what is wrong; empty when they do.
QString filtersOffTheirLine(QQuickItem *page)
{
    QQuickItem *row = QmlHarness::find(page, QStringLiteral("boardFilters"));
    if (!row)
        return QStringLiteral("no filter row");
    const QRectF bounds(row->mapToScene(QPointF(0, 0)), row->size());
    QRectF previous;
    for (const char *name :
         {"meetingTrigger", "assigneeTrigger", "ownerTrigger", "statusTrigger", "viewTrigger"}) {
        QQuickItem *trigger = QmlHarness::find(row, QLatin1String(name));
        if (!trigger || !trigger->isVisible() || trigger->width() <= 0)
            return QStringLiteral("%1 not shown").arg(QLatin1String(name));
        const QRectF at(trigger->mapToScene(QPointF(0, 0)), trigger->size());
        if (at.left() < bounds.left() || at.right() > bounds.right() + 0.5)
            return QStringLiteral("%1 leaves the row (%2 to %3 in %4 to %5)")
                .arg(QLatin1String(name))
                .arg(at.left())
                .arg(at.right())
                .arg(bounds.left())
                .arg(bounds.right());
        if (!previous.isNull() &&
            (at.top() != previous.top() || std::abs(at.left() - previous.right() - 8) > 0.5))
            return QStringLiteral("%1 at (%2, %3), after one ending at (%4, %5)")
                .arg(QLatin1String(name))
                .arg(at.left())
                .arg(at.top())
                .arg(previous.right())
                .arg(previous.top());
        previous = at;
    }
    return QString();
}

// Every shown item under `item` named `name`.
void shownNamed(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
{
    if (!item->isVisible())
        return;
    if (item->objectName() == name)
        found << item;
    for (QQuickItem *child : item->childItems())
        shownNamed(child, name, found);
}

// How far above the board's end its last card ends, scrolled to the end (-1: no card found).
qreal gapBelowTheLastCard(QQuickItem *page)
{
    QQuickItem *list = QmlHarness::find(page, QStringLiteral("boardList"));
    const auto real = [list](const char *name) { return list->property(name).toReal(); };
    // The rows are laid out as they come into view: scrolled to the end until it holds still.
    for (int i = 0; i < 30; ++i) {
        const qreal end =
            real("originY") + real("contentHeight") + real("bottomMargin") - list->height();
        if (i > 0 && real("contentY") == end)
            break;
        list->setProperty("contentY", end);
        QmlHarness::laidOut(page->window());
    }
    auto *content = list->property("contentItem").value<QQuickItem *>();
    QQuickItem *last = nullptr;
    for (QQuickItem *child : content->childItems())
        if (child->isVisible() && QmlHarness::find(child, QStringLiteral("cardSlice")) &&
            (!last || child->y() > last->y()))
            last = child;
    if (!last)
        return -1;
    QQuickItem *slice = QmlHarness::find(last, QStringLiteral("cardSlice"));
    return list->mapToScene(QPointF(0, list->height())).y() -
           slice->mapToScene(QPointF(0, slice->height())).y();
}

} // namespace

void ActionItemsViewTests::boardWideAndNarrow()
{
    WindowFixture fixture;
    QmlHarness qml;
    QQuickItem *page = loadPage(qml, fixture, QSize(1100, 860));
    QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
    ActionItemsPageModel *board = boardOf(page);
    QVERIFY(board);
    QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("boardRow-ai_22")));
    QTRY_VERIFY(!board->loading());

    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("actionitems-wide.png"))));
    // Each group's avatars, its fallback avatar (shown where no speaker is listed; these groups
    // all list some) and its counter keep their whole 32 across: the white ring (the counter's
    // grey one too) lies on the circle's outline, half outside.
    QList<QQuickItem *> bubbles;
    QList<QQuickItem *> counters;
    shownNamed(page, QStringLiteral("speakerBubble"), bubbles);
    QVERIFY(!bubbles.isEmpty());
    bubbles << QmlHarness::find(page, QStringLiteral("fallbackAvatar"));
    QVERIFY(bubbles.last());
    shownNamed(page, QStringLiteral("speakerCounter"), counters);
    QVERIFY(!counters.isEmpty());
    for (QQuickItem *bubble : std::as_const(bubbles)) {
        QQuickItem *ring = QmlHarness::find(bubble, QStringLiteral("avatarRing"));
        QVERIFY(ring);
        QCOMPARE(bubble->width(), 32.0);
        QCOMPARE(ring->width(), 34.0);
        QCOMPARE(ring->mapToItem(bubble, QPointF(0, 0)), QPointF(-1, -1));
    }
    for (QQuickItem *counter : std::as_const(counters)) {
        QCOMPARE(counter->property("border").value<QObject *>()->property("width").toReal(), 0.0);
        QQuickItem *ring = QmlHarness::find(counter, QStringLiteral("counterRing"));
        QVERIFY(ring && ring->isVisible());
        QCOMPARE(ring->width(), 33.0);
        QCOMPARE(ring->mapToItem(counter, QPointF(0, 0)), QPointF(-0.5, -0.5));
    }
    // The filters stand on one line, in the widest column as in a narrow one (below).
    QVERIFY2(filtersOffTheirLine(page).isEmpty(), qPrintable(filtersOffTheirLine(page)));

    // The pointer over a dismissed row offers its restore button.
    board->setMeetingFilter(QStringLiteral("rv_09"));
    QQuickItem *dismissed = nullptr;
    QTRY_VERIFY((dismissed = QmlHarness::find(page, QStringLiteral("boardRow-ai_17"))));
    const auto restoreShown = [&] {
        QQuickItem *restore = QmlHarness::find(dismissed, QStringLiteral("rowDismiss"));
        return restore && restore->isVisible();
    };
    QVERIFY(!restoreShown());
    QmlHarness::hover(QmlHarness::find(dismissed, QStringLiteral("rowText")));
    QTRY_VERIFY(restoreShown());
    QVERIFY(QmlHarness::find(dismissed, QStringLiteral("dismissedBadge"))->isVisible());
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("actionitems-hover.png"))));
    board->setMeetingFilter(QString());

    // The requester dropdown under its trigger; choosing a name filters and closes it.
    QmlHarness::click(QmlHarness::find(page, QStringLiteral("ownerTrigger")));
    QQuickItem *dropdown = nullptr;
    QTRY_VERIFY((dropdown = QmlHarness::find(page, QStringLiteral("filterDropdown"))));
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("actionitems-dropdown.png"))));
    // Escape closes it too, wherever the keyboard is; the trigger opens it again.
    QTest::keyClick(page->window(), Qt::Key_Escape);
    QTRY_COMPARE(board->openFilter(), ActionItemsPageModel::OpenFilter::NoFilter);
    QTRY_VERIFY(!QmlHarness::find(page, QStringLiteral("filterDropdown")));
    QmlHarness::click(QmlHarness::find(page, QStringLiteral("ownerTrigger")));
    QTRY_VERIFY((dropdown = QmlHarness::find(page, QStringLiteral("filterDropdown"))));
    QQuickItem *dana = nullptr;
    QTRY_VERIFY((dana = QmlHarness::find(dropdown, QStringLiteral("option-Dana Moss"))));
    QmlHarness::click(dana);
    QTRY_COMPARE(board->openFilter(), ActionItemsPageModel::OpenFilter::NoFilter);
    QCOMPARE(board->ownerFilterLabel(), QStringLiteral("Dana Moss"));
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY2(filtersOffTheirLine(page).isEmpty(), qPrintable(filtersOffTheirLine(page)));
    QTRY_VERIFY(!QmlHarness::find(page, QStringLiteral("boardRow-ai_17")));

    // The meetings scroll under a fixed "All", 300 high at most.
    QmlHarness::click(QmlHarness::find(page, QStringLiteral("meetingTrigger")));
    QTRY_VERIFY((dropdown = QmlHarness::find(page, QStringLiteral("filterDropdown"))));
    QQuickItem *all = QmlHarness::find(dropdown, QStringLiteral("option-All"));
    QQuickItem *meetings = QmlHarness::find(dropdown, QStringLiteral("filterOptionList"));
    QVERIFY(all && all->isVisible() && meetings);
    QVERIFY(meetings->property("contentHeight").toReal() > meetings->height());
    QCOMPARE(meetings->height(), 300.0);
    const QPointF allAt = all->mapToScene(QPointF(0, 0));
    // The list's first row, and the edge it scrolls under, stand 2 below "All".
    QCOMPARE(meetings->mapToScene({}).y(), all->mapToScene(QPointF(0, all->height())).y() + 2);
    meetings->setProperty("contentY", meetings->property("contentHeight").toReal() - 300);
    QVERIFY(QmlHarness::laidOut(page->window()));
    QCOMPARE(all->mapToScene(QPointF(0, 0)), allAt);
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("actionitems-meetings.png"))));
    QmlHarness::click(all);
    QTRY_COMPARE(board->openFilter(), ActionItemsPageModel::OpenFilter::NoFilter);

    // A checkbox completes its item at once.
    QQuickItem *row = nullptr;
    QTRY_VERIFY((row = QmlHarness::find(page, QStringLiteral("boardRow-ai_20"))));
    QmlHarness::click(QmlHarness::find(row, QStringLiteral("rowCheckbox")));
    QTRY_COMPARE(board->savingCount(), 0);
    board->setOwnerFilter(QString());

    // Narrow, by meeting and then as one list.
    page->window()->resize(640, 760);
    QTRY_COMPARE(page->width(), 640.0);
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("actionitems-narrow.png"))));
    // The board ends 32 below its last card, in both views.
    QCOMPARE(gapBelowTheLastCard(page), 32.0);
    QVERIFY2(filtersOffTheirLine(page).isEmpty(), qPrintable(filtersOffTheirLine(page)));
    board->setBoardView(ActionItemsPageModel::BoardView::AllTasks);
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(
        QmlHarness::grab(page->window(), output(QStringLiteral("actionitems-narrow-flat.png"))));
    QCOMPARE(gapBelowTheLastCard(page), 32.0);
    board->setStatusFilter(QStringLiteral("open"));
    board->setOwnerFilter(QStringLiteral("Nobody"));
    QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("boardEmpty"))->isVisible());
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("actionitems-empty.png"))));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void ActionItemsViewTests::headerStaysAboveTheRows_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("flat");
    QTest::newRow("completed, by meeting") << QStringLiteral("completed") << false;
    QTest::newRow("dismissed, by meeting") << QStringLiteral("dismissed") << false;
    QTest::newRow("completed, one list") << QStringLiteral("completed") << true;
}

// The header (title, "New Action Item", filters) scrolls with the rows: after a filter changes
// the rows while the list is scrolled down, scrolling back up shows it whole above the first row.
void ActionItemsViewTests::headerStaysAboveTheRows()
{
    QFETCH(QString, status);
    QFETCH(bool, flat);
    WindowFixture fixture;
    QmlHarness qml;
    QQuickItem *page = loadPage(qml, fixture, QSize(1100, 700));
    QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
    ActionItemsPageModel *board = boardOf(page);
    QTRY_VERIFY(!board->loading() && board->items().size() > 0);
    if (flat)
        board->setBoardView(ActionItemsPageModel::BoardView::AllTasks);
    QQuickItem *list = QmlHarness::find(page, QStringLiteral("boardList"));
    QQuickItem *head = QmlHarness::find(page, QStringLiteral("boardHead"));
    QVERIFY(list && head);
    const auto real = [list](const char *name) { return list->property(name).toReal(); };
    const auto scrollTo = [list](qreal y) { list->setProperty("contentY", y); };
    const auto top = [&] { return real("originY") - real("topMargin"); };
    QTRY_VERIFY(real("contentHeight") > list->height() * 1.5);

    // Down the list, then the status filter changes every row.
    for (int i = 0; i < 12; ++i) {
        scrollTo(real("contentY") + list->height() / 2);
        QVERIFY(QmlHarness::laidOut(page->window()));
    }
    board->setStatusFilter(status);
    QVERIFY(QmlHarness::laidOut(page->window()));
    // The new filter's list shows from its top, the header and the filters in view.
    QTRY_COMPARE(real("contentY"), top());
    QCOMPARE(head->mapToItem(list, QPointF(0, 0)).y(), 0.0);
    // Back up, as a wheel would, to the list's first pixel.
    for (int i = 0; i < 60 && real("contentY") > top(); ++i) {
        scrollTo(std::max(top(), real("contentY") - list->height() / 3));
        QVERIFY(QmlHarness::laidOut(page->window()));
    }
    QTRY_COMPARE(real("contentY"), top());
    const QPointF at = head->mapToItem(list, QPointF(0, 0));
    QCOMPARE(at.y(), 0.0);
    QVERIFY(head->isVisible());
    QVERIFY(QmlHarness::find(head, QStringLiteral("statusTrigger")));
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(),
                             output(QStringLiteral("actionitems-after-filter-%1%2.png")
                                        .arg(status, flat ? QStringLiteral("-flat") : QString()))));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// A meeting title too long for its card is cut where its shown neighbours begin: the privacy
// badge (private meetings only) and the link (meetings with a public id) each take their width
// and the row's 6 before them; a hidden one takes nothing.
void ActionItemsViewTests::aLongMeetingTitleEndsAtItsShownNeighbours_data()
{
    QTest::addColumn<QString>("review");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<bool>("isPrivate");
    QTest::newRow("link only") << QStringLiteral("rv_09") << true << false;
    QTest::newRow("neither") << QStringLiteral("rv_09") << false << false;
    QTest::newRow("badge and link") << QStringLiteral("rv_10") << true << true;
    QTest::newRow("badge only") << QStringLiteral("rv_10") << false << true;
}

void ActionItemsViewTests::aLongMeetingTitleEndsAtItsShownNeighbours()
{
    QFETCH(QString, review);
    QFETCH(bool, linked);
    QFETCH(bool, isPrivate);
    WindowFixture fixture;
    QJsonObject meeting = *LocalService::find(*fixture.service, QStringLiteral("reviews"),
                                              QStringLiteral("id"), review);
    meeting.insert(QStringLiteral("title"),
                   QStringLiteral("Planning with the whole product, design, engineering, sales "
                                  "and support leadership for the coming two quarters"));
    if (!linked)
        meeting.remove(QStringLiteral("uriId"));
    LocalService::put(*fixture.service, QStringLiteral("reviews"), meeting);
    QmlHarness qml;
    QQuickItem *page = loadPage(qml, fixture, QSize(640, 760));
    QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
    ActionItemsPageModel *board = boardOf(page);
    QTRY_VERIFY(!board->loading() && board->items().size() > 0);
    board->setMeetingFilter(review);
    QQuickItem *title = nullptr;
    QTRY_VERIFY((title = QmlHarness::find(page, QStringLiteral("groupTitle"))) &&
                title->property("text").toString().startsWith(QStringLiteral("Planning")));
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(title->property("truncated").toBool());

    QQuickItem *row = title->parentItem();
    qreal used = title->width();
    int neighbours = 0;
    for (QQuickItem *next : row->childItems())
        if (next != title && next->isVisible()) {
            used += 6 + next->width();
            ++neighbours;
        }
    QCOMPARE(neighbours, int(linked) + int(isPrivate));
    QCOMPARE(used, row->width());
    // New Task is as wide as its label: the empty row beside it takes no click.
    QQuickItem *newTask = QmlHarness::find(page, QStringLiteral("newTaskButton"));
    QVERIFY(newTask && newTask->isVisible());
    const auto *label = newTask->property("contentItem").value<QQuickItem *>();
    QVERIFY(label);
    QCOMPARE(newTask->width(), label->implicitWidth() + newTask->property("leftPadding").toReal() +
                                   newTask->property("rightPadding").toReal());
    QVERIFY(QmlHarness::grab(
        page->window(),
        output(QStringLiteral("actionitems-long-title-%1.png")
                   .arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')))));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// A row shows the start of a huge text (laying out a megabyte would hold the window for a
// minute); the editor has it whole.
void ActionItemsViewTests::aHugeTextIsCutInItsRow()
{
    WindowFixture fixture;
    QJsonObject item = *LocalService::find(*fixture.service, QStringLiteral("actionItems"),
                                           QStringLiteral("id"), QStringLiteral("ai_18"));
    const QString huge = QStringLiteral("Decide ") + QString(1 << 20, u'x');
    item.insert(QStringLiteral("text"), huge);
    LocalService::put(*fixture.service, QStringLiteral("actionItems"), item);
    QmlHarness qml;
    QQuickItem *page = loadPage(qml, fixture, QSize(1100, 860));
    QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
    ActionItemsPageModel *board = boardOf(page);
    QTRY_VERIFY(!board->loading() && board->items().size() > 0);
    board->setMeetingFilter(
        board->rows()
            ->data(board->rows()->index(board->rows()->rowOf(QStringLiteral("ai_18"))),
                   ActionItemBoardRows::GroupIdRole)
            .toString());
    QQuickItem *row = nullptr;
    QTRY_VERIFY((row = QmlHarness::find(page, QStringLiteral("boardRow-ai_18"))));
    const QString shown = row->property("text").toString();
    QVERIFY(shown.startsWith(QStringLiteral("Decide xxx")));
    QVERIFY(shown.size() <= Kit::rowTextLimit + 1);
    QVERIFY(shown.endsWith(QChar(0x2026)));
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("actionitems-huge-text.png"))));

    board->openItem(QStringLiteral("ai_18"));
    QTRY_VERIFY(board->editor() && !board->editor()->loading());
    QCOMPARE(board->editor()->title(), huge);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// A row's text is laid out as rich text (its time follows the last word): what the service sent
// shows as typed, markup and all, never as formatting or a link.
void ActionItemsViewTests::markupInATextShowsAsTyped()
{
    WindowFixture fixture;
    QJsonObject item = *LocalService::find(*fixture.service, QStringLiteral("actionItems"),
                                           QStringLiteral("id"), QStringLiteral("ai_18"));
    const QString typed = QStringLiteral("<b>Ship</b> & <a href=\"https://x.test\">it</a>");
    item.insert(QStringLiteral("text"), typed);
    LocalService::put(*fixture.service, QStringLiteral("actionItems"), item);
    QmlHarness qml;
    QQuickItem *page = loadPage(qml, fixture, QSize(1100, 860));
    QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
    ActionItemsPageModel *board = boardOf(page);
    QTRY_VERIFY(!board->loading() && board->items().size() > 0);
    board->setMeetingFilter(
        board->rows()
            ->data(board->rows()->index(board->rows()->rowOf(QStringLiteral("ai_18"))),
                   ActionItemBoardRows::GroupIdRole)
            .toString());
    QQuickItem *row = nullptr;
    QTRY_VERIFY((row = QmlHarness::find(page, QStringLiteral("boardRow-ai_18"))));
    QQuickItem *label = QmlHarness::find(row, QStringLiteral("rowLabel"));
    QVERIFY(label);
    const QString markup = label->property("text").toString();
    QVERIFY2(markup.contains(typed.toHtmlEscaped()), qPrintable(markup));
    QVERIFY(!markup.contains(QStringLiteral("<b>Ship")));
    QVERIFY(!markup.contains(QStringLiteral("<a href")));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// A row too narrow for its text and time wraps: its time range moves on whole at any width, so
// no line starts with a space, and its lines stand 4 apart with nothing added under the last.
void ActionItemsViewTests::aWrappedRowKeepsItsTimeWhole()
{
    WindowFixture fixture;
    QmlHarness qml;
    QQuickItem *page = loadPage(qml, fixture, QSize(1100, 860));
    QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
    ActionItemsPageModel *board = boardOf(page);
    QTRY_VERIFY(!board->loading() && board->items().size() > 0);
    board->setMeetingFilter(QStringLiteral("rv_09"));
    QQuickItem *entry = nullptr;
    QTRY_VERIFY((entry = QmlHarness::find(page, QStringLiteral("boardRow-ai_17"))));
    QVERIFY(QmlHarness::laidOut(page->window()));
    QQuickItem *button = QmlHarness::find(entry, QStringLiteral("rowText"));
    QQuickItem *label = QmlHarness::find(entry, QStringLiteral("rowLabel"));
    QVERIFY(button && label);

    // The label's own markup laid out as the label lays it out, at its width and narrower.
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(label->property("font").value<QFont>());
    document.setHtml(label->property("text").toString());
    const QTextBlock block = document.begin();
    const QString text = block.text();
    const qsizetype from = text.indexOf(QStringLiteral("04:10"));
    const qsizetype to = text.lastIndexOf(QStringLiteral("04:40")) + 4;
    QVERIFY2(from > 0 && to > from, qPrintable(text));
    for (int width = int(label->width()); width >= 100; --width) {
        document.setTextWidth(width);
        document.size();
        const QTextLayout *layout = block.layout();
        QCOMPARE(layout->lineForTextPosition(int(to)).lineNumber(),
                 layout->lineForTextPosition(int(from)).lineNumber());
        for (int i = 1; i < layout->lineCount(); ++i)
            QVERIFY2(
                !text.at(layout->lineAt(i).textStart()).isSpace(),
                qPrintable(
                    QStringLiteral("line %1 starts with a space at width %2").arg(i).arg(width)));
    }

    // Shown at its width: the text on one line, the range (in its smaller font) on the next; 4
    // between the lines, each of its own font's height, and nothing under the last.
    document.setTextWidth(label->width());
    const qreal laidOut = document.size().height();
    const int lines = block.layout()->lineCount();
    QCOMPARE(lines, 2);
    const QTextLayout *layout = block.layout();
    QCOMPARE(layout->lineAt(1).y() - layout->lineAt(0).y(),
             std::ceil(layout->lineAt(0).height()) + 4);
    QCOMPARE(button->height(), laidOut - 4);
    QQuickItem *row = button->parentItem()->parentItem();
    QCOMPARE(row->height(), button->height() + 26);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void ActionItemsViewTests::editorWithEvidence()
{
    WindowFixture fixture;
    QmlHarness qml;
    QQuickItem *page = loadPage(qml, fixture, QSize(1100, 900));
    QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
    ActionItemsPageModel *board = boardOf(page);
    QTRY_VERIFY(!board->loading() && board->items().size() > 0);

    // An existing item with evidence: the cards, ticked, with the split offered.
    board->setMeetingFilter(QStringLiteral("rv_01"));
    QQuickItem *row = nullptr;
    QTRY_VERIFY((row = QmlHarness::find(page, QStringLiteral("boardRow-ai_03"))));
    QmlHarness::click(QmlHarness::find(row, QStringLiteral("rowText")));
    QQuickItem *editor = nullptr;
    QTRY_VERIFY((editor = QmlHarness::find(page, QStringLiteral("actionItemEditor"))));
    ActionItemEvidenceModel *evidence = board->editor()->evidence();
    QTRY_VERIFY(evidence->hasPage() && !evidence->loading());
    QQuickItem *tick = nullptr;
    QTRY_VERIFY((tick = QmlHarness::find(editor, QStringLiteral("evidenceTick"))));
    // The evidence lies below the assignee: scrolled into view.
    QQuickItem *fields = QmlHarness::find(editor, QStringLiteral("editorFields"));
    // Scrolled so that the first card's tick shows at the top (the cards may reach past the end).
    const auto scrolledToEnd = [&] {
        QQuickItem *content = fields->property("contentItem").value<QQuickItem *>();
        const qreal tickY = tick->mapToItem(content, QPointF(0, 0)).y();
        fields->setProperty("contentY",
                            std::min(fields->property("contentHeight").toReal() - fields->height(),
                                     std::max(0.0, tickY - 10)));
        const QPointF at = tick->mapToScene(QPointF(0, 0));
        return at.y() > fields->mapToScene(QPointF(0, 0)).y() &&
               at.y() + tick->height() < fields->mapToScene(QPointF(0, fields->height())).y();
    };
    QTRY_VERIFY(scrolledToEnd());
    // The split waits for a selection.
    QQuickItem *split = QmlHarness::find(editor, QStringLiteral("splitButton"));
    QVERIFY(split && !split->isEnabled());
    // Pointed at, the button's tip says why it waits; once it can act, what it does, and the
    // button itself answers the pointer.
    QQuickItem *holder = QmlHarness::find(editor, QStringLiteral("splitHolder"));
    QObject *tip = holder ? holder->findChild<QObject *>(QStringLiteral("splitTip")) : nullptr;
    QVERIFY(tip);
    const auto pointAway = [&] {
        QmlHarness::hover(page, QPointF(4, 4));
        QTRY_VERIFY(!tip->property("visible").toBool());
    };
    // Pointed at again while the tip waits: the editor's layout may still move the cards and the
    // button (below them) as the fields above settle, so the view is scrolled again each time.
    const auto tipShown = [&] {
        if (!scrolledToEnd())
            return false;
        QmlHarness::hover(holder);
        return tip->property("opened").toBool() && tip->property("visible").toBool();
    };
    pointAway();
    QTRY_VERIFY(tipShown());
    QCOMPARE(tip->property("text").toString(), evidence->disabledReason());
    QVERIFY(!evidence->disabledReason().isEmpty());
    QmlHarness::click(tick);
    QCOMPARE(evidence->selectedCount(), 1);
    QTRY_VERIFY(scrolledToEnd() && split->isEnabled());
    pointAway();
    QTRY_VERIFY(tipShown());
    QCOMPARE(tip->property("text").toString(),
             QStringLiteral("Move selected evidence into a new action"));
    QVERIFY(split->property("hovering").toBool());
    QCOMPARE(page->window()->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("actionitems-editor.png"))));
    QTRY_VERIFY(scrolledToEnd() &&
                QmlHarness::find(editor, QStringLiteral("splitButton"))->isEnabled());
    // Held down, the button dims.
    QCOMPARE(QmlHarness::pressedOpacity(QmlHarness::find(editor, QStringLiteral("splitButton"))),
             0.7);
    QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("splitConfirmation")));
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("actionitems-split.png"))));
    QmlHarness::click(QmlHarness::find(page, QStringLiteral("splitCancel")));
    QTRY_VERIFY(!evidence->showingConfirmation());

    // A new item with a contact search, narrow (the new item gets a card of its own).
    page->window()->resize(600, 700);
    board->openCreate(QString());
    QTRY_VERIFY(board->editor()->creating() && !board->editor()->loading());
    QTRY_VERIFY((editor = QmlHarness::find(page, QStringLiteral("actionItemEditor"))) &&
                editor->property("editor").value<QObject *>() == board->editor());
    QTRY_COMPARE(page->width(), 600.0);
    QVERIFY(QmlHarness::laidOut(page->window()));
    QmlHarness::click(QmlHarness::find(editor, QStringLiteral("modeChip-Contact")));
    board->editor()->setContactQuery(QStringLiteral("a"));
    QTRY_VERIFY(!board->editor()->searching() && board->editor()->contactResults()->count() > 0);
    // The fields ease to the assignee: the picture once they are there.
    QVERIFY(easedToTheAssignee(editor));
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("actionitems-editor-new.png"))));
    QVERIFY(!QmlHarness::find(editor, QStringLiteral("editorSave"))->isEnabled());
    QCOMPARE(QmlHarness::find(editor, QStringLiteral("editorSave"))->opacity(), 0.6);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void ActionItemsViewTests::aSplitKeepsTheBoardsPlace_data()
{
    QTest::addColumn<bool>("readBackFails"); // then the board loads its items again
    QTest::newRow("split read back") << false;
    QTest::newRow("read-back fails, the board reloads") << true;
}

// Splitting an item's evidence into a new item leaves the board where the user scrolled it: the
// row at the top of the view stays there, and the item's row stays in view (the new item may
// come above it in its card).
void ActionItemsViewTests::aSplitKeepsTheBoardsPlace()
{
    QFETCH(bool, readBackFails);
    WindowFixture fixture;
    QmlHarness qml;
    QQuickItem *page = loadPage(qml, fixture, QSize(1100, 600));
    QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
    ActionItemsPageModel *board = boardOf(page);
    QTRY_VERIFY(!board->loading() && board->items().size() > 0);
    const int itemCount = int(board->items().size());
    QQuickItem *list = QmlHarness::find(page, QStringLiteral("boardList"));
    QVERIFY(list);
    const auto real = [list](const char *name) { return list->property(name).toReal(); };
    const auto top = [&] { return real("originY") - real("topMargin"); };
    // The item's row (its meeting is the oldest: the board's last card) in the middle of the view.
    const QString source = QStringLiteral("ai_03");
    QQuickItem *row = nullptr;
    const auto centred = [&] {
        QMetaObject::invokeMethod(list, "positionViewAtIndex",
                                  Q_ARG(int, board->rows()->rowOf(source)),
                                  Q_ARG(int, 1 /* ListView.Center */));
        return QmlHarness::laidOut(page->window()) &&
               (row = QmlHarness::find(page, QStringLiteral("boardRow-") + source));
    };
    QTRY_VERIFY(centred());
    const qreal scrolled = real("contentY");
    QVERIFY2(scrolled > top() + list->height(), qPrintable(QString::number(scrolled - top())));
    QQuickItem *topRow = nullptr;
    QMetaObject::invokeMethod(list, "itemAt", Q_RETURN_ARG(QQuickItem *, topRow),
                              Q_ARG(qreal, list->width() / 2), Q_ARG(qreal, scrolled + 1));
    QVERIFY(topRow);
    const QPointer<QQuickItem> firstShown = topRow;
    const qreal firstAt = topRow->mapToItem(list, QPointF(0, 0)).y();

    board->openItem(source);
    ActionItemEditorModel *editor = board->editor();
    ActionItemEvidenceModel *evidence = editor->evidence();
    QTRY_VERIFY(!editor->loading() && evidence->hasPage() && !evidence->loading());
    if (readBackFails)
        fixture.service->override("GET", QStringLiteral("/team/:teamId/action-items/:id"),
                                  [](const LocalService::Request &, LocalService::Reply &reply) {
                                      reply.error(500, QStringLiteral("boom"),
                                                  QStringLiteral("Down"));
                                  });
    QSignalSpy applied(editor, &ActionItemEditorModel::splitApplied);
    QSignalSpy reported(editor, &ActionItemEditorModel::splitReported);
    evidence->toggleSelection(evidence->page()->items.last().candidateId);
    evidence->openConfirmation();
    evidence->submit();
    QTRY_COMPARE(applied.count() + reported.count(), 1);
    QCOMPARE(reported.count(), readBackFails ? 1 : 0);
    QTRY_VERIFY(board->items().size() == itemCount + 1 && !board->busy());
    QVERIFY(QmlHarness::laidOut(page->window()));
    QCOMPARE(real("contentY"), scrolled);
    QVERIFY(firstShown);
    QCOMPARE(firstShown->mapToItem(list, QPointF(0, 0)).y(), firstAt);
    QVERIFY((row = QmlHarness::find(page, QStringLiteral("boardRow-") + source)));
    const qreal rowAt = row->mapToItem(list, QPointF(0, 0)).y();
    QVERIFY2(rowAt >= 0 && rowAt + row->height() <= list->height(),
             qPrintable(QString::number(rowAt)));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// The editor keeps the assignee field in view: at once for an assigned item, and after the
// assignee's mode changes.
void ActionItemsViewTests::editorKeepsTheAssigneeInView()
{
    WindowFixture fixture;
    QmlHarness qml;
    QQuickItem *page = loadPage(qml, fixture, QSize(1000, 440));
    QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
    ActionItemsPageModel *board = boardOf(page);
    QTRY_VERIFY(!board->loading() && board->items().size() > 0);
    QString assigned;
    for (const ActionItem &item : board->items())
        if (item.assigneeName() && assigned.isEmpty())
            assigned = item.id;
    QVERIFY(!assigned.isEmpty());

    const auto gap = [&]() -> qreal {
        QQuickItem *fields = QmlHarness::find(page, QStringLiteral("editorFields"));
        QQuickItem *field =
            fields ? QmlHarness::find(fields, QStringLiteral("assigneeField")) : nullptr;
        if (!field || !fields->isVisible())
            return 1e9;
        const qreal bottom = field->mapToItem(fields, QPointF(0, field->height())).y();
        return fields->height() - bottom;
    };
    const auto contentY = [&] {
        return QmlHarness::find(page, QStringLiteral("editorFields"))
            ->property("contentY")
            .toReal();
    };
    board->openItem(assigned);
    QTRY_VERIFY(board->editor() && !board->editor()->loading());
    QTRY_VERIFY(std::abs(gap()) <= 3);
    QVERIFY(contentY() > 0); // the fields are taller than the card allows
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(),
                             output(QStringLiteral("actionitems-editor-assignee.png"))));

    // A new item opens a card of its own, at the top of its fields (nothing is assigned yet),
    // wherever the last card was.
    board->openCreate(QString());
    QTRY_VERIFY(board->editor()->creating() && !board->editor()->loading());
    QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("editorFields")) &&
                QmlHarness::find(page, QStringLiteral("editorFields"))->isVisible());
    // And stay there once laid out and drawn (a late jump to the last card's place would show
    // here).
    QVERIFY(QmlHarness::laidOut(page->window()));
    QSignalSpy drawn(page->window(), &QQuickWindow::frameSwapped);
    page->window()->update();
    QVERIFY(drawn.wait(10000));
    QCOMPARE(contentY(), 0.0);

    // A change of mode, a search that starts and results that change each bring the field
    // back into view over a moment, never at once.
    ActionItemEditorModel *editor = board->editor();
    const auto easesBack = [&](const char *what, const std::function<void()> &change) {
        QQuickItem *fields = QmlHarness::find(page, QStringLiteral("editorFields"));
        fields->setProperty("contentY", 0.0);
        change();
        if (contentY() != 0.0)
            return QStringLiteral("%1: jumped").arg(QLatin1String(what));
        if (!QTest::qWaitFor([&] { return std::abs(gap()) <= 3 && contentY() > 0; }))
            return QStringLiteral("%1: gap %2").arg(QLatin1String(what)).arg(gap());
        return QString();
    };
    QString failure = easesBack(
        "label mode", [&] { editor->setAssigneeMode(ActionItemEditorModel::AssigneeMode::Label); });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    failure = easesBack("contact mode", [&] {
        editor->setAssigneeMode(ActionItemEditorModel::AssigneeMode::Contact);
    });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    failure = easesBack("search", [&] { editor->setContactQuery(QStringLiteral("a")); });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QTRY_VERIFY(!editor->searching() && editor->contactResults()->rowCount() > 0);
    // The picture once the ease to the results is over.
    QVERIFY(easedToTheAssignee(QmlHarness::find(page, QStringLiteral("actionItemEditor"))));
    QVERIFY(QmlHarness::grab(page->window(),
                             output(QStringLiteral("actionitems-editor-contact-results.png"))));
    // A blank query empties the results without a search.
    failure = easesBack("results cleared", [&] { editor->setContactQuery(QString()); });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(!editor->searching());
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void ActionItemsViewTests::contactResultsScrollPastFour_data()
{
    QTest::addColumn<int>("found");
    QTest::newRow("four") << 4;
    QTest::newRow("five") << 5;
}

// The contact results show their scroll indicators only past four results.
void ActionItemsViewTests::contactResultsScrollPastFour()
{
    QFETCH(int, found);
    WindowFixture fixture;
    fixture.service->override(
        "GET", QStringLiteral("/team/:teamId/contacts/search"),
        [found](const LocalService::Request &, LocalService::Reply &reply) {
            QJsonArray contacts;
            for (int i = 0; i < found; ++i)
                contacts.append(QJsonObject{
                    {QStringLiteral("id"), QStringLiteral("ct_%1").arg(i)},
                    {QStringLiteral("displayName"), QStringLiteral("Contact %1").arg(i)},
                    {QStringLiteral("email"), QStringLiteral("c%1@example.com").arg(i)}});
            reply.envelope(contacts);
        });
    QmlHarness qml;
    QQuickItem *page = loadPage(qml, fixture, QSize(1000, 900));
    QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
    ActionItemsPageModel *board = boardOf(page);
    QTRY_VERIFY(!board->loading());
    board->openCreate(QString());
    QTRY_VERIFY(board->editor() && !board->editor()->loading());
    ActionItemEditorModel *editor = board->editor();
    editor->setAssigneeMode(ActionItemEditorModel::AssigneeMode::Contact);
    editor->setContactQuery(QStringLiteral("contact"));
    QTRY_VERIFY(!editor->searching() && editor->contactResults()->rowCount() == found);
    QQuickItem *results = nullptr;
    QTRY_VERIFY((results = QmlHarness::find(page, QStringLiteral("contactResults"))) &&
                results->isVisible());
    QQuickItem *bar = QmlHarness::find(page, QStringLiteral("contactResultsBar"));
    QVERIFY(bar);
    QVERIFY(QmlHarness::laidOut(page->window()));
    QCOMPARE(bar->isVisible() && bar->opacity() > 0, found > 4);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void ActionItemsViewTests::unsavedEditWithRetry()
{
    WindowFixture fixture;
    fixture.service->override("PATCH", QStringLiteral("/team/:teamId/action-items/:id"),
                              [](const LocalService::Request &, LocalService::Reply &reply) {
                                  reply.error(409, QStringLiteral("locked"),
                                              QStringLiteral("The item is locked"));
                              });
    QmlHarness qml;
    QQuickItem *page = loadPage(qml, fixture, QSize(1100, 860));
    QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
    ActionItemsPageModel *board = boardOf(page);
    QTRY_VERIFY(!board->loading() && board->items().size() > 0);
    board->openItem(QStringLiteral("ai_18"));
    QTRY_VERIFY(board->editor() && !board->editor()->loading());
    board->editor()->setTitle(QStringLiteral("Size the offline editing work for Q2 and Q3"));
    board->editor()->save();
    board->closeEditor();
    QQuickItem *unsaved = nullptr;
    QTRY_VERIFY((unsaved = QmlHarness::find(page, QStringLiteral("unsaved-1"))));
    QQuickItem *retry = QmlHarness::find(unsaved, QStringLiteral("retryUnsavedButton"));
    QQuickItem *discard = QmlHarness::find(unsaved, QStringLiteral("discardUnsavedButton"));
    QVERIFY(retry->isEnabled());
    {
        // While the retry runs both buttons rest and Retry says so; refused again, they act.
        TestSupport::HeldRoute held(*fixture.service, "PATCH",
                                    QStringLiteral("/team/:teamId/action-items/:id"));
        QmlHarness::click(retry);
        QTRY_COMPARE(held.count(), 1);
        QTRY_VERIFY(!retry->isEnabled() && !discard->isEnabled());
        QCOMPARE(retry->property("title").toString(), QStringLiteral("Retrying..."));
        QVERIFY(retry->property("restOpacity").toReal() < 1);
        held.stopHolding();
        QTRY_VERIFY(retry->isEnabled() && discard->isEnabled());
        QCOMPARE(retry->property("title").toString(), QStringLiteral("Retry"));
    }
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("actionitems-unsaved.png"))));
    page->window()->resize(600, 700);
    QTRY_COMPARE(page->width(), 600.0);
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(
        QmlHarness::grab(page->window(), output(QStringLiteral("actionitems-unsaved-narrow.png"))));
    QmlHarness::click(QmlHarness::find(unsaved, QStringLiteral("discardUnsavedButton")));
    QTRY_VERIFY(!QmlHarness::find(page, QStringLiteral("unsaved-1")));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// The editor's Save and the split's "Create new action" pressed again while their request runs:
// the button rests saying so and a press reaching the model anyway sends nothing; the title
// typed before stays as typed and, while a save runs, can not be typed over (the editor closes
// with what was sent). Once answered, the one request was all that went out.
void ActionItemsViewTests::editorPressesWhileTheyRun_data()
{
    QTest::addColumn<QString>("item"); // empty: a new item
    QTest::addColumn<bool>("split");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("busyTitle");
    QTest::newRow("save a new item")
        << QString() << false << QByteArray("POST") << u"/team/:teamId/action-items"_s
        << u"editorSave"_s << u"Saving..."_s;
    QTest::newRow("save an item") << u"ai_18"_s << false << QByteArray("PATCH")
                                  << u"/team/:teamId/action-items/:id"_s << u"editorSave"_s
                                  << u"Saving..."_s;
    QTest::newRow("split its evidence")
        << u"ai_03"_s << true << QByteArray("POST") << u"/team/:teamId/action-items/:id/split"_s
        << u"splitCreate"_s << u"Splitting..."_s;
}

void ActionItemsViewTests::editorPressesWhileTheyRun()
{
    QFETCH(QString, item);
    QFETCH(bool, split);
    QFETCH(QByteArray, method);
    QFETCH(QString, route);
    QFETCH(QString, button);
    QFETCH(QString, busyTitle);
    WindowFixture fixture;
    QmlHarness qml;
    QQuickItem *page = loadPage(qml, fixture, QSize(1100, 860));
    QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
    ActionItemsPageModel *board = boardOf(page);
    QTRY_VERIFY(!board->loading() && board->items().size() > 0);
    if (item.isEmpty())
        board->openCreate(u"rv_09"_s);
    else
        board->openItem(item);
    QTRY_VERIFY(board->editor() && !board->editor()->loading());
    ActionItemEditorModel *editor = board->editor();
    QQuickItem *title = nullptr;
    QTRY_VERIFY((title = QmlHarness::find(page, u"titleInput"_s)) && title->isVisible());
    QVERIFY(QmlHarness::laidOut(page->window()));
    QmlHarness::click(title);
    QTest::keyClick(page->window(), Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : u"Book the venue"_s)
        QTest::keyClick(page->window(), c.toLatin1());
    QCOMPARE(editor->title(), u"Book the venue"_s);
    if (split) {
        ActionItemEvidenceModel *evidence = editor->evidence();
        QTRY_VERIFY(evidence->hasPage() && !evidence->loading());
        evidence->toggleSelection(evidence->page()->items.last().candidateId);
        evidence->openConfirmation();
    }
    TestSupport::HeldRoute held(*fixture.service, method, route);
    int changes = 0;
    fixture.service->setObserver([&changes](const LocalService::Request &request) {
        if (request.method != "GET")
            ++changes;
    });
    QQuickItem *press = nullptr;
    QTRY_VERIFY((press = QmlHarness::find(page, button)) && press->isVisible() &&
                press->isEnabled());
    QVERIFY(QmlHarness::laidOut(page->window()));
    QmlHarness::click(press);
    QTRY_COMPARE(held.count(), 1);
    QVERIFY(split ? editor->evidence()->submitting() : editor->saving());
    QTRY_VERIFY(!press->isEnabled());
    QCOMPARE(press->property("title").toString(), busyTitle);
    QmlHarness::click(press);
    QVERIFY(QMetaObject::invokeMethod(press, "clicked"));
    if (!split) {
        // What is being saved is what the fields show until the editor closes with it.
        QmlHarness::click(title);
        QTest::keyClick(page->window(), Qt::Key_End);
        QTest::keyClick(page->window(), Qt::Key_S);
    }
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    QCOMPARE(held.count(), 1);
    QCOMPARE(changes, 1);
    QCOMPARE(editor->title(), u"Book the venue"_s);
    QCOMPARE(title->property("text").toString(), u"Book the venue"_s);

    held.stopHolding();
    if (split) {
        QTRY_VERIFY(!editor->evidence()->submitting() && !board->busy());
        // The editor stays on its item with the title as typed.
        QVERIFY(board->editorOpen());
        QCOMPARE(editor->title(), u"Book the venue"_s);
    } else {
        QTRY_VERIFY(!board->editorOpen());
        QTRY_VERIFY(std::any_of(board->items().begin(), board->items().end(),
                                [](const ActionItem &i) { return i.text == u"Book the venue"_s; }));
    }
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    QCOMPARE(changes, 1);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// The Meeting field's choices open over the fields, in view, and Escape closes them alone; the
// split confirmation takes Escape like Cancel, and ignores it while the split is sent.
void ActionItemsViewTests::menusAndSheetsTakeEscapeFirst()
{
    WindowFixture fixture;
    QmlHarness qml;
    QQuickItem *page = loadPage(qml, fixture, QSize(1000, 600));
    QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
    ActionItemsPageModel *board = boardOf(page);
    QTRY_VERIFY(!board->loading() && board->items().size() > 0);
    board->openCreate(QString());
    QTRY_VERIFY(board->editor()->creating() && !board->editor()->loading() &&
                board->editor()->meetings()->count() > 0);
    QQuickItem *fields = nullptr;
    QTRY_VERIFY((fields = QmlHarness::find(page, QStringLiteral("editorFields"))) &&
                fields->isVisible());
    QVERIFY(QmlHarness::laidOut(page->window()));
    const qreal contentY = fields->property("contentY").toReal();
    const qreal contentHeight = fields->property("contentHeight").toReal();
    QQuickItem *field = QmlHarness::find(fields, QStringLiteral("meetingField"));
    QmlHarness::click(field);
    QQuickItem *choice = nullptr;
    const QString first = board->editor()->meetings()->choices().first().key;
    QTRY_VERIFY((choice = QmlHarness::find(page->window(), "meetingChoice-" + first)) &&
                choice->isVisible());
    QVERIFY(QmlHarness::laidOut(page->window()));
    // The fields stay where they were; the first choice lies under the field, inside the window.
    QCOMPARE(fields->property("contentY").toReal(), contentY);
    QCOMPARE(fields->property("contentHeight").toReal(), contentHeight);
    const QPointF at = choice->mapToScene(QPointF(0, 0));
    QVERIFY(at.y() > field->mapToScene(QPointF(0, field->height())).y());
    QVERIFY(at.y() + choice->height() <= page->window()->height());
    QVERIFY(
        QmlHarness::grab(page->window(), output(QStringLiteral("actionitems-meeting-menu.png"))));
    QTest::keyClick(page->window(), Qt::Key_Escape);
    QTRY_VERIFY(!choice->isVisible());
    QVERIFY(board->editorOpen());
    // A second click opens the menu, a click on the field closes it again.
    QmlHarness::click(field);
    QTRY_VERIFY(choice->isVisible());
    QmlHarness::click(field);
    QTRY_VERIFY(!choice->isVisible());
    QVERIFY(board->editorOpen());

    // The split confirmation of an item with evidence.
    board->openItem(QStringLiteral("ai_03"));
    ActionItemEvidenceModel *evidence = nullptr;
    QTRY_VERIFY(board->editor() && board->editor()->itemId() == QLatin1String("ai_03") &&
                (evidence = board->editor()->evidence()) && evidence->hasPage() &&
                !evidence->loading());
    evidence->toggleSelection(evidence->page()->items.last().candidateId);
    evidence->openConfirmation();
    QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("splitConfirmation")));
    QVERIFY(QmlHarness::laidOut(page->window()));
    QTest::keyClick(page->window(), Qt::Key_Escape);
    QTRY_VERIFY(!evidence->showingConfirmation());
    QVERIFY(board->editorOpen());
    // While the split is sent Escape does nothing.
    fixture.service->override("POST", QStringLiteral("/team/:teamId/action-items/:id/split"),
                              [](const LocalService::Request &, LocalService::Reply &reply) {
                                  reply.after(600, [](LocalService::Reply later) {
                                      later.error(409, QStringLiteral("boom"),
                                                  QStringLiteral("Try later"));
                                  });
                              });
    evidence->openConfirmation();
    QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("splitConfirmation")));
    evidence->submit();
    QVERIFY(evidence->submitting());
    QTest::keyClick(page->window(), Qt::Key_Escape);
    QVERIFY(evidence->showingConfirmation());
    QVERIFY(board->editorOpen());
    QTRY_VERIFY(!evidence->submitting());
    QVERIFY(evidence->showingConfirmation());
    // The sheet gone, Escape closes the editor again.
    QTest::keyClick(page->window(), Qt::Key_Escape);
    QTRY_VERIFY(!evidence->showingConfirmation());
    QVERIFY(board->editorOpen());
    QTest::keyClick(page->window(), Qt::Key_Escape);
    QTRY_VERIFY(!board->editorOpen());
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// What assistive tools read for the board's buttons: a row's words as they show (not the markup
// they are laid out with), each icon button what it does. The card's link opens its meeting, its
// icon 6 after the title.
void ActionItemsViewTests::boardButtonsSayWhatTheyDo()
{
    WindowFixture fixture;
    QJsonObject typed = *LocalService::find(*fixture.service, QStringLiteral("actionItems"),
                                            QStringLiteral("id"), QStringLiteral("ai_18"));
    typed.insert(QStringLiteral("text"), QStringLiteral("Size <b>Q2</b> & the rest"));
    LocalService::put(*fixture.service, QStringLiteral("actionItems"), typed);
    QmlHarness qml;
    QQuickItem *page = loadPage(qml, fixture, QSize(1100, 860));
    QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
    ActionItemsPageModel *board = boardOf(page);
    QTRY_VERIFY(!board->loading() && board->items().size() > 0);
    board->setMeetingFilter(QStringLiteral("rv_09"));
    QQuickItem *dismissed = nullptr;
    QQuickItem *open = nullptr;
    QTRY_VERIFY((dismissed = QmlHarness::find(page, QStringLiteral("boardRow-ai_17"))) &&
                (open = QmlHarness::find(page, QStringLiteral("boardRow-ai_18"))));
    const auto nameOf = [](QQuickItem *row, const char *part) {
        QQuickItem *button = QmlHarness::find(row, QLatin1String(part));
        return button ? TestSupport::accessibleName(button).simplified() : QStringLiteral("none");
    };
    QCOMPARE(nameOf(dismissed, "rowText"),
             QStringLiteral("Draft a second notes layout for comparison 04:10 - 04:40"));
    QCOMPARE(nameOf(open, "rowText"), QStringLiteral("Size <b>Q2</b> & the rest 12:05"));
    QmlHarness::hover(QmlHarness::find(dismissed, QStringLiteral("rowText")));
    QTRY_VERIFY(QmlHarness::find(dismissed, QStringLiteral("rowDismiss")));
    QCOMPARE(nameOf(dismissed, "rowDismiss"), QStringLiteral("Revert dismissed item"));
    QQuickItem *group = QmlHarness::find(page, QStringLiteral("boardGroup-rv_09"));
    QVERIFY(group);
    QCOMPARE(nameOf(dismissed, "rowCheckbox"), QStringLiteral("Mark task completed"));
    QCOMPARE(nameOf(group, "openMeeting"), QStringLiteral("Open source meeting"));
    QCOMPARE(nameOf(group, "collapseGroup"), QStringLiteral("Collapse"));
    QStringList unnamed = TestSupport::unnamedButtons(page);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", ")));
    QmlHarness::hover(QmlHarness::find(open, QStringLiteral("rowText")));
    QTRY_VERIFY(QmlHarness::find(open, QStringLiteral("rowDismiss")));
    QCOMPARE(nameOf(open, "rowDismiss"), QStringLiteral("Dismiss item"));

    // The link's icon stands 6 after the title, and a press opens the card's meeting.
    QQuickItem *title = QmlHarness::find(group, QStringLiteral("groupTitle"));
    QQuickItem *link = QmlHarness::find(group, QStringLiteral("openMeeting"));
    auto *icon = link->property("contentItem").value<QQuickItem *>();
    QVERIFY(title && icon);
    QCOMPARE(icon->mapToScene(QPointF(0, 0)).x(),
             title->mapToScene(QPointF(title->width(), 0)).x() + 6);
    QSignalSpy opened(fixture.app->navigator(), &Navigator::meetingRequested);
    QmlHarness::click(link);
    QTRY_COMPARE(opened.count(), 1);
    QCOMPARE(opened.first().first().toString(), QStringLiteral("roadmap-q2-planning"));

    // Collapsed, the chevron offers to expand.
    QmlHarness::click(QmlHarness::find(group, QStringLiteral("collapseGroup")));
    QTRY_VERIFY(board->collapsedGroups().contains(QStringLiteral("rv_09")));
    QTRY_VERIFY((group = QmlHarness::find(page, QStringLiteral("boardGroup-rv_09"))) &&
                nameOf(group, "collapseGroup") == QStringLiteral("Expand"));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// An open dropdown's backdrop takes every click beside it, a trigger's too: the dropdown closes
// and no other opens. A click beside the editor closes the editor.
void ActionItemsViewTests::backdropsCloseWhatLiesOverTheBoard()
{
    WindowFixture fixture;
    QmlHarness qml;
    QQuickItem *page = loadPage(qml, fixture, QSize(1000, 700));
    QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
    ActionItemsPageModel *board = boardOf(page);
    QTRY_VERIFY(!board->loading() && board->items().size() > 0);
    QmlHarness::click(QmlHarness::find(page, QStringLiteral("ownerTrigger")));
    QTRY_COMPARE(board->openFilter(), ActionItemsPageModel::OpenFilter::OwnerFilter);
    QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("filterDropdown")));
    QmlHarness::click(QmlHarness::find(page, QStringLiteral("meetingTrigger")));
    QTRY_COMPARE(board->openFilter(), ActionItemsPageModel::OpenFilter::NoFilter);
    QTRY_VERIFY(!QmlHarness::find(page, QStringLiteral("filterDropdown")));
    QCOMPARE(board->meetingFilter(), QString());

    board->openItem(QStringLiteral("ai_01"));
    QQuickItem *editor = nullptr;
    QTRY_VERIFY((editor = QmlHarness::find(page, QStringLiteral("actionItemEditor"))));
    QVERIFY(QmlHarness::laidOut(page->window()));
    QQuickItem *backdrop = QmlHarness::find(page, QStringLiteral("editorBackdrop"));
    QVERIFY(backdrop);
    // Beside the card, at the window's left edge.
    const QPointF beside = editor->mapToItem(backdrop, QPointF(-20, editor->height() / 2));
    QVERIFY(beside.x() > 0);
    QmlHarness::click(backdrop, beside);
    QTRY_VERIFY(!board->editorOpen());
    QTRY_VERIFY(!QmlHarness::find(page, QStringLiteral("actionItemEditor")));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}
