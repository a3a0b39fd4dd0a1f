// The assistant's answer stream at volume: the local service sends 200,000 answer events (about
// 19 MB) and the client reads them through APIClient (HTTP, event parsing, JSON, callbacks). The
// same bytes are then read from a raw QTcpSocket, and handed to the client's event handling alone
// (the parser: lines, per-event JSON, callbacks) in memory. Each figure is the median of 15 runs,
// the three ways taking turns, after a warm-up of each: a read of a few megabytes varies with
// scheduling by more than the parser costs, so the stream is long and no single run counts. The
// target is on the parser: its cost against the raw read of the same bytes. Prints one line.

#include "API/AnswerEvents.h"
#include "API/AssistantApi.h"
#include "Await.h"
#include "LocalServiceFixture.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTextStream>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kEvents = 200000;
constexpr int kRuns = 15;

QList<QByteArray> streamBody()
{
    QList<QByteArray> chunks;
    QByteArray chunk;
    for (int i = 0; i < kEvents; ++i) {
        chunk += "event: answer\ndata: {\"text\":\"Part " + QByteArray::number(i) +
                 " of the answer, with the decisions and who owns them.\"}\n\n";
        if (chunk.size() > 32 * 1024) {
            chunks << chunk;
            chunk.clear();
        }
    }
    chunk += "event: done\ndata: {\"answer\":\"done\"}\n\n";
    chunks << chunk;
    return chunks;
}

QCoro::Task<int> viaClient(APIClient *client)
{
    int events = 0;
    co_await client->assistant().assistantAskStream(u"tm_lumen"_s, std::nullopt, u"Summarize"_s,
                                                    std::nullopt, {}, {},
                                                    [&events](const QString &) { ++events; });
    co_return events;
}

// The same request by hand; the bytes are read until the body's last chunk. The in-process
// service answers from this thread's event loop, so the loop keeps running while reading.
double viaRawSocket(quint16 port, qint64 *bytesRead)
{
    const QByteArray json =
        R"({"question":"Summarize","contextBrief":"","source":"typed","format":"rich"})";
    const QByteArray request =
        "POST /team/tm_lumen/assistant/ask/stream HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        "Authorization: Bearer demo-token\r\nAccept: text/event-stream\r\n"
        "Content-Type: application/json\r\nContent-Length: " +
        QByteArray::number(json.size()) + "\r\n\r\n" + json;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    while (socket.state() != QAbstractSocket::ConnectedState)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    qint64 total = 0;
    QByteArray tail;
    bool done = false;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
        const QByteArray bytes = socket.readAll();
        total += bytes.size();
        tail = (tail + bytes).right(8);
        done = done || tail.endsWith("0\r\n\r\n");
    });
    QElapsedTimer timer;
    timer.start();
    socket.write(request);
    QDeadlineTimer deadline(60000);
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    *bytesRead = total;
    return timer.nsecsElapsed() / 1e6;
}

// What the client does with the bytes once they have arrived (event reading, the per-event JSON
// decode, the callbacks), over the same bytes in memory.
double eventsAlone(const QList<QByteArray> &body)
{
    QElapsedTimer timer;
    timer.start();
    int texts = 0;
    AnswerEvents events(
        {}, [&texts](const QString &) { ++texts; },
        [](const QJsonValue &payload) {
            return AssistantAskResponse::fromJson(payload).answer ? QString() : u"no answer"_s;
        });
    for (const QByteArray &chunk : body)
        events.feed(chunk);
    events.finish();
    return texts == kEvents && events.isAnswered() ? timer.nsecsElapsed() / 1e6 : -1;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    auto server = TestSupport::startLocalService();
    const QList<QByteArray> body = streamBody();
    server->override("POST", u"/team/:teamId/assistant/ask/stream"_s,
                     [body](const LocalService::Request &, LocalService::Reply &reply) {
                         LocalService::Stream *stream = reply.stream();
                         for (const QByteArray &chunk : body)
                             stream->write(chunk);
                         stream->close();
                     });
    const QUrl base = server->baseUrl();
    APIClient client([base] { return base; },
                     [] { return std::optional<QString>(u"demo-token"_s); });

    // Warm-up: the connections, the allocator's pools and the caches.
    int events = 0;
    qint64 rawBytes = 0;
    TestSupport::await(viaClient(&client), 60000);
    viaRawSocket(server->port(), &rawBytes);
    eventsAlone(body);
    QList<double> clientMs, rawMs, parserMs;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        events = TestSupport::await(viaClient(&client), 60000);
        clientMs << timer.nsecsElapsed() / 1e6;
        rawMs << viaRawSocket(server->port(), &rawBytes);
        parserMs << eventsAlone(body);
    }
    const double c = median(clientMs), r = median(rawMs), p = median(parserMs);
    QTextStream(stdout)
        << QStringLiteral("answer stream: %1 events, client %2 events/s (%3 ms, all of HTTP, "
                          "parsing and callbacks); raw QTcpSocket read of the same %4 KiB %5 ms "
                          "(runs %10 to %11 ms): client/raw %6; parser alone %7 ms: parser/raw %8 "
                          "(target < 1.5), (raw read + parser)/raw read %9")
               .arg(events)
               .arg(events / (c / 1000), 0, 'f', 0)
               .arg(c, 0, 'f', 2)
               .arg(rawBytes / 1024)
               .arg(r, 0, 'f', 2)
               .arg(c / r, 0, 'f', 2)
               .arg(p, 0, 'f', 2)
               .arg(p / r, 0, 'f', 2)
               .arg((r + p) / r, 0, 'f', 2)
               .arg(*std::min_element(rawMs.cbegin(), rawMs.cend()), 0, 'f', 2)
               .arg(*std::max_element(rawMs.cbegin(), rawMs.cend()), 0, 'f', 2)
        << Qt::endl;
    return events == kEvents ? 0 : 1;
}
