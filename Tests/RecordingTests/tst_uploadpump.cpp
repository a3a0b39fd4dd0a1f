// Chunk upload of a growing recording file against the local service's upload routes: sizes and
// numbering, flushing, one pass at a time, and the retry policy.

#include "API/APIError.h"
#include "API/UploadsApi.h"
#include "Await.h"
#include "LocalServiceFixture.h"
#include "Recording/UploadPump.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kChunkRoute = QStringLiteral("/team/:teamId/uploads/:uploadUriId/file/:fileId");

QCoro::Task<InitUploadData> openUpload(APIClient *api)
{
    return api->uploads().initUpload(QStringLiteral("tm_lumen"), QStringLiteral("rev_pump"),
                                     QStringLiteral("Pump"), QStringLiteral("audio.wav"),
                                     QStringLiteral("audio/wav"));
}
} // namespace

class UploadPumpTest : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalService::Server> m_server;
    std::unique_ptr<APIClient> m_api;
    QTemporaryDir m_dir;
    QString m_path;
    InitUploadData m_upload;
    QList<QPair<QByteArray, int>> m_chunks; // index header and size, as the service received them

    std::unique_ptr<UploadPump> makePump()
    {
        auto pump = std::make_unique<UploadPump>(m_api.get(), QStringLiteral("tm_lumen"),
                                                 m_upload.uriId, m_upload.files.first().id, m_path);
        pump->setSecondMs(20);
        return pump;
    }
    void grow(qint64 bytes)
    {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::Append));
        file.write(QByteArray(bytes, '\x11'));
    }
    // The chunk route answers these statuses in turn (200 is a real accept), then accepts.
    void script(QList<int> statuses, QByteArray okBody = "{\"success\":true}")
    {
        auto queue = std::make_shared<QList<int>>(std::move(statuses));
        m_server->override(
            "POST", kChunkRoute,
            [queue, okBody](const LocalService::Request &, LocalService::Reply &reply) {
                const int status = queue->isEmpty() ? 200 : queue->takeFirst();
                if (status == 200)
                    reply.send(200, okBody);
                else
                    reply.error(status, QStringLiteral("scripted"),
                                QStringLiteral("Scripted failure"));
            });
    }
    // The chunk route answers 429 with this "Retry-After" (none when empty) `count` times, then
    // accepts; `times` gets the moment of every attempt.
    void throttle(int count, QByteArray retryAfter, std::shared_ptr<QList<qint64>> times,
                  std::shared_ptr<QElapsedTimer> clock)
    {
        auto left = std::make_shared<int>(count);
        m_server->override(
            "POST", kChunkRoute, [=](const LocalService::Request &, LocalService::Reply &reply) {
                times->append(clock->elapsed());
                if (*left == 0) {
                    reply.send(200, "{\"success\":true}");
                    return;
                }
                --*left;
                QList<QPair<QByteArray, QByteArray>> headers;
                if (!retryAfter.isEmpty())
                    headers.append({"Retry-After", retryAfter});
                reply.send(429, "{\"success\":false,\"error\":{\"code\":\"slow_down\"}}",
                           "application/json", headers);
            });
    }
    template <typename E> std::optional<E> failure(QCoro::Task<> task)
    {
        try {
            TestSupport::await(std::move(task), 30000);
        } catch (const E &error) {
            return error;
        }
        return std::nullopt;
    }

