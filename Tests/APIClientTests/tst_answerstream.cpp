// The assistant's streamed answer: the event reader's line rules, the end of the stream, the
// answers that are no stream at all, and a service that breaks off, splits bytes anywhere or
// sends garbage. The service side writes the exact bytes through the local service.

#include "ClientFixture.h"

#include "API/AssistantApi.h"
#include "LocalZone.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// A route pattern for the local service, where ":teamId" stands for the team in the request's
// path; it is not a path to send.
const QString streamPath = u"/team/:teamId/assistant/ask/stream"_s;

// What one call of ask() came to. One of answer, error and transportFailed is set, except when the
// wait itself gives up: then none is, and the test has already been marked as failed.
struct Run {
    QStringList calls; // "tool:<name>" and "text:<text>", in order
    std::optional<AssistantAskResponse> answer;
    std::optional<APIError> error;
    bool transportFailed = false;
};

// Serves `pieces` as the stream body, one HTTP chunk each, a few milliseconds apart.
void serve(ClientFixture &f, int status, const QByteArray &contentType,
           const QList<QByteArray> &pieces, bool dropAtEnd = false)
{
    f.server->override(
        "POST", streamPath,
        [status, contentType, pieces, dropAtEnd](const LocalService::Request &,
                                                 LocalService::Reply &reply) {
            // Held weakly because the client may hang up between two pieces, and a timer that
            // fires later must not write to a stream that is gone.
            QPointer<LocalService::Stream> stream = reply.stream(status, contentType);
            // Runs one step past the last piece, and that step ends the stream. Two pieces are
            // written at 0 and 3 ms, and the close or abort follows at 6 ms, so the end cannot
            // overtake the data.
            for (qsizetype i = 0; i <= pieces.size(); ++i)
                QTimer::singleShot(int(3 * i), stream, [stream, pieces, i, dropAtEnd] {
                    if (!stream)
                        return;
                    if (i < pieces.size())
                        stream->write(pieces[i]);
                    else if (dropAtEnd)
                        stream->abort();
                    else
                        stream->close();
                });
        });
}

// Asks through the streaming call and waits for the outcome, turning what is thrown into fields of
// Run so that a test can check a failure together with the callbacks that came before it.
Run ask(ClientFixture &f, const QString &question = u"What did Harbor Freight need?"_s)
{
    Run run;
    // The callbacks write into the local run by reference, which holds because the task is awaited
    // before this function returns.
    auto task = f.client.assistant().assistantAskStream(
        team, std::nullopt, question, std::nullopt, {},
        [&run](const QString &name) { run.calls << u"tool:"_s + name; },
        [&run](const QString &text) { run.calls << u"text:"_s + text; });
    try {
        run.answer = TestSupport::await(std::move(task));
    } catch (const APIError &error) {
        run.error = error;
    } catch (const TransportError &) {
        run.transportFailed = true;
    } catch (const std::runtime_error &stuck) {
        // Calls qFail itself because the QFAIL macro returns without a value, which a function
        // returning Run cannot do. The failure is recorded and the caller still gets the run so
        // far.
        QTest::qFail(stuck.what(), __FILE__, __LINE__);
    }
    return run;
}

// Cuts a body into pieces of `size` bytes, the last one shorter if need be: 5 bytes by 2 give 2, 2
// and 1. An empty body gives no pieces, and `size` must be above 0 or the loop would not advance.
QList<QByteArray> bytewise(const QByteArray &body, int size)
{
    QList<QByteArray> pieces;
    for (qsizetype i = 0; i < body.size(); i += size)
        pieces << body.mid(i, size);
    return pieces;
}

} // namespace

