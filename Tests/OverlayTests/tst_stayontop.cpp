// The overlay's pill against another program that keeps raising its own window over it, on a
// real X screen with a window manager: the pill is raised again only so often, and once the
// other program stops it is back on top though nothing else moves on the screen.

#include "Automation/OverlaySource.h"
#include "Features/Overlay/MeetingOverlayController.h"
#include "Preferences/UserDefaults.h"
#include "XServer.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

// Named: the group's files are built as one (other window tests have helpers of these names).
namespace StayOnTop {

DesktopKit::XServer *display = nullptr;
QString displayProblem;

// Whether the X server shows the window at its middle: nothing else is over it there.
bool shown(QWindow *window)
{
    return display->showsAt(quint32(window->winId()), window->geometry().center());
}

class StayOnTopTests : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        if (!display)
            QSKIP(qPrintable(displayProblem));
    }

    void comesBackOnTopOnceAnotherWindowStopsRaisingItself()
    {
        UserDefaults store(m_dir.filePath(QStringLiteral("top.json")));
        MeetingOverlayController overlay(nullptr, nullptr, nullptr, &store);
        overlay.show(OverlaySource::detected(
            {DetectedMeeting::Platform::zoom, QStringLiteral("Zoom Meeting"), std::nullopt, true}));
        QQuickWindow *toolbar = overlay.toolbarWindow();
        QVERIFY(QTest::qWaitForWindowExposed(toolbar));
        QTRY_VERIFY(shown(toolbar));
        const quint32 other =
            display->openUnmanagedWindow(toolbar->geometry().adjusted(-10, -10, 10, 10));
        QVERIFY(other);
        QTRY_VERIFY(shown(toolbar));

        // The other window raises itself 20 times a second until the pill no longer answers
        // (its raises for the second are spent), then stops.
        for (int raise = 0; raise < 100; ++raise) {
            display->raiseWindow(other);
            QTest::qWait(50);
            if (!shown(toolbar))
                break;
        }
        // Nothing else happens on the screen.
        QTRY_VERIFY(shown(toolbar));
        overlay.hide();
        display->destroyWindow(other);
    }
};

int stayOnTopMain(int argc, char **argv)
{
    // The display comes first: the application connects to it when it is made.
    DesktopKit::XServer server;
    if (server.start(&displayProblem, true, QStringLiteral("900x560"))) {
        display = &server;
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    int status = 0;
    {
        QGuiApplication app(argc, argv);
        StayOnTopTests tests;
        status = QTest::qExec(&tests, argc, argv);
        if (display)
            display->closeAll(5000);
    }
    return status;
}

} // namespace StayOnTop

using StayOnTop::stayOnTopMain;

#include "SuiteRegistry.h"

MIVRA_TEST_PROGRAM(stayOnTopMain)

#include "tst_stayontop.moc"
