#include "BuildPaths.h"
#include "StatusTests.h"

#include "Features/Status/StatusPageModel.h"
#include "HeldRoute.h"
#include "QmlHarness.h"
#include "StatusDemo.h"
#include "UI/Kit/MotionTicks.h"
#include "WindowFixture.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>

using TestSupport::QmlHarness;

namespace {

QString output(const QString &name)
{
    return TestSupport::outputPath(name);
}

StatusPageModel *statusModel(QQuickItem *page)
{
    return qobject_cast<StatusPageModel *>(page->property("statusModel").value<QObject *>());
}

// How many rows of the log are built under `item`.
int builtRows(QQuickItem *item)
{
    int rows = item->objectName().startsWith(QLatin1String("statusRow-")) ? 1 : 0;
    for (QQuickItem *child : item->childItems())
        rows += builtRows(child);
    return rows;
}

// Turns the mouse wheel over `at` by `steps` notches (negative: down the page), and waits until
// the list stands still.
void turnWheel(QQuickWindow *window, QQuickItem *list, QPoint at, int steps)
{
    QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Each turn a second after the one before, as a hand turns it.
    static quint64 timestamp = 0;
    wheel.setTimestamp(timestamp += 1000);
    QGuiApplication::sendEvent(window, &wheel);
    QTRY_VERIFY(!list->property("moving").toBool());
}

// A shown item named `name` under `item` (the list may hold rows it no longer shows).
QQuickItem *shown(QQuickItem *item, const QString &name)
{
    if (!item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = shown(child, name))
            return found;
    return nullptr;
}

qreal sceneY(QQuickItem *item)
{
    return item->mapToScene(QPointF(0, 0)).y();
}

} // namespace

void StatusViewTests::pageWideAndNarrow()
{
    WindowFixture fixture;
    LocalService::addStatusDemoMeetings(*fixture.service);
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QVERIFY(qml.compiles(QUrl(QStringLiteral("qrc:/Mivra/Kit/PulsingDot.qml"))));
    for (const char *file :
         {"StatusPage", "StatusLogRow", "LogStatusBadge", "BadgeSpinner", "StatusFilterDropdown"})
        QVERIFY2(
            qml.compiles(QUrl(QStringLiteral("qrc:/Mivra/Status/%1.qml").arg(QLatin1String(file)))),
            file);
    QQuickItem *page =
        qml.loadItem(QUrl(QStringLiteral("qrc:/Mivra/Status/StatusPage.qml")),
                     fixture.services({"api", "auth", "navigator"}), QSize(1100, 860));
    QVERIFY(page);
    QmlHarness::fillWindow(page);
    StatusPageModel *model = statusModel(page);
    QVERIFY(model);
    QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("statusRow-sd_joining")));
    QTRY_VERIFY(!model->busy());

    // A failure's info icon shows its reason while the pointer rests on it.
    QQuickItem *kicked = nullptr;
    QTRY_VERIFY((kicked = QmlHarness::find(page, QStringLiteral("statusRow-sd_kicked"))));
    QQuickItem *info = QmlHarness::find(kicked, QStringLiteral("badgeInfo"));
    QVERIFY(info && info->isVisible());
    QVERIFY(!QmlHarness::find(QmlHarness::find(page, QStringLiteral("statusRow-sd_joining")),
                              QStringLiteral("badgeInfo"))
                 ->isVisible());
    const QPointF centre = info->mapToScene(QPointF(info->width() / 2, info->height() / 2));
    QTest::mouseMove(page->window(), centre.toPoint());
    QQuickItem *tip = QmlHarness::find(kicked, QStringLiteral("badgeTip"));
    QTRY_VERIFY(tip->isVisible());
    QCOMPARE(QmlHarness::find(tip, QStringLiteral("badgeTipText"))->property("text").toString(),
             QStringLiteral("The notetaker was removed from the call"));
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("status-wide.png"))));
    QTest::mouseMove(page->window(), QPoint(5, 5));
    QTRY_VERIFY(!tip->isVisible());

    // The status dropdown: choosing "Failed" closes it and lists the plain failures only.
    QmlHarness::click(QmlHarness::find(page, QStringLiteral("statusTrigger")));
    QQuickItem *dropdown = QmlHarness::find(page, QStringLiteral("filterDropdown"));
    QTRY_VERIFY(dropdown->isVisible());
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("status-dropdown.png"))));
    QQuickItem *failed = QmlHarness::find(dropdown, QStringLiteral("option-Failed"));
    QVERIFY2(failed, qPrintable(qml.warnings().join(u'\n')));
    QmlHarness::click(failed);
    QTRY_VERIFY(!dropdown->isVisible());
    QCOMPARE(model->statusFilter(), QStringLiteral("Failed"));
    QTRY_VERIFY(!model->busy());
    QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("statusRow-sd_failed")));
    QVERIFY(!QmlHarness::find(page, QStringLiteral("statusRow-sd_kicked")));

    // Narrow, with a filter that lists nothing.
    page->window()->resize(720, 700);
    model->selectDate(QStringLiteral("Today"));
    QTRY_COMPARE(model->contentState(), ContentState::Empty);
    QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("statusMessage"))->isVisible());
    QTRY_COMPARE(page->width(), 720.0);
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("status-narrow-empty.png"))));
    model->selectDate({});
    model->selectStatus({});
    QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("statusRow-sd_kicked")));
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("status-narrow.png"))));

    // A title opens its meeting.
    QQuickItem *row = QmlHarness::find(page, QStringLiteral("statusRow-sd_joining"));
    QmlHarness::click(QmlHarness::find(row, QStringLiteral("rowTitle")));
    QTRY_COMPARE(fixture.app->navigator()->openedMeetingId(), QStringLiteral("sd_joining"));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// The page's first load reads "Loading logs..." in place of the log; a later load (another