// Runs the real client against the in-process service. Most of the tests replace the stream's
// route with exact bytes through serve() or an override, call ask(), and compare the callbacks and
// the outcome; demoAnswerStreams leaves the service's own answer in place.
class AnswerStreamTests : public QObject {
    Q_OBJECT
private slots:
    void demoAnswerStreams()
    {
        ClientFixture f;
        const Run run = ask(f);
        QVERIFY(!run.error);
        QVERIFY(run.answer);
        QCOMPARE(run.calls.first(), u"tool:search_meetings"_s);
        QVERIFY(run.calls.last().startsWith(u"text:"_s));
        QVERIFY(run.answer->answer->contains(u"Harbor Freight"_s));
        // The last text event carries the whole answer so far, not just the part added since the
        // one before, so it equals the answer in the final record.
        QCOMPARE(run.calls.last(), u"text:"_s + *run.answer->answer);
        QVERIFY(run.answer->chat);
        QCOMPARE(run.answer->sources->first().meetingId, u"harbor-discovery-call"_s);
        QCOMPARE(f.received.header("accept"), QByteArray("text/event-stream"));
        QCOMPARE(f.received.header("content-type"), QByteArray("application/json"));
        // The chat is stored.
        const AssistantChatDetail chat =
            f.run(f.client.assistant().assistantChat(team, run.answer->chat->id));
        // One question makes one turn; asking again behind the caller's back would store a second.
        QCOMPARE(chat.turns->size(), 1);
    }

    // An empty code means the call must succeed with `answer`; otherwise it must fail with that
    // code. An empty message on a failing row means the wording is not compared in full.
    void lineRules_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("answer"); // the answer's "answer", or empty
        QTest::addColumn<QString>("code");   // the error code, or empty
        QTest::addColumn<QString>("message");

