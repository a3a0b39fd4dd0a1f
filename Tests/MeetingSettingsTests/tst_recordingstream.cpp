#include "API/RecordingStreamProbe.h"
#include "Await.h"
#include "LocalServiceFixture.h"
#include "MivraMeetingSettings/RecordingStream.h"
#include "TlsStandIn.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTest>
#include <QTimeZone>
#include <QTimer>
#include <QUrlQuery>

using namespace RecordingStream;

namespace {

struct Outcome {
    QByteArray bytes;
    std::optional<RecordingStreamError> error;
};

QCoro::Task<Outcome> probe(QUrl url, int timeoutMs,
                           QPointer<RequestCancellation> cancellation = nullptr)
{
    try {
        QByteArray bytes = co_await prefix(url, nullptr, cancellation, timeoutMs);
        co_return Outcome{std::move(bytes), std::nullopt};
    } catch (const RecordingStreamError &error) {
        co_return Outcome{{}, error};
    }
}

} // namespace

class RecordingStreamTests : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_server = TestSupport::startLocalService({}); }

    void address()
    {
        const QUrl base("https://api.example.com/v1?old=1");
        const QUrl plain = *url(base, "u1", "f1", "t0k", std::nullopt);
        QCOMPARE(plain.toString(),
                 "https://api.example.com/v1/download/u1/file/f1?token=t0k&inline=1");
        const QUrl empty = *url(base, "u1", "f1", "t", QString());
        QCOMPARE(QUrlQuery(empty).queryItems().size(), 3);
        QCOMPARE(QUrlQuery(empty).queryItems().last(),
                 (QPair<QString, QString>{"recordingVersion", ""}));
        // Ids stay one path segment each; query values are fully encoded (a plus stays a plus).
        const QUrl odd = *url(QUrl("http://h"), "a/b", "c?d", "x+y&z=1", "v 2");
        QCOMPARE(odd.toString(QUrl::FullyEncoded),
                 "http://h/download/a%2Fb/file/"
                 "c%3Fd?token=x%2By%26z%3D1&inline=1&recordingVersion=v%202");
        QVERIFY(!url(QUrl(), "u", "f", "t", std::nullopt));
    }

    // An id that is not one segment of its own makes no address: the token would go with it.
    void idsThatAreNoSegment_data()
    {
        QTest::addColumn<QString>("uploadId");
        QTest::addColumn<QString>("fileId");
        QTest::addColumn<QString>("path"); // empty: no address
        QTest::newRow("upload ..") << ".."
                                   << "f1"
                                   << "";
        QTest::newRow("upload .") << "."
                                  << "f1"
                                  << "";
        QTest::newRow("upload empty") << ""
                                      << "f1"
                                      << "";
        QTest::newRow("file ..") << "u1"
                                 << ".."
                                 << "";
        QTest::newRow("file .") << "u1"
                                << "."
                                << "";
        QTest::newRow("file empty") << "u1"
                                    << ""
                                    << "";
        QTest::newRow("three dots") << "..."
                                    << ".f"
                                    << "/v1/download/.../file/.f";
        QTest::newRow("dots around a slash") << "../x"
                                             << "x/.."
                                             << "/v1/download/..%2Fx/file/x%2F..";
    }
    void idsThatAreNoSegment()
    {
        QFETCH(QString, uploadId);
        QFETCH(QString, fileId);
        QFETCH(QString, path);
        const std::optional<QUrl> made =
            url(QUrl("https://api.example.com/v1"), uploadId, fileId, "secret", std::nullopt);
        if (path.isEmpty()) {
            QVERIFY2(!made, made ? qPrintable(made->toString()) : "");
            return;
        }
        QVERIFY(made);
        QCOMPARE(made->path(QUrl::FullyEncoded), path);
    }

    void probeShape()
    {
        const QNetworkRequest request =
            probeRequest(QUrl("http://h/f?probe=0&token=t&probe=2&inline=1"));
        QCOMPARE(request.url().query(), "token=t&inline=1&probe=1");
        QCOMPARE(request.rawHeader("Range"), QByteArray("bytes=0-11"));
        QCOMPARE(request.transferTimeout(), 20000);
        QCOMPARE(request.attribute(QNetworkRequest::CacheLoadControlAttribute).toInt(),
                 int(QNetworkRequest::AlwaysNetwork));
    }

    void matroska()
    {
        QVERIFY(isMatroska(QByteArray::fromHex("1A45DFA3") + "rest"));
        QVERIFY(!isMatroska(QByteArray::fromHex("1A45DF")));
        QVERIFY(!isMatroska({}));
    }

    void prefix_data()
    {
        QTest::addColumn<QString>("fileId");
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("bytes"); // -1: bad response, -2: transport failure
        QTest::addColumn<bool>("isMatroska");
        QTest::newRow("webm") << "webm"
                              << "t" << 12 << true;
        QTest::newRow("mp4") << "mp4"
                             << "t" << 12 << false;
        QTest::newRow("slow answer") << "slow"
                                     << "t" << 12 << true;
        QTest::newRow("whole file with 200") << "whole"
                                             << "t" << -1 << false;
        QTest::newRow("13 bytes announced") << "long"
                                            << "t" << -1 << false;
        QTest::newRow("3 bytes") << "short"
                                 << "t" << -1 << false;
        // Refused at the head: waiting for the rest would hold the probe until it times out.
        QTest::newRow("whole file in chunks, the rest held back") << "whole-chunked"
                                                                  << "t" << -1 << false;
        QTest::newRow("pieces of 5 and 8 bytes with no length") << "pieces"
                                                                << "t" << -1 << false;
        QTest::newRow("no content range") << "norange"
                                          << "t" << -1 << false;
        QTest::newRow("no token") << "webm"
                                  << "" << -1 << false;
        QTest::newRow("dropped connection") << "drop"
                                            << "t" << -2 << false;
    }
    void prefix()
    {
        QFETCH(QString, fileId);
        QFETCH(QString, token);
        QFETCH(int, bytes);
        QFETCH(bool, isMatroska);
        const QUrl address = *url(probeBase(), "up", fileId, token, "3");
        const Outcome outcome = TestSupport::await(probe(address, probeTimeoutMs));
        if (bytes >= 0) {
            QVERIFY2(!outcome.error, outcome.error ? outcome.error->what() : "");
            QCOMPARE(outcome.bytes.size(), bytes);
            QCOMPARE(RecordingStream::isMatroska(outcome.bytes), isMatroska);
        } else {
            QVERIFY(outcome.error);
            QCOMPARE(outcome.error->kind(), bytes == -1 ? RecordingStreamError::badServerResponse
                                                        : RecordingStreamError::transport);
        }
    }

    void timesOut()
    {
        const QUrl address = *url(probeBase(), "up", "hang", "t", std::nullopt);
        const Outcome outcome = TestSupport::await(probe(address, 200));
        QVERIFY(outcome.error);
        QCOMPARE(outcome.error->kind(), RecordingStreamError::transport);
    }

    // A stream sent from https down to plain http is not followed, not even to this computer.
    void aRedirectDownToPlainHttpIsRefused()
    {
        const QUrl plain = *url(probeBase(), "up", "webm", "t", std::nullopt);
        TlsStandIn secure(
            [&plain](const QByteArray &) { return TlsStandIn::redirect(plain.toEncoded()); });
        const qsizetype requests = m_server->requestLog().size();
        const Outcome outcome =
            TestSupport::await(probe(secure.url(QStringLiteral("/stream")), probeTimeoutMs));
        QCOMPARE(secure.requests(), 1);
        QVERIFY(outcome.error);
        QCOMPARE(outcome.error->kind(), RecordingStreamError::badServerResponse);
        QCOMPARE(m_server->requestLog().size(), requests);
    }

    void cancels()
    {
        const QUrl address = *url(probeBase(), "up", "hang", "t", std::nullopt);
        RequestCancellation cancellation;
        QTimer::singleShot(100, &cancellation, &RequestCancellation::cancel);
        QElapsedTimer timer;
        timer.start();
        const Outcome outcome = TestSupport::await(probe(address, probeTimeoutMs, &cancellation));
        QVERIFY(outcome.error);
        QCOMPARE(outcome.error->kind(), RecordingStreamError::cancelled);
        QVERIFY(timer.elapsed() < 5000);

        // Cancelled before it starts: no request reaches the service.
        const qsizetype requests = m_server->requestLog().size();
        const QUrl quick = *url(probeBase(), "up", "webm", "t", std::nullopt);
        const Outcome early = TestSupport::await(probe(quick, probeTimeoutMs, &cancellation));
        QCOMPARE(early.error->kind(), RecordingStreamError::cancelled);
        QTest::qWait(200);
        QCOMPARE(m_server->requestLog().size(), requests);
    }

    void renewal()
    {
        const QDateTime issued = QDateTime::fromSecsSinceEpoch(1000, QTimeZone::utc());
        RecordingStreamRenewal renewal(issued);
        QVERIFY(!renewal.beginRecovery(issued.addMSecs(2999900)));
        QCOMPARE(renewal.lastAttempt, issued);
        QVERIFY(renewal.beginRecovery(issued.addSecs(3000)));
        QCOMPARE(renewal.lastAttempt, issued.addSecs(3000));
        QVERIFY(!renewal.beginRecovery(issued.addSecs(3001)));
    }

private:
    // The probe fixtures live under a base path of their own, as an API base with a path would.
    QUrl probeBase() const { return m_server->baseUrl().resolved(QUrl("/stream-probe")); }

    std::unique_ptr<LocalService::Server> m_server;
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(RecordingStreamTests, Core)
#include "tst_recordingstream.moc"
