#include "Await.h"
#include "BuildPaths.h"
#include "LocalServiceFixture.h"
#include "LocalServiceProgram.h"
#include "LongMeetingDemo.h"

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroWebSocket>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>
#include <QtEndian>

using namespace std::chrono_literals;

namespace {

struct Answer {
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QByteArray contentType;
    QByteArray contentRange;
};

QCoro::Task<Answer> send(QNetworkAccessManager *network, QByteArray method, QUrl url,
                         QByteArray body = {}, QList<QPair<QByteArray, QByteArray>> headers = {})
{
    QNetworkRequest request(url);
    request.setTransferTimeout(10000);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    std::unique_ptr<QNetworkReply> reply(body.isEmpty()
                                             ? network->sendCustomRequest(request, method)
                                             : network->sendCustomRequest(request, method, body));
    co_await reply.get();
    co_return Answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                     reply->error(), reply->readAll(), reply->rawHeader("Content-Type"),
                     reply->rawHeader("Content-Range")};
}

QCoro::Task<Answer> get(QNetworkAccessManager *network, QUrl url)
{
    return send(network, "GET", std::move(url));
}

// A signed-in member of the demo workspace talking to the service.
struct Member {
    explicit Member(QUrl address) : base(std::move(address)) {}
    QNetworkAccessManager network;
    QUrl base;

    Answer call(const QByteArray &method, const QString &path, const QJsonObject &body = {},
                QList<QPair<QByteArray, QByteArray>> headers = {})
    {
        headers.append(qMakePair(QByteArray("Authorization"), QByteArray("Bearer demo-token")));
        headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
        return TestSupport::await(send(&network, method, base.resolved(QUrl(path)),
                                       QJsonDocument(body).toJson(QJsonDocument::Compact),
                                       headers));
    }
    Answer upload(const QString &path, const QByteArray &bytes, int index)
    {
        return TestSupport::await(send(&network, "POST", base.resolved(QUrl(path)), bytes,
                                       {{"Authorization", "Bearer demo-token"},
                                        {"Content-Type", "application/octet-stream"},
                                        {"x-tavrel-index", QByteArray::number(index)}}));
    }
    QJsonObject data(const Answer &answer) const
    {
        return QJsonDocument::fromJson(answer.body).object().value("data").toObject();
    }
    // A download token for the meeting `uriId`.
    QString token(const QString &uriId)
    {
        return data(call("POST", "/download/" + uriId + "/verify", {{"mode", "download"}}))
            .value("token")
            .toString();
    }
    // A meeting's file, whole or the byte range `range` ("bytes=a-b").
    Answer file(const QString &uploadId, const QString &fileId, const QString &token,
                const QByteArray &range = {})
    {
        QUrl url = base.resolved(QUrl("/download/" + uploadId + "/file/" + fileId));
        url.setQuery("token=" + token);
        QList<QPair<QByteArray, QByteArray>> headers;
        if (!range.isEmpty())
            headers.append(qMakePair(QByteArray("Range"), range));
        return TestSupport::await(send(&network, "GET", url, {}, headers));
    }
};

