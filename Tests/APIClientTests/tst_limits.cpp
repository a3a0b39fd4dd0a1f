// What a broken or hostile service (or a crafted link) cannot make the client do: buffer an
// answer without end, or turn an id into another path that carries the token somewhere else.

#include "ClientFixture.h"
#include "FloodServer.h"

#include "API/ActionItemsApi.h"
#include "API/AssistantApi.h"
#include "API/FilesApi.h"
#include "API/MeetingsApi.h"
#include "API/NotesApi.h"
#include "API/NotesStream.h"
#include "API/ResponseLimits.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 MiB = qint64(1) << 20;

} // namespace

class LimitTests : public QObject {
    Q_OBJECT
private slots:
    void dotAndEmptyIdsAreRefusedBeforeSending_data()
    {
        QTest::addColumn<QString>("teamId");
        QTest::addColumn<QString>("reviewId");
        QTest::newRow("parent") << team << u".."_s;
        QTest::newRow("self") << team << u"."_s;
        QTest::newRow("empty") << team << QString();
        QTest::newRow("team parent") << u".."_s << u"weekly-product-sync-0303"_s;
        QTest::newRow("empty team") << QString() << u"weekly-product-sync-0303"_s;
    }
    void dotAndEmptyIdsAreRefusedBeforeSending()
    {
        QFETCH(QString, teamId);
        QFETCH(QString, reviewId);
        ClientFixture f;
        const std::optional<APIError> read =
            f.error(f.client.meetings().getReview(teamId, reviewId));
        QVERIFY(read);
        QCOMPARE(read->code, u"invalid_id"_s);
        // A meeting link opens the notes feed too, whose query carries the token.
        const std::optional<APIError> feed =
            f.error(f.client.notes().notesStream(teamId, reviewId, u"0"_s));
        QVERIFY(feed);
        QCOMPARE(feed->code, u"invalid_id"_s);
        // The paths the rule libraries write are held to the same rule.
        const std::optional<APIError> merge =
            f.error(f.client.meetings().mergeReview(teamId, reviewId, u"r9"_s));
        QVERIFY(merge);
        QCOMPARE(merge->code, u"invalid_id"_s);
        const std::optional<APIError> evidence =
            f.error(f.client.actionItems().getActionEvidence(teamId, reviewId, false, 50, 0));
        QVERIFY(evidence);
        QCOMPARE(evidence->code, u"invalid_id"_s);
        QCOMPARE(f.hits, 0);
    }

