// The mivra program: one instance per user, the application's centre with its services, the main
// window on the Qt Quick scene and the tray item. Every QML module is imported by the generated
// mivra_qml_modules.cpp.
//
// What keeps the first frame short and small, in the order it happens:
// - The heap grows once by 48 MiB advised for transparent huge pages (StartHeap: a page fault
//   brings 2 MiB, blocks up to 4 MiB come from it, its unaligned head is populated in one call);
//   every thread allocates from that one heap; 3 s in, freed memory at its top past 8 MiB goes
//   back. The program's relative relocations are linked packed where the linker can.
// - The window icon is the brand mark drawn ahead at the window manager's sizes, read as PNG by
//   name, so no SVG or image plugin loads at start, and decoded on a thread of its own; avatars are
//   read as the format their first bytes name (Kit::pictureFormat).
// - The system's fonts are read on a pool thread while the services start and the window's
//   modules load. The application engine's file selector goes before its first load: it looked
//   for selector folders through every resource tree on each file read.
// - AppBootstrap starts the requests of launching (the stored session's check) before the window
//   loads; while they run, RootView compiles the signed-in window and its first page without
//   building them. Shortcuts are made once the loop runs.
// - Before its first frame the window builds only what that frame shows: pages, sheets, the search
//   overlay, menus, the Ask dock's view, the prompt windows and the session screens come on first
//   show; tooltips while hovered, the recording chip and banner while a recording runs; Today's
//   rows are read by address when their list first gets a row.
// - After the first frame (at most 2 s; at once with --background): the tray item, the mivra:
//   link registration, gsettings' answer on reduced motion where no portal gives it (a process
//   whose start holds this thread until the child runs), the system network watch, the call
//   detector's X connection (its first scan is 5 s in) and the update check. A moment
//   after the first page shows, the meeting page's files are compiled ahead of its first opening,
//   and the player's GStreamer plugins load on a pool thread before the first stream
//   (MediaPlayer::prepare).
// - On X the window's picture shared with the server is populated in one call before a frame
//   draws into a new one (Shell::WindowPictureMapping).

#include "App/AppBootstrap.h"
#include "App/StartHeap.h"
#include "Platform/Desktop/SessionBus.h"
#include "UI/Shell/IdleMemoryRelease.h"
#include "UI/Shell/LightPalette.h"
#include "UI/Shell/QuickBackend.h"
#include "UI/Shell/WindowIcon.h"
#include "UI/Shell/WindowPictureMapping.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTextStream>
#include <QThreadPool>
#include <QTimer>

#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char **argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
#ifdef __GLIBC__
    // One heap for every thread. An arena per worker thread (QML loading, network, media) keeps
    // what each once freed resident on its own, and grows a page, and a page fault, at a time,
    // where the main heap below is grown once on huge pages.
    mallopt(M_ARENA_MAX, 1);
#endif
    StartHeap::growOnHugePages(std::size_t(48) << 20);
    // Before Qt's plugins touch D-Bus: never start a bus daemon of our own.
    Desktop::useExistingSessionBusOnly();
    // Widgets only for the tray menu; the window is Qt Quick.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mivra"));
    // The window's title is the product's own word; a different display name would be appended
    // to it by the window system integration.
    QApplication::setApplicationDisplayName(QStringLiteral("mivra"));
    QApplication::setApplicationVersion(QStringLiteral(MIVRA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("mivra"));
    Shell::applyLightPalette(app);

    const bool smokeRun = qEnvironmentVariableIsSet("MIVRA_EXIT_AFTER_FIRST_FRAME");
    // A smoke run reports the start's heap at its first frame and quits: on a slow machine that
    // frame may come after the settling, which would report a heap already trimmed.
    if (!smokeRun)
        QTimer::singleShot(3000, &app, &StartHeap::settle);
    AppBootstrap bootstrap;
    if (smokeRun)
        bootstrap.setStartupClock(&sinceStart);
    bootstrap.markStartup(QStringLiteral("application"));
    const QStringList requests = AppBootstrap::requestsIn(QApplication::arguments());
    // A second start (the desktop opening a "mivra:" link or the settings window) hands what it
    // was asked for to the running one.
    if (!smokeRun && bootstrap.handOver(requests))
        return 0;
    // The system's fonts (fontconfig's configuration and font list) are read on a pool thread
    // while the services start and the window's modules load, not by the first text laid out; the
    // window icon's pictures are decoded meanwhile too, and the icon is set before the window is
    // made.
    QThreadPool::globalInstance()->start([] { QFontDatabase::families(); });
    std::future<QList<QImage>> iconPictures = Shell::readWindowIconAhead();

    // The kit restyles the Basic controls; without this, Qt picks Fusion on the Linux desktop and
    // loads it on top of them.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    const Shell::QuickBackendChoice backend = Shell::chooseQuickBackend();
    QQmlApplicationEngine engine;
    bootstrap.markStartup(QStringLiteral("QML engine"));
    bootstrap.setInBackground(AppBootstrap::inBackground(QApplication::arguments()));
    QApplication::setWindowIcon(Shell::windowIcon(iconPictures.get()));
    QQuickWindow *window = bootstrap.start(engine, requests);
    if (!window)
        return 1;
    new Shell::IdleMemoryRelease(window); // the window owns it
    const Shell::WindowPictureMapping *picture = Shell::WindowPictureMapping::attach(window);

    // Smoke runs and the start-up benchmark: report the first rendered frame (with "signed-in",
    // the first one of the signed-in window), where the time went and the resident memory, then
    // quit.
    if (smokeRun) {
        auto report = [&] {
            bootstrap.markStartup(QStringLiteral("signed-in view"));
            QObject::connect(
                window, &QQuickWindow::frameSwapped, &app,
                [&] {
                    bootstrap.markStartup(QStringLiteral("first frame"));
                    QTextStream(stdout)
                        << "first frame after " << sinceStart.elapsed() << " ms\n"
                        << "phases " << bootstrap.startupPhases() << "\n"
                        << "renderer " << (backend.software ? "software" : "default") << " ("
                        << backend.reason << ", checked in " << backend.checkMicros << " us)\n"
                        << "resident memory " << AppBootstrap::residentKiB() << " KiB" << Qt::endl;
                    // Read after the report: the whole memory map takes a while.
                    const StartHeap::HugePages huge = StartHeap::hugePages();
                    QTextStream(stdout) << "huge pages " << huge.backedKiB << " KiB of "
                                        << huge.advisedKiB << " KiB advised" << Qt::endl;
                    QTextStream(stdout) << "window picture mapped at once "
                                        << (picture ? picture->mapped() : 0) << Qt::endl;
                    QTimer::singleShot(0, &app, &QApplication::quit);
                },
                Qt::SingleShotConnection);
            window->update();
        };
        if (qgetenv("MIVRA_EXIT_AFTER_FIRST_FRAME") == "signed-in")
            bootstrap.whenSignedIn(report);
        else
            report();
    }
    return app.exec();
}