// Signed 16-bit samples of a sweep, as a recording's chunks would carry them.
QByteArray someRecording(int bytes)
{
    QByteArray out(bytes, Qt::Uninitialized);
    for (int i = 0; i < bytes; ++i)
        out[i] = char((i * 7 + i / 251) & 0xff);
    return out;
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
        const auto start = [&](QProcess &service) {
            return TestSupport::startLocalServiceProgram(
                service, TestSupport::builtProgram(QStringLiteral("mivra-local-service")),
                {"--state-file", stateFile});
        };
        QNetworkAccessManager network;
        network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);

        QProcess first;
        const QUrl base = start(first);
        QVERIFY(base.isValid() && !base.isEmpty());
        const Answer approved = TestSupport::await(
            get(&network, base.resolved(QUrl("/authorize-app/approve?scheme=mivra&userId=u_ana"))));
        QCOMPARE(approved.status, 302);
        const QString page = QString::fromUtf8(approved.body);
        const QRegularExpressionMatch token =
            QRegularExpression("token=(sess_[0-9a-f]+)").match(page);
        QVERIFY2(token.hasMatch(), qPrintable(page));
        // Written shortly after the change, while the service still runs.
        const auto written = [&] {
            QFile file(stateFile);
            return file.open(QIODevice::ReadOnly) &&
                   file.readAll().contains(token.captured(1).toUtf8());
        };
        QTRY_VERIFY_WITH_TIMEOUT(written(), 20000);
        first.terminate();
        QVERIFY(first.waitForFinished(30000));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);

        QProcess second;
        const QUrl again = start(second);
        QVERIFY(again.isValid() && !again.isEmpty());
        QNetworkRequest request(again.resolved(QUrl("/auth/info")));
        request.setRawHeader("Authorization", "Bearer " + token.captured(1).toUtf8());
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        std::unique_ptr<QNetworkReply> reply(network.post(request, QByteArray("{}")));
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 30000);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        const QJsonObject user = QJsonDocument::fromJson(reply->readAll())
                                     .object()
                                     .value("session")
                                     .toObject()
                                     .value("user")
                                     .toObject();
        QCOMPARE(user.value("id").toString(), QString("u_ana"));
        second.terminate();
        QVERIFY(second.waitForFinished(60000));
    }

    // A meeting recorded through the upload routes plays its own recording after the service
    // restarts on the same state file, not a stand-in; the recording is kept owner-only.
    void uploadedRecordingSurvivesARestart()
    {
        QTemporaryDir dir;
        const QString stateFile = dir.filePath("state.json");
        const QString meeting = "weekly-product-sync-0224";
        const QByteArray recording = someRecording(300000);
        QString uploadId;
        QString token;
        {
            auto server = TestSupport::startLocalService("demo.json", stateFile);
            Member ana(server->baseUrl());
            const QJsonObject opened =
                ana.data(ana.call("POST", "/team/tm_lumen/uploads/init",
                                  {{"reviewId", "rv_01"},
                                   {"files", QJsonArray{QJsonObject{{"name", "recording.wav"},
                                                                    {"mimeType", "audio/wav"}}}}}));
            uploadId = opened.value("uriId").toString();
            const QString fileId =
                opened.value("files").toArray().at(0).toObject().value("id").toString();
            QVERIFY(!uploadId.isEmpty() && !fileId.isEmpty());
            const QString filePath = "/team/tm_lumen/uploads/" + uploadId + "/file/" + fileId;
            QCOMPARE(ana.upload(filePath, recording.left(200000), 0).status, 200);
            QCOMPARE(ana.upload(filePath, recording.mid(200000), 1).status, 200);
            QCOMPARE(ana.call("POST", filePath + "/finalize").status, 200);
            QCOMPARE(ana.call("POST", filePath + "/complete-recording",
                              {{"speakers", QJsonArray()}, {"startedAt", "2026-03-02T10:00:00Z"}})
                         .status,
                     200);
            token = ana.token(meeting);
            const Answer before = ana.file(uploadId, "f_" + meeting + "_rec", token);
            QCOMPARE(before.status, 200);
            QCOMPARE(before.body, recording);
        }
        auto again = TestSupport::startLocalService("demo.json", stateFile);
        Member ana(again->baseUrl());
        const Answer after = ana.file(uploadId, "f_" + meeting + "_rec", token);
        QCOMPARE(after.status, 200);
        QCOMPARE(after.body, recording);
        const Answer range =
            ana.file(uploadId, "f_" + meeting + "_rec", token, "bytes=199990-200009");
        QCOMPARE(range.status, 206);
        QCOMPARE(range.body, recording.mid(199990, 20));
        const QFileInfo kept(dir.filePath("state.blobs"));
        QVERIFY(kept.isDir());
        QCOMPARE(kept.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
                 QFile::Permissions());
    }

    // A recording uploaded while it grows starts with open-ended sizes; once it completes the
    // file served states its true sizes, and its samples are the ones sent.
    void completedRecordingStatesItsSizes()
    {
        auto server = TestSupport::startLocalService("demo.json");
        Member ana(server->baseUrl());
        const QString meeting = "weekly-product-sync-0224";
        QByteArray header(44, '\0');
        const auto u32 = [&header](int at, quint32 v) { qToLittleEndian(v, header.data() + at); };
        const auto u16 = [&header](int at, quint16 v) { qToLittleEndian(v, header.data() + at); };
        header.replace(0, 4, "RIFF");
        u32(4, 0xFFFFFFFF);
        header.replace(8, 8, "WAVEfmt ");
        u32(16, 16);
        u16(20, 1);
        u16(22, 1);
        u32(24, 16000);
        u32(28, 32000);
        u16(32, 2);
        u16(34, 16);
        header.replace(36, 4, "data");
        u32(40, 0xFFFFFFFF);
        const QByteArray samples = someRecording(96000);
        const QJsonObject opened =
            ana.data(ana.call("POST", "/team/tm_lumen/uploads/init",
                              {{"reviewId", "rv_01"},
                               {"files", QJsonArray{QJsonObject{{"name", "recording.wav"},
                                                                {"mimeType", "audio/wav"}}}}}));
        const QString uploadId = opened.value("uriId").toString();
        const QString fileId =
            opened.value("files").toArray().at(0).toObject().value("id").toString();
        const QString filePath = "/team/tm_lumen/uploads/" + uploadId + "/file/" + fileId;
        QCOMPARE(ana.upload(filePath, header + samples.left(64000), 0).status, 200);
        QCOMPARE(ana.upload(filePath, samples.mid(64000), 1).status, 200);
        QCOMPARE(ana.call("POST", filePath + "/finalize").status, 200);
        QCOMPARE(ana.call("POST", filePath + "/complete-recording",
                          {{"speakers", QJsonArray()}, {"startedAt", "2026-03-02T10:00:00Z"}})
                     .status,
                 200);
        const Answer served = ana.file(uploadId, "f_" + meeting + "_rec", ana.token(meeting));
        QCOMPARE(served.status, 200);
        QCOMPARE(served.body.size(), 44 + samples.size());
        QCOMPARE(qFromLittleEndian<quint32>(served.body.constData() + 4),
                 quint32(36 + samples.size()));
        QCOMPARE(qFromLittleEndian<quint32>(served.body.constData() + 40), quint32(samples.size()));
        QCOMPARE(served.body.left(4), QByteArray("RIFF"));
        QCOMPARE(served.body.mid(44), samples);
    }

    // The transcript file as downloaded carries the edits and the speaker names given since the
    // meeting was recorded.
    void transcriptDownloadIsTheEditedTranscript()
    {
        auto server = TestSupport::startLocalService();
        Member ana(server->baseUrl());
        const QString meeting = "weekly-product-sync-0224";
        const QString reviewPath = "/team/tm_lumen/reviews/" + meeting;
        const auto seg = [&](int n) { return meeting + "-s0" + QString::number(n); };
        const auto op = [](const char *type, const QString &id) {
            return QJsonObject{{"type", type}, {"segmentId", id}};
        };
        QJsonObject edit = op("editText", seg(1));
        edit.insert("text", "  The checklist is merged. ");
        QJsonObject split = op("split", seg(2));
        split.insert("newSegmentId", "new-part");
        split.insert("charOffset", 36); // "...in staging." | "I need ..."
        QJsonObject clear = op("editText", seg(3));
        clear.insert("text", "");
        QCOMPARE(ana.call("PATCH", reviewPath + "/transcript/segments",
                          {{"ops", QJsonArray{edit, split, clear}}})
                     .status,
                 200);
        QCOMPARE(ana.call("POST", reviewPath + "/speakers/assign",
                          {{"label", "spk_1"}, {"name", "Bea Lopez"}})
                     .status,
                 200);

        const Answer answer = ana.file("up_" + meeting, "f_" + meeting + "_t", ana.token(meeting));
        QCOMPARE(answer.status, 200);
        const QJsonArray segments =
            QJsonDocument::fromJson(answer.body).object().value("segments").toArray();
        QHash<QString, QJsonObject> byId;
        QStringList order;
        for (const QJsonValue &value : segments) {
            byId.insert(value["id"].toString(), value.toObject());
            order.append(value["id"].toString());
        }
        QCOMPARE(byId[seg(1)]["text"].toString(), QString("The checklist is merged."));
        QCOMPARE(byId[seg(1)]["speaker"].toObject(),
                 (QJsonObject{{"code", "spk_1"}, {"name", "Bea Lopez"}}));
        // A split segment stays one segment of the file, with both parts' text; its words were
        // timed for the text as recorded.
        QCOMPARE(byId[seg(2)]["text"].toString(),
                 QString("The analytics events are in staging. I need a review of the event "
                         "names before Wednesday."));
        QVERIFY(!order.contains("new-part"));
        // A cleared segment is gone; the others keep their order and names.
        QVERIFY(!order.contains(seg(3)));
        QCOMPARE(order.mid(0, 3), (QStringList{seg(0), seg(1), seg(2)}));
        QCOMPARE(byId[seg(0)]["speaker"].toObject()["name"].toString(), QString("Ana Ortiz"));
    }

    // The three-hour demo meeting's recording is a WAV file of its length, made for the bytes
    // asked for: a range anywhere is exactly those bytes, the same as in a wider read.
    void longMeetingRecordingHasItsLength()
    {
        auto server = TestSupport::startLocalService();
        LocalService::addLongMeetingDemo(*server);
        Member ana(server->baseUrl());
        const QString meeting = LocalService::longMeetingUriId;
        const QString token = ana.token(meeting);
        const auto read = [&](const QByteArray &range) {
            return ana.file("up_" + meeting, "f_" + meeting + "_rec", token, range);
        };
        const qint64 dataBytes = qint64(3 * 3600) * 16000 * 2;

        const Answer head = read("bytes=0-1023");
        QCOMPARE(head.status, 206);
        QCOMPARE(head.contentType, QByteArray("audio/wav"));
        QCOMPARE(head.contentRange, "bytes 0-1023/" + QByteArray::number(44 + dataBytes));
        QCOMPARE(head.body.size(), 1024);
        QCOMPARE(head.body.left(4), QByteArray("RIFF"));
        QCOMPARE(qFromLittleEndian<quint32>(head.body.constData() + 4), quint32(36 + dataBytes));
        QCOMPARE(head.body.mid(8, 8), QByteArray("WAVEfmt "));
        QCOMPARE(qFromLittleEndian<quint32>(head.body.constData() + 24), 16000u);
        QCOMPARE(head.body.mid(36, 4), QByteArray("data"));
        QCOMPARE(qFromLittleEndian<quint32>(head.body.constData() + 40), quint32(dataBytes));
        QVERIFY2(head.body.mid(44).count('\0') < 980, "the meeting starts with sound");
        // Across the header's end, at an odd byte.
        QCOMPARE(read("bytes=41-50").body, head.body.mid(41, 10));

        // In the middle of the meeting, two windows at odd offsets inside a wider one.
        const qint64 middle = 44 + dataBytes / 2 + 1;
        const Answer wide = read("bytes=" + QByteArray::number(middle) + "-" +
                                 QByteArray::number(middle + 1200000 - 1));
        QCOMPARE(wide.status, 206);
        QCOMPARE(wide.body.size(), 1200000);
        QVERIFY(wide.body.count('\0') < wide.body.size() / 2);
        for (const qint64 offset : {qint64(1), qint64(777777)}) {
            const Answer window = read("bytes=" + QByteArray::number(middle + offset) + "-" +
                                       QByteArray::number(middle + offset + 4096));
            QCOMPARE(window.status, 206);
            QCOMPARE(window.contentRange, "bytes " + QByteArray::number(middle + offset) + "-" +
                                              QByteArray::number(middle + offset + 4096) + "/" +
                                              QByteArray::number(44 + dataBytes));
            QCOMPARE(window.body, wide.body.mid(offset, 4097));
        }

        // The end: the last bytes, and nothing past them.
        const Answer tail = read("bytes=-6");
        QCOMPARE(tail.status, 206);
        QCOMPARE(tail.body.size(), 6);
        QCOMPARE(read("bytes=" + QByteArray::number(44 + dataBytes) + "-").status, 416);
    }

    // A seeded meeting's recording (none was uploaded) is a tone as long as its primary capture
    // says (30 minutes here, longer than its transcript), made for the bytes asked for.
    void seededRecordingHasTheMeetingsLength()
    {
        auto server = TestSupport::startLocalService();
        Member ana(server->baseUrl());
        const QString meeting = QStringLiteral("weekly-product-sync-0224");
        const QString token = ana.token(meeting);
        const auto read = [&](const QByteArray &range) {
            return ana.file("up_" + meeting, "f_" + meeting + "_rec", token, range);
        };
        const qint64 dataBytes = qint64(1800) * 16000 * 2;

        const Answer head = read("bytes=0-1023");
        QCOMPARE(head.status, 206);
        QCOMPARE(head.contentRange, "bytes 0-1023/" + QByteArray::number(44 + dataBytes));
        QCOMPARE(head.body.left(4), QByteArray("RIFF"));
        QCOMPARE(qFromLittleEndian<quint32>(head.body.constData() + 40), quint32(dataBytes));
        QVERIFY2(head.body.mid(44).count('\0') < 100, "the recording starts with sound");
        const qint64 middle = 44 + dataBytes / 2 + 1;
        const Answer wide =
            read("bytes=" + QByteArray::number(middle) + "-" + QByteArray::number(middle + 9999));
        QCOMPARE(wide.body.size(), 10000);
        QCOMPARE(read("bytes=" + QByteArray::number(middle + 333) + "-" +
                      QByteArray::number(middle + 444))
                     .body,
                 wide.body.mid(333, 112));
        QCOMPARE(read("bytes=" + QByteArray::number(44 + dataBytes) + "-").status, 416);
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(LocalServiceTests, Core)
#include "tst_localservice.moc"