// filter) empties the list and reads "Loading more..." under it instead.
void StatusViewTests::eachLoadReadsItsOwnText()
{
    WindowFixture fixture;
    LocalService::addStatusDemoMeetings(*fixture.service);
    TestSupport::HeldRoute reviews(*fixture.service, "GET",
                                   QStringLiteral("/team/:teamId/reviews"));
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QQuickItem *page =
        qml.loadItem(QUrl(QStringLiteral("qrc:/Mivra/Status/StatusPage.qml")),
                     fixture.services({"api", "auth", "navigator"}), QSize(1100, 860));
    QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
    QmlHarness::fillWindow(page);
    StatusPageModel *model = statusModel(page);
    QTRY_COMPARE(reviews.waiting(), 1);
    QVERIFY(QmlHarness::laidOut(page->window()));
    const auto text = [&](const QString &name) {
        QQuickItem *item = shown(page, name);
        return item ? item->property("text").toString() : QString();
    };
    QVERIFY(model->initialLoad());
    QCOMPARE(text(QStringLiteral("statusLoading")), QStringLiteral("Loading logs..."));
    QCOMPARE(text(QStringLiteral("statusLoadingMore")), QString());
    QCOMPARE(text(QStringLiteral("footerText")), QString());
    reviews.release();
    QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("statusRow-sd_joining")));
    QVERIFY(QmlHarness::laidOut(page->window()));
    QCOMPARE(text(QStringLiteral("statusLoading")), QString());

    model->selectStatus(QStringLiteral("Failed"));
    QTRY_COMPARE(reviews.waiting(), 1);
    QVERIFY(QmlHarness::laidOut(page->window()));
    QCOMPARE(text(QStringLiteral("statusLoading")), QString());
    QCOMPARE(text(QStringLiteral("statusLoadingMore")), QStringLiteral("Loading more..."));
    reviews.release();
    QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("statusRow-sd_failed")));
    QVERIFY(QmlHarness::laidOut(page->window()));
    QCOMPARE(text(QStringLiteral("statusLoadingMore")), QString());
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void StatusViewTests::wholeColumnScrolls()
{
    // The title and the filters scroll away with the log, wide and narrow; the page opens at its
    // top; only the rows near the view are built, and the end of the list still asks for more.
    for (const QSize size : {QSize(1100, 600), QSize(720, 600)}) {
        WindowFixture fixture;
        LocalService::addStatusDemoMeetings(*fixture.service);
        QmlHarness qml;
        qml.engine().addImportPath(QStringLiteral("qrc:/"));
        QQuickItem *page = qml.loadItem(QUrl(QStringLiteral("qrc:/Mivra/Status/StatusPage.qml")),
                                        fixture.services({"api", "auth", "navigator"}), size);
        QVERIFY(page);
        QmlHarness::fillWindow(page);
        StatusPageModel *model = statusModel(page);
        QVERIFY(model);
        QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("statusRow-sd_joining")));
        QTRY_VERIFY(!model->busy());
        QQuickItem *list = QmlHarness::find(page, QStringLiteral("statusList"));
        QQuickItem *header = QmlHarness::find(page, QStringLiteral("statusHeader"));
        QQuickItem *trigger = QmlHarness::find(page, QStringLiteral("statusTrigger"));
        QQuickItem *row = QmlHarness::find(page, QStringLiteral("statusRow-sd_joining"));
        QVERIFY(list && header && trigger && row);
        QCOMPARE(sceneY(header), 28.0);
        // The first page is longer than the window: its last rows wait until they are near.
        const int listed = list->property("count").toInt();
        QVERIFY(listed >= 20);
        QVERIFY2(builtRows(list) < listed, qPrintable(QString::number(builtRows(list))));
        const QString name = QStringLiteral("status-%1").arg(size.width());
        QVERIFY(QmlHarness::grab(page->window(), output(name + QStringLiteral("-top.png"))));

        const qreal headerAt = sceneY(header);
        const qreal rowAt = sceneY(row);
        const QPoint middle(size.width() / 2, size.height() / 2);
        turnWheel(page->window(), list, middle, -1);
        const qreal moved = rowAt - sceneY(row);
        QVERIFY2(moved > 50, qPrintable(QString::number(moved)));
        QCOMPARE(headerAt - sceneY(header), moved);
        // Further down, the filters are gone with the title.
        turnWheel(page->window(), list, middle, -3);
        QVERIFY2(sceneY(trigger) + trigger->height() < 0,
                 qPrintable(QString::number(sceneY(trigger))));
        QVERIFY(QmlHarness::laidOut(page->window()));
        QVERIFY(QmlHarness::grab(page->window(), output(name + QStringLiteral("-scrolled.png"))));

        // An open filter's dropdown hangs under its trigger as the column scrolls.
        turnWheel(page->window(), list, middle, 12);
        QCOMPARE(sceneY(header), 28.0);
        QmlHarness::click(trigger);
        QQuickItem *dropdown = QmlHarness::find(page, QStringLiteral("filterDropdown"));
        QTRY_VERIFY(dropdown->isVisible());
        QCOMPARE(sceneY(dropdown), sceneY(trigger) + trigger->height() + 4);
        list->setProperty("contentY", list->property("contentY").toReal() + 30);
        QCOMPARE(sceneY(dropdown), sceneY(trigger) + trigger->height() + 4);
        QmlHarness::click(trigger);
        QTRY_VERIFY(!dropdown->isVisible());

        // The end of the list asks for the next page, and the log ends with its footer.
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QTRY_VERIFY(!model->hasMore());
        QTRY_VERIFY(!model->busy());
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QTRY_VERIFY(shown(page, QStringLiteral("caughtUp")));
        QVERIFY(QmlHarness::laidOut(page->window()));
        QVERIFY(QmlHarness::grab(page->window(), output(name + QStringLiteral("-end.png"))));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }
}

