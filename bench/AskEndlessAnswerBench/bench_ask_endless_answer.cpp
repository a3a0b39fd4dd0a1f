// The Ask dock while an answer streams without end: the local service sends an answer event every
// 4 ms for 8 s (each with the whole answer so far, a sentence longer, a paragraph every eight
// sentences), and the dock shows it as the window does. Measured over the stream: the share of
// the time the window's thread is busy and its longest stall (the longest wait of a timer due
// every 2 ms), both without the local service's own writing of the events, which runs on the same
// thread here (in use the service is another machine); and how often the turn was updated.
// Targets: busy < 50 % of the time, the longest stall < 50 ms.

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

#include <algorithm>
#include <ctime>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int kEveryMs = 4;
constexpr int kStreamMs = 8000;

// This thread's processor time, in nanoseconds.
qint64 threadNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

QByteArray answerEvent(const QString &text)
{
    return QJsonDocument(QJsonObject{{u"text"_s, text}}).toJson(QJsonDocument::Compact);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    WindowFixture fixture;
    // The service's own work on this thread: left out of what the window spends.
    qint64 serviceNs = 0;
    qint64 serviceStallMs = 0;
    int events = 0;
    qsizetype lastBytes = 0;
    QElapsedTimer streaming;
    fixture.service->override(
        "POST", u"/team/:teamId/assistant/ask/stream"_s,
        [&](const LocalService::Request &, LocalService::Reply &reply) {
            QPointer<LocalService::Stream> stream = reply.stream();
            auto *writer = new QTimer(stream);
            auto text = std::make_shared<QString>();
            writer->setInterval(kEveryMs);
            QObject::connect(writer, &QTimer::timeout, stream, [&, stream, writer, text] {
                const qint64 started = threadNs();
                QElapsedTimer wall;
                wall.start();
                *text += u"Point %1 of the plan, the call set it and Ana owns it. "_s.arg(events);
                if (events % 8 == 7)
                    *text += u"\n\n"_s;
                const QByteArray event = answerEvent(*text);
                lastBytes = event.size();
                stream->event(event, "answer");
                ++events;
                if (streaming.elapsed() >= kStreamMs) {
                    writer->stop();
                    stream->event(QJsonDocument(QJsonObject{{u"answer"_s, *text}})
                                      .toJson(QJsonDocument::Compact),
                                  "done");
                    stream->close();
                }
                serviceNs += threadNs() - started;
                serviceStallMs += wall.elapsed();
            });
            streaming.start();
            writer->start();
        });
    AskDockModel dock(fixture.app->api(), fixture.app->auth(), fixture.app->navigator(),
                      fixture.app->linkOpener(), fixture.defaults);
    fixture.app->setAskDock(&dock);
    dock.setPrivacyDismissed(true);
    dock.setOpen(true);
    TestSupport::QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *view = qml.loadItem(QUrl(u"qrc:/Mivra/Ask/AskDockView.qml"_s),
                                    {{u"dock"_s, QVariant::fromValue(&dock)}}, QSize(400, 760));
    if (!view) {
        QTextStream(stdout) << "AskEndlessAnswerBench: the dock did not load" << Qt::endl;
        return 1;
    }
    view->setHeight(760);
    QQuickWindow *window = view->window();
    window->show();
    TestSupport::waitFor([&] { return window->isExposed(); }, 5000);
    QCoreApplication::processEvents();

    int updates = 0;
    QObject::connect(dock.chat()->turns(), &QAbstractItemModel::dataChanged, &dock,
                     [&updates] { ++updates; });
    QElapsedTimer clock;
    clock.start();
    QTimer heartbeat;
    qint64 lastBeat = 0, longestStall = 0;
    heartbeat.setInterval(2);
    QObject::connect(&heartbeat, &QTimer::timeout, &heartbeat, [&] {
        const qint64 now = clock.elapsed();
        longestStall = std::max(longestStall, now - lastBeat - std::exchange(serviceStallMs, 0));
        lastBeat = now;
    });
    // A frame each 16 ms, as a shown window draws them.
    QTimer frames;
    frames.setInterval(16);
    QObject::connect(&frames, &QTimer::timeout, window, &QQuickWindow::requestUpdate);
    const qint64 cpuBefore = threadNs();
    serviceNs = 0;
    heartbeat.start();
    frames.start();
    dock.chat()->sendQuestion(u"Walk me through every point of the plan"_s);
    const bool done =
        TestSupport::waitFor([&] { return !dock.chat()->pending(); }, kStreamMs + 60000);
    const qint64 wallMs = clock.elapsed();
    const qint64 busyNs = threadNs() - cpuBefore - serviceNs;
    heartbeat.stop();
    frames.stop();
    const QString error = dock.chat()->turns()->rowCount() == 0
                              ? QString()
                              : dock.chat()->turns()->turns().first().error;
    if (!done || !error.isEmpty()) {
        QTextStream(stdout) << "AskEndlessAnswerBench: the answer did not end"
                            << (error.isEmpty() ? QString() : u": "_s + error) << Qt::endl;
        return 1;
    }
    const double busy = 100.0 * double(busyNs) / 1e6 / double(wallMs);
    QTextStream(stdout) << "AskEndlessAnswerBench: an answer streamed for " << wallMs / 1000.0
                        << " s (" << events << " events, the last " << lastBytes / 1024
                        << " KiB): the window's thread busy " << QString::number(busy, 'f', 0)
                        << " % of the time (target < 50 %), its longest stall " << longestStall
                        << " ms (target < 50 ms); the turn updated " << updates << " times"
                        << Qt::endl;
    return busy < 50 && longestStall < 50 ? 0 : 1;
}
