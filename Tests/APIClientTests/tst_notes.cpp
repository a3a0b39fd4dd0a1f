// Notes: the document and its patches against the local service, and the change feed as raw bytes.

#include "ClientFixture.h"

#include "API/NotesApi.h"
#include "API/NotesStream.h"

#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// Checks the notes of one demo meeting in two ways: as a document that is read and patched, with
// the request bodies compared, and as a change feed read through NotesStream as raw bytes.
// `insert` builds the patches and `readUntil` collects a feed up to a given text. A feed is read
// by awaiting `read()` again and again: empty bytes mean a clean end, while a connection that
// breaks or a feed that passes its limit throws. The tests for feeds that fail or end early
// replace the stream route on the fixture's server.
const QString uri = u"weekly-product-sync-0303"_s;

// Sets what a new paragraph needs and leaves the other fields, such as `checked` and
// `baseVersion`, unset. `order` places the block within the document.
NotePatch insert(const QString &id, const QString &html, double order)
{
    NotePatch p;
    p.op = u"insert"_s;
    p.blockId = id;
    p.type = u"paragraph"_s;
    p.html = html;
    p.sortOrder = order;
    return p;
}

// Reads the stream until `needle` appeared or it ended.
QCoro::Task<QByteArray> readUntil(NotesStream *stream, QByteArray needle)
{
    // The text is looked for in everything read so far, since it may be split between two reads.
    // The result can run on past it. `needle` is taken by value so that it lives as long as the
    // coroutine, but the stream is a bare pointer the caller must keep alive until the end.
    QByteArray all;
    while (!all.contains(needle)) {
        const QByteArray bytes = co_await stream->read();
        // The stream has ended without the text, so what came before is returned; without this the
        // loop would have no way out.
        if (bytes.isEmpty())
            break;
        all += bytes;
    }
    co_return all;
}
} // namespace

class NotesTests : public QObject {
    Q_OBJECT
private slots:
    void documentAndPatches()
    {
        ClientFixture f;
        QVERIFY(f.run(f.client.notes().getNotes(team, uri)).blocks.isEmpty());
        // Two patches in one request move the cursor by two, from the empty document to "2".
        const NotesSnapshot after = f.run(f.client.notes().patchNotes(
            team, uri, {insert(u"b1"_s, u"Agenda"_s, 0), insert(u"b2"_s, u"Risks"_s, 1)}));
        QCOMPARE(after.blocks.size(), 2);
        QCOMPARE(after.cursor, u"2"_s);
        QVERIFY(f.received.body.startsWith("{\"patches\":[{\"op\":\"insert\",\"blockId\":\"b1\""));

        // `checked` set to false must be sent, while the fields never set, `html` among them, must
        // not appear: an update names just what it changes.
        NotePatch check;
        check.op = u"update"_s;
        check.blockId = u"b1"_s;
        check.checked = false;
        f.run(f.client.notes().patchNotes(team, uri, {check}));
        QCOMPARE(
            f.received.body,
            QByteArray("{\"patches\":[{\"op\":\"update\",\"blockId\":\"b1\",\"checked\":false}]}"));

        // An empty list is still sent as an empty array, and it adds no patch, as the count below
        // shows.
        f.run(f.client.notes().patchNotes(team, uri, {}));
        QCOMPARE(f.received.body, QByteArray("{\"patches\":[]}"));

        // Three patches were made so far: two inserts and one update. After cursor 1 that leaves
        // the second insert and the update, so two.
        const NotePatchesPage page = f.run(f.client.notes().notePatches(team, uri, u"1"_s));
        QCOMPARE(page.patches.size(), 2);
        QCOMPARE(f.receivedQuery(), u"after=1"_s);

        // Personal notes are another document; "shared" is no scope at all.
        QVERIFY(f.run(f.client.notes().getNotes(team, uri, u"personal"_s)).blocks.isEmpty());
        QCOMPARE(f.receivedQuery(), u"scope=personal"_s);
        // The client drops this scope from the query, and the answer is the document patched
        // above, with its two blocks.
        QCOMPARE(f.run(f.client.notes().getNotes(team, uri, u"shared"_s)).blocks.size(), 2);
        QCOMPARE(f.receivedQuery(), QString());
    }