private Q_SLOTS:
    void init()
    {
        m_server = TestSupport::startLocalService();
        const QUrl base = m_server->baseUrl();
        m_api = std::make_unique<APIClient>(
            [base] { return base; },
            [] { return std::optional<QString>(QStringLiteral("demo-token")); });
        m_upload = TestSupport::await(openUpload(m_api.get()));
        QVERIFY(!m_upload.files.isEmpty());
        m_chunks.clear();
        m_server->setObserver([this](const LocalService::Request &request) {
            if (request.path.endsWith(m_upload.files.first().id))
                m_chunks.append({request.header("x-tavrel-index"), int(request.body.size())});
        });
        m_path = m_dir.filePath(QStringLiteral("rec.wav"));
        QFile::remove(m_path);
        grow(44);
    }
    void cleanup()
    {
        m_api.reset();
        m_server.reset();
    }

    void theHeaderGoesOutOnlyWithAFlush()
    {
        auto pump = makePump();
        TestSupport::await(pump->pump(false));
        QVERIFY(m_chunks.isEmpty());
        TestSupport::await(pump->pump(true));
        QCOMPARE(m_chunks, (QList<QPair<QByteArray, int>>{{"0", 44}}));
        QCOMPARE(pump->uploadedBytes(), 44u);
        TestSupport::await(pump->pump(true)); // nothing pending: no request
        QCOMPARE(m_chunks.size(), 1);
    }

    void chunkSizesFollowTheRules()
    {
        auto pump = makePump();
        grow(65535 - 44);
        TestSupport::await(pump->pump(false));
        QVERIFY(m_chunks.isEmpty());
        grow(1);
        TestSupport::await(pump->pump(false));
        QCOMPARE(m_chunks, (QList<QPair<QByteArray, int>>{{"0", 65536}}));

        m_chunks.clear();
        grow(4 * 1024 * 1024 + 1000);
        TestSupport::await(pump->pump(false));
        QCOMPARE(m_chunks, (QList<QPair<QByteArray, int>>{{"1", 4 * 1024 * 1024}}));

        m_chunks.clear();
        grow(10 * 1024 * 1024 - 1000);
        TestSupport::await(pump->pump(true));
        QCOMPARE(m_chunks,
                 (QList<QPair<QByteArray, int>>{
                     {"2", 4 * 1024 * 1024}, {"3", 4 * 1024 * 1024}, {"4", 2 * 1024 * 1024}}));
        QCOMPARE(qint64(pump->uploadedBytes()), QFileInfo(m_path).size());
        // The service holds the file byte for byte.
        QByteArray received;
        for (int i = 0; i < 5; ++i)
            received += m_server->blobs().value(QStringLiteral("upload/%1/%2/%3")
                                                    .arg(m_upload.uriId, m_upload.files.first().id)
                                                    .arg(i));
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(received, file.readAll());
    }

    // A pass that waits for the network: another pass without flush gives up at once, one with
    // flush waits for it and then sends the rest.
    void onePassAtATime()
    {
        m_server->override(
            "POST", kChunkRoute, [](const LocalService::Request &, LocalService::Reply &reply) {
                reply.after(300, [](LocalService::Reply r) { r.send(200, "{\"success\":true}"); });
            });
        auto pump = makePump();
        grow(70000);
        bool firstDone = false;
        auto first = [](UploadPump *p, bool *done) -> QCoro::Task<> {
            co_await p->pump(false);
            *done = true;
        }(pump.get(), &firstDone);
        QTRY_COMPARE(m_chunks.size(), 1);
        grow(100);
        TestSupport::await(pump->pump(false));
        QVERIFY(!firstDone);
        TestSupport::await(pump->pump(true));
        QVERIFY(firstDone);
        QCOMPARE(m_chunks.size(), 2);
        QCOMPARE(m_chunks.last(), (QPair<QByteArray, int>{"1", 100}));
    }

    void aRejectedChunkFailsThePumpForGood()
    {
        script({404});
        auto pump = makePump();
        const auto error = failure<APIError>(pump->pump(true));
        QVERIFY(error);
        QCOMPARE(error->status, 404);
        QCOMPARE(m_chunks.size(), 1);
        const auto again = failure<APIError>(pump->pump(true));
        QVERIFY(again);
        QCOMPARE(again->code, QStringLiteral("upload_failed"));
        QCOMPARE(again->message, QStringLiteral("Upload already failed"));
        QCOMPARE(m_chunks.size(), 1);
    }

    void transientFailuresAreRetriedFourTimes()
    {
        script({429, 503, 429, 429});
        auto pump = makePump();
        QElapsedTimer clock;
        clock.start();
        const auto error = failure<APIError>(pump->pump(true));
        QVERIFY(error);
        QCOMPARE(error->status, 429);
        QCOMPARE(m_chunks.size(), 4);
        // Waits of 2, 4 and 6 "seconds" (coarse timers may fire a little early).
        QVERIFY2(clock.elapsed() >= 200, qPrintable(QString::number(clock.elapsed())));
        // Only that pass failed: a service that is back takes the same chunk under the same
        // index, and the numbering goes on from there.
        QVERIFY(!pump->hasFailed());
        TestSupport::await(pump->pump(true));
        QCOMPARE(m_chunks.size(), 5);
        QCOMPARE(m_chunks.last().first, QByteArray("0"));
        grow(10);
        TestSupport::await(pump->pump(true));
        QCOMPARE(m_chunks.last(), (QPair<QByteArray, int>{"1", 10}));
    }

    // A service that answers 429 gets the pause it asks for, and ever longer pauses while it
    // keeps refusing (never more than 30 s): passes without a flush stay quiet meanwhile, and the
    // final flush waits the pause out.
    void aThrottlingServiceIsGivenItsPause()
    {
        auto times = std::make_shared<QList<qint64>>();
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        // "10 seconds" are 200 ms here, five times the first wait of the back-off.
        throttle(1, "10", times, clock);
        auto pump = makePump();
        TestSupport::await(pump->pump(true));
        QCOMPARE(times->size(), 2);
        QVERIFY2(times->at(1) - times->at(0) >= 190,
                 qPrintable(QString::number(times->at(1) - times->at(0))));
        QCOMPARE(m_chunks.last().first, QByteArray("0"));
    }

    void aThrottlingServiceGetsLongerPausesUpToTheLongest()
    {
        auto times = std::make_shared<QList<qint64>>();
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        throttle(8, QByteArray(), times, clock);
        auto pump = makePump(); // one "second" is 20 ms
        const auto first = failure<APIError>(pump->pump(true));
        QVERIFY(first);
        QCOMPARE(first->status, 429);
        QCOMPARE(times->size(), 4);
        // Each refusal doubles the pause: 2, 4, 8 and then 16 "seconds" before the next pass.
        QCOMPARE(pump->throttleMs(), 16 * 20);
        for (int i = 1; i < 4; ++i)
            QVERIFY2(times->at(i) - times->at(i - 1) >= (1 << i) * 20 - 10,
                     qPrintable(QString::number(times->at(i) - times->at(i - 1))));
        // The recorder's regular pass during that pause sends nothing.
        grow(UploadPump::minimumChunkBytes);
        TestSupport::await(pump->pump(false));
        QCOMPARE(times->size(), 4);
        // The final flush waits the pause out, and the pauses stop at 30 "seconds".
        QVERIFY(failure<APIError>(pump->pump(true)));
        QCOMPARE(times->size(), 8);
        QVERIFY2(times->at(4) - times->at(3) >= 16 * 20 - 10,
                 qPrintable(QString::number(times->at(4) - times->at(3))));
        QCOMPARE(pump->throttleMs(), UploadPump::maximumPauseSeconds * 20);
        // Accepted at last: the pauses are over.
        TestSupport::await(pump->pump(true));
        QCOMPARE(pump->throttleMs(), 0);
        QCOMPARE(pump->uploadedBytes(), quint64(44 + UploadPump::minimumChunkBytes));
    }

    void aPauseLongerThanTheLongestIsCut()
    {
        auto times = std::make_shared<QList<qint64>>();
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        // An hour asked for: the pump waits 30 "seconds" and goes on.
        throttle(1, "3600", times, clock);
        auto pump = makePump();
        pump->setSecondMs(5);
        TestSupport::await(pump->pump(true), 20000);
        QCOMPARE(times->size(), 2);
        QCOMPARE(pump->uploadedBytes(), 44u);
    }

    void aRetryThatSucceedsKeepsTheNumbering()
    {
        script({500});
        auto pump = makePump();
        TestSupport::await(pump->pump(true));
        grow(10);
        TestSupport::await(pump->pump(true));
        QCOMPARE(m_chunks, (QList<QPair<QByteArray, int>>{{"0", 44}, {"0", 44}, {"1", 10}}));
    }

    void anAnswerWithoutSuccessIsRetried()
    {
        script({200, 200}, "{\"ok\":1}");
        auto pump = makePump();
        grow(10);
        QVERIFY(failure<APIError>(pump->pump(true)));
        QCOMPARE(m_chunks.size(), 4);
    }

    void aMissingFileFailsThePassNotThePump()
    {
        auto pump = makePump();
        QFile::remove(m_path);
        QVERIFY(failure<FileError>(pump->pump(true)));
        QVERIFY(!pump->hasFailed());
        grow(44);
        TestSupport::await(pump->pump(true));
        QCOMPARE(pump->uploadedBytes(), 44u);
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(UploadPumpTest, Core)
#include "tst_uploadpump.moc"