// The spinners of the log turn, on the kit's shared clock, while their rows are in view. Rows
// scrolled just past the list's edge stay built and hold still, and with no moving indicator left
// in view the clock stops: the page at rest draws no frames.
void StatusViewTests::indicatorsMoveOnlyInView()
{
    WindowFixture fixture;
    LocalService::addStatusDemoMeetings(*fixture.service);
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QQuickItem *page =
        qml.loadItem(QUrl(QStringLiteral("qrc:/Mivra/Status/StatusPage.qml")),
                     fixture.services({"api", "auth", "navigator"}), QSize(1100, 600));
    QVERIFY(page);
    QmlHarness::fillWindow(page);
    StatusPageModel *model = statusModel(page);
    QVERIFY(model);
    QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("statusRow-sd_analyzing")));
    QTRY_VERIFY(!model->busy());
    auto *clock =
        qml.engine().singletonInstance<MotionTicks *>(qmlTypeId("Mivra.Kit", 1, 0, "MotionTicks"));
    QVERIFY(clock);
    QQuickItem *list = QmlHarness::find(page, QStringLiteral("statusList"));
    QVERIFY(list);
    const auto ring = [page](const char *id) {
        QQuickItem *row =
            QmlHarness::find(page, QStringLiteral("statusRow-%1").arg(QLatin1String(id)));
        return row ? QmlHarness::find(row, QStringLiteral("badgeSpinnerRing")) : nullptr;
    };
    QVERIFY(ring("sd_joining") && ring("sd_analyzing"));
    const qreal first = ring("sd_joining")->rotation();
    QTRY_VERIFY(ring("sd_joining")->rotation() != first);
    QVERIFY(clock->users() > 0);

    // The four moving rows (the newest) just above the view: still built, all of them still.
    QQuickItem *content = list->property("contentItem").value<QQuickItem *>();
    QQuickItem *analyzing = QmlHarness::find(page, QStringLiteral("statusRow-sd_analyzing"));
    const qreal below = analyzing->mapToItem(content, QPointF(0, analyzing->height())).y();
    list->setProperty("contentY", below + 1);
    QTRY_COMPARE(clock->users(), 0);
    QVERIFY(ring("sd_joining") && ring("sd_analyzing"));
    QCOMPARE(ring("sd_joining")->rotation(), 0.0);
    QCOMPARE(ring("sd_analyzing")->rotation(), 0.0);

    // Back in view, they turn again.
    list->setProperty("contentY", below - 40);
    QTRY_VERIFY(clock->users() > 0);
    QTRY_VERIFY(ring("sd_analyzing")->rotation() != 0.0);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void StatusViewTests::windowShowsTheStatusPage()
{
    WindowFixture fixture;
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QQuickWindow *window = qml.loadWindow(QUrl(QStringLiteral("qrc:/Mivra/Shell/Main.qml")));
    QVERIFY(window);
    fixture.app->navigator()->select(Section::Status);
    QQuickItem *list = nullptr;
    QTRY_VERIFY((list = QmlHarness::find(window, QStringLiteral("statusList"))));
    QTRY_VERIFY(QmlHarness::find(window, QStringLiteral("statusRow-rv_10")));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}
