#include "Await.h"
#include "LocalServiceFixture.h"

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroWebSocket>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>

using namespace std::chrono_literals;

namespace {

struct Answer {
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QByteArray contentType;
};

QCoro::Task<Answer> get(QNetworkAccessManager *network, QUrl url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(5000);
    std::unique_ptr<QNetworkReply> reply(network->get(request));
    co_await reply.get();
    co_return Answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                     reply->error(), reply->readAll(), reply->rawHeader("Content-Type")};
}

QCoro::Task<QString> echo(QUrl url, QString text)
{
    QWebSocket socket;
    if (!co_await qCoro(socket).open(url, 5s))
        co_return QStringLiteral("<no connection>");
    socket.sendTextMessage(text);
    const auto message = co_await qCoro(&socket, &QWebSocket::textMessageReceived, 5s);
    socket.close();
    co_return message.value_or(QStringLiteral("<no answer>"));
}

} // namespace

class LocalServiceTests : public QObject {
    Q_OBJECT
private slots:
    void healthOverHttp()
    {
        auto server = TestSupport::startLocalService();
        QNetworkAccessManager network;
        const Answer answer =
            TestSupport::await(get(&network, server->baseUrl().resolved(QUrl("/health"))));
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.contentType, QByteArray("application/json"));
        QCOMPARE(QJsonDocument::fromJson(answer.body).object().value("status").toString(),
                 QString("ok"));
        QCOMPARE(server->requestLog().constLast(), QStringLiteral("GET /health 200"));
    }

    void unknownRouteIsAnErrorBody()
    {
        auto server = TestSupport::startLocalService();
        QNetworkAccessManager network;
        const Answer answer = TestSupport::await(
            get(&network, server->baseUrl().resolved(QUrl("/nope?token=secret"))));
        QCOMPARE(answer.status, 404);
        const QJsonObject body = QJsonDocument::fromJson(answer.body).object();
        QCOMPARE(body.value("success").toBool(true), false);
        QCOMPARE(body.value("error").toObject().value("code").toString(), QString("not_found"));
        // The log never carries the query: it may hold a token.
        QCOMPARE(server->requestLog().constLast(), QStringLiteral("GET /nope 404"));
    }

    void chunkedEventStream()
    {
        auto server = TestSupport::startLocalService();
        QNetworkAccessManager network;
        const Answer answer = TestSupport::await(
            get(&network, server->baseUrl().resolved(QUrl("/health/stream?count=3"))));
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.contentType, QByteArray("text/event-stream"));
        QCOMPARE(answer.body, QByteArray("event: tick\ndata: 0\n\nevent: tick\ndata: 1\n\n"
                                         "event: tick\ndata: 2\n\n"));
    }

    void slowAndDroppedAnswers()
    {
        auto server = TestSupport::startLocalService({});
        server->route("GET", "/slow/:ms",
                      [](const LocalService::Request &request, LocalService::Reply &reply) {
                          reply.after(request.param("ms").toInt(), [](LocalService::Reply later) {
                              later.json(QJsonObject{{"late", true}});
                          });
                      });
        server->route(
            "GET", "/drop",
            [](const LocalService::Request &, LocalService::Reply &reply) { reply.drop(); });
        QNetworkAccessManager network;

        const Answer slow =
            TestSupport::await(get(&network, server->baseUrl().resolved(QUrl("/slow/300"))));
        QCOMPARE(slow.status, 200);
        QCOMPARE(slow.body, QByteArray(R"({"late":true})"));

        const Answer dropped =
            TestSupport::await(get(&network, server->baseUrl().resolved(QUrl("/drop"))));
        QCOMPARE(dropped.status, 0);
        QVERIFY(dropped.error != QNetworkReply::NoError);
        QCOMPARE(server->requestLog().constLast(), QStringLiteral("GET /drop dropped"));
    }

    void webSocketOnTheSamePort()
    {
        auto server = TestSupport::startLocalService();
        QCOMPARE(TestSupport::await(echo(server->webSocketUrl("/health/echo"), "hello")),
                 QString("hello"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("WebSocket received but no slots"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("failed to connect"));
        QCOMPARE(TestSupport::await(echo(server->webSocketUrl("/no/such/socket"), "hello")),
                 QString("<no connection>"));
        QCOMPARE(server->requestLog().constLast(), QStringLiteral("GET /no/such/socket 404"));
    }

    // The program on a state file: a session issued before a restart is still accepted after it.
    void programKeepsItsSessionsAcrossRestarts()
    {
        QTemporaryDir dir;
        const QString stateFile = dir.filePath("state.json");
        const auto start = [&](QProcess &service) -> QUrl {
            service.start(QStringLiteral(MIVRA_LOCAL_SERVICE_PROGRAM),
                          {"--seed", QStringLiteral(MIVRA_LOCAL_SERVICE_SEED_DIR "/demo.json"),
                           "--state-file", stateFile, "--quiet"});
            if (!service.waitForReadyRead(10000))
                return {};
            return QUrl(QString::fromUtf8(service.readLine()).remove("listening on ").trimmed());
        };
        QNetworkAccessManager network;
        network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);

        QProcess first;
        const QUrl base = start(first);
        QVERIFY(base.isValid() && !base.isEmpty());
        const Answer approved = TestSupport::await(get(
            &network,
            base.resolved(QUrl("/authorize-app/approve?scheme=mivra&userId=u_ana&state=s-1_A"))));
        QCOMPARE(approved.status, 302);
        const QString page = QString::fromUtf8(approved.body);
        const QRegularExpressionMatch token =
            QRegularExpression("token=(sess_[0-9a-f]+)").match(page);
        QVERIFY2(token.hasMatch(), qPrintable(page));
        QVERIFY(page.contains("state=s-1_A"));
        // Written shortly after the change, while the service still runs.
        const auto written = [&] {
            QFile file(stateFile);
            return file.open(QIODevice::ReadOnly) &&
                   file.readAll().contains(token.captured(1).toUtf8());
        };
        QTRY_VERIFY_WITH_TIMEOUT(written(), 3000);
        first.terminate();
        QVERIFY(first.waitForFinished(5000));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);

        QProcess second;
        const QUrl again = start(second);
        QVERIFY(again.isValid() && !again.isEmpty());
        QNetworkRequest request(again.resolved(QUrl("/auth/info")));
        request.setRawHeader("Authorization", "Bearer " + token.captured(1).toUtf8());
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        std::unique_ptr<QNetworkReply> reply(network.post(request, QByteArray("{}")));
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        const QJsonObject user = QJsonDocument::fromJson(reply->readAll())
                                     .object()
                                     .value("session")
                                     .toObject()
                                     .value("user")
                                     .toObject();
        QCOMPARE(user.value("id").toString(), QString("u_ana"));
        second.terminate();
        QVERIFY(second.waitForFinished(5000));
    }
};

QTEST_GUILESS_MAIN(LocalServiceTests)
#include "tst_localservice.moc"