        const QByteArray done = "{\"answer\":\"A\"}";
        QTest::newRow("blank lines")
            << QByteArray("event: tool\ndata: {\"name\":\"search\"}\n\nevent: answer\ndata: "
                          "{\"text\":\"Hi\"}\n\nevent: done\ndata: " +
                          done + "\n\n")
            << QStringList{u"tool:search"_s, u"text:Hi"_s} << u"A"_s << QString() << QString();
        // The next "event:" line closes the event before it, and the end of the body closes the
        // last one, which has no line feed either.
        QTest::newRow("no blank lines")
            << QByteArray("event: tool\ndata: {\"name\":\"search\"}\nevent: answer\ndata: "
                          "{\"text\":\"Hi\"}\nevent: done\ndata: " +
                          done)
            << QStringList{u"tool:search"_s, u"text:Hi"_s} << u"A"_s << QString() << QString();
        // The data lines are joined by a line feed. It falls between two JSON tokens here, where
        // white space is allowed, so the joined payload can still be read.
        QTest::newRow("data lines joined")
            << QByteArray(
                   "event: answer\ndata: {\"text\":\ndata: \"two lines\"}\n\nevent: done\ndata: " +
                   done + "\n\n")
            << QStringList{u"text:two lines"_s} << u"A"_s << QString() << QString();
        QTest::newRow("spacing and CRLF")
            << QByteArray("event:answer\r\ndata:{\"text\":\"x\"}\r\n\r\nevent:   answer  \r\ndata: "
                          "    {\"text\":\"y\"}    \r\n\r\nevent:done\r\ndata:" +
                          done + "\r\n\r\n")
            << QStringList{u"text:x"_s, u"text:y"_s} << u"A"_s << QString() << QString();
        // The event name loses spaces, tabs and the other Unicode space separators at its ends,
        // never a line break character.
        QTest::newRow("name trimmed of unicode spaces")
            << QByteArray("event:\t\u00a0answer\u3000\u202f\ndata: {\"text\":\"x\"}\n\nevent: "
                          "done\ndata: " +
                          done + "\n\n")
            << QStringList{u"text:x"_s} << u"A"_s << QString() << QString();
        // With the line break character left in, none of the four names equals "answer", so their
        // texts reach no callback while the plain "done" still counts. The form feed's literal is
        // split because the a of "answer" would otherwise be read as part of the hex escape.
        QTest::newRow("name keeps line break characters")
            << QByteArray("event: answer\u2028\ndata: {\"text\":\"a\"}\n\nevent: \u0085answer\n"
                          "data: {\"text\":\"b\"}\n\nevent: answer\x0b\ndata: {\"text\":\"c\"}\n\n"
                          "event: \x0c"
                          "answer\ndata: {\"text\":\"d\"}\n\nevent: done\ndata: " +
                          done + "\n\n")
            << QStringList{} << u"A"_s << QString() << QString();
        QTest::newRow("capital prefix ignored")
            << QByteArray("EVENT: answer\ndata: {\"text\":\"x\"}\n\nevent: done\ndata: " + done +
                          "\n\n")
            << QStringList{} << u"A"_s << QString() << QString();
        // The data after the comment no longer belongs to "answer", so no text is passed on, and
        // without a "done" the stream ends unfinished.
        QTest::newRow("comment resets the name")
            << QByteArray("event: answer\n: keep-alive\ndata: {\"text\":\"x\"}\n\n")
            << QStringList{} << QString() << u"assistant_incomplete"_s
            << u"The assistant did not finish answering. Please try again."_s;
        // Data that would make a good final record does not count as one without the name "done".
        QTest::newRow("data without event")
            << QByteArray("data: {\"answer\":\"A\"}\n\n") << QStringList{} << QString()
            << u"assistant_incomplete"_s << QString();
        // A JSON object without "text" is passed on as an empty text, while a payload that is not
        // JSON is skipped. The empty final record is still an answer, one whose own text is
        // absent.
        QTest::newRow("answer without text, answer not json")
            << QByteArray("event: answer\ndata: {}\n\nevent: answer\ndata: nope\n\nevent: "
                          "done\ndata: {}\n\n")
            << QStringList{u"text:"_s} << QString() << QString() << QString();
        // The failure ends the answer: nothing after it is passed on.
        QTest::newRow("error then more")
            << QByteArray("event: error\ndata: {\"message\":\"Model overloaded\"}\n\nevent: "
                          "answer\ndata: {\"text\":\"late\"}\n\nevent: done\ndata: " +
                          done + "\n\n")
            << QStringList{} << QString() << u"assistant_failed"_s << u"Model overloaded"_s;
        QTest::newRow("error without message")
            << QByteArray("event: error\ndata: {}\n\n") << QStringList{} << QString()
            << u"assistant_failed"_s << u"The assistant could not answer. Please try again."_s;
        QTest::newRow("error not json")
            << QByteArray("event: error\ndata: <html>\n\n") << QStringList{} << QString()
            << u"assistant_failed"_s << u"The assistant could not answer. Please try again."_s;
        // A later record replaces the earlier one, so the result is settled at the end of the
        // stream and not at the first "done".
        QTest::newRow("second done wins")
            << QByteArray("event: done\ndata: {\"answer\":\"first\"}\n\nevent: done\ndata: "
                          "{\"answer\":\"second\"}\n\n")
            << QStringList{} << u"second"_s << QString() << QString();
        // The reverse of the row above: a record that cannot be read also replaces the good one,
        // and the call fails instead of falling back to "A".
        QTest::newRow("bad done after good")
            << QByteArray("event: done\ndata: " + done +
                          "\n\nevent: done\ndata: {\"answer\":5}\n\n")
            << QStringList{} << QString() << u"decode_error"_s << QString();
        // An event without a data line does not count, so this "done" leaves the answer
        // incomplete.
        QTest::newRow("done without data") << QByteArray("event: done\n\n") << QStringList{}
                                           << QString() << u"assistant_incomplete"_s << QString();
        // The end of the body closes the cut event, but its string is still open, so the payload
        // cannot be read and "Hel" is not passed on.
        QTest::newRow("truncated mid-line")
            << QByteArray("event: answer\ndata: {\"text\":\"Hel") << QStringList{} << QString()
            << u"assistant_incomplete"_s << QString();
        QTest::newRow("escaped text")
            << QByteArray("event: answer\ndata: {\"text\":\"say \\\"hi\\\"\\n\\u00e9\"}\n\nevent: "
                          "done\ndata: {}\n\n")
            << QStringList{u"text:say \"hi\"\n\u00e9"_s} << QString() << QString() << QString();
        // Null is treated like a missing value and gives an empty tool name, while a number where
        // a string belongs drops the event, so the text callback is not called.
        QTest::newRow("text of another type")
            << QByteArray("event: answer\ndata: {\"text\":5}\n\nevent: tool\ndata: "
                          "{\"name\":null}\n\nevent: done\ndata: {}\n\n")
            << QStringList{u"tool:"_s} << QString() << QString() << QString();
        // In one- and two-byte pieces the characters outside ASCII are themselves split, so text
        // may be decoded only once its bytes are together.
        QTest::newRow("unicode")
            << QByteArray(
                   "event: answer\ndata: {\"text\":\"Grüße – 会议 🎉\"}\n\nevent: done\ndata: " +
                   done + "\n\n")
            << QStringList{u"text:Grüße – 会议 🎉"_s} << u"A"_s << QString() << QString();
    }
    void lineRules()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, calls);
        QFETCH(QString, answer);
        QFETCH(QString, code);
        QFETCH(QString, message);
        // Whole, and cut into 1-, 2- and 7-byte pieces: the same events either way.
        for (int size : {int(body.size()), 1, 2, 7}) {
            // A new client and service for each size, so nothing left from one cut can help or
            // disturb the next.
            ClientFixture f;
            serve(f, 200, "text/event-stream", bytewise(body, size));
            const Run run = ask(f);
            QCOMPARE(run.calls, calls);
            if (code.isEmpty()) {
                QVERIFY2(!run.error, qPrintable(run.error ? run.error->message : QString()));
                QVERIFY(run.answer);
                QCOMPARE(run.answer->answer.value_or(QString()), answer);
            } else {
                QVERIFY(run.error);
                QCOMPARE(*run.error->code, code);
                // A stream that merely stops short carries no HTTP failure, so its status is 0;
                // the other failures keep the 200 the stream was answered with.
                QCOMPARE(run.error->status, code == u"assistant_incomplete"_s ? 0 : 200);
                if (!message.isEmpty())
                    QCOMPARE(run.error->message, message);
                // The rest of this message depends on what could not be read, so only its opening
                // is checked.
                if (code == u"decode_error"_s)
                    QVERIFY(run.error->message.startsWith(
                        u"The assistant answered in a form this version could not read: "_s));
            }
        }
    }

    // Any answer that is not a successful event stream fails as the service's error body reads,
    // a success included: its status is kept.
    void answersThatAreNoStream_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        // Valid JSON with a 200 still fails, because the streaming call accepts its answer only as
        // an event stream. Without a message in the body, the error's text is made from the
        // status.
        QTest::newRow("json with 200")
            << 200 << QByteArray("application/json") << QByteArray("{\"answer\":\"x\"}")
            << QString() << u"Request failed (200)"_s;
        QTest::newRow("json with 200 and the service's words")
            << 200 << QByteArray("application/json")
            << QByteArray("{\"code\":\"stream_off\",\"message\":\"Streaming is off\"}")
            << u"stream_off"_s << u"Streaming is off"_s;
        // The content type is compared with its case, so this spelling is refused even though the
        // body would be a complete stream.
        QTest::newRow("capital content type")
            << 200 << QByteArray("TEXT/EVENT-STREAM") << QByteArray("event: done\ndata: {}\n\n")
            << QString() << u"Request failed (200)"_s;
        QTest::newRow("html 502") << 502 << QByteArray("text/html")
                                  << QByteArray("<html>Bad gateway</html>") << QString()
                                  << u"Request failed (502)"_s;
        // Here the code and message sit inside an "error" object, while in the 200 row above they
        // stand at the top level; both forms must be read.
        QTest::newRow("service error")
            << 429 << QByteArray("application/json")
            << QByteArray("{\"error\":{\"code\":\"rate_limited\",\"message\":\"Slow down\"}}")
            << u"rate_limited"_s << u"Slow down"_s;
    }
    void answersThatAreNoStream()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, code);
        QFETCH(QString, message);
        ClientFixture f;
        serve(f, status, contentType, {body});
        const Run run = ask(f);
        QVERIFY(run.error);
        QCOMPARE(run.error->status, status);
        QCOMPARE(run.error->code.value_or(QString()), code);
        QCOMPARE(run.error->message, message);
        QVERIFY(run.calls.isEmpty());
    }

    // The content type may carry parameters after the event stream's name and still count as a
    // stream.
    void charsetParameterIsAccepted()
    {
        ClientFixture f;
        serve(f, 200, "text/event-stream; charset=utf-8",
              {"event: done\ndata: {\"answer\":\"ok\"}\n\n"});
        QCOMPARE(*ask(f).answer->answer, u"ok"_s);
    }

    void missingStreamFallsBackToThePlainAnswer_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("404") << 404;
        QTest::newRow("405") << 405;
    }
    void missingStreamFallsBackToThePlainAnswer()
    {
        QFETCH(int, status);
        ClientFixture f;
        // Replaces the stream's route alone, so the plain route is still answered by the local
        // service.
        f.answer("POST", streamPath, status, "{\"error\":{\"message\":\"nope\"}}");
        const int before = f.hits;
        const Run run = ask(f);
        QVERIFY(run.answer);
        QVERIFY(run.calls.isEmpty());
        // Two requests and no more: the refused stream, then the plain question, which is the one
        // `received` holds afterwards.
        QCOMPARE(f.hits, before + 2);
        QCOMPARE(f.received.path, u"/team/tm_lumen/assistant/ask"_s);
        // The plain request must not keep the stream's Accept header, since it expects an ordinary
        // JSON answer.
        QVERIFY(!f.received.headers.contains("accept") ||
                f.received.header("accept") != "text/event-stream");
        QCOMPARE(f.receivedJson().value(u"format"_s).toString(), u"rich"_s);
    }

    void slowStreamHandsEachEventOnAsItArrives()
    {
        ClientFixture f;
        // The service ends the answer only after the client has handed on its first event, so a
        // client that held events back until the body ended would never finish.
        QPointer<LocalService::Stream> open;
        f.server->override("POST", streamPath,
                           [&open](const LocalService::Request &, LocalService::Reply &reply) {
                               open = reply.stream();
                               open->event("{\"text\":\"Thinking\"}", "answer");
                           });
        QStringList seen;
        bool doneSent = false;
        const AssistantAskResponse answer =
            TestSupport::await(f.client.assistant().assistantAskStream(
                team, std::nullopt, u"Q"_s, std::nullopt, {}, {}, [&](const QString &text) {
                    seen << text;
                    // Sends the end once, however many texts arrive, and not at all when the
                    // stream is already gone.
                    if (doneSent || !open)
                        return;
                    doneSent = true;
                    // Put off to the next turn of the event loop, so the service does not write
                    // and close while the client is still inside this callback.
                    QTimer::singleShot(0, open, [stream = open] {
                        stream->event("{\"answer\":\"Done\"}", "done");
                        stream->close();
                    });
                }));
        QCOMPARE(*answer.answer, u"Done"_s);
        QVERIFY(doneSent);
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.first(), u"Thinking"_s);
    }

    void twoStreamsAtOnceKeepTheirOwnEvents()
    {
        ClientFixture f;
        // Each stream sends its question's name five times, the two streams' events alternating.
        f.server->override(
            "POST", streamPath,
            [](const LocalService::Request &request, LocalService::Reply &reply) {
                // The question names the stream, so one handler can serve both requests and mark
                // each event with its owner.
                const QByteArray who =
                    request.json().toObject().value(u"question"_s).toString().toUtf8();
                const int offset = who == "A" ? 0 : 5;
                QPointer<LocalService::Stream> stream = reply.stream();
                // A's events go out at 0, 20, 40, 60 and 80 ms and B's 5 ms after each; the sixth
                // step, at 100 and 105 ms, sends the final record and closes.
                for (int i = 0; i <= 5; ++i)
                    QTimer::singleShot(20 * i + offset, stream, [stream, who, i] {
                        if (!stream)
                            return;
                        if (i < 5) {
                            stream->event("{\"text\":\"" + who + QByteArray::number(i) + "\"}",
                                          "answer");
                        } else {
                            stream->event("{\"answer\":\"" + who + "\"}", "done");
                            stream->close();
                        }
                    });
            });
        QStringList a, b;
        // Both calls are made before either is awaited. Waiting for the first runs the event loop
        // for the second too, so the two streams really overlap.
        auto first = f.client.assistant().assistantAskStream(
            team, std::nullopt, u"A"_s, std::nullopt, {}, {}, [&a](const QString &t) { a << t; });
        auto second = f.client.assistant().assistantAskStream(
            team, std::nullopt, u"B"_s, std::nullopt, {}, {}, [&b](const QString &t) { b << t; });
        QCOMPARE(*TestSupport::await(std::move(first)).answer, u"A"_s);
        QCOMPARE(*TestSupport::await(std::move(second)).answer, u"B"_s);
        // A list that held a name of the other stream, missed an event or had two swapped would
        // show that the calls share reading state.
        QCOMPARE(a, (QStringList{u"A0"_s, u"A1"_s, u"A2"_s, u"A3"_s, u"A4"_s}));
        QCOMPARE(b, (QStringList{u"B0"_s, u"B1"_s, u"B2"_s, u"B3"_s, u"B4"_s}));
    }

    // A connection that ends in the middle of the last event: the call fails, never answers,
    // and the events complete before the break stand. It fails as a broken transfer; on a busy
    // machine the toolkit may take the connection's end for the end of the body (as it is for a
    // body without a length), and the cut event is then an answer the client could not read.
    void brokenStreamFails()
    {
        ClientFixture f;
        // The last argument makes the service abort the connection instead of closing the stream,
        // right after the half-written final record.
        serve(f, 200, "text/event-stream",
              {"event: answer\ndata: {\"text\":\"Half\"}\n\n", "event: done\ndata: {\"ans"}, true);
        const Run run = ask(f);
        QVERIFY(!run.answer);
        QVERIFY2(run.transportFailed || (run.error && run.error->code == u"decode_error"_s),
                 qPrintable(run.error ? run.error->message : u"no failure"_s));
        // The text event was complete before the break, so it must have been passed on although
        // the call as a whole fails.
        QCOMPARE(run.calls, QStringList{u"text:Half"_s});

        // Dropped before any answer, it cannot be taken for one: a broken transfer.
        f.server->override(
            "POST", streamPath,
            [](const LocalService::Request &, LocalService::Reply &reply) { reply.drop(); });
        const Run dropped = ask(f);
        QVERIFY(dropped.transportFailed);
        QVERIFY(dropped.calls.isEmpty());
    }

    // A stream sent compressed that cannot be read: Qt stops decoding it at once, whether the
    // bytes are no gzip at all or would grow past what any answer is (a bomb), while the service
    // keeps the connection open. The transfer fails there, as a broken one.
    void brokenCompressedStreamFails_data()
    {
        QTest::addColumn<QByteArray>("compressed");
        // The length is given because the header holds zero bytes: without it the array would end
        // at the first of them, after three bytes.
        const QByteArray gzipHead("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
        // A deflate block of the reserved type, 11: broken from its first byte.
        QTest::newRow("corrupt") << gzipHead + QByteArray(64, '\xff');
        // Comments only, which the event reader would take without end: 64 MiB of them in a
        // few hundred kilobytes. qCompress writes a zlib stream: its 4-byte length and 2-byte
        // header go, and the rest is the raw deflate data gzip carries (left without its end).
        const QByteArray comments = QByteArray(":\n").repeated(32 << 20);
        QTest::newRow("bomb") << gzipHead + qCompress(comments, 9).mid(6);
    }
    void brokenCompressedStreamFails()
    {
        QFETCH(QByteArray, compressed);
        ClientFixture f;
        f.server->override("POST", streamPath,
                           [compressed](const LocalService::Request &, LocalService::Reply &reply) {
                               // A plain pointer is enough here, since the pieces are written
                               // before the handler returns and no timer uses the stream later.
                               LocalService::Stream *stream = reply.stream(
                                   200, "text/event-stream", {{"Content-Encoding", "gzip"}});
                               // Written in pieces, and never closed.
                               for (qsizetype at = 0; at < compressed.size(); at += 16 * 1024)
                                   stream->write(compressed.mid(at, 16 * 1024));
                           });
        // The service never ends this answer, so the call returns in time only if the client gives
        // up by itself; otherwise the wait runs out and ask() marks the test as failed.
        const Run run = ask(f);
        QVERIFY(!run.answer);
        QVERIFY(!run.error);
        QVERIFY(run.transportFailed);
        QVERIFY(run.calls.isEmpty());
    }

    void requestBody()
    {
        ClientFixture f;
        serve(f, 200, "text/event-stream", {"event: done\ndata: {}\n\n"});
        QList<AssistantAskMention> mentions;
        // Two mentions more than the ten a request may carry; the client drops the surplus instead
        // of failing.
        for (int i = 0; i < 12; ++i)
            mentions.push_back({u"meeting"_s, u"m%1"_s.arg(i), std::nullopt, std::nullopt,
                                std::nullopt, std::nullopt});
        const QString question = QString(650, u'q');
        TestSupport::await(f.client.assistant().assistantAskStream(team, std::nullopt, question,
                                                                   std::nullopt, mentions, {}, {}));
        const QJsonObject body = f.receivedJson();
        // The question of 650 characters is cut to 600 before it is sent.
        QCOMPARE(body.value(u"question"_s).toString().size(), 600);
        QCOMPARE(body.value(u"mentions"_s).toArray().size(), 10);
        QCOMPARE(body.value(u"source"_s).toString(), u"typed"_s);
        QCOMPARE(body.value(u"contextBrief"_s).toString(), QString());
        // An id that was not given leaves its key out of the body; it is not sent as null or as an
        // empty string.
        QVERIFY(!body.contains(u"meetingId"_s));
        QVERIFY(!body.contains(u"chatId"_s));
        QVERIFY(f.received.body.startsWith("{\"question\":\""));

        // The local time and zone are the machine's at the moment of asking.
        const TestSupport::LocalZone tokyo("Asia/Tokyo");
        // The replaced route still answers, so the same client can ask again, this time with a
        // meeting and a chat but no mentions.
        TestSupport::await(f.client.assistant().assistantAskStream(team, u"m1"_s, u"Why?"_s,
                                                                   u"chat_1"_s, {}, {}, {}));
        const QJsonObject second = f.receivedJson();
        // An empty list is left out as well, whereas the first request, with mentions, had the
        // key.
        QVERIFY(!second.contains(u"mentions"_s));
        QCOMPARE(second.value(u"meetingId"_s).toString(), u"m1"_s);
        QCOMPARE(second.value(u"chatId"_s).toString(), u"chat_1"_s);
        QCOMPARE(second.value(u"format"_s).toString(), u"rich"_s);
        QCOMPARE(second.value(u"timeZone"_s).toString(), u"Asia/Tokyo"_s);
        const QString localTime = second.value(u"localTime"_s).toString();
        // Tokyo keeps one offset all year, so +09:00 can be written into the pattern whatever the
        // date of the run.
        QVERIFY2(QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\+09:00$"_s)
                     .match(localTime)
                     .hasMatch(),
                 qPrintable(localTime));
        const QDateTime sent = QDateTime::fromString(localTime, Qt::ISODate);
        // secsTo compares moments, not clock faces: a UTC time sent with +09:00 would be nine
        // hours off. The hour of slack leaves room for a slow run.
        QVERIFY(qAbs(sent.secsTo(QDateTime::currentDateTime())) < 3600);
        // Keys in the order the service documents.
        QStringList keys;
        const QRegularExpression key(u"\"([A-Za-z]+)\":"_s);
        // Reads the keys from the raw bytes because QJsonObject sorts its keys and would lose the
        // order they were sent in. It also shows that "contextBrief" is sent when no brief was
        // given.
        for (auto it = key.globalMatch(QString::fromUtf8(f.received.body)); it.hasNext();)
            keys << it.next().captured(1);
        QCOMPARE(keys, (QStringList{u"question"_s, u"contextBrief"_s, u"source"_s, u"localTime"_s,
                                    u"timeZone"_s, u"meetingId"_s, u"chatId"_s, u"format"_s}));
    }

    // A stream whose line or event never ends, or an error page that never ends, is stopped once
    // it passes its limit; the callbacks have had every event that was complete before.
    void overlongStreamIsStopped_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("chunk");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("stopsBelowMiB"); // the limit, plus what may be on its way
        const QByteArray stream = "text/event-stream";
        const QByteArray text = "event: answer\ndata: {\"text\":\"So far\"}\n\n";
        // The text's opening quote is never closed and no line feed follows, so the client has to
        // hold one ever longer line until its limit stops it.
        QTest::newRow("endless line")
            << 200 << stream << text + "event: answer\ndata: {\"text\":\""
            << QByteArray(256 * 1024, 'a') << QStringList{u"text:So far"_s} << 20;
        // Each line is complete, 15 bytes long, but no blank line or new event follows, so here it
        // is the joined data of one event that grows.
        QTest::newRow("endless event") << 200 << stream << text + "event: answer\n"
                                       << QByteArray("data: aaaaaaaa\n").repeated(16384)
                                       << QStringList{u"text:So far"_s} << 20;
        // No event can come out of an error page, so no callback is expected. Its bound is 80 MiB,
        // against 20 MiB for the two streams.
        QTest::newRow("endless error page") << 502 << QByteArray("text/html") << QByteArray()
                                            << QByteArray(256 * 1024, 'a') << QStringList() << 80;
    }
    void overlongStreamIsStopped()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, chunk);
        QFETCH(QStringList, calls);
        QFETCH(int, stopsBelowMiB);
        ClientFixture f;
        // Shared with the service's timer, which goes on counting while this function waits in
        // ask().
        auto written = std::make_shared<qint64>(0);
        // The service stops by itself at 160 MiB, twice the highest bound in the rows, so a client
        // that read everything would clearly fail the last check.
        constexpr qint64 limit = qint64(160) << 20;
        f.server->override("POST", streamPath,
                           [=](const LocalService::Request &, LocalService::Reply &reply) {
                               LocalService::Stream *stream = reply.stream(status, contentType);
                               stream->write(head);
                               ClientFixture::flood(stream, chunk, limit, written);
                           });
        const Run run = ask(f);
        // Stopping was the client's own decision, so it must be reported as an error with a code
        // and not as a broken connection.
        QVERIFY(!run.transportFailed);
        QVERIFY(run.error);
        QCOMPARE(run.error->code, u"response_too_large"_s);
        // The status of the answer is kept, so an endless stream reports 200 although the call
        // failed.
        QCOMPARE(run.error->status, status);
        QCOMPARE(run.calls, calls);
        // Counts what the service handed over for sending, which includes bytes still in buffers;
        // that is why the bound lies above the client's own limit.
        QVERIFY2(*written < (qint64(stopsBelowMiB) << 20), qPrintable(QString::number(*written)));
    }
};

#include "SuiteRegistry.h"

// As the test class with Q_OBJECT is defined here, its moc output has to be included in this file,
// after the class.
MIVRA_TEST_SUITE(AnswerStreamTests, Core)
#include "tst_answerstream.moc"