    void versionConflictKeepsTheServiceCode()
    {
        ClientFixture f;
        f.run(f.client.notes().patchNotes(team, uri, {insert(u"b1"_s, u"Agenda"_s, 0)}));
        NotePatch stale;
        stale.op = u"update"_s;
        stale.blockId = u"b1"_s;
        stale.html = u"Old"_s;
        // A version the freshly inserted block does not have, so the service must refuse the
        // update.
        stale.baseVersion = 7;
        const std::optional<APIError> error =
            f.error(f.client.notes().patchNotes(team, uri, {stale}));
        QCOMPARE(error->status, 409);
        QCOMPARE(*error->code, u"notes_conflict"_s);
    }

    void streamCarriesTheTokenAndAnnouncesPatches()
    {
        ClientFixture f;
        // The feed is opened before the patch is made, and for the same personal scope, so the
        // event read below announces a change that came while the feed was open.
        std::unique_ptr<NotesStream> stream =
            f.run(f.client.notes().notesStream(team, uri, u"0"_s, u"personal"_s));
        QCOMPARE(f.received.query.queryItemValue(u"after"_s), u"0"_s);
        QCOMPARE(f.received.query.queryItemValue(u"token"_s), u"demo-token"_s);
        QCOMPARE(f.received.query.queryItemValue(u"scope"_s), u"personal"_s);
        // The parameters keep their order, with `after` first. The token travels twice, in the
        // query and in the header.
        QCOMPARE(f.receivedQuery().indexOf(u"after"_s), 0);
        QCOMPARE(f.received.header("authorization"), QByteArray("Bearer demo-token"));
        QCOMPARE(f.received.header("accept"), QByteArray("text/event-stream"));
        // The log never shows the query, which holds the token.
        QVERIFY(!f.server->requestLog().join(u'\n').contains(u"demo-token"_s));

        f.run(
            f.client.notes().patchNotes(team, uri, {insert(u"p1"_s, u"Mine"_s, 0)}, u"personal"_s));
        // A blank line ends an event in an event stream, so this waits for one whole event.
        const QByteArray bytes = TestSupport::await(readUntil(stream.get(), "\n\n"));
        QCOMPARE(bytes,
                 QByteArray("event: patch\ndata: {\"actorUserId\":\"u_ana\",\"id\":\"1\"}\n\n"));
    }

    void streamWithoutTokenSendsNothing()
    {
        ClientFixture f;
        f.token.reset();
        // The count must stay as it was: the client makes up the 401 itself, without asking the
        // service.
        const int before = f.hits;
        const std::optional<APIError> error =
            f.error(f.client.notes().notesStream(team, uri, u"0"_s));
        QCOMPARE(error->status, 401);
        QCOMPARE(*error->code, u"no_token"_s);
        QCOMPARE(error->message, u"Not signed in"_s);
        QCOMPARE(f.hits, before);
    }

