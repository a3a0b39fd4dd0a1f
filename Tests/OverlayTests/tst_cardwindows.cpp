// The program's floating cards (the meeting prompt of a detected call, the notetaker's card) as
// real windows on a small X screen with a window manager: each is a window of its own that shows
// and goes again whether the main window is shown or closed to the tray, sits at the top right of
// its screen's free area, and stays on screen when the user switches workspace; and over a call in
// full screen, the notetaker's card shows, leaves the call the keyboard and drags by its
// background. A start at login with a tray does not make the main window until the user asks.

#include "API/Models/Review.h"
#include "App/App.h"
#include "App/AppBootstrap.h"
#include "App/CallPromptService.h"
#include "App/WindowFocus.h"
#include "Automation/BotPromptOffer.h"
#include "Automation/RecordingAutomation.h"
#include "BuildPaths.h"
#include "LocalServiceFixture.h"
#include "Platform/X11/WorkspacePin.h"
#include "Preferences/Config.h"
#include "QmlHarness.h"
#include "ShadowPicture.h"
#include "UI/Kit/WindowShadowRoom.h"
#include "XServer.h"

#include <QApplication>
#include <QImage>
#include <QJsonObject>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>

using TestSupport::QmlHarness;

// Named: the group's files are built as one (the overlay window tests have helpers of these names).
namespace CardWindows {

DesktopKit::XServer *display = nullptr;
QString displayProblem;
const QSize kScreen(900, 560);

QString run(const QString &program, const QStringList &arguments)
{
    return display->run(program, arguments).trimmed();
}

// Whether the X server draws the window: mapped, and so are the window manager's frames around
// it (a window left on another workspace is mapped inside an unmapped frame).
bool viewable(QWindow *window)
{
    return run(QStringLiteral("xwininfo"),
               {QStringLiteral("-id"), QString::number(window->winId())})
        .contains(QStringLiteral("Map State: IsViewable"));
}

QQuickWindow *topLevel(const QString &name)
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->objectName() == name)
            return qobject_cast<QQuickWindow *>(window);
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

void clickAt(QPoint global)
{
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
         QStringLiteral("click"), QStringLiteral("1")});
}

// Counts the presses a window gets.
struct PressCount : QObject {
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            ++count;
        return false;
    }
};

// 24 px inside the top-right corner of the screen's free area.
QPoint cardTopRight()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    return {area.right() - 24, area.top() + 24};
}

class CardWindowTests : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalService::Server> m_service;

