// The Ask dock while an answer past what a turn keeps goes on streaming without end: the local
// service's first event already holds more text than is shown, and then an event every 4 ms
// carries the whole answer so far, a sentence longer each time, and no event ever ends it. The
// dock shows it as the window does. Measured from the moment the turn shows the answer cut short
// until the dock stops the answer (its wait for the end, 30 s in use, is 8 s here): the share of
// the time the window's thread is busy, without the local service's own making of the events
// (it runs on the same thread here; in use the service is another machine), and how often the
// turn changed meanwhile. The same stream read by the client alone for as long, without a turn or
// a view, is measured first: the bytes the local service pushes through its socket on this thread
// and the client's reading of them are the cost of any answer this fast. Target: the dock adds
// < 10 points to that share; the answer then stopped with its message.

#include "API/AssistantApi.h"
#include "BenchMeasures.h"
#include "Features/Ask/AskDockModel.h"
#include "QmlHarness.h"
#include "WaitFor.h"
#include "WindowFixture.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextStream>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kEveryMs = 4;
constexpr int kWaitMs = 8000;

QByteArray answerEvent(const QString &text)
{
    return QJsonDocument(QJsonObject{{u"text"_s, text}}).toJson(QJsonDocument::Compact);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    WindowFixture fixture;
    double serviceCpuMs = 0;
    int events = 0;
    qsizetype lastBytes = 0;
    fixture.service->override(
        "POST", u"/team/:teamId/assistant/ask/stream"_s,
        [&](const LocalService::Request &, LocalService::Reply &reply) {
            QPointer<LocalService::Stream> stream = reply.stream();
            auto *writer = new QTimer(stream);
            auto text = std::make_shared<QString>(
                u"Point of the plan, the call set it and Ana owns it.\n"_s.repeated(900));
            writer->setInterval(kEveryMs);
            QObject::connect(writer, &QTimer::timeout, stream, [&, stream, text] {
                const double started = TestSupport::threadCpuMs();
                *text += u"Point %1 of the plan, the call set it and Ana owns it. "_s.arg(events);
                const QByteArray event = answerEvent(*text);
                lastBytes = event.size();
                stream->event(event, "answer");
                ++events;
                serviceCpuMs += TestSupport::threadCpuMs() - started;
            });
            writer->start();
        });
    AskDockModel dock(fixture.app->api(), fixture.app->auth(), fixture.app->navigator(),
                      fixture.app->linkOpener(), fixture.defaults);
    fixture.app->setAskDock(&dock);
    dock.setPrivacyDismissed(true);
    dock.setOpen(true);
    dock.chat()->setPastCapMs(kWaitMs);
    TestSupport::QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *view = qml.loadItem(QUrl(u"qrc:/Mivra/Ask/AskDockView.qml"_s),
                                    {{u"dock"_s, QVariant::fromValue(&dock)}}, QSize(400, 760));
    if (!view) {
        QTextStream(stdout) << "AskCappedAnswerBench: the dock did not load" << Qt::endl;
        return 1;
    }
    view->setHeight(760);
    QQuickWindow *window = view->window();
    window->show();
    TestSupport::waitFor([&] { return window->isExposed(); }, 5000);
    QCoreApplication::processEvents();

    // A frame asked for every 16 ms throughout, as a window showing anything that moves.
    QTimer frames;
    frames.setInterval(16);
    QObject::connect(&frames, &QTimer::timeout, window, &QQuickWindow::requestUpdate);
    frames.start();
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
        TestSupport::waitFor([&] { return events > 0; }, 30000);
        TestSupport::waitFor([] { return false; }, 1000);
        serviceCpuMs = 0;
        QElapsedTimer clock;
        clock.start();
        const double before = TestSupport::threadCpuMs();
        TestSupport::waitFor([] { return false; }, kWaitMs);
        readingBusy =
            100.0 * (TestSupport::threadCpuMs() - before - serviceCpuMs) / double(clock.elapsed());
        holder.reset();
        TestSupport::waitFor([&] { return ended; }, 30000);
        events = 0;
    }

    AskTurnsModel *turns = dock.chat()->turns();
    dock.chat()->sendQuestion(u"Walk me through every point of the plan"_s);
    const bool cut = TestSupport::waitFor(
        [&] {
            return turns->rowCount() == 1 &&
                   turns->index(0).data(AskTurnsModel::ShortenedRole).toBool();
        },
        30000);
    // The first text is laid out now, over the next frames: the measure starts after it.
    TestSupport::waitFor([] { return false; }, 1000);
    int updates = 0;
    QObject::connect(turns, &QAbstractItemModel::dataChanged, &dock, [&updates] { ++updates; });
    const int eventsBefore = events;
    serviceCpuMs = 0;
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = TestSupport::threadCpuMs();
    const bool stopped =
        cut && TestSupport::waitFor([&] { return !dock.chat()->pending(); }, kWaitMs + 60000);
    const qint64 wallMs = clock.elapsed();
    const double busy =
        100.0 * (TestSupport::threadCpuMs() - cpuBefore - serviceCpuMs) / double(wallMs);
    const QString error = turns->rowCount() == 0 ? QString() : turns->turns().first().error;
    if (!stopped || error.isEmpty()) {
        QTextStream(stdout) << "AskCappedAnswerBench: the answer did not stop" << Qt::endl;
        return 1;
    }
    const double added = busy - readingBusy;
    QTextStream(stdout) << "AskCappedAnswerBench: an answer past what is shown streamed on for "
                        << wallMs / 1000.0 << " s (" << events - eventsBefore
                        << " events, the last " << lastBytes / 1024
                        << " KiB): the window's thread busy " << QString::number(busy, 'f', 1)
                        << " % of the time, of which " << QString::number(readingBusy, 'f', 1)
                        << " % the stream's bytes alone, the dock adding "
                        << QString::number(added, 'f', 1)
                        << " points (target < 10); the turn changed " << updates
                        << " times; then stopped: \"" << error << "\"" << Qt::endl;
    return added < 10 ? 0 : 1;
}
