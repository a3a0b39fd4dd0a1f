// The Ask dock while an answer past what a turn keeps goes on streaming without end: the local
// service's first event already holds more text than is shown, and then an event every 4 ms
// carries the whole answer so far, a sentence longer each time, and no event ever ends it. The
// dock shows it as the window does. Measured from the moment the turn shows the answer cut short
// until the dock stops the answer (its wait for the end, 30 s in use, is 8 s here): the share of
// the time the window's thread is busy, without the local service's own making of the events
// (it runs on the same thread here; in use the service is another machine), and how often the
// turn changed meanwhile. The same stream read by the client alone for as long, without a turn or
// a view, is measured first: the bytes the local service pushes through its socket on this thread
// and the client's reading of them are the cost of any answer this fast. The frames the window
// drew meanwhile are counted: nothing but the dock asks for them. The waits sleep between events
// (a wait that polls would itself keep the thread busy). Target: the dock adds < 10 points to
// that share; the answer then stopped with its message.

#include "API/AssistantApi.h"
#include "AskDockBench.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QTextStream>

#include <memory>

using namespace Qt::StringLiterals;
using TestSupport::sleepUntil;

int main(int argc, char **argv)
{
    constexpr int kWaitMs = 8000;
    QGuiApplication app(argc, argv);
    WindowFixture fixture;
    TestSupport::EndlessAnswer answer;
    answer.opening = u"Point of the plan, the call set it and Ana owns it.\n"_s.repeated(900);
    answer.serve(fixture);
    TestSupport::AskDockShown shown(fixture);
    AskDockModel &dock = shown.dock;
    dock.chat()->setPastCapMs(kWaitMs);
    QQuickWindow *window = shown.window;
    if (!window) {
        QTextStream(stdout) << "AskCappedAnswerBench: the dock did not load" << Qt::endl;
        return 1;
    }

    // The stream read by the client alone for as long as the dock is measured below.
    double readingBusy = 0;
    {
        auto holder = std::make_unique<QObject>();
        bool ended = false;
        [](APIClient *api, QPointer<QObject> held, bool *flag) -> QCoro::Task<void> {
            try {
                co_await api->assistant().assistantAskStream(
                    u"tm_lumen"_s, std::nullopt, u"Walk me through every point of the plan"_s,
                    std::nullopt, {}, {}, [](const QString &) {}, held);
            } catch (...) {
            }
            *flag = true;
        }(fixture.app->api(), holder.get(), &ended);
        sleepUntil([&] { return answer.events > 0; }, 30000);
        sleepUntil([] { return false; }, 1000);
        answer.serviceCpuMs = 0;
        QElapsedTimer clock;
        clock.start();
        const double before = TestSupport::threadCpuMs();
        sleepUntil([] { return false; }, kWaitMs);
        readingBusy = 100.0 * (TestSupport::threadCpuMs() - before - answer.serviceCpuMs) /
                      double(clock.elapsed());
        holder.reset();
        sleepUntil([&] { return ended; }, 30000);
        answer.events = 0;
    }

    AskTurnsModel *turns = dock.chat()->turns();
    dock.chat()->sendQuestion(u"Walk me through every point of the plan"_s);
    const bool cut = sleepUntil(
        [&] {
            return turns->rowCount() == 1 &&
                   turns->index(0).data(AskTurnsModel::ShortenedRole).toBool();
        },
        30000);
    // The first text is laid out now, over the next frames: the measure starts after it.
    sleepUntil([] { return false; }, 1000);
    int updates = 0;
    QObject::connect(turns, &QAbstractItemModel::dataChanged, &dock, [&updates] { ++updates; });
    int frames = 0;
    QObject::connect(window, &QQuickWindow::frameSwapped, &dock, [&frames] { ++frames; });
    const int eventsBefore = answer.events;
    answer.serviceCpuMs = 0;
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = TestSupport::threadCpuMs();
    const bool stopped =
        cut && sleepUntil([&] { return !dock.chat()->pending(); }, kWaitMs + 60000);
    const qint64 wallMs = clock.elapsed();

    const double busy =
        100.0 * (TestSupport::threadCpuMs() - cpuBefore - answer.serviceCpuMs) / double(wallMs);
    const QString error = turns->rowCount() == 0 ? QString() : turns->turns().first().error;
    if (!stopped || error.isEmpty()) {
        QTextStream(stdout) << "AskCappedAnswerBench: the answer did not stop" << Qt::endl;
        return 1;
    }
    const double added = busy - readingBusy;
    QTextStream(stdout) << "AskCappedAnswerBench: an answer past what is shown streamed on for "
                        << wallMs / 1000.0 << " s (" << answer.events - eventsBefore
                        << " events, the last " << answer.lastBytes / 1024
                        << " KiB): the window's thread busy " << QString::number(busy, 'f', 1)
                        << " % of the time, of which " << QString::number(readingBusy, 'f', 1)
                        << " % the stream's bytes alone, the dock adding "
                        << QString::number(added, 'f', 1)
                        << " points (target < 10); the turn changed " << updates
                        << " times, the window drew " << frames << " frames; then stopped: \""
                        << error << "\"" << Qt::endl;
    return added < 10 ? 0 : 1;
}
