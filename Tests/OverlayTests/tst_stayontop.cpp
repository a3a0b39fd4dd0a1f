// The overlay's pill against another program that keeps raising its own window over it, on a
// real X screen with a window manager: the pill is raised again only so often, and once the
// other program stops it is back on top though nothing else moves on the screen.

#include "Automation/OverlaySource.h"
#include "Features/Overlay/MeetingOverlayController.h"
#include "Platform/X11/StayOnTop.h"
#include "Preferences/UserDefaults.h"
#include "XServer.h"

#include <QDeadlineTimer>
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

        // The other window raises itself again and again (about 50 times a second, whatever
        // the machine's speed) until the pill's raises for the second are spent, then stops.
        const auto record = [toolbar] { return PlatformX11::raiseRecordOf(toolbar); };
        QDeadlineTimer deadline(60000);
        while (record().spentBudget == 0 && !deadline.hasExpired()) {
            display->raiseWindow(other);
            QTest::qWait(20);
        }
        const PlatformX11::RaiseRecord spent = record();
        QVERIFY2(spent.spentBudget > 0, "the pill's raises were never spent");
        QVERIFY(spent.raises >= 10);
        // Nothing else happens on the screen: the pill is back on top by a raise of the very
        // next budget, that is within a second of the other window's last raise.
        QTRY_VERIFY(shown(toolbar));
        QCOMPARE(record().lastRaiseBudget, spent.spentBudget + 1);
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
