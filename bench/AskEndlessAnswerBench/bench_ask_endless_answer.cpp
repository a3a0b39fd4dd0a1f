// The Ask dock while an answer streams without end: the local service sends an answer event every
// 4 ms for 8 s (each with the whole answer so far, a sentence longer, a paragraph every eight
// sentences), and the dock shows it as the window does. Measured over the stream: the share of
// the time the window's thread is busy and its longest stall (the longest wait of a timer due
// every 2 ms), both without the local service's own writing of the events, which runs on the same
// thread here (in use the service is another machine); and how often the turn was updated. The
// same stream read by the client alone, without a turn or a view, is measured first: every event
// carries the whole answer so far, and reading it is the client's cost of any answer. The waits
// sleep between events (a wait that polls would itself keep the thread busy). Targets: the dock
// adds < 25 points to that share, the longest stall < 50 ms.

#include "API/AssistantApi.h"
#include "AskDockBench.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    constexpr int kStreamMs = 8000;
    QGuiApplication app(argc, argv);
    WindowFixture fixture;
    TestSupport::EndlessAnswer answer;
    answer.paragraphEvery = 8;
    answer.endAfterMs = kStreamMs;
    answer.serve(fixture);
    TestSupport::AskDockShown dockShown(fixture);
    AskDockModel &dock = dockShown.dock;
    QQuickWindow *window = dockShown.window;
    if (!window) {
        QTextStream(stdout) << "AskEndlessAnswerBench: the dock did not load" << Qt::endl;
        return 1;
    }

    // One run of the stream: the window thread's share of the time and its longest stall, with
    // a timer due every 2 ms and a frame asked for every 16 ms, until `finished`.
    struct Run {
        double busy = 0; // percent
        qint64 longestStall = 0;
        qint64 wallMs = 0;
        bool finished = false;
    };
    const auto measure = [&](const std::function<void()> &start,
                             const std::function<bool()> &finished) {
        Run run;
        QElapsedTimer clock;
        clock.start();
        QTimer heartbeat;
        qint64 lastBeat = 0;
        heartbeat.setInterval(2);
        QObject::connect(&heartbeat, &QTimer::timeout, &heartbeat, [&] {
            const qint64 now = clock.elapsed();
            run.longestStall =
                std::max(run.longestStall, now - lastBeat - std::exchange(answer.serviceWallMs, 0));
            lastBeat = now;
        });
        QTimer frames;
        frames.setInterval(16);
        QObject::connect(&frames, &QTimer::timeout, window, &QQuickWindow::requestUpdate);
        answer.events = 0;
        answer.serviceCpuMs = 0;
        answer.serviceWallMs = 0;
        const double cpuBefore = TestSupport::threadCpuMs();
        heartbeat.start();
        frames.start();
        start();
        run.finished = TestSupport::sleepUntil(finished, kStreamMs + 60000);
        run.wallMs = clock.elapsed();
        run.busy = 100.0 * (TestSupport::threadCpuMs() - cpuBefore - answer.serviceCpuMs) /
                   double(run.wallMs);
        return run;
    };

    // The stream read by the client alone, no turn and no view: what any answer costs.
    bool readDone = false;
    const Run reading = measure(
        [&] {
            [](APIClient *api, bool *flag) -> QCoro::Task<void> {
                try {
                    co_await api->assistant().assistantAskStream(
                        u"tm_lumen"_s, std::nullopt, u"Walk me through every point of the plan"_s,
                        std::nullopt, {}, {}, [](const QString &) {});
                } catch (...) {
                }
                *flag = true;
            }(fixture.app->api(), &readDone);
        },
        [&] { return readDone; });
    const int readEvents = answer.events;

    int updates = 0;
    QObject::connect(dock.chat()->turns(), &QAbstractItemModel::dataChanged, &dock,
                     [&updates] { ++updates; });
    const Run shown =
        measure([&] { dock.chat()->sendQuestion(u"Walk me through every point of the plan"_s); },
                [&] { return !dock.chat()->pending(); });
    const QString error = dock.chat()->turns()->rowCount() == 0
                              ? QString()
                              : dock.chat()->turns()->turns().first().error;
    if (!reading.finished || !shown.finished || !error.isEmpty()) {
        QTextStream(stdout) << "AskEndlessAnswerBench: the answer did not end"
                            << (error.isEmpty() ? QString() : u": "_s + error) << Qt::endl;
        return 1;
    }
    const double added = shown.busy - reading.busy;
    QTextStream(stdout) << "AskEndlessAnswerBench: an answer streamed for " << shown.wallMs / 1000.0
                        << " s (" << answer.events << " events, the last "
                        << answer.lastBytes / 1024 << " KiB): the window's thread busy "
                        << QString::number(shown.busy, 'f', 0) << " % of the time, of which "
                        << QString::number(reading.busy, 'f', 0) << " % reading the stream (alone, "
                        << readEvents << " events), the dock adding "
                        << QString::number(added, 'f', 0)
                        << " points (target < 25); its longest stall " << shown.longestStall
                        << " ms (target < 50 ms); the turn updated " << updates << " times"
                        << Qt::endl;
    return added < 25 && shown.longestStall < 50 ? 0 : 1;
}
