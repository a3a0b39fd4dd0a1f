#include "ActionItemsTests.h"
#include "BuildPaths.h"

#include "Features/ActionItems/ActionItemsPageModel.h"
#include "QmlHarness.h"
#include "RouteHelpers.h"
#include "WindowFixture.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using TestSupport::QmlHarness;

namespace {

QString output(const QString &name)
{
    return TestSupport::outputPath(QStringLiteral("")) + name;
}

ActionItemsPageModel *boardOf(QQuickItem *page)
{
    return qobject_cast<ActionItemsPageModel *>(page->property("boardModel").value<QObject *>());
}

QQuickItem *loadPage(QmlHarness &qml, QSize size)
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
        qml.loadItem(QUrl(QStringLiteral("qrc:/Mivra/ActionItems/ActionItemsPage.qml")), {}, size);
    if (page)
        QmlHarness::fillWindow(page);
    return page;
}

} // namespace

void ActionItemsViewTests::boardWideAndNarrow()
{
    WindowFixture fixture;
    QmlHarness qml;
    QQuickItem *page = loadPage(qml, QSize(1100, 860));
    QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
    ActionItemsPageModel *board = boardOf(page);
    QVERIFY(board);
    QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("boardRow-ai_22")));
    QTRY_VERIFY(!board->loading());

    QTest::qWait(200);
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("actionitems-wide.png"))));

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
    QTest::qWait(200);
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("actionitems-hover.png"))));
    board->setMeetingFilter(QString());

    // The requester dropdown under its trigger; choosing a name filters and closes it.
    QmlHarness::click(QmlHarness::find(page, QStringLiteral("ownerTrigger")));
    QQuickItem *dropdown = nullptr;
    QTRY_VERIFY((dropdown = QmlHarness::find(page, QStringLiteral("filterDropdown"))));
    QTest::qWait(100);
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("actionitems-dropdown.png"))));
    QQuickItem *dana = nullptr;
    QTRY_VERIFY((dana = QmlHarness::find(dropdown, QStringLiteral("option-Dana Moss"))));
    QmlHarness::click(dana);
    QTRY_COMPARE(board->openFilter(), ActionItemsPageModel::OpenFilter::NoFilter);
    QCOMPARE(board->ownerFilterLabel(), QStringLiteral("Dana Moss"));
    QTRY_VERIFY(!QmlHarness::find(page, QStringLiteral("boardRow-ai_17")));

    // A checkbox completes its item at once.
    QQuickItem *row = nullptr;
    QTRY_VERIFY((row = QmlHarness::find(page, QStringLiteral("boardRow-ai_20"))));
    QmlHarness::click(QmlHarness::find(row, QStringLiteral("rowCheckbox")));
    QTRY_COMPARE(board->savingCount(), 0);
    board->setOwnerFilter(QString());

    // Narrow, by meeting and then as one list.
    page->window()->resize(640, 760);
    QTest::qWait(200);
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("actionitems-narrow.png"))));
    board->setBoardView(ActionItemsPageModel::BoardView::AllTasks);
    QTest::qWait(200);
    QVERIFY(
        QmlHarness::grab(page->window(), output(QStringLiteral("actionitems-narrow-flat.png"))));
    board->setStatusFilter(QStringLiteral("open"));
    board->setOwnerFilter(QStringLiteral("Nobody"));
    QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("boardEmpty"))->isVisible());
    QTest::qWait(100);
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("actionitems-empty.png"))));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void ActionItemsViewTests::editorWithEvidence()
{
    WindowFixture fixture;
    QmlHarness qml;
    QQuickItem *page = loadPage(qml, QSize(1100, 900));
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
    const auto scrolledToEnd = [&] {
        fields->setProperty("contentY",
                            fields->property("contentHeight").toReal() - fields->height());
        const QPointF at = tick->mapToScene(QPointF(0, 0));
        return at.y() > fields->mapToScene(QPointF(0, 0)).y() &&
               at.y() + tick->height() < fields->mapToScene(QPointF(0, fields->height())).y();
    };
    QTRY_VERIFY(scrolledToEnd());
    QmlHarness::click(tick);
    QCOMPARE(evidence->selectedCount(), 1);
    QTest::qWait(200);
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("actionitems-editor.png"))));
    QTRY_VERIFY(scrolledToEnd() &&
                QmlHarness::find(editor, QStringLiteral("splitButton"))->isEnabled());
    QmlHarness::click(QmlHarness::find(editor, QStringLiteral("splitButton")));
    QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("splitConfirmation")));
    QTest::qWait(100);
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("actionitems-split.png"))));
    QmlHarness::click(QmlHarness::find(page, QStringLiteral("splitCancel")));
    QTRY_VERIFY(!evidence->showingConfirmation());

    // A new item with a contact search, narrow (the open card turns to the new editor).
    page->window()->resize(600, 700);
    board->openCreate(QString());
    QTRY_VERIFY(board->editor()->creating() && !board->editor()->loading());
    QTest::qWait(200);
    QmlHarness::click(QmlHarness::find(editor, QStringLiteral("modeChip-Contact")));
    board->editor()->setContactQuery(QStringLiteral("a"));
    QTRY_VERIFY(!board->editor()->searching() && board->editor()->contactResults()->count() > 0);
    QTest::qWait(200);
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("actionitems-editor-new.png"))));
    QVERIFY(!QmlHarness::find(editor, QStringLiteral("editorSave"))->isEnabled());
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
    QQuickItem *page = loadPage(qml, QSize(1100, 860));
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
    QVERIFY(QmlHarness::find(unsaved, QStringLiteral("retryUnsavedButton"))->isEnabled());
    QTest::qWait(200);
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("actionitems-unsaved.png"))));
    page->window()->resize(600, 700);
    QTest::qWait(200);
    QVERIFY(
        QmlHarness::grab(page->window(), output(QStringLiteral("actionitems-unsaved-narrow.png"))));
    QmlHarness::click(QmlHarness::find(unsaved, QStringLiteral("discardUnsavedButton")));
    QTRY_VERIFY(!QmlHarness::find(page, QStringLiteral("unsaved-1")));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}
