// Large answers are decoded off the awaiting thread: one reads as the same answer small would,
// with the same errors; a small one never waits for the decoding threads; a request withdrawn
// while its answer decodes ends cancelled; and decoding never waits behind the shared pool.

#include "ClientFixture.h"

#include "API/LiveApi.h"
#include "ClientIdle.h"

#include <QJsonArray>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The same answer with white space after it, past the size decoded where it is awaited.
QByteArray paddedPastInline(const QByteArray &body)
{
    return body + QByteArray(APIClient::inlineDecodeBytes + 1, ' ');
}

// A record that takes a list and nothing else.
struct ListRecord {
    QJsonArray items;
    static ListRecord fromJson(const QJsonValue &value)
    {
        if (!value.isArray())
            throw DecodeError(u"not a list"_s);
        return {value.toArray()};
    }
};

// What a request ended in: its value listText out, or its error.
struct ReadOutcome {
    QByteArray value;
    qint64 status = -1;
    QString code;
    QString message;
};

template <typename T, typename Write> ReadOutcome readOutcome(QCoro::Task<T> task, Write write)
{
    ReadOutcome out;
    try {
        out.value = write(TestSupport::await(std::move(task)));
    } catch (const APIError &error) {
        out.status = error.status;
        out.code = error.code.value_or(QString());
        out.message = error.message;
    }
    return out;
}

// Holds every decoding thread with work of its own until it goes.
class DecodingHeld {
public:
    DecodingHeld()
    {
        hold(); // the first makes the pool
        const auto pool =
            QCoreApplication::instance()->findChild<QThreadPool *>(u"answer decoding"_s);
        QVERIFY(pool);
        while (int(m_held.size()) < pool->maxThreadCount())
            hold();
        m_started->acquire(int(m_held.size()));
    }
    ~DecodingHeld()
    {
        m_gate->release(int(m_held.size()));
        for (QCoro::Task<int> &held : m_held)
            TestSupport::await(std::move(held));
    }

private:
    void hold()
    {
        APIClient::Answer answer;
        answer.isHttp = true;
        answer.status = 200;
        answer.body = paddedPastInline("0");
        std::function<int(const APIClient::Answer &)> wait =
            [gate = m_gate, started = m_started](const APIClient::Answer &) {
                started->release();
                gate->acquire();
                return 0;
            };
        m_held.push_back(APIClient::decodeAnswer(std::move(answer), std::move(wait)));
    }

    std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>();
    std::shared_ptr<QSemaphore> m_started = std::make_shared<QSemaphore>();
    std::vector<QCoro::Task<int>> m_held;
};

QByteArray listText(const ListRecord &listed)
{
    return QJsonDocument(listed.items).toJson(QJsonDocument::Compact);
}

} // namespace

class DecodingTests : public QObject {
    Q_OBJECT
private slots:
    // Every row is answered twice on one path, small and then paddedPastInline past the size
    // decoded in place: both read alike, values and errors (messages, codes and statuses) the same.
    void largeAnswerReadsAsSmall_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("code"); // empty: a value expected

