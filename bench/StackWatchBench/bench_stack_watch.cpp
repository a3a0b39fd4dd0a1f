// What watching the stack costs when another program restacks its windows all the time: two
// windows of ours kept over other programs' windows (as the overlay's pill and panel are) on an X
// display without a GPU (Xvfb, with openbox), while another X client moves and raises a small
// window elsewhere on the screen 10,000 times a second. Prints on one line our process's CPU time
// over 5 s as a share of one core (target below 10 %), with the rate the other client reached.
//
// The other client runs as a second process of this benchmark (`--flood SECONDS`), on plain xcb.

#include "Platform/X11/StayOnTop.h"
#include "XServer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <xcb/xcb.h>

namespace {

constexpr int kSeconds = 5;
constexpr int kRestacksPerSecond = 10000;
const QRect kPill(560, 120, 300, 44);
const QRect kPanel(430, 172, 560, 420);

// Moves and raises a 20 px window at the top left, in batches of ten every millisecond; prints
// how many it sent.
int floodMain(int seconds)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 1;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t values[] = {screen->white_pixel, 1};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 10, 10, 20, 20, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(connection, window);
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    std::printf("flooding\n");
    std::fflush(stdout);
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    long sent = 0;
    for (long tick = 0;; ++tick) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long elapsedUs =
            (now.tv_sec - start.tv_sec) * 1000000 + (now.tv_nsec - start.tv_nsec) / 1000;
        if (elapsedUs >= seconds * 1000000L)
            break;
        // Catch up to the rate, then wait for the next millisecond.
        while (sent < elapsedUs * kRestacksPerSecond / 1000000 + 10) {
            const uint32_t place[] = {uint32_t(10 + sent % 2), 10, XCB_STACK_MODE_ABOVE};
            xcb_configure_window(
                connection, window,
                XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_STACK_MODE, place);
            ++sent;
        }
        xcb_flush(connection);
        // Now and then the server is asked for an answer, so the requests never pile up unsent.
        if (tick % 100 == 0)
            free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    std::printf("%ld\n", sent);
    xcb_disconnect(connection);
    return 0;
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

class Pill : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(QRect(QPoint(), size()), Qt::darkGray);
    }
};

int fail(const QString &why)
{
    std::printf("stack watch: failed (%s)\n", qPrintable(why));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && qstrcmp(argv[1], "--flood") == 0)
        return floodMain(atoi(argv[2]));

    QString why;
    DesktopKit::XServer display;
    if (!display.start(&why, true, QStringLiteral("1280x800"))) {
        std::printf("stack watch: no X display (%s)\n", qPrintable(why));
        return 0;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    Pill pill, panel;
    for (auto [window, place] : {std::pair{&pill, kPill}, std::pair{&panel, kPanel}}) {
        window->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                         Qt::WindowDoesNotAcceptFocus | Qt::BypassWindowManagerHint);
        window->setGeometry(place);
        PlatformX11::keepOverOtherWindows(window);
        window->show();
    }
    wait(1000);

    QProcess flood;
    flood.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--flood"), QString::number(kSeconds + 1)});
    QElapsedTimer started;
    started.start();
    while (!flood.canReadLine() && flood.state() != QProcess::NotRunning &&
           started.elapsed() < 10000)
        wait(20);
    if (!flood.canReadLine() || !flood.readLine().startsWith("flooding"))
        return fail(QStringLiteral("the other client did not start"));
    // Once the flood runs at its rate.
    wait(500);
    const double before = cpuSeconds();
    QElapsedTimer measured;
    measured.start();
    wait(kSeconds * 1000);
    const double used = cpuSeconds() - before;
    const double wall = double(measured.elapsed()) / 1000;
    while (flood.state() != QProcess::NotRunning)
        wait(50);
    const long sent = flood.readAllStandardOutput().trimmed().toLong();
    if (flood.exitCode() != 0 || sent == 0)
        return fail(QStringLiteral("the other client failed"));
    std::printf("stack watch while another X client restacks a small window elsewhere %.0f times "
                "a second: %.1f%% of one core over %.0f s (target below 10 %%)\n",
                double(sent) / (kSeconds + 1), 100 * used / wall, wall);
    return 0;
}
