// The program's windows when the screen's free area shrinks under them (a desktop panel comes
// along the right edge, as a smaller screen leaves less room): on a real X screen with a window
// manager, the main window, both floating cards, the overlay's pill and panel and the note popup
// under the mark button all come back inside the free area, the main window smaller.

#include "API/Models/Review.h"
#include "App/App.h"
#include "App/AppBootstrap.h"
#include "App/CallPromptService.h"
#include "AppStandIns.h"
#include "Automation/BotPromptOffer.h"
#include "Automation/OverlaySource.h"
#include "Automation/RecordingAutomation.h"
#include "Features/Overlay/MeetingOverlayController.h"
#include "Features/Overlay/MeetingOverlayState.h"
#include "Features/Overlay/OverlayToolbarModel.h"
#include "LocalServiceFixture.h"
#include "Preferences/Config.h"
#include "Preferences/UserDefaults.h"
#include "XServer.h"

#include <QApplication>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

// Named: the group's files are built as one (other window tests have helpers of these names).
namespace ScreenChanges {

DesktopKit::XServer *display = nullptr;
QString displayProblem;
const QSize kScreen(1440, 900);

QString run(const QString &program, const QStringList &arguments)
{
    return display->run(program, arguments).trimmed();
}

QQuickWindow *topLevel(const QString &name)
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->objectName() == name || window->title() == name)
            return qobject_cast<QQuickWindow *>(window);
    }
    return nullptr;
}

QQuickItem *find(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    const auto children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = find(child, name))
            return found;
    }
    return nullptr;
}

DetectedMeeting call()
{
    return {DetectedMeeting::Platform::zoom, QStringLiteral("Zoom Meeting"), std::nullopt, true};
}

Review notetakerMeeting()
{
    return Review::fromJson(QJsonObject{{QStringLiteral("id"), QStringLiteral("rv_9")},
                                        {QStringLiteral("uriId"), QStringLiteral("m_9")},
                                        {QStringLiteral("status"), QStringLiteral("in_call")},
                                        {QStringLiteral("title"), QStringLiteral("Weekly sync")}});
}

