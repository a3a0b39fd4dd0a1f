// A recorded call's road through the service: upload in numbered chunks, finalize, complete,
// download again; and the live-call reads, download tokens and file saving.

#include "ClientFixture.h"

#include "API/FilesApi.h"
#include "API/LiveApi.h"
#include "API/MeetingsApi.h"
#include "API/UploadsApi.h"

#include <QFile>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimeZone>

using namespace Qt::StringLiterals;

// Each test builds its own ClientFixture and talks to the fixture's local service, so answers
// overridden in one test never reach another. `run` hands back the decoded result of a call and
// `error` the APIError it ended with. `f.received` describes the request just served, so a check
// on it has to stand before the next call.
class RecordingTests : public QObject {
    Q_OBJECT
private slots:
    // Every step uses what an earlier one returned: the review's id opens the upload, the upload's
    // uriId and file id address the chunks, and the review's uriId gets the download token. Moving
    // a step breaks those after it.
    void uploadRoundTrip()
    {
        ClientFixture f;
        const InitReviewData review = f.run(f.client.meetings().initReview(
            team, u"Quick sync"_s, u"https://meet.google.com/abc"_s));
        const InitUploadData upload = f.run(f.client.uploads().initUpload(
            team, review.id, u"Quick sync"_s, u"recording.wav"_s, u"audio/wav"_s));
        // The body is compared byte for byte, so the order of the keys counts too. `size` goes out
        // as 0, since the call is given no size.
        QCOMPARE(f.received.body, QByteArray("{\"reviewId\":\"" + review.id.toUtf8() +
                                             "\",\"title\":\"Quick "
                                             "sync\",\"files\":[{\"name\":\"recording.wav\","
                                             "\"mimeType\":\"audio/wav\",\"size\":0}]}"));
        QCOMPARE(upload.files.size(), 1);
        const QString fileId = upload.files.first().id;

        // Two different letters and lengths make a wrong order or a doubled chunk show up at the
        // end: the file must come back as 70000 + 12 = 70012 bytes, where a retry that was
        // appended would give 140012.
        const QByteArray first(70000, 'a'), second(12, 'b');
        f.run(f.client.uploads().uploadChunk(team, upload.uriId, fileId, 0, first));
        // The index travels in a header, which leaves the body to the raw bytes of the chunk.
        QCOMPARE(f.received.header("x-tavrel-index"), QByteArray("0"));
        QCOMPARE(f.received.header("content-type"), QByteArray("application/octet-stream"));
        QCOMPARE(f.received.body, first);
        // A retried chunk carries the same index and replaces the first try.
        f.run(f.client.uploads().uploadChunk(team, upload.uriId, fileId, 0, first));
        f.run(f.client.uploads().uploadChunk(team, upload.uriId, fileId, 1, second));
        // A gap is refused with the service's code.
        const std::optional<APIError> gap =
            f.error(f.client.uploads().uploadChunk(team, upload.uriId, fileId, 12, second));
        // Chunks 0 and 1 are stored, so index 12 skips ten. The refused bytes must not turn up in
        // the download compared below.
        QCOMPARE(gap->status, 409);
        QCOMPARE(*gap->code, u"chunk_out_of_order"_s);

        // Finalizing sends nothing but the path, so neither a body nor a content type may go out.
        // The file is finalized first, then the upload that holds it.
        f.run(f.client.uploads().finalizeFile(team, upload.uriId, fileId));
        QVERIFY(f.received.body.isEmpty());
        QVERIFY(!f.received.headers.contains("content-type"));
        f.run(f.client.uploads().finalizeUpload(team, upload.uriId));

        // A fixed time in UTC lets the whole body be compared: 09:15 becomes `09:15:00.000Z`,
        // milliseconds included. The empty speaker list is still sent, as `[]`.
        const QDateTime started(QDate(2025, 3, 4), QTime(9, 15), Qt::UTC);
        const std::optional<QString> meeting =
            f.run(f.client.uploads().completeRecording(team, upload.uriId, fileId, started, {}));
        QCOMPARE(f.received.body, QByteArray("{\"speakers\":[],\"startedAt\":\"2025-03-04T09:15:00."
                                             "000Z\",\"source\":\"macos\"}"));
        // The meeting that comes back is named by the review's `uriId`, not by the `id` that
        // opened the upload.
        QCOMPARE(meeting, review.uriId);
        QCOMPARE(f.run(f.client.meetings().getReview(team, review.uriId)).status,
                 ReviewStatus::transcribing);

        // The service now serves the bytes it was sent.
        const QString token = f.run(f.client.files().downloadToken(review.uriId));
        QTemporaryDir dir;
        const QString target = dir.filePath(u"call.wav"_s);
        f.run(f.client.files().downloadFile(upload.uriId, fileId, token, target));
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), first + second);

        // Finalizing again serves as the probe here: the same call went through before the
        // deletion and must now answer 404.
        f.run(f.client.uploads().deleteUpload(team, upload.uriId));
        QCOMPARE(f.error(f.client.uploads().finalizeUpload(team, upload.uriId))->status, 404);
    }

    void completionAnswers_data()
    {
        // A missing id and a null one both mean "no meeting yet" to the caller: an empty optional,
        // not a decoding error.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("hasMeeting");
        QTest::newRow("no meetingId") << QByteArray("{}") << false;
        QTest::newRow("null meetingId") << QByteArray("{\"meetingId\":null}") << false;
        QTest::newRow("meetingId") << QByteArray("{\"meetingId\":\"m1\"}") << true;
    }
    void completionAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, hasMeeting);
        ClientFixture f;
        // The segments with a colon stand for whatever the call puts there, so the short ids "u"
        // and "f" below reach this answer.
        f.answerJson("POST", u"/team/:t/uploads/:u/file/:f/complete-recording"_s, body);
        const std::optional<QString> id = f.run(f.client.uploads().completeRecording(
            team, u"u"_s, u"f"_s, QDateTime::currentDateTimeUtc(), {{u"Me"_s, 0.5, 2}}));
        QCOMPARE(id.has_value(), hasMeeting);
        // Only the start is compared, because `startedAt` holds the current time. The numbers are
        // written in their shortest form: 0.5 stays 0.5 and 2.0 becomes 2.
        QVERIFY(f.received.body.startsWith(
            "{\"speakers\":[{\"name\":\"Me\",\"start\":0.5,\"end\":2}],\"startedAt\":\""));
    }

    // For calls that return no data, the HTTP status and a readable JSON body decide. `success:
    // false` under a 200 still passes, while an empty body does not.
    void successOnlyAnswers()
    {
        ClientFixture f;
        f.answerJson("POST", u"/team/:t/uploads/:u/finalize"_s, "{\"success\":false}");
        f.run(f.client.uploads().finalizeUpload(team, u"u"_s));
        f.answer("POST", u"/team/:t/uploads/:u/delete"_s, 200, QByteArray());
        const std::optional<APIError> error =
            f.error(f.client.uploads().deleteUpload(team, u"u"_s));
        // The failure arises while decoding, yet the error keeps the status of the answer, 200, so
        // a caller can tell it from a refusal by the service.
        QCOMPARE(*error->code, u"decode_error"_s);
        QCOMPARE(error->status, 200);
    }

    // A gateway answers with HTML, which holds no message to pass on. The error must then build
    // its text from the status, 504, rather than report that the page could not be decoded.
    void completionGatewayErrorKeepsTheStatus()
    {
        ClientFixture f;
        f.answer("POST", u"/team/:t/uploads/:u/file/:f/complete-recording"_s, 504,
                 "<html>Gateway Timeout</html>", "text/html");
        const std::optional<APIError> error = f.error(f.client.uploads().completeRecording(
            team, u"u"_s, u"f"_s, QDateTime::currentDateTimeUtc(), {}));
        QCOMPARE(error->status, 504);
        QCOMPARE(error->message, u"Request failed (504)"_s);
    }

    void liveReads()
    {
        ClientFixture f;
        const QString uri = u"design-crit-0310"_s;
        // Cursor "0" reads from the beginning. Passing on the cursor that came back asks only for
        // what is newer, so the second read is empty as long as nobody has spoken since.
        const LiveTranscriptData all = f.run(f.client.live().liveTranscript(team, uri, u"0"_s));
        QCOMPARE(f.receivedQuery(), u"after=0"_s);
        QCOMPARE(all.segments.size(), 3);
        const LiveTranscriptData more =
            f.run(f.client.live().liveTranscript(team, uri, all.cursor));
        QVERIFY(more.segments.isEmpty());
        QCOMPARE(f.received.query.queryItemValue(u"after"_s), all.cursor);

        QCOMPARE(f.run(f.client.live().liveSummary(team, uri)).status, u"processing"_s);
        QCOMPARE(f.received.path, u"/team/tm_lumen/reviews/design-crit-0310/live-summary"_s);
        QVERIFY(f.run(f.client.live().getSummary(team, u"roadmap-q2-planning"_s)).sections);
        QCOMPARE(f.received.path, u"/team/tm_lumen/reviews/roadmap-q2-planning/summary"_s);

        // Opening a session is a POST without a body, so as with finalizing, no content type may
        // be sent.
        const LiveApi::LiveSessionData session = f.run(f.client.live().liveSession(team, uri));
        QVERIFY(f.received.body.isEmpty());
        QVERIFY(!f.received.headers.contains("content-type"));
        QVERIFY(session.url.startsWith(u"ws://"_s));

        // From here on the answers are incomplete. A `data` object that lacks required fields is a
        // `decode_error`: url and meetingId alone do not make a session, nor do segments alone
        // make a transcript.
        f.answerJson("POST", u"/team/:t/reviews/:u/live-session"_s,
                     "{\"success\":true,\"data\":{\"url\":\"wss://x\",\"meetingId\":\"m\"}}");
        QCOMPARE(*f.error(f.client.live().liveSession(team, uri))->code, u"decode_error"_s);
        f.answerJson("GET", u"/team/:t/reviews/:u/live-transcript"_s,
                     "{\"success\":true,\"data\":{\"segments\":[]}}");
        QCOMPARE(*f.error(f.client.live().liveTranscript(team, uri, u"0"_s))->code,
                 u"decode_error"_s);
        // With no `data` at all the code is `empty_data`, which keeps "nothing there" apart from
        // "there but unreadable".
        f.answerJson("GET", u"/team/:t/reviews/:u/summary"_s, "{\"success\":true}");
        QCOMPARE(*f.error(f.client.live().getSummary(team, uri))->code, u"empty_data"_s);
    }

    void meetingFiles()
    {
        ClientFixture f;
        const QString uri = u"northwind-renewal"_s;
        const QString token = f.run(f.client.files().downloadToken(uri));
        QCOMPARE(f.received.body, QByteArray("{\"mode\":\"download\"}"));
        QVERIFY(f.received.query.isEmpty());
        // Renewing sends the old token in the query and `renew` in the body; a first request has
        // neither. The service must hand out a different token.
        const QString renewed = f.run(f.client.files().downloadToken(uri, token));
        QCOMPARE(f.received.body, QByteArray("{\"mode\":\"download\",\"renew\":true}"));
        QCOMPARE(f.received.query.queryItemValue(u"token"_s), token);
        QVERIFY(renewed != token);

        const TranscriptFilePayload transcript = f.run(
            f.client.files().transcriptFile(u"up_"_s + uri, u"f_"_s + uri + u"_t"_s, renewed));
        QCOMPARE(transcript.segments.size(), 6);
        const LiveSummaryContent summary =
            f.run(f.client.files().summaryFile(u"up_"_s + uri, u"f_"_s + uri + u"_s"_s, renewed));
        QCOMPARE(*summary.title, u"Northwind renewal negotiation"_s);
        // An empty object is a valid summary: its title is just unset. The override replaces the
        // file answer for every id, so "a" and "b" will do.
        f.answerJson("GET", u"/download/:u/file/:f"_s, "{}");
        QVERIFY(!f.run(f.client.files().summaryFile(u"a"_s, u"b"_s, renewed)).title);
    }

    // A long meeting's file takes a while to read: that happens on the client's decoding
    // threads, never behind the shared pool's work. With the shared pool held up, the file still
    // arrives and reads; failures still reach the caller as they were.
    void transcriptFileNeverWaitsForTheSharedPool()
    {
        // The token is fetched before the pool is blocked, so the file calls are what the blocked
        // pool is tested against.
        ClientFixture f;
        const QString uri = u"northwind-renewal"_s;
        const QString token = f.run(f.client.files().downloadToken(uri));
        // Long enough to be read off the caller's thread: a hundred segments of a thousand
        // characters.
        f.server->setFlood({100, 1000, false});
        QThreadPool *pool = QThreadPool::globalInstance();
        const int threads = pool->maxThreadCount();
        // With one thread allowed, a single waiting task is enough to occupy the whole pool.
        pool->setMaxThreadCount(1);
        // Shared with the pool's task, which may still be waking when the test ends early.
        auto held = std::make_shared<QSemaphore>();
        pool->start([held] { held->acquire(); });
        // QCOMPARE returns from the test when it fails, so the cleanup has to sit in a guard.
        // Without the release the task would hold its pool thread for good. The pool stays blocked
        // until the test ends, so the two failures below are also read without it.
        const auto restore = qScopeGuard([&] {
            held->release();
            pool->setMaxThreadCount(threads);
        });
        const TranscriptFilePayload payload =
            f.run(f.client.files().transcriptFile(u"up_"_s + uri, u"f_"_s + uri + u"_t"_s, token));
        QCOMPARE(payload.segments.size(), 100);
        f.server->setFlood({});

        // JSON that breaks off inside the array has to come back as a `decode_error`, and the 404
        // after it with its own status and message, although both pass through the same file
        // reading.
        f.answerJson("GET", u"/download/:u/file/:f"_s, "{\"segments\": [{}, ");
        const std::optional<APIError> broken =
            f.error(f.client.files().transcriptFile(u"a"_s, u"b"_s, token));
        QCOMPARE(broken->code, u"decode_error"_s);
        f.answerJson("GET", u"/download/:u/file/:f"_s, "{\"message\": \"gone\"}", 404);
        const std::optional<APIError> missing =
            f.error(f.client.files().transcriptFile(u"a"_s, u"b"_s, token));
        QCOMPARE(missing->status, 404);
        QCOMPARE(missing->message, u"gone"_s);
    }

    void downloadReplacesOnlyOnSuccess()
    {
        ClientFixture f;
        const QString uri = u"northwind-renewal"_s;
        const QString token = f.run(f.client.files().downloadToken(uri));
        QTemporaryDir dir;
        const QString target = dir.filePath(u"recording.wav"_s);
        {
            // The inner scope closes the file, which also writes out its buffer, before the
            // download starts.
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("previous file");
        }
        // Rejected (a stale token): the old file stays, nothing is left beside it.
        const std::optional<APIError> rejected = f.error(f.client.files().downloadFile(
            u"up_"_s + uri, u"f_"_s + uri + u"_rec"_s, u"stale"_s, target));
        QCOMPARE(rejected->status, 403);
        // This refusal carries no code, so the optional must stay empty and not hold an empty
        // string.
        QVERIFY(!rejected->code);
        QCOMPARE(rejected->message, u"Download failed"_s);
        QFile kept(target);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("previous file"));
        kept.close();
        // Listing the directory shows that no partly written file was left next to the target.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"recording.wav"_s});

        // Accepted: replaced by the recording.
        f.run(f.client.files().downloadFile(u"up_"_s + uri, u"f_"_s + uri + u"_rec"_s, token,
                                            target));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QVERIFY(kept.readAll().startsWith("RIFF"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"recording.wav"_s});

        // Dropped half-way: a transfer error, and still the last good file.
        f.server->override("GET", u"/download/:u/file/:f"_s,
                           [](const LocalService::Request &, LocalService::Reply &reply) {
                               LocalService::Stream *stream = reply.stream(200, "audio/wav");
                               stream->write("RIFF-partial");
                               stream->abort();
                           });
        // A connection that breaks is thrown as TransportError and not returned as an APIError,
        // hence the try block. QFAIL leaves the test if nothing is thrown.
        try {
            f.run(f.client.files().downloadFile(u"up_"_s + uri, u"f_"_s + uri + u"_rec"_s, token,
                                                target));
            QFAIL("expected a transfer error");
        } catch (const TransportError &) {
        }
        // `kept` is still open from the check before, and a QFile that is open cannot be opened
        // again.
        kept.close();
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The size has to decide here: the partial answer also starts with "RIFF" but is only 12
        // bytes long.
        QVERIFY(kept.readAll().size() > 1000);
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(RecordingTests, Core)
#include "tst_recordings.moc"
