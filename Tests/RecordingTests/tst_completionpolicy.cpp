// Which failures of the completion request leave the outcome open, and what proves that the
// service holds the recording.

#include "API/APIError.h"
#include "MivraUploadCompletion/UploadCompletionPolicy.h"
#include "Recording/CompletionErrors.h"

#include <QTest>

using namespace UploadCompletionPolicy;

class CompletionPolicyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void statuses()
    {
        for (int status : {502, 504, 520, 524})
            QVERIFY(mayStillComplete(status));
        for (int status : {500, 501, 503, 505, 519, 521, 523, 525, 0, 404})
            QVERIFY2(!mayStillComplete(status), qPrintable(QString::number(status)));
        QVERIFY(mayStillComplete(TransportFailure::TimedOut));
        QVERIFY(mayStillComplete(TransportFailure::ConnectionLost));
        QVERIFY(!mayStillComplete(TransportFailure::NotConnectedToInternet));
        QVERIFY(!mayStillComplete(TransportFailure::CannotConnectToHost));
        QCOMPARE(pollIntervalSeconds, 10.0);
        QCOMPARE(serverWaitSeconds, 600.0);
    }

    // What the recorder catches from the completion request, read in those terms.
    void caughtFailures()
    {
        using CompletionErrors::mayStillComplete;
        auto make = [](auto error) { return std::make_exception_ptr(error); };
        QVERIFY(mayStillComplete(make(APIError(504, std::nullopt, QStringLiteral("Gateway")))));
        QVERIFY(!mayStillComplete(make(APIError(500, std::nullopt, QStringLiteral("Boom")))));
        QVERIFY(mayStillComplete(make(TransportError(TransportError::Kind::TimedOut,
                                                     QNetworkReply::OperationCanceledError, {}))));
        QVERIFY(mayStillComplete(make(TransportError(TransportError::Kind::ConnectionLost,
                                                     QNetworkReply::RemoteHostClosedError, {}))));
        QVERIFY(!mayStillComplete(make(TransportError(TransportError::Kind::ConnectionLost,
                                                      QNetworkReply::ConnectionRefusedError, {}))));
        QVERIFY(!mayStillComplete(make(TransportError(TransportError::Kind::ConnectionLost,
                                                      QNetworkReply::HostNotFoundError, {}))));
        QVERIFY(!mayStillComplete(make(std::runtime_error("other"))));
        QVERIFY(!mayStillComplete(nullptr));
    }

    void proof_data()
    {
        QTest::addColumn<bool>("past");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("captureUser");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("has");
        QTest::newRow("past recording, no captures") << true << ""
                                                     << ""
                                                     << ""
                                                     << "" << true;
        QTest::newRow("nothing") << false << ""
                                 << ""
                                 << ""
                                 << "" << false;
        QTest::newRow("own capture") << false << "macos"
                                     << "recorded"
                                     << "u1"
                                     << "u1" << true;
        QTest::newRow("any user") << false << "macos"
                                  << "recorded"
                                  << "u1"
                                  << "" << true;
        QTest::newRow("other user") << false << "macos"
                                    << "recorded"
                                    << "u1"
                                    << "u2" << false;
        QTest::newRow("capture without user") << false << "macos"
                                              << "recorded"
                                              << ""
                                              << "u1" << false;
        QTest::newRow("capture without user, no user") << false << "macos"
                                                       << "recorded"
                                                       << ""
                                                       << "" << true;
        QTest::newRow("still recording") << false << "macos"
                                         << "recording"
                                         << "u1"
                                         << "u1" << false;
        QTest::newRow("bot capture") << false << "bot"
                                     << "recorded"
                                     << "u1"
                                     << "u1" << false;
    }
    void proof()
    {
        QFETCH(bool, past);
        QFETCH(QString, source);
        QFETCH(QString, status);
        QFETCH(QString, captureUser);
        QFETCH(QString, user);
        QFETCH(bool, has);
        QList<Capture> captures;
        if (!source.isEmpty())
            captures = {{QStringLiteral("bot"), QStringLiteral("recording"), std::nullopt},
                        {source, status,
                         captureUser.isEmpty() ? std::nullopt : std::optional(captureUser)}};
        QCOMPARE(
            serverHasRecording(past, captures, user.isEmpty() ? std::nullopt : std::optional(user)),
            has);
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(CompletionPolicyTest, Core)
#include "tst_completionpolicy.moc"