QString describe(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

class ScreenChangeTests : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalService::Server> m_service;
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        if (!display)
            QSKIP(qPrintable(displayProblem));
        QCOMPARE(QGuiApplication::primaryScreen()->size(), kScreen);
        m_service = TestSupport::startLocalService();
        Config::setAPIURL(m_service->baseUrl().toString());
        Config::setDashboardURL(m_service->baseUrl().toString());
    }

    void everyWindowComesBackInsideAShrunkFreeArea()
    {
        AppBootstrap bootstrap;
        bootstrap.setOpenExternalUrl([](const QUrl &) { return true; });
        QQmlApplicationEngine engine;
        QQuickWindow *main = bootstrap.start(engine, {});
        QVERIFY(main);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        main->setFramePosition(QPoint(200, 40));
        // The window manager moves it in its own time (seconds on a busy machine).
        QTRY_COMPARE_WITH_TIMEOUT(main->framePosition(), QPoint(200, 40), 20000);

        // The floating cards at the top right.
        Q_EMIT bootstrap.app()->callPrompt()->meetingPromptRequested(call(), QString());
        bootstrap.automation()->botPrompt()->show(notetakerMeeting(), {}, {});
        QTRY_VERIFY(topLevel(QStringLiteral("meetingPromptWindow")));
        QTRY_VERIFY(topLevel(QStringLiteral("botPromptWindow")));
        QQuickWindow *prompt = topLevel(QStringLiteral("meetingPromptWindow"));
        QQuickWindow *card = topLevel(QStringLiteral("botPromptWindow"));
        QVERIFY(QTest::qWaitForWindowExposed(prompt));
        QVERIFY(QTest::qWaitForWindowExposed(card));

        // The overlay of a recording at its first place (the top right), expanded, with the note
        // popup open under the mark button.
        UserDefaults store(m_dir.filePath(QStringLiteral("overlay.json")));
        MeetingOverlayController overlay(nullptr, nullptr, nullptr, &store);
        TestRecorder recorder;
        recorder.setPhase(Recorder::Phase::Recording);
        recorder.setElapsedSeconds(65);
        overlay.state()->setExpanded(true);
        overlay.show(OverlaySource::local(&recorder));
        QQuickWindow *toolbar = overlay.toolbarWindow();
        QVERIFY(QTest::qWaitForWindowExposed(toolbar));
        QVERIFY(QTest::qWaitForWindowExposed(overlay.contentWindow()));
        QQuickItem *mark = find(toolbar->contentItem(), QStringLiteral("markButton"));
        QVERIFY(mark);
        const QPoint centre =
            mark->mapToGlobal(QPointF(mark->width() / 2, mark->height() / 2)).toPoint();
        run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()),
             QStringLiteral("click"), QStringLiteral("1")});
        QTRY_VERIFY(overlay.toolbar()->markPopupOpen());
        QQuickWindow *popup = topLevel(QStringLiteral("Mark moment"));
        QVERIFY(popup);
        QTRY_VERIFY(popup->isVisible());

        const QList<QWindow *> windows{main, prompt, card, toolbar, overlay.contentWindow(), popup};
        const QRect screen(QPoint(0, 0), kScreen);
        for (QWindow *window : windows)
            QVERIFY2(screen.contains(window->frameGeometry()), qPrintable(window->title()));
        // A panel takes 416 px along the right edge: nothing was left there.
        const quint32 panel = display->openPanel(416);
        QVERIFY(panel);
        const QRect free(0, 0, kScreen.width() - 416, kScreen.height());
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::primaryScreen()->availableGeometry(), free,
                                  20000);
        // The windows not inside the free area, named with their frames.
        const auto outside = [&] {
            QStringList names;
            for (QWindow *window : windows) {
                if (!free.contains(window->frameGeometry()))
                    names << QStringLiteral("%1 at %2")
                                 .arg(window->objectName().isEmpty() ? window->title()
                                                                     : window->objectName(),
                                      describe(window->frameGeometry()));
            }
            return names.join(QStringLiteral("; "));
        };
        QTRY_VERIFY2_WITH_TIMEOUT(outside().isEmpty(), qPrintable(outside()), 20000);
        // The pill keeps its top; the panel hangs under it, the popup under the mark button.
        QCOMPARE(toolbar->geometry().right(), free.right());
        QTRY_COMPARE(overlay.contentWindow()->y(), toolbar->geometry().bottom() + 1 + 8);
        const auto underMark = [&] {
            const QPointF at = mark->mapToGlobal(QPointF(mark->width() / 2, mark->height()));
            return popup->x() + popup->width() / 2 - qRound(at.x()) <= 1 &&
                   qRound(at.x()) - popup->x() - popup->width() / 2 <= 1 &&
                   popup->y() == qRound(at.y()) + 8;
        };
        QTRY_VERIFY(underMark());
        // A window that may not shrink below its least size still fits here.
        QVERIFY(main->width() < 1200);

        // The panel goes: everything stays where it is now.
        const QRect pill = toolbar->geometry();
        display->destroyWindow(panel);
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::primaryScreen()->availableGeometry(), screen,
                                  20000);
        QTest::qWait(200);
        QCOMPARE(toolbar->geometry(), pill);
        overlay.toolbar()->closeMarkPopup();
        overlay.hide();
        bootstrap.automation()->botPrompt()->dismiss();
    }
};

int screenChangesMain(int argc, char **argv)
{
    // The display comes first: the application connects to it when it is made.
    DesktopKit::XServer server;
    if (server.start(&displayProblem, true,
                     QStringLiteral("%1x%2").arg(kScreen.width()).arg(kScreen.height()))) {
        display = &server;
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    int status = 0;
    {
        // The tray's menu is made of widgets.
        QApplication app(argc, argv);
        ScreenChangeTests tests;
        status = QTest::qExec(&tests, argc, argv);
        if (display)
            display->closeAll(5000);
    }
    return status;
}

} // namespace ScreenChanges

using ScreenChanges::screenChangesMain;

#include "SuiteRegistry.h"

MIVRA_TEST_PROGRAM(screenChangesMain)

#include "tst_screenchanges.moc"