    void rejectedStream_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // The body names a session error, yet the client does not take over its code. The refusal
        // keeps its status and gets a fixed message, so it does not count as an authentication
        // failure, and both rows read alike.
        QTest::newRow("403 with a service error")
            << 403
            << QByteArray("{\"error\":{\"code\":\"auth_invalid_session\",\"message\":\"x\"}}");
        QTest::newRow("502 html") << 502 << QByteArray("<html>bad gateway</html>");
    }
    void rejectedStream()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        ClientFixture f;
        f.answer("GET", u"/team/:t/reviews/:u/notes/stream"_s, status, body);
        const std::optional<APIError> error =
            f.error(f.client.notes().notesStream(team, uri, u"0"_s));
        QCOMPARE(error->status, status);
        QVERIFY(!error->code);
        QCOMPARE(error->message, u"Notes stream rejected"_s);
        QVERIFY(!error->isAuthFailure());
    }

    void brokenStreamEndsWithATransportError()
    {
        ClientFixture f;
        f.server->override("GET", u"/team/:t/reviews/:u/notes/stream"_s,
                           [](const LocalService::Request &, LocalService::Reply &reply) {
                               // The event is cut off in the middle and the connection dropped 30
                               // ms later, so that the client has the start of the answer first.
                               // The stream is also the timer's context: if it is destroyed
                               // earlier, the timer never fires.
                               QPointer<LocalService::Stream> stream = reply.stream();
                               stream->write("event: patch\ndata: {\"id\":\"4");
                               QTimer::singleShot(30, stream, [stream] { stream->abort(); });
                           });
        std::unique_ptr<NotesStream> stream =
            f.run(f.client.notes().notesStream(team, uri, u"0"_s));
        QByteArray got;
        try {
            for (;;) {
                const QByteArray bytes = TestSupport::await(stream->read());
                if (bytes.isEmpty())
                    break;
                got += bytes;
            }
            // Reaching this line means the feed looked cleanly ended, which would hide that part
            // of it was lost.
            QFAIL("expected the broken stream to fail");
        } catch (const TransportError &) {
        }
        // What arrived before the break is still handed over, incomplete event and all; the
        // exception comes after it.
        QCOMPARE(got, QByteArray("event: patch\ndata: {\"id\":\"4"));
        QVERIFY(stream->isEnded());
    }

    // A feed the service ends at once, with nothing or one event in it, opens and ends cleanly.
    // Twenty rounds: the head and the end arrive together, and a wait that took both for its own
    // crashed most of the time.
    void feedThatEndsAtOnce_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one event") << QByteArray("event: patch\ndata: {\"id\":\"1\"}\n\n");
    }
    void feedThatEndsAtOnce()
    {
        QFETCH(QByteArray, body);
        ClientFixture f;
        f.server->override("GET", u"/team/:t/reviews/:u/notes/stream"_s,
                           [body](const LocalService::Request &, LocalService::Reply &reply) {
                               LocalService::Stream *stream = reply.stream();
                               stream->write(body);
                               stream->close();
                           });
        for (int round = 0; round < 20; ++round) {
            std::unique_ptr<NotesStream> stream =
                f.run(f.client.notes().notesStream(team, uri, u"0"_s));
            // The text "never" is in neither body, so this reads to the end of the feed.
            QCOMPARE(TestSupport::await(readUntil(stream.get(), "never")), body);
            QVERIFY(stream->isEnded());
            // This sets a clean end apart from a broken or stopped feed, which is ended as well.
            QVERIFY(!stream->error());
        }
    }

    // A feed that never ends a line, or that the reader leaves unread while it keeps coming, is
    // stopped once it passes its limit instead of growing without end.
    void overlongFeedIsStopped_data()
    {
        QTest::addColumn<QByteArray>("chunk");
        QTest::addColumn<bool>("reading");
        // The limit, plus what may be on its way: on a busy machine the service, which shares the
        // client's thread, can write tens of MiB into the socket before the client reads past its
        // limit; the flood itself goes on to 160 MiB.
        QTest::addColumn<int>("stopsBelowMiB");
        // No line break in the 256 KiB chunk, so however often it is sent it remains one
        // unfinished line.
        QTest::newRow("endless line") << QByteArray(256 * 1024, 'x') << true << 64;
        // Each chunk is 25000 events of 10 bytes, 250000 bytes in all. Every line is short and
        // complete, so what grows here is the amount left unread.
        QTest::newRow("unread backlog")
            << QByteArray("data: {}\n\n").repeated(25000) << false << 64;
    }
    void overlongFeedIsStopped()
    {
        QFETCH(QByteArray, chunk);
        QFETCH(bool, reading);
        QFETCH(int, stopsBelowMiB);
        ClientFixture f;
        // Shared because the handler copies what it captures: the flood and the test must look at
        // the same counter.
        auto written = std::make_shared<qint64>(0);
        constexpr qint64 limit = qint64(160) << 20;
        f.server->override("GET", u"/team/:t/reviews/:u/notes/stream"_s,
                           [=](const LocalService::Request &, LocalService::Reply &reply) {
                               ClientFixture::flood(reply.stream(), chunk, limit, written);
                           });
        std::unique_ptr<NotesStream> stream =
            f.run(f.client.notes().notesStream(team, uri, u"0"_s));
        // The feed has to stop by itself before the first read, because reading would empty the
        // backlog the test means to build up.
        if (!reading)
            QTRY_VERIFY_WITH_TIMEOUT(stream->isEnded(), 20000);
        // Bytes already held may still be returned first, so the loop reads on until the error
        // comes. An empty read would be a clean end and fails the test.
        try {
            while (!TestSupport::await(stream->read()).isEmpty()) {
            }
            QFAIL("expected the feed to be stopped");
        } catch (const APIError &error) {
            QCOMPARE(error.code, u"response_too_large"_s);
        }
        QVERIFY(stream->isEnded());
        // The reason stays available on the stream after it was thrown.
        QCOMPARE(stream->apiError()->code, u"response_too_large"_s);
        // The flood would go on to 160 MiB, so staying below 64 MiB shows that the client stopped
        // it and that it did not just run out.
        QVERIFY2(*written < (qint64(stopsBelowMiB) << 20), qPrintable(QString::number(*written)));
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(NotesTests, Core)
#include "tst_notes.moc"
