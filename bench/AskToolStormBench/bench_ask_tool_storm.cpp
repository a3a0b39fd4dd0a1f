// The Ask dock while the assistant names tools without pause: the local service sends 50 "tool"
// events every 4 ms for 8 s (12,500 a second, known and unknown names), then ends the answer, and
// the dock shows it as the window does. Measured over the stream: the share of the time the
// window's thread is busy and its longest stall (the longest wait of a timer due every 2 ms), both
// without the local service's own writing of the events, which runs on the same thread here (in
// use the service is another machine); how often the turn was updated and how many steps it
// counted. The same stream read by the client alone, without a turn or a view, is measured first.
// The waits sleep between events (a wait that polls would itself keep the thread busy). Targets
// as for an answer's text streaming on: the dock adds < 25 points to that share, the longest stall
// < 50 ms.

#include "API/AssistantApi.h"
#include "AskDockBench.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int kStreamMs = 8000;
constexpr int kEveryMs = 4;
constexpr int kBatch = 50;

// The service's answer to every question: kBatch tool events every kEveryMs, ended with the
// final record after kStreamMs. Its own time is counted apart.
struct ToolStorm {
    int events = 0;
    double serviceCpuMs = 0;
    qint64 serviceWallMs = 0;

    void serve(WindowFixture &fixture)
    {
        fixture.service->override(
            "POST", u"/team/:teamId/assistant/ask/stream"_s,
            [this](const LocalService::Request &, LocalService::Reply &reply) {
                QPointer<LocalService::Stream> stream = reply.stream();
                auto *writer = new QTimer(stream);
                auto streaming = std::make_shared<QElapsedTimer>();
                streaming->start();
                writer->setInterval(kEveryMs);
                QObject::connect(writer, &QTimer::timeout, stream,
                                 [this, stream, writer, streaming] {
                                     const double started = TestSupport::threadCpuMs();
                                     QElapsedTimer wall;
                                     wall.start();
                                     write(*stream, *writer, *streaming);
                                     serviceCpuMs += TestSupport::threadCpuMs() - started;
                                     serviceWallMs += wall.elapsed();
                                 });
                writer->start();
            });
    }

private:
    void write(LocalService::Stream &stream, QTimer &writer, const QElapsedTimer &streaming)
    {
        static const std::array<QString, 4> names{u"search_meetings"_s, u"get_meeting"_s,
                                                  u"read_transcript"_s, u"look_further"_s};
        QByteArray batch;
        for (int i = 0; i < kBatch; ++i, ++events)
            batch += "event: tool\ndata: " +
                     QJsonDocument(QJsonObject{{u"name"_s, names[events % names.size()]}})
                         .toJson(QJsonDocument::Compact) +
                     "\n\n";
        stream.write(batch);
        if (streaming.elapsed() >= kStreamMs) {
            writer.stop();
            stream.event(QJsonDocument(QJsonObject{{u"answer"_s, u"Nothing more to find."_s}})
                             .toJson(QJsonDocument::Compact),
                         "done");
            stream.close();
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    WindowFixture fixture;
    ToolStorm storm;
    storm.serve(fixture);
    TestSupport::AskDockShown dockShown(fixture);
    AskDockModel &dock = dockShown.dock;
    QQuickWindow *window = dockShown.window;
    if (!window) {
        QTextStream(stdout) << "AskToolStormBench: the dock did not load" << Qt::endl;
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
                std::max(run.longestStall, now - lastBeat - std::exchange(storm.serviceWallMs, 0));
            lastBeat = now;
        });
        QTimer frames;
        frames.setInterval(16);
        QObject::connect(&frames, &QTimer::timeout, window, &QQuickWindow::requestUpdate);
        storm.events = 0;
        storm.serviceCpuMs = 0;
        storm.serviceWallMs = 0;
        const double cpuBefore = TestSupport::threadCpuMs();
        heartbeat.start();
        frames.start();
        start();
        run.finished = TestSupport::sleepUntil(finished, kStreamMs + 60000);
        run.wallMs = clock.elapsed();
        run.busy = 100.0 * (TestSupport::threadCpuMs() - cpuBefore - storm.serviceCpuMs) /
                   double(run.wallMs);
        return run;
    };

    // The stream read by the client alone, no turn and no view.
    bool readDone = false;
    const Run reading = measure(
        [&] {
            [](APIClient *api, bool *flag) -> QCoro::Task<void> {
                try {
                    co_await api->assistant().assistantAskStream(
                        u"tm_lumen"_s, std::nullopt, u"Look everywhere"_s, std::nullopt, {},
                        [](const QString &) {}, [](const QString &) {});
                } catch (...) {
                }
                *flag = true;
            }(fixture.app->api(), &readDone);
        },
        [&] { return readDone; });
    const int readEvents = storm.events;

    int updates = 0;
    QObject::connect(dock.chat()->turns(), &QAbstractItemModel::dataChanged, &dock,
                     [&updates] { ++updates; });
    const Run shown = measure([&] { dock.chat()->sendQuestion(u"Look everywhere"_s); },
                              [&] { return !dock.chat()->pending(); });
    const AskTurn turn =
        dock.chat()->turns()->rowCount() == 0 ? AskTurn() : dock.chat()->turns()->turns().first();
    if (!reading.finished || !shown.finished || !turn.error.isEmpty()) {
        QTextStream(stdout) << "AskToolStormBench: the answer did not end"
                            << (turn.error.isEmpty() ? QString() : u": "_s + turn.error)
                            << Qt::endl;
        return 1;
    }
    const double added = shown.busy - reading.busy;
    QTextStream(stdout) << "AskToolStormBench: " << storm.events << " tool events in "
                        << shown.wallMs / 1000.0 << " s: the window's thread busy "
                        << QString::number(shown.busy, 'f', 0) << " % of the time, of which "
                        << QString::number(reading.busy, 'f', 0) << " % reading the stream (alone, "
                        << readEvents << " events), the dock adding "
                        << QString::number(added, 'f', 0)
                        << " points (target < 25); its longest stall " << shown.longestStall
                        << " ms (target < 50 ms); the turn updated " << updates
                        << " times, counting " << turn.stepCount() << " steps and keeping "
                        << turn.steps.size() << Qt::endl;
    return added < 25 && shown.longestStall < 50 ? 0 : 1;
}