private slots:
    void initTestCase()
    {
        if (!display)
            QSKIP(qPrintable(displayProblem));
        m_service = TestSupport::startLocalService();
        Config::setAPIURL(m_service->baseUrl().toString());
        Config::setDashboardURL(m_service->baseUrl().toString());
        // Two workspaces to switch between, asked for again until the window manager (perhaps
        // still starting on a busy machine) has them.
        const auto twoWorkspaces = [] {
            run(QStringLiteral("wmctrl"), {QStringLiteral("-n"), QStringLiteral("2")});
            return run(QStringLiteral("wmctrl"), {QStringLiteral("-d")}).count(u'\n') == 1;
        };
        QTRY_VERIFY_WITH_TIMEOUT(twoWorkspaces(), 60000);
    }

    void theCardsShowWithTheMainWindowInTheTray()
    {
        AppBootstrap bootstrap;
        bootstrap.setOpenExternalUrl([](const QUrl &) { return true; });
        QQmlApplicationEngine engine;
        QQuickWindow *main = bootstrap.start(engine, {});
        QVERIFY(main);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        CallPromptService *calls = bootstrap.app()->callPrompt();

        // A prompt while the main window shows, closed by its button.
        Q_EMIT calls->meetingPromptRequested(call(), QString());
        QTRY_VERIFY(topLevel(QStringLiteral("meetingPromptWindow")));
        QQuickWindow *prompt = topLevel(QStringLiteral("meetingPromptWindow"));
        QVERIFY(!prompt->transientParent());
        QTRY_VERIFY(viewable(prompt));
        QTRY_COMPARE(prompt->geometry().topRight(), cardTopRight());
        QTRY_COMPARE(PlatformX11::workspaceOf(quint32(prompt->winId())),
                     std::optional<quint32>(0xFFFFFFFF));
        QmlHarness::click(QmlHarness::find(prompt, QStringLiteral("promptCloseButton")));
        QTRY_VERIFY(!viewable(prompt));

        // The main window closed to the tray: the next prompts show, and go again when closed.
        main->hide();
        for (int round = 0; round < 2; ++round) {
            Q_EMIT calls->meetingPromptRequested(call(), QString());
            QTRY_VERIFY(viewable(prompt));
            QmlHarness::click(QmlHarness::find(prompt, QStringLiteral("promptCloseButton")));
            QTRY_VERIFY(!viewable(prompt));
        }

        // The notetaker's card too, and both stay when the user goes to another workspace.
        Q_EMIT calls->meetingPromptRequested(call(), QString());
        bootstrap.automation()->botPrompt()->show(notetakerMeeting(), {}, {});
        QTRY_VERIFY(topLevel(QStringLiteral("botPromptWindow")));
        QQuickWindow *card = topLevel(QStringLiteral("botPromptWindow"));
        QVERIFY(!card->transientParent());
        QTRY_VERIFY(viewable(card));
        QTRY_COMPARE(card->geometry().topRight(), cardTopRight());
        // Both windows are cut to their cards' round corners: no compositor draws the square
        // corners' transparency here.
        for (QQuickWindow *window : {prompt, card}) {
            QVERIFY(!window->mask().contains(QPoint(1, 1)));
            QVERIFY(!window->mask().contains(QPoint(window->width() - 2, window->height() - 2)));
            QVERIFY(window->mask().contains(QPoint(window->width() / 2, 1)));
            QVERIFY(window->mask().contains(QPoint(1, window->height() / 2)));
        }
        QVERIFY(
            QmlHarness::grab(card, TestSupport::outputPath(QStringLiteral("botprompt-x11.png"))));
        run(QStringLiteral("wmctrl"), {QStringLiteral("-s"), QStringLiteral("1")});
        QTRY_VERIFY(run(QStringLiteral("wmctrl"), {QStringLiteral("-d")})
                        .section(u'\n', 1, 1)
                        .contains(QStringLiteral(" * ")));
        QTest::qWait(200);
        QVERIFY(viewable(card));
        QVERIFY(viewable(prompt));
        bootstrap.automation()->botPrompt()->dismiss();
        QTRY_VERIFY(!viewable(card));
        run(QStringLiteral("wmctrl"), {QStringLiteral("-s"), QStringLiteral("0")});
    }

    // A start at login with a tray to stay in: the main window is not made, so never mapped (the
    // window manager never gives it the keyboard for an instant); it shows once the user asks.
    void aStartAtLoginStaysInTheTray()
    {
        const quint32 tray = display->claimManagerSelection("_NET_SYSTEM_TRAY_S0");
        QVERIFY(tray);
        QVERIFY(QSystemTrayIcon::isSystemTrayAvailable());
        AppBootstrap bootstrap;
        bootstrap.setOpenExternalUrl([](const QUrl &) { return true; });
        bootstrap.setInBackground(true);
        QQmlApplicationEngine engine;
        QQuickWindow *main = bootstrap.start(engine, {});
        QVERIFY(main);
        // The tray item comes once the event loop runs.
        QTRY_VERIFY(bootstrap.menuBar());
        QVERIFY(!main->isVisible());
        QVERIFY(!main->handle());

        // The user opens it (the tray's entry, a link, starting mivra again).
        bootstrap.app()->focus()->focusMainWindow(false);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QTRY_VERIFY(viewable(main));
        main->hide();
        display->destroyWindow(tray);
    }

    void theNotetakersCardShowsOverAFullScreenCall()
    {
        const quint32 call = display->openWindow(QStringLiteral("Zoom Meeting"));
        QVERIFY(call);
        QVERIFY(display->setFullScreen(call, true));
        display->activate(call);
        const auto active = [] {
            return run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).toUInt();
        };
        QTRY_COMPARE(active(), call);
        AppBootstrap bootstrap;
        bootstrap.setOpenExternalUrl([](const QUrl &) { return true; });
        QQmlApplicationEngine engine;
        QQuickWindow *main = bootstrap.start(engine, {});
        QVERIFY(main);
        main->hide();
        display->activate(call);
        QTRY_COMPARE(active(), call);

        bootstrap.automation()->botPrompt()->show(notetakerMeeting(), {}, {});
        QTRY_VERIFY(topLevel(QStringLiteral("botPromptWindow")));
        QQuickWindow *card = topLevel(QStringLiteral("botPromptWindow"));
        const auto shown = [card] {
            return display->showsAt(quint32(card->winId()), card->geometry().center());
        };
        QTRY_VERIFY(shown());
        QTest::qWait(300);
        QCOMPARE(active(), call);

        // Dragged by its background (left of its mark), still over the call, which keeps the
        // keyboard.
        const QPoint before = card->position();
        const QPoint grip = before + QPoint(6, card->height() / 2);
        const auto pointAt = [](QPoint at) {
            run(QStringLiteral("xdotool"),
                {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
        };
        pointAt(grip);
        run(QStringLiteral("xdotool"), {QStringLiteral("mousedown"), QStringLiteral("1")});
        // Small steps, each seen before the next: a pointer that leaves the card before the drag
        // begins drags nothing.
        for (int step = 1; step <= 10; ++step) {
            pointAt(grip + QPoint(-10 * step, 5 * step));
            QTest::qWait(20);
        }
        run(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
        QTRY_COMPARE(card->position(), before + QPoint(-100, 50));
        QTRY_VERIFY(shown());
        QCOMPARE(active(), call);
        bootstrap.automation()->botPrompt()->dismiss();
        QTRY_VERIFY(!viewable(card));
        display->closeWindow(call);
    }

    void aCompositorShowsTheCardsShadow_data()
    {
        QTest::addColumn<bool>("notetaker");
        QTest::newRow("the notetaker's card") << true;
        QTest::newRow("the meeting prompt") << false;
    }

    // Where a compositor runs, a floating card casts a shadow: its window grows around it while
    // the card stays where it was, and presses on the shadow reach the window under it. A new
    // card is placed by the card, and when the free area shrinks the card (not its shadow) comes
    // back inside it. The compositor gone, neither shadow nor room, the card where it was.
    void aCompositorShowsTheCardsShadow()
    {
        QFETCH(bool, notetaker);
        QQuickWindow below;
        below.setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint |
                       Qt::WindowDoesNotAcceptFocus);
        below.setColor(Qt::white);
        below.setGeometry(QRect(QPoint(0, 0), kScreen));
        below.show();
        QVERIFY(QTest::qWaitForWindowExposed(&below));
        PressCount presses;
        below.installEventFilter(&presses);

        AppBootstrap bootstrap;
        bootstrap.setOpenExternalUrl([](const QUrl &) { return true; });
        QQmlApplicationEngine engine;
        QQuickWindow *main = bootstrap.start(engine, {});
        QVERIFY(main);
        main->hide();
        CallPromptService *calls = bootstrap.app()->callPrompt();
        const QString windowName =
            notetaker ? QStringLiteral("botPromptWindow") : QStringLiteral("meetingPromptWindow");
        const auto showCard = [&](const Review &meeting) {
            if (notetaker)
                bootstrap.automation()->botPrompt()->show(meeting, {}, {});
            else
                Q_EMIT calls->meetingPromptRequested(call(), QString());
        };
        showCard(notetakerMeeting());
        QTRY_VERIFY(topLevel(windowName));
        QQuickWindow *card = topLevel(windowName);
        QTRY_VERIFY(viewable(card));
        QQuickItem *view = QmlHarness::find(card, notetaker ? QStringLiteral("botPromptCard")
                                                            : QStringLiteral("meetingPromptCard"));
        QQuickItem *shadow = QmlHarness::find(card, QStringLiteral("floatingCardShadow"));
        QVERIFY(view && shadow);
        const auto onScreen = [](QQuickItem *item) {
            return QRectF(item->mapToGlobal(QPointF(0, 0)), item->size()).toRect();
        };
        // Where the X server has the window: as the toolkit does.
        const auto placed = [card] {
            const QRect at = card->geometry();
            const QString server =
                run(QStringLiteral("xdotool"),
                    {QStringLiteral("getwindowgeometry"), QString::number(card->winId())});
            return server.contains(QStringLiteral("Position: %1,%2").arg(at.x()).arg(at.y())) &&
                   server.contains(
                       QStringLiteral("Geometry: %1x%2").arg(at.width()).arg(at.height()));
        };

        // No compositor: the window is the card.
        QTRY_VERIFY(placed());
        const QRect body = onScreen(view);
        QCOMPARE(body.topRight(), cardTopRight());
        QCOMPARE(card->geometry(), body);
        QVERIFY(!shadow->isVisible());

        const quint32 compositor = display->claimManagerSelection("_NET_WM_CM_S0");
        QVERIFY(compositor);
        const int margin = WindowShadowRoom::kMargin;
        const QMargins room(margin, margin, margin, margin);
        QTRY_COMPARE(card->geometry(), body.marginsAdded(room));
        QTRY_VERIFY(placed());
        QCOMPARE(onScreen(view), body);
        QVERIFY(shadow->isVisible());

        // The look: a shadow just outside the card (deeper under it), nothing at the window's
        // edges.
        const QString look =
            TestSupport::shadowPictureProblem(card, margin,
                                              notetaker ? QStringLiteral("botprompt-shadow.png")
                                                        : QStringLiteral("callprompt-shadow.png"));
        QVERIFY2(look.isEmpty(), qPrintable(look));

        // Presses on the shadow reach the window under it.
        const QList<QPoint> around{{body.left() - 10, body.center().y()},
                                   {body.center().x(), body.bottom() + 10}};
        for (int i = 0; i < around.size(); ++i) {
            clickAt(around.at(i));
            QTRY_COMPARE(presses.count, i + 1);
        }

        // The free area loses a strip along the right edge: the card comes back inside it, its
        // shadow's room past the area's edge.
        const quint32 panel = display->openPanel(200);
        QVERIFY(panel);
        QTRY_COMPARE(QGuiApplication::primaryScreen()->availableGeometry().right(),
                     kScreen.width() - 201);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QTRY_COMPARE(onScreen(view).right(), area.right());
        QCOMPARE(onScreen(view).top(), body.top());
        QTRY_VERIFY(placed());
        QCOMPARE(card->geometry(), onScreen(view).marginsAdded(room));

        // A new card goes to the top right of the free area, by the card.
        display->destroyWindow(panel);
        QTRY_COMPARE(QGuiApplication::primaryScreen()->availableGeometry().right(),
                     kScreen.width() - 1);
        const Review next =
            Review::fromJson(QJsonObject{{QStringLiteral("id"), QStringLiteral("rv_10")},
                                         {QStringLiteral("uriId"), QStringLiteral("m_10")},
                                         {QStringLiteral("status"), QStringLiteral("joining")},
                                         {QStringLiteral("title"), QStringLiteral("Planning")}});
        showCard(next);
        QTRY_COMPARE(onScreen(view).topRight(), cardTopRight());
        QTRY_VERIFY(placed());
        QCOMPARE(card->geometry(), onScreen(view).marginsAdded(room));

        // The compositor ends: no shadow and no room, the card where it was.
        const QRect kept = onScreen(view);
        display->destroyWindow(compositor);
        QTRY_COMPARE(card->geometry(), kept);
        QTRY_VERIFY(placed());
        QCOMPARE(onScreen(view), kept);
        QVERIFY(!shadow->isVisible());
        if (notetaker)
            bootstrap.automation()->botPrompt()->dismiss();
        else
            QmlHarness::click(QmlHarness::find(card, QStringLiteral("promptCloseButton")));
        QTRY_VERIFY(!viewable(card));
    }
};

int cardWindowsMain(int argc, char **argv)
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
        CardWindowTests tests;
        status = QTest::qExec(&tests, argc, argv);
        if (display)
            display->closeAll(5000);
    }
    return status;
}

} // namespace CardWindows

using CardWindows::cardWindowsMain;

#include "SuiteRegistry.h"

MIVRA_TEST_PROGRAM(cardWindowsMain)

#include "tst_cardwindows.moc"
