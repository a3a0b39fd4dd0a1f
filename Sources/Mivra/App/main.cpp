// The mivra program: one instance per user, the application's centre with its services, the main
// window on the Qt Quick scene and the tray item. Every QML module is imported by the generated
// mivra_qml_modules.cpp.

#include "App/AppBootstrap.h"
#include "Platform/Desktop/SessionBus.h"
#include "UI/Shell/IdleMemoryRelease.h"
#include "UI/Shell/LightPalette.h"
#include "UI/Shell/QuickBackend.h"
#include "UI/Shell/WindowIcon.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTextStream>
#include <QTimer>

#ifdef __GLIBC__
#include <cstdint>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>
#endif
#include <utility>

namespace {

#ifdef __GLIBC__
// Start-up fills the heap with tens of megabytes (the QML engine, the window's items, fonts) one
// 4 KiB page at a time, and a first touch of each page costs a fault, dear on virtual machines.
// The heap grows once by `reserve` here and that range is backed by transparent huge pages where
// the system allows them ("madvise"): a fault then brings 2 MiB. Only what is touched becomes
// resident, and a trim still gives freed memory back.
void growHeapOnHugePages(std::size_t reserve)
{
    constexpr std::uintptr_t hugePage = 2u << 20;
    // Freed memory at the heap's top stays for later allocations instead of being handed back
    // at once; the idle release trims it.
    mallopt(M_TRIM_THRESHOLD, int(reserve * 2));
    // Blocks up to a window's picture come from this heap too, not from mappings of their own.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TOP_PAD, int(reserve));
    const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // Small blocks (under the mmap threshold) until the heap has to grow: it grows by the pad.
    std::vector<void *> blocks;
    while (reinterpret_cast<std::uintptr_t>(sbrk(0)) == before && blocks.size() < 4096)
        blocks.push_back(std::malloc(64 * 1024));
    for (void *block : blocks)
        std::free(block);
    mallopt(M_TOP_PAD, 128 * 1024);
    const auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t from = (before + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t to = after & ~(hugePage - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
}
#endif

// For the smoke report: the memory advised to be backed by transparent huge pages and how much
// of it is, in KiB.
std::pair<qint64, qint64> hugePagesKiB()
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return {0, 0};
    qint64 advised = 0;
    qint64 backed = 0;
    qint64 size = 0;
    const auto kib = [](const QByteArray &line) {
        return line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLongLong();
    };
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        if (line.startsWith("Size:"))
            size = kib(line);
        else if (line.startsWith("AnonHugePages:"))
            backed += kib(line);
        else if (line.startsWith("THPeligible:") && kib(line) == 1)
            advised += size;
    }
    return {advised, backed};
}

} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
#ifdef __GLIBC__
    // A heap arena per worker thread (network, media, image loading) keeps what each thread once
    // freed resident on its own; two arenas hold the same work.
    mallopt(M_ARENA_MAX, 2);
    growHeapOnHugePages(std::size_t(48) << 20);
#endif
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
    QApplication::setWindowIcon(Shell::windowIcon());
    Shell::applyLightPalette(app);
#ifdef __GLIBC__
    // Once started, freed memory at the heap's top goes back as glibc does by itself after
    // freeing a block of the mmap threshold's size.
    QTimer::singleShot(3000, &app, [] { mallopt(M_TRIM_THRESHOLD, 8 << 20); });
#endif

    const bool smokeRun = qEnvironmentVariableIsSet("MIVRA_EXIT_AFTER_FIRST_FRAME");
    AppBootstrap bootstrap;
    if (smokeRun)
        bootstrap.setStartupClock(&sinceStart);
    bootstrap.markStartup(QStringLiteral("application"));
    const QStringList links = AppBootstrap::linksIn(QApplication::arguments());
    // A second start (the desktop opening a "mivra:" link) hands its links to the running one.
    if (!smokeRun && bootstrap.handOver(links))
        return 0;

    // The kit restyles the Basic controls; without this, Qt picks Fusion on the Linux desktop and
    // loads it on top of them.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    const Shell::QuickBackendChoice backend = Shell::chooseQuickBackend();
    QQmlApplicationEngine engine;
    bootstrap.markStartup(QStringLiteral("QML engine"));
    QQuickWindow *window = bootstrap.start(engine, links);
    if (!window)
        return 1;
    new Shell::IdleMemoryRelease(window); // the window owns it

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
                    const auto huge = hugePagesKiB();
                    QTextStream(stdout) << "huge pages " << huge.second << " KiB of " << huge.first
                                        << " KiB advised" << Qt::endl;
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
