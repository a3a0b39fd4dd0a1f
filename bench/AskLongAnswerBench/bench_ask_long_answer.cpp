// The Ask dock over one answer of 3.9 MB (95,000 bullets, streamed by the local service in one
// answer event and the final record, each just under what one event may hold): from asking to
// the frame with every kept row built, the window's longest stall on the way and this process's
// resident memory before and at its peak (the local service's own writing of the answer, on the
// same thread here, is left out of the stall). Targets: the longest stall < 50 ms, the peak < 300
// MB.
// An answer that ends in an error ends the run at once, with the error.

#include "API/ResponseLimits.h"
#include "AskDockBench.h"
#include "MivraAskText/AskAnswerBlocks.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace Qt::StringLiterals;

namespace {

constexpr int kBullets = 95000;

QString hugeAnswer()
{
    QString text;
    text.reserve(kBullets * 40);
    for (int i = 0; i < kBullets; ++i)
        text += u"- Point %1 of the plan, the call set\n"_s.arg(i, 5, 10, QChar(u'0'));
    return text;
}

QByteArray json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    WindowFixture fixture;
    const QByteArray answerEvent = TestSupport::askAnswerEvent(hugeAnswer());
    const QByteArray doneEvent = json({{u"answer"_s, hugeAnswer()}});
    // The client refuses an event larger than this (the answer then fails): the run would measure
    // nothing.
    if (std::max(answerEvent.size(), doneEvent.size()) >= ResponseLimits::streamLineBytes) {
        QTextStream(stdout) << "AskLongAnswerBench: the answer's events are past the event limit"
                            << Qt::endl;
        return 1;
    }
    // The local service answers on the window's thread here (in use it is another machine): the
    // time it takes to write the answer is not the window's stall, and is left out.
    qint64 serviceMs = 0;
    fixture.service->override("POST", u"/team/:teamId/assistant/ask/stream"_s,
                              [&](const LocalService::Request &, LocalService::Reply &reply) {
                                  QElapsedTimer writing;
                                  writing.start();
                                  QPointer<LocalService::Stream> stream = reply.stream();
                                  stream->event(answerEvent, "answer");
                                  stream->event(doneEvent, "done");
                                  stream->close();
                                  serviceMs += writing.elapsed();
                              });
    TestSupport::AskDockShown shown(fixture);
    AskDockModel &dock = shown.dock;
    if (!shown.window) {
        QTextStream(stdout) << "AskLongAnswerBench: the dock did not load" << Qt::endl;
        return 1;
    }
    TestSupport::resetPeak();
    const double baseMb = TestSupport::residentKiB() / 1024.0;

    QElapsedTimer clock;
    clock.start();
    QTimer heartbeat;
    // The longest wait between the turns of a timer due every 2 ms.
    qint64 lastBeat = 0, longestStall = 0;
    heartbeat.setInterval(2);
    QObject::connect(&heartbeat, &QTimer::timeout, &heartbeat, [&] {
        const qint64 now = clock.elapsed();
        longestStall = std::max(longestStall, now - lastBeat - std::exchange(serviceMs, 0));
        lastBeat = now;
    });
    heartbeat.start();
    dock.chat()->sendQuestion(u"List every point of the plan"_s);
    auto blocks = [&]() -> AskAnswerBlocks * {
        if (dock.chat()->turns()->rowCount() == 0)
            return nullptr;
        return qobject_cast<AskAnswerBlocks *>(
            dock.chat()
                ->turns()
                ->data(dock.chat()->turns()->index(0), AskTurnsModel::BlocksRole)
                .value<QObject *>());
    };
    auto error = [&] {
        return dock.chat()->turns()->rowCount() == 0
                   ? QString()
                   : dock.chat()
                         ->turns()
                         ->data(dock.chat()->turns()->index(0), AskTurnsModel::ErrorRole)
                         .toString();
    };
    const bool done = TestSupport::waitFor(
        [&] {
            shown.window->requestUpdate();
            const AskAnswerBlocks *b = blocks();
            return !dock.chat()->pending() &&
                   (!error().isEmpty() || (b && b->answerRows() > 0 && b->unbuiltRows() == 0));
        },
        60000);
    const qint64 builtAt = clock.elapsed();
    heartbeat.stop();
    const double peakMb = TestSupport::peakResidentKiB() / 1024.0;
    const AskAnswerBlocks *b = blocks();
    if (!error().isEmpty()) {
        QTextStream(stdout) << "AskLongAnswerBench: the answer failed after " << builtAt
                            << " ms: " << error() << Qt::endl;
        return 1;
    }
    if (!done || !b) {
        QTextStream(stdout) << "AskLongAnswerBench: the 3.9 MB answer was not built within 60 s"
                            << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << "AskLongAnswerBench: a "
                        << QString::number(answerEvent.size() / 1e6, 'f', 1) << " MB answer of "
                        << kBullets << " bullets kept to " << b->answerRows() << " rows"
                        << (b->shortened() ? " (said to be cut)" : "") << ", built " << builtAt
                        << " ms after asking; the window's longest stall " << longestStall
                        << " ms (target < 50 ms); resident memory "
                        << QString::number(baseMb, 'f', 0) << " MB before, peak "
                        << QString::number(peakMb, 'f', 0) << " MB (target < 300 MB)" << Qt::endl;
    return longestStall < 50 && peakMb < 300 ? 0 : 1;
}
