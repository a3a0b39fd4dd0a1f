// The client's own reading of HTTP answers to requests without a body: every way an answer may be
// framed, the ways a broken one ends, and what goes out on the wire.

#include "Http/BoundedFetch.h"
#include "Http/BoundedSession.h"

#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Answers each connection with `answer`, written in pieces of `piece` bytes (each on its own turn
// of the event loop), then closes it or keeps it open; keeps the request's head it read.
class CannedServer : public QObject {
public:
    // A `piece` of 0 sends the answer in one write. `closeAfter` decides whether the end of the
    // connection is part of what the client sees, or whether it has to find the end by itself.
    CannedServer(QByteArray answer, bool closeAfter, qsizetype piece = 0)
        : m_answer(std::move(answer)), m_closeAfter(closeAfter), m_piece(piece)
    {
        // No port is given, so the system picks a free one and `url()` reads it back. Servers of
        // different tests cannot collide.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                // The head may arrive in several reads, so they are gathered until the blank line
                // that ends it. The flag belongs to one connection and keeps later reads from
                // sending the answer again.
                auto answered = std::make_shared<bool>(false);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket, answered] {
                    request += socket->readAll();
                    if (!*answered && request.contains("\r\n\r\n")) {
                        *answered = true;
                        send(socket, 0);
                    }
                });
            }
        });
    }
    QUrl url(const QString &path = u"/"_s) const
    {
        return QUrl(u"http://127.0.0.1:%1%2"_s.arg(m_server.serverPort()).arg(path));
    }
    // The raw bytes as they arrived, line ends included. It stays empty when the client sends
    // nothing, which the test of the split header relies on.
    QByteArray request;

private:
    // Writes one piece and schedules the next from a timer. With "hello" and pieces of 2 the
    // offsets are 0, 2 and 4; `mid` shortens the last piece to "o", and 4 + 2 is past the end, so
    // it stops. An empty answer writes nothing and goes straight to the closing.
    void send(QTcpSocket *socket, qsizetype at)
    {
        const qsizetype size = m_piece > 0 ? m_piece : m_answer.size();
        socket->write(m_answer.mid(at, size));
        socket->flush();
        if (at + size < m_answer.size()) {
            // The socket is the timer's context, so a client that hangs up and takes the socket
            // with it also ends the chain.
            QTimer::singleShot(1, socket, [this, socket, at, size] { send(socket, at + size); });
            return;
        }
        // `disconnectFromHost` waits for bytes still to be written, so even a long answer goes out
        // in full before the close.
        if (m_closeAfter)
            socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArray m_answer;
    bool m_closeAfter = false;
    qsizetype m_piece = 0;
};

// The defaults have meaning: `status` stays 0 when no head was read, and `finishedSignals` stays 0
// when the wait ran out.
struct Outcome {
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int finishedSignals = 0;
};

// Sends the request and runs the event loop until the reply finishes, taking the body as it comes.
// After 60 seconds it gives up and returns what it has; a caller sees that by `finishedSignals`
// being 0.
Outcome fetch(QNetworkAccessManager &session, const QNetworkRequest &request,
              const QByteArray &method = "GET")
{
    Outcome outcome;
    std::unique_ptr<QNetworkReply> reply(session.sendCustomRequest(request, method));
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(),
                     [&outcome, &reply] { outcome.body += reply->readAll(); });
    QObject::connect(reply.get(), &QNetworkReply::finished, reply.get(),
                     [&outcome] { ++outcome.finishedSignals; });
    if (!QTest::qWaitFor([&outcome] { return outcome.finishedSignals > 0; }, 60000))
        return outcome;
    // Bytes that came with the end may not have had a `readyRead` of their own, so the rest is
    // taken here.
    outcome.body += reply->readAll();
    outcome.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    outcome.error = reply->error();
    QCoreApplication::processEvents(); // a second end would come now
    return outcome;
}

} // namespace

