#include "StatusTests.h"

#include "Features/Status/StatusPageModel.h"
#include "QmlHarness.h"
#include "StatusDemo.h"
#include "WindowFixture.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using TestSupport::QmlHarness;

namespace {

QString output(const QString &name)
{
    return QStringLiteral(MIVRA_TEST_OUTPUT_DIR "/") + name;
}

StatusPageModel *statusModel(QQuickItem *page)
{
    return qobject_cast<StatusPageModel *>(page->property("statusModel").value<QObject *>());
}

} // namespace

void StatusViewTests::pageWideAndNarrow()
{
    WindowFixture fixture;
    LocalService::addStatusDemoMeetings(*fixture.service);
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    for (const char *file : {"StatusPage", "StatusLogRow", "LogStatusBadge", "BadgeSpinner",
                             "PulsingDot", "StatusFilterDropdown"})
        QVERIFY2(
            qml.compiles(QUrl(QStringLiteral("qrc:/Mivra/Status/%1.qml").arg(QLatin1String(file)))),
            file);
    QQuickItem *page = qml.loadItem(QUrl(QStringLiteral("qrc:/Mivra/Status/StatusPage.qml")), {},
                                    QSize(1100, 860));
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
    QTest::qWait(300);
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("status-wide.png"))));
    QTest::mouseMove(page->window(), QPoint(5, 5));
    QTRY_VERIFY(!tip->isVisible());

    // The status dropdown: choosing "Failed" closes it and lists the plain failures only.
    QmlHarness::click(QmlHarness::find(page, QStringLiteral("statusTrigger")));
    QQuickItem *dropdown = QmlHarness::find(page, QStringLiteral("filterDropdown"));
    QTRY_VERIFY(dropdown->isVisible());
    QTest::qWait(100);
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
    QTRY_COMPARE(model->contentState(), PageModel::ContentState::Empty);
    QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("statusMessage"))->isVisible());
    QTest::qWait(200);
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("status-narrow-empty.png"))));
    model->selectDate({});
    model->selectStatus({});
    QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("statusRow-sd_kicked")));
    QTest::qWait(200);
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("status-narrow.png"))));

    // A title opens its meeting.
    QQuickItem *row = QmlHarness::find(page, QStringLiteral("statusRow-sd_joining"));
    QmlHarness::click(QmlHarness::find(row, QStringLiteral("rowTitle")));
    QTRY_COMPARE(fixture.app->navigator()->openedMeetingId(), QStringLiteral("sd_joining"));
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