        QTest::newRow("list") << u"envelope"_s << 200
                              << QByteArray(R"({"success":true,"data":[{"id":1},"two",[3]]})")
                              << QString();
        QTest::newRow("service error")
            << u"envelope"_s << 404 << QByteArray(R"({"error":{"code":"gone","message":"Gone"}})")
            << u"gone"_s;
        QTest::newRow("html error page")
            << u"envelope"_s << 500 << QByteArray("<html><body>Bad gateway</body></html>")
            << u"-"_s;
        QTest::newRow("malformed json")
            << u"envelope"_s << 200 << QByteArray(R"({"success":true,"data":[1,,2]})")
            << u"decode_error"_s;
        QTest::newRow("no success")
            << u"envelope"_s << 200 << QByteArray(R"({"data":[]})") << u"decode_error"_s;
        QTest::newRow("data null")
            << u"envelope"_s << 200 << QByteArray(R"({"success":true,"data":null})")
            << u"empty_data"_s;
        QTest::newRow("record does not decode")
            << u"envelope"_s << 200 << QByteArray(R"({"success":true,"data":{"a":1}})")
            << u"decode_error"_s;
        QTest::newRow("plain list")
            << u"plain"_s << 200 << QByteArray(R"([1,{"b":[2]}])") << QString();
        QTest::newRow("plain malformed")
            << u"plain"_s << 200 << QByteArray(R"([1,2,])") << u"decode_error"_s;
        QTest::newRow("plain record does not decode")
            << u"plain"_s << 200 << QByteArray(R"({"a":1})") << u"decode_error"_s;
        QTest::newRow("summary")
            << u"summary"_s << 200
            << QByteArray(R"({"success":true,"data":{"title":"Plan","overview":["One","Two"],)"
                          R"("sections":[{"heading":"Pricing","bullets":[{"text":"Raise it"}]}]}})")
            << QString();
        QTest::newRow("summary does not decode")
            << u"summary"_s << 200 << QByteArray(R"({"success":true,"data":[1]})")
            << u"decode_error"_s;
    }
    void largeAnswerReadsAsSmall()
    {
        QFETCH(QString, kind);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, code);
        ClientFixture f;
        int served = 0;
        const auto answer = [&](const LocalService::Request &, LocalService::Reply &reply) {
            reply.send(status, served++ == 0 ? body : paddedPastInline(body), "application/json");
        };
        f.server->override("GET", u"/team/:teamId/reviews/:id/summary"_s, answer);
        f.server->override("GET", u"/listed"_s, answer);
        const auto read = [&] {
            if (kind == u"summary"_s)
                return readOutcome(
                    f.client.live().getSummary(team, u"m1"_s),
                    [](const LiveSummaryContent &summary) { return summary.toJson(); });
            if (kind == u"plain"_s)
                return readOutcome(
                    f.client.perform<ListRecord>(f.client.makeRequest(u"/listed"_s, "GET")),
                    listText);
            return readOutcome(f.client.data<ListRecord>(u"/listed"_s, "GET"), listText);
        };
        const ReadOutcome small = read();
        const ReadOutcome large = read();
        QCOMPARE(served, 2);
        QCOMPARE(large.value, small.value);
        QCOMPARE(large.status, small.status);
        QCOMPARE(large.code, small.code);
        QCOMPARE(large.message, small.message);
        if (code.isEmpty()) {
            QCOMPARE(small.status, qint64(-1));
            QVERIFY(!small.value.isEmpty());
        } else {
            QCOMPARE(small.code, code == u"-"_s ? QString() : code);
            QVERIFY(!small.message.isEmpty());
        }
    }

    // With every decoding thread busy, a small answer is still read where it is awaited, while a
    // large one waits for a thread; one withdrawn meanwhile ends cancelled, not with its value.
    void busyDecodingThreads()
    {
        ClientFixture f;
        f.answerJson("GET", u"/small"_s, R"({"success":true,"data":[1]})");
        f.answerJson("GET", u"/large"_s, paddedPastInline(R"({"success":true,"data":[2]})"));
        auto withdraw = std::make_shared<RequestCancellation>();
        std::optional<QCoro::Task<ListRecord>> pending;
        {
            DecodingHeld held;
            QCOMPARE(listText(f.run(f.client.data<ListRecord>(u"/small"_s, "GET"))),
                     QByteArray("[1]"));
            pending = f.client.data<ListRecord>(APIClient::Path::of({u"large"_s}), "GET", {},
                                                std::nullopt, withdraw);
            // The answer is in and waits for a thread.
            QTRY_VERIFY(f.received.path == u"/large"_s &&
                        TestSupport::requestsUnderWay(f.client.session()) == 0);
            withdraw->cancel();
        }
        try {
            f.run(std::move(*pending));
            QFAIL("expected a cancellation");
        } catch (const TransportError &error) {
            QVERIFY(error.isCancelled());
        }
        QCOMPARE(listText(f.run(f.client.data<ListRecord>(u"/large"_s, "GET"))), QByteArray("[2]"));
    }

    // Decoding has threads of its own: a shared pool busy with other work holds up no answer.
    void decodingNeverWaitsBehindTheSharedPool()
    {
        ClientFixture f;
        f.answerJson("GET", u"/large"_s, paddedPastInline(R"({"success":true,"data":[3]})"));
        QThreadPool *shared = QThreadPool::globalInstance();
        const int threads = shared->maxThreadCount();
        QSemaphore gate, started;
        for (int i = 0; i < threads; ++i)
            shared->start([&] {
                started.release();
                gate.acquire();
            });
        started.acquire(threads);
        QByteArray value;
        try {
            value = listText(f.run(f.client.data<ListRecord>(u"/large"_s, "GET")));
        } catch (...) {
            gate.release(threads);
            throw;
        }
        gate.release(threads);
        shared->waitForDone();
        QCOMPARE(value, QByteArray("[3]"));
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(DecodingTests, Core)
#include "tst_decoding.moc"