// Plays exact bytes from a CannedServer to a BoundedSession and checks what a caller sees through
// Qt's own types: status, body, error and the number of `finished` signals. Timeouts, aborts and
// the read bound are tested the same way, with answers that stop, drip or are larger than the
// bound.
class SocketReplyTests : public QObject {
    Q_OBJECT
private slots:
    // Where `closeAfter` is false the server keeps the connection open, so the reply must find its
    // end, or its failure, in the bytes alone. A reply that waited for the close would hang until
    // `fetch` gives up.
    void answersAreReadHoweverTheyAreFramed_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("closeAfter");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QNetworkReply::NetworkError>("error");
        const QByteArray ok = "HTTP/1.1 200 OK\r\n";
        const auto none = QNetworkReply::NoError;
        QTest::newRow("length") << ok + "Content-Length: 5\r\n\r\nhello" << false << 200
                                << QByteArray("hello") << none;
        // The body ends after the 2 bytes announced; "llo" is dropped and is not an error.
        QTest::newRow("length, more sent after it")
            << ok + "Content-Length: 2\r\n\r\nhello" << false << 200 << QByteArray("he") << none;
        // The size is read up to the semicolon: 5 bytes, then 6, make the 11 of "hello world". The
        // trailer after the zero chunk is consumed and must not leak into the body.
        QTest::newRow("chunks with extensions and trailers")
            << ok + "Transfer-Encoding: chunked\r\n\r\n5;name=x\r\nhello\r\n6\r\n world\r\n"
                    "0\r\nX-Trailer: 1\r\n\r\n"
            << false << 200 << QByteArray("hello world") << none;
        QTest::newRow("chunks in upper case hex")
            << ok + "Transfer-Encoding: chunked\r\n\r\nA\r\n0123456789\r\n0\r\n\r\n"
            << false << 200 << QByteArray("0123456789") << none;
        // Read by its length of 1, the body would be "2", the first digit of the chunk size.
        QTest::newRow("chunked wins over a length")
            << ok + "Content-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n"
            << false << 200 << QByteArray("ok") << none;
        // With neither a length nor chunks, closing is the regular end of the body. In the cut
        // short rows below the same close is an error, because the framing had promised more: 4 of
        // 10 bytes in the first of them.
        QTest::newRow("ended by closing")
            << ok + "\r\nuntil the end" << true << 200 << QByteArray("until the end") << none;
        QTest::newRow("bare line ends") << QByteArray("HTTP/1.1 200 OK\nContent-Length: 2\n\nok")
                                        << false << 200 << QByteArray("ok") << none;
        // The 100 head is skipped, and status and body come from the answer behind it.
        QTest::newRow("an interim answer first")
            << "HTTP/1.1 100 Continue\r\n\r\n" + ok + "Content-Length: 2\r\n\r\nok" << false << 200
            << QByteArray("ok") << none;
        // A 204 has no body by definition, so it ends with its head even though no length is given
        // and the connection stays open.
        QTest::newRow("no content, connection kept")
            << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << false << 204 << QByteArray()
            << none;
        QTest::newRow("error status with a body")
            << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone") << false << 404
            << QByteArray("gone") << QNetworkReply::ContentNotFoundError;
        QTest::newRow("server error")
            << QByteArray("HTTP/1.1 503 Busy\r\nContent-Length: 0\r\n\r\n") << false << 503
            << QByteArray() << QNetworkReply::ServiceUnavailableError;
        QTest::newRow("length cut short")
            << ok + "Content-Length: 10\r\n\r\nhalf" << true << 200 << QByteArray("half")
            << QNetworkReply::RemoteHostClosedError;
        QTest::newRow("chunks cut short")
            << ok + "Transfer-Encoding: chunked\r\n\r\n9\r\nhalf" << true << 200
            << QByteArray("half") << QNetworkReply::RemoteHostClosedError;
        // Without a complete head there is no status, so this row and the next expect 0.
        QTest::newRow("closed before an answer")
            << QByteArray() << true << 0 << QByteArray() << QNetworkReply::RemoteHostClosedError;
        QTest::newRow("head cut short") << ok + "Content-Le" << true << 0 << QByteArray()
                                        << QNetworkReply::RemoteHostClosedError;
        QTest::newRow("not http") << QByteArray("SSH-2.0-OpenSSH_9.2\r\n") << false << 0
                                  << QByteArray() << QNetworkReply::ProtocolFailure;
        // Two lengths that disagree leave no way to tell where the body ends, so the head is
        // refused as a whole and no byte of the body is delivered.
        QTest::newRow("two lengths")
            << ok + "Content-Length: 2\r\nContent-Length: 3\r\n\r\nabc" << false << 0
            << QByteArray() << QNetworkReply::ProtocolFailure;
        QTest::newRow("a length that is no number")
            << ok + "Content-Length: -1\r\n\r\n"
            << false << 0 << QByteArray() << QNetworkReply::ProtocolFailure;
        // The head was fine and its 200 has been taken over by the time the bad size is met. That
        // is why this row expects a status and the bad length above expects 0.
        QTest::newRow("a chunk size that is no number")
            << ok + "Transfer-Encoding: chunked\r\n\r\nzz\r\n"
            << false << 200 << QByteArray() << QNetworkReply::ProtocolFailure;
        // Packed bodies are unpacked whole, however much a few bytes unpack to, and one whose
        // packed stream stops early is an error, not a shorter answer.
        const QByteArray words = QByteArray("hello packed world ").repeated(40);
        // `qCompress` puts 4 bytes with the unpacked size in front of the zlib stream. HTTP's
        // deflate does not have them, so they are cut off.
        const QByteArray packed = qCompress(words).mid(4); // the zlib stream
        const QByteArray much(4 * 1024 * 1024, 'x');
        const QByteArray packedMuch = qCompress(much).mid(4);
        // A zlib stream ends with a 4-byte checksum. Without it all 760 bytes of `words` still
        // unpack, but the stream never reaches its end, so the rows using `cut` expect the full
        // text together with an error.
        const QByteArray cut = packed.left(packed.size() - 4); // without its checksum
        // Adds the blank line that ends the head as well, so it has to come last among the
        // headers.
        const auto length = [](const QByteArray &bytes) {
            return "Content-Length: " + QByteArray::number(bytes.size()) + "\r\n\r\n";
        };
        QTest::newRow("packed") << ok + "Content-Encoding: deflate\r\n" + length(packed) + packed
                                << false << 200 << words << none;
        QTest::newRow("packed, much from little")
            << ok + "Content-Encoding: deflate\r\n" + length(packedMuch) + packedMuch << false
            << 200 << much << none;
        // A body longer than what is taken in one turn of the event loop, however it ends.
        const QByteArray longBody = QByteArray("0123456789abcdef").repeated(256 * 1024);
        QTest::newRow("long, length")
            << ok + length(longBody) + longBody << false << 200 << longBody << none;
        QTest::newRow("long, chunks")
            << ok + "Transfer-Encoding: chunked\r\n\r\n" + QByteArray::number(longBody.size(), 16) +
                   "\r\n" + longBody + "\r\n0\r\n\r\n"
            << true << 200 << longBody << none;
        QTest::newRow("long, ended by closing")
            << ok + "\r\n" + longBody << true << 200 << longBody << none;
        // The length announced is one byte more than is sent. All 4194304 bytes must still be
        // delivered before the error is reported.
        QTest::newRow("long, cut short by closing")
            << ok + "Content-Length: " + QByteArray::number(longBody.size() + 1) + "\r\n\r\n" +
                   longBody
            << true << 200 << longBody << QNetworkReply::RemoteHostClosedError;
        QTest::newRow("packed, ended by closing")
            << ok + "Content-Encoding: deflate\r\n\r\n" + packed << true << 200 << words << none;
        // The same shortened stream ends in two ways. Here the announced length is complete, so
        // the packed data itself is at fault: ProtocolFailure. In the next row only the close ends
        // the body, so the connection is taken to have been cut: RemoteHostClosedError.
        QTest::newRow("packed, cut short")
            << ok + "Content-Encoding: deflate\r\n" + length(cut) + cut << false << 200 << words
            << QNetworkReply::ProtocolFailure;
        QTest::newRow("packed, cut short by closing")
            << ok + "Content-Encoding: deflate\r\n\r\n" + cut << true << 200 << words
            << QNetworkReply::RemoteHostClosedError;
        // The line of 102400 characters never ends and the connection stays open, so the reply has
        // to refuse it for its size and cannot wait for more.
        QTest::newRow("a head line without end")
            << ok + "X-Long: " + QByteArray(100 * 1024, 'x') << false << 0 << QByteArray()
            << QNetworkReply::ProtocolFailure;
    }
    void answersAreReadHoweverTheyAreFramed()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, closeAfter);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QNetworkReply::NetworkError, error);
        // Whole, and a byte at a time: the framing must not depend on where the bytes are cut.
        for (const qsizetype piece : {qsizetype(0), qsizetype(1)}) {
            // Each byte costs a timer turn of at least a millisecond; 4 MiB sent that way would
            // take over an hour.
            if (piece == 1 && answer.size() > 4096)
                continue;
            CannedServer server(answer, closeAfter, piece);
            BoundedSession session;
            const Outcome outcome = fetch(session, QNetworkRequest(server.url()));
            QCOMPARE(outcome.finishedSignals, 1);
            QCOMPARE(outcome.error, error);
            // The head of an answer that failed below HTTP may not have been read.
            if (error == QNetworkReply::NoError || outcome.status != 0)
                QCOMPARE(outcome.status, status);
            // The body is compared for failed answers too: what arrived before the failure must
            // still be readable.
            QCOMPARE(outcome.body, body);
        }
    }

    // A transfer that makes no progress for its timeout (the request's, else the session's) is
    // given up, as Qt's own are; what came before stays read.
    void aStalledTransferIsGivenUp_data()
    {
        QTest::addColumn<bool>("onTheRequest");
        QTest::newRow("the request's timeout") << true;
        QTest::newRow("the session's timeout") << false;
    }
    void aStalledTransferIsGivenUp()
    {
        QFETCH(bool, onTheRequest);
        // 4 of the 10 bytes arrive and then nothing more on an open connection, so only a timeout
        // can end this exchange.
        CannedServer server("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhalf", false);
        BoundedSession session;
        QNetworkRequest request(server.url());
        if (onTheRequest)
            request.setTransferTimeout(200);
        else
            session.setTransferTimeout(200);
        const Outcome outcome = fetch(session, request);
        QCOMPARE(outcome.finishedSignals, 1);
        // A stall is reported as a cancelled operation, which is how Qt reports its own transfer
        // timeout. The deadline of BoundedFetch, tested below, gives TimeoutError instead.
        QCOMPARE(outcome.error, QNetworkReply::OperationCanceledError);
        QCOMPARE(outcome.body, QByteArray("half"));
    }

    // A fetch that keeps receiving but never ends is given up at its deadline, however steadily
    // the bytes come (the transfer timeout ends only a hop that goes quiet).
    void aDrippedFetchEndsAtItsDeadline()
    {
        // One byte per timer turn of a millisecond or more makes 100000 bytes last well over a
        // minute, so the deadline of 300 ms comes long before the end.
        CannedServer server("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" +
                                QByteArray(100000, 'x'),
                            false, 1);
        BoundedSession session;
        QNetworkRequest request(server.url());
        // Bytes keep coming, so this timeout has no silence to measure and cannot be what ends the
        // fetch.
        request.setTransferTimeout(30000);
        BoundedFetch fetch(&session, request, 1 << 20);
        fetch.shortenDeadline(300);
        QTRY_VERIFY_WITH_TIMEOUT(fetch.isFinished(), 60000);
        QCOMPARE(fetch.failure(), BoundedFetch::Failure::Transport);
        QCOMPARE(fetch.error(), QNetworkReply::TimeoutError);
        // A fetch that failed gives no partial body, although bytes had arrived by then.
        QVERIFY(fetch.body().isEmpty());
    }

    // The 302 is handed to the caller as it is: the Location is not followed and the reply's url
    // stays that of the request.
    void theHeadIsReadAsQtReadsIt()
    {
        CannedServer server("HTTP/1.1 302 Found\r\nLocation: /next\r\nX-Seen: a\r\nx-seen: b\r\n"
                            "Content-Type: text/plain\r\nContent-Length: 0\r\n\r\n",
                            false);
        BoundedSession session;
        std::unique_ptr<QNetworkReply> reply(session.get(QNetworkRequest(server.url())));
        QVERIFY(QTest::qWaitFor([&reply] { return reply->isFinished(); }, 60000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 302);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(),
                 u"Found"_s);
        // Header names match in any case, and repeated ones are joined in order with a comma, as
        // QNetworkReply does.
        QCOMPARE(reply->rawHeader("X-Seen"), QByteArray("a, b"));
        QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(), u"text/plain"_s);
        QCOMPARE(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(), 0);
        QCOMPARE(reply->url(), server.url());
    }

    // What goes out: the target with its query, the host, the request's own headers; a length
    // only for a method that carries a body.
    void theRequestGoesOutAsWritten_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<bool>("length");
        // `length` says whether a "Content-Length: 0" line must be there. POST announces its empty
        // body; GET and DELETE must not mention one.
        QTest::newRow("get") << QByteArray("GET") << false;
        QTest::newRow("delete") << QByteArray("DELETE") << false;
        QTest::newRow("post without a body") << QByteArray("POST") << true;
    }
    void theRequestGoesOutAsWritten()
    {
        QFETCH(QByteArray, method);
        QFETCH(bool, length);
        CannedServer server("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", false);
        BoundedSession session;
        // The escapes must arrive as written: `%20` and `%C3%A9` neither decoded nor escaped a
        // second time.
        QNetworkRequest request(server.url(u"/team/a%20b/x?q=%C3%A9&t=1"_s));
        request.setRawHeader("Authorization", "Bearer secret");
        // The server answers only after it has read the blank line, so a status of 200 also means
        // that `server.request` holds the whole head.
        QCOMPARE(fetch(session, request, method).status, 200);
        // Splitting at the line feed leaves the carriage return on each line, so every line
        // expected below ends in `\r`. This also shows that the lines go out with both characters.
        const QList<QByteArray> lines = server.request.split('\n');
        QCOMPARE(lines.first(), method + " /team/a%20b/x?q=%C3%A9&t=1 HTTP/1.1\r");
        QVERIFY(lines.contains("Host: " + server.url().authority().toLatin1() + '\r'));
        QVERIFY(lines.contains("Authorization: Bearer secret\r"));
        QCOMPARE(lines.contains("Content-Length: 0\r"), length);
    }

    // A value that would end its line early is refused before anything is sent.
    void aHeaderThatWouldSplitIsNotSent()
    {
        CannedServer server("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", false);
        BoundedSession session;
        QNetworkRequest request(server.url());
        // Written out unchanged, this value would add a header line of its own, `X-Injected: 1`.
        request.setRawHeader("Authorization", "Bearer a\r\nX-Injected: 1");
        QCOMPARE(fetch(session, request).error, QNetworkReply::ProtocolInvalidOperationError);
        QVERIFY(server.request.isEmpty());
    }

    void failuresBelowHttpAreQtsErrors()
    {
        BoundedSession session;
        // A port that was just free: nothing listens there.
        QTcpServer probe;
        // Listening for a moment gets a port number from the system; once closed, a connection to
        // it is refused.
        probe.listen(QHostAddress::LocalHost);
        const QUrl closed(u"http://127.0.0.1:%1/"_s.arg(probe.serverPort()));
        probe.close();
        QCOMPARE(fetch(session, QNetworkRequest(closed)).error,
                 QNetworkReply::ConnectionRefusedError);
        // The top-level domain `invalid` is reserved and never resolves, so the lookup has to
        // fail.
        QCOMPARE(fetch(session, QNetworkRequest(QUrl(u"http://host.invalid/"_s))).error,
                 QNetworkReply::HostNotFoundError);
    }

    // An abort ends the exchange at once, as cancelled, with one end; nothing is read after it.
    void anAbortEndsItOnce()
    {
        CannedServer server("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nsome", false);
        BoundedSession session;
        std::unique_ptr<QNetworkReply> reply(session.get(QNetworkRequest(server.url())));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        QVERIFY(QTest::qWaitFor([&reply] { return reply->bytesAvailable() > 0; }, 60000));
        reply->abort();
        // `finished` has to be emitted within `abort()` itself, as there is no turn of the event
        // loop between the two lines.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
        reply->abort();
        // Gives a late signal or late bytes the time to show up, so that the count is checked
        // after the socket has gone as well.
        QTest::qWait(20);
        QCOMPARE(finished.size(), 1);
        // The 4 bytes of "some" were never read; aborting discards them.
        QCOMPARE(reply->bytesAvailable(), 0);
    }

    // With a read bound, the socket is taken from only while the reader keeps up.
    void theReadBoundHoldsUntilTheReaderTakes()
    {
        // At 4 MiB the body is 64 times the bound, so most of it has to wait outside the reply's
        // buffer.
        const QByteArray body(4 * 1024 * 1024, 'b');
        CannedServer server("HTTP/1.1 200 OK\r\nContent-Length: " +
                                QByteArray::number(body.size()) + "\r\n\r\n" + body,
                            false);
        BoundedSession session;
        std::unique_ptr<QNetworkReply> reply(session.get(QNetworkRequest(server.url())));
        // Set before the event loop runs again, so no byte can have come in without the bound.
        reply->setReadBufferSize(64 * 1024);
        QVERIFY(QTest::qWaitFor([&reply] { return reply->bytesAvailable() >= 64 * 1024; }, 60000));
        QTest::qWait(50); // turns of the event loop with nobody reading
        // Exactly the bound: the buffer fills up to 65536 bytes and not one more is taken while
        // nobody reads.
        QCOMPARE(reply->bytesAvailable(), 64 * 1024);
        QByteArray read;
        QVERIFY(QTest::qWaitFor(
            [&] {
                // Reading inside the condition is what moves the transfer on: each turn empties
                // the buffer and so makes room for the next bytes.
                read += reply->readAll();
                // Both are needed, since a reply may have finished while bytes are still waiting
                // to be read.
                return reply->isFinished() && reply->bytesAvailable() == 0;
            },
            60000));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(read, body);
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(SocketReplyTests, Core)
#include "tst_socketreply.moc"