    void handWrittenPathsRefuseDotSegments_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("parent") << u"/team/tm_lumen/reviews/.."_s;
        QTest::newRow("parent inside") << u"/team/../user/tokens"_s;
        QTest::newRow("self") << u"/team/./tm_lumen"_s;
        QTest::newRow("empty id") << u"/team//reviews"_s;
    }
    void handWrittenPathsRefuseDotSegments()
    {
        QFETCH(QString, path);
        ClientFixture f;
        const std::optional<APIError> error = f.error(f.client.data<Echo>(path, "GET"));
        QVERIFY(error);
        QCOMPARE(error->code, u"invalid_id"_s);
        QCOMPARE(f.hits, 0);
    }

    // Ids that only look like dot segments are sent as they are, as one segment.
    void dotLookalikesStayOneLiteralSegment_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("encoded parent") << u"%2e%2e"_s;
        QTest::newRow("half encoded") << u".%2E"_s;
        QTest::newRow("three dots") << u"..."_s;
        QTest::newRow("dots and slash") << u"../x"_s;
    }
    void dotLookalikesStayOneLiteralSegment()
    {
        QFETCH(QString, id);
        ClientFixture f;
        QString seen;
        f.server->override("GET", u"/team/:t/reviews/:id"_s,
                           [&seen](const LocalService::Request &r, LocalService::Reply &reply) {
                               seen = r.param(u"id"_s);
                               reply.error(404, u"not_found"_s, u"No such meeting"_s);
                           });
        const std::optional<APIError> error = f.error(f.client.meetings().getReview(team, id));
        QCOMPARE(error->status, 404);
        QCOMPARE(f.hits, 1);
        QCOMPARE(seen, id);
    }

    // A service that never ends its answer: the client stops reading past its limit instead of
    // holding everything, for a success and for an error page alike.
    void endlessAnswerIsStoppedAtTheLimit_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("json") << 200 << QByteArray("application/json");
        QTest::newRow("error page") << 502 << QByteArray("text/html");
    }
    void endlessAnswerIsStoppedAtTheLimit()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        ClientFixture f;
        auto written = std::make_shared<qint64>(0);
        f.server->override("GET", u"/team/:t/reviews/:id"_s,
                           [=](const LocalService::Request &, LocalService::Reply &reply) {
                               const QByteArray chunk(MiB / 4, ' ');
                               ClientFixture::flood(reply.stream(status, contentType), chunk,
                                                    160 * MiB, written);
                           });
        const std::optional<APIError> error =
            f.error(f.client.meetings().getReview(team, u"weekly-product-sync-0303"_s));
        QVERIFY(error);
        QCOMPARE(error->code, u"response_too_large"_s);
        QCOMPARE(error->status, status);
        // Stopped where the limit was passed, give or take what was on its way (on a busy machine
        // the service, on the client's thread, writes well ahead; the flood goes on to 160 MiB).
        QVERIFY2(*written >= 64 * MiB && *written < 128 * MiB,
                 qPrintable(QString::number(*written)));
    }

    // A service that sends without pause, as fast as loopback takes it, while the client's own
    // threads are slow to look at what arrived: the client holds no more than its limit plus what
    // one read takes from the connection, whatever the request (one with a body is started a turn
    // of the event loop later), however often the service sends it on within its own address,
    // however the body ends and however busy the machine. `sent` also counts what the kernel
    // holds on the way, as much as its socket buffers may grow to.
    void unpacedFloodIsStoppedNearTheLimit_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("chunk");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<int>("redirects");
        QTest::addColumn<bool>("closeDelimited");
        QTest::addColumn<bool>("busy");
        const QByteArray json = "application/json";
        const QByteArray events = "text/event-stream";
        const QByteArray line(MiB / 4, 'x');
        const qint64 answer = ResponseLimits::answerBytes;
        const qint64 eventLine = ResponseLimits::streamLineBytes;
        for (const bool busy : {false, true}) {
            const char *load = busy ? " busy" : "";
            QTest::addRow("answer%s", load)
                << u"answer"_s << 200 << json << line << answer << 0 << false << busy;
            QTest::addRow("answer after a redirect%s", load)
                << u"answer"_s << 200 << json << line << answer << 1 << false << busy;
            QTest::addRow("answer after two redirects%s", load)
                << u"answer"_s << 200 << json << line << answer << 2 << false << busy;
            QTest::addRow("answer ended by closing%s", load)
                << u"answer"_s << 200 << json << line << answer << 0 << true << busy;
            QTest::addRow("answer ended by closing after two redirects%s", load)
                << u"answer"_s << 200 << json << line << answer << 2 << true << busy;
            QTest::addRow("answer to a request with a body%s", load)
                << u"posted answer"_s << 200 << json << line << answer << 0 << false << busy;
            QTest::addRow("answer to a request with a body after two redirects%s", load)
                << u"posted answer"_s << 200 << json << line << answer << 2 << false << busy;
            QTest::addRow("error page%s", load) << u"answer"_s << 502 << QByteArray("text/html")
                                                << line << answer << 0 << false << busy;
            QTest::addRow("notes feed line%s", load)
                << u"notes"_s << 200 << events << line << eventLine << 0 << false << busy;
            QTest::addRow("notes feed line after two redirects%s", load)
                << u"notes"_s << 200 << events << line << eventLine << 2 << false << busy;
            QTest::addRow("assistant answer line%s", load)
                << u"assistant"_s << 200 << events << line << eventLine << 0 << false << busy;
            QTest::addRow("assistant answer line after two redirects%s", load)
                << u"assistant"_s << 200 << events << line << eventLine << 2 << false << busy;
        }
    }
    void unpacedFloodIsStoppedNearTheLimit()
    {
        QFETCH(QString, kind);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, chunk);
        QFETCH(qint64, limit);
        QFETCH(int, redirects);
        QFETCH(bool, closeDelimited);
        QFETCH(bool, busy);
        // The assistant's stream opens with an event whose text never ends.
        const QByteArray head =
            kind == u"assistant"_s ? "event: answer\ndata: {\"text\":\"" : QByteArray();
        FloodServer flood(status, contentType, head, chunk, 512 * MiB, redirects, closeDelimited);
        ClientFixture f;
        f.base = flood.baseUrl();
        std::optional<BusyThreads> load;
        if (busy) {
            load.emplace(std::max(2, QThread::idealThreadCount() / 2));
            // The window's thread is held up elsewhere just as the answer starts to pour in.
            QTimer::singleShot(0, [] { QThread::msleep(400); });
        }
        std::optional<APIError> error;
        if (kind == u"answer"_s) {
            error = f.error(f.client.meetings().getReview(team, u"weekly-product-sync-0303"_s));
        } else if (kind == u"posted answer"_s) {
            error = f.error(f.client.files().downloadToken(u"weekly-product-sync-0303"_s));
        } else if (kind == u"notes"_s) {
            try {
                std::unique_ptr<NotesStream> stream = TestSupport::await(
                    f.client.notes().notesStream(team, u"weekly-product-sync-0303"_s, u"0"_s));
                while (!TestSupport::await(stream->read()).isEmpty()) {
                }
            } catch (const APIError &e) {
                error = e;
            }
        } else {
            error = f.error(f.client.assistant().assistantAskStream(team, std::nullopt, u"Why?"_s,
                                                                    std::nullopt, {}, {}, {}));
        }
        QVERIFY(error);
        QCOMPARE(error->code, u"response_too_large"_s);
        QTRY_VERIFY_WITH_TIMEOUT(flood.isDone(), 10000);
        const QString past = flood.pastTheLimit(limit);
        QVERIFY2(past.isEmpty(), qPrintable(past));
    }

    // A file goes to disk as it arrives: a download larger than any answer limit completes.
    void downloadsAreNotHeldToTheAnswerLimit()
    {
        ClientFixture f;
        auto written = std::make_shared<qint64>(0);
        f.server->override("GET", u"/download/:u/file/:f"_s,
                           [=](const LocalService::Request &, LocalService::Reply &reply) {
                               ClientFixture::flood(reply.stream(200, "audio/ogg"),
                                                    QByteArray(MiB / 2, 'a'), 80 * MiB, written);
                           });
        QTemporaryDir dir;
        const QString destination = dir.filePath(u"call.ogg"_s);
        TestSupport::await(f.client.files().downloadFile(u"u_1"_s, u"f_1"_s, u"t"_s, destination));
        QCOMPARE(QFile(destination).size(), 80 * MiB);
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(LimitTests, Core)
#include "tst_limits.moc"
