// The live audio socket against the local service: session address, block order, speaker events,
// the end of audio, rejection, back-off and reconnect, the pending cap, and no token in any log.

#include "Await.h"
#include "LocalServiceFixture.h"
#include "Recording/LiveAudioStreamer.h"

#include "API/APIClient.h"

#include <QCoro/QCoroTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

namespace {
// Asks through the API client after a pause, so a later start can overtake the answer.
QCoro::Task<LiveSessionOutcome> delayedSession(QPointer<APIClient> api, QString teamId,
                                               QString reviewUriId, int delayMs)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(delayMs);
    co_await timer;
    co_return co_await LiveAudioStreamer::requestSession(api, teamId, reviewUriId);
}

std::vector<int16_t> block(int16_t first)
{
    std::vector<int16_t> samples(8000, 0);
    samples[0] = first;
    return samples;
}

QStringList captured;
void captureMessages(QtMsgType, const QMessageLogContext &, const QString &message)
{
    captured.append(message);
}
} // namespace

class LiveAudioTest : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalService::Server> m_server;
    std::unique_ptr<APIClient> m_api;

    QJsonObject live() const
    {
        return m_server->state().value(QStringLiteral("liveAudio")).toObject();
    }
    void steer(const QString &key, const QJsonValue &value)
    {
        QJsonObject object = live();
        object.insert(key, value);
        m_server->state().insert(QStringLiteral("liveAudio"), object);
    }
    QJsonArray connections() const { return live().value(QStringLiteral("connections")).toArray(); }
    static LiveAudioStreamer::Timings fast()
    {
        LiveAudioStreamer::Timings timings;
        timings.reconnectUnitMs = 20;
        timings.finishGraceMs = 100;
        return timings;
    }

private Q_SLOTS:
    void init()
    {
        m_server = TestSupport::startLocalService();
        const QUrl base = m_server->baseUrl();
        m_api = std::make_unique<APIClient>(
            [base] { return base; },
            [] { return std::optional<QString>(QStringLiteral("demo-token")); });
    }
    void cleanup()
    {
        m_api.reset();
        m_server.reset();
    }

    void socketAddress_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("query");
        QTest::newRow("keeps its own item, auto language") << "wss://live.example/ws?region=eu"
                                                           << "auto"
                                                           << "region=eu&meetingId=m1&token=a%2Bb";
        QTest::newRow("language last") << "wss://live.example/ws"
                                       << "de"
                                       << "meetingId=m1&token=a%2Bb&language=de";
        QTest::newRow("empty language") << "wss://live.example/ws"
                                        << ""
                                        << "meetingId=m1&token=a%2Bb";
        QTest::newRow("unusable url") << "not a url"
                                      << ""
                                      << "";
        // Audio and its token go encrypted, or in the clear only to this computer.
        const QString sent = QStringLiteral("meetingId=m1&token=a%2Bb");
        QTest::newRow("wss upper case") << "WSS://live.example/ws"
                                        << "" << sent;
        QTest::newRow("ws to localhost") << "ws://localhost:8080/ws"
                                         << "" << sent;
        QTest::newRow("ws to 127.0.0.1") << "ws://127.0.0.1:9/ws"
                                         << "" << sent;
        QTest::newRow("ws to 127.8.9.1") << "ws://127.8.9.1/ws"
                                         << "" << sent;
        QTest::newRow("ws to ::1") << "ws://[::1]:9/ws"
                                   << "" << sent;
        QTest::newRow("ws to another host") << "ws://live.example/ws"
                                            << ""
                                            << "";
        QTest::newRow("ws to a private address") << "ws://10.0.0.5/ws"
                                                 << ""
                                                 << "";
        QTest::newRow("ws to a look-alike host") << "ws://127.0.0.1.live.example/ws"
                                                 << ""
                                                 << "";
        QTest::newRow("ws to localhost look-alike") << "ws://localhost.live.example/ws"
                                                    << ""
                                                    << "";
        QTest::newRow("https") << "https://live.example/ws"
                               << ""
                               << "";
        QTest::newRow("http to localhost") << "http://localhost/ws"
                                           << ""
                                           << "";
        QTest::newRow("ftp") << "ftp://live.example/ws"
                             << ""
                             << "";
        QTest::newRow("file") << "file:///tmp/socket"
                              << ""
                              << "";
    }
    void socketAddress()
    {
        QFETCH(QString, url);
        QFETCH(QString, language);
        QFETCH(QString, query);
        QString error;
        const QUrl socket = LiveAudioStreamer::socketUrl(
            APIClientTypes::LiveSessionData{url, QStringLiteral("a+b"), QStringLiteral("m1"),
                                            language.isEmpty() ? std::nullopt
                                                               : std::optional(language)},
            &error);
        QCOMPARE(socket.isValid(), !query.isEmpty());
        QCOMPARE(error.isEmpty(), !query.isEmpty());
        if (!query.isEmpty())
            QCOMPARE(socket.query(QUrl::FullyEncoded), query);
    }

    void backOffGrowsToThirtySeconds()
    {
        QList<int> delays;
        for (int attempt = 1; attempt <= 7; ++attempt)
            delays << LiveAudioStreamer::reconnectDelaySeconds(attempt);
        QCOMPARE(delays, (QList<int>{2, 4, 8, 16, 30, 30, 30}));
    }

    // Blocks appended before the socket opens go first, oldest first; the speaker events go once
    // per change; finish sends the end of audio and closes normally. No token reaches a log.
    void streamsARecordingInOrder()
    {
        captured.clear();
        const QtMessageHandler previous = qInstallMessageHandler(captureMessages);
        steer(QStringLiteral("language"), QStringLiteral("de"));
        LiveAudioStreamer streamer;
        streamer.setTimings(fast());
        QSignalSpy opened(&streamer, &LiveAudioStreamer::opened);
        const QList<SpeakerSpan> spans{
            {QStringLiteral("A"), 0, 1}, {QStringLiteral("B"), 1, 2}, {QStringLiteral("A"), 2, 3}};
        streamer.start(m_api.get(), QStringLiteral("t1"), QStringLiteral("r1"),
                       [spans] { return spans; });
        streamer.append(block(1));
        streamer.append(block(2));
        QTRY_COMPARE(opened.count(), 1);
        streamer.append(block(3));
        QTRY_COMPARE(connections().first().toObject().value(QStringLiteral("blocks")).toInt(), 3);
        TestSupport::await(streamer.finish());
        QTRY_VERIFY(connections().first().toObject().contains(QStringLiteral("closeCode")));
        qInstallMessageHandler(previous);

        const QJsonObject connection = connections().first().toObject();
        QCOMPARE(connection.value(QStringLiteral("firstSample")).toArray(), (QJsonArray{1, 2, 3}));
        QCOMPARE(connection.value(QStringLiteral("bytes")).toInt(), 3 * 16000);
        QCOMPARE(connection.value(QStringLiteral("language")).toString(), QStringLiteral("de"));
        QCOMPARE(connection.value(QStringLiteral("closeCode")).toInt(), 1000);
        const QJsonArray texts = connection.value(QStringLiteral("texts")).toArray();
        QCOMPARE(texts.size(), 3); // on open, the forced final one, then the end of audio
        const QJsonObject events =
            QJsonDocument::fromJson(texts.at(0).toString().toUtf8()).object();
        QCOMPARE(events.value(QStringLiteral("type")).toString(), QStringLiteral("speaker.events"));
        QCOMPARE(events.value(QStringLiteral("events")).toArray().size(), 3);
        QCOMPARE(texts.at(2).toString(), QStringLiteral("{\"type\":\"audio.done\"}"));
        QVERIFY(!streamer.isOpen());
        for (const QString &line : captured + m_server->requestLog())
            QVERIFY2(!line.contains(QStringLiteral("+x/y")) &&
                         !line.contains(QStringLiteral("token=")),
                     qPrintable(line));
    }

    // A recording stopped, discarded and followed at once by a new one: the old recording's end
    // of audio grace runs out while the new one streams, and must leave the new socket alone.
    void aLateGraceLeavesTheNextRecordingStreaming()
    {
        LiveAudioStreamer streamer;
        streamer.setTimings(fast());
        QSignalSpy opened(&streamer, &LiveAudioStreamer::opened);
        streamer.start(m_api.get(), QStringLiteral("t1"), QStringLiteral("first"));
        QTRY_COMPARE(opened.count(), 1);
        QCoro::Task<> finishing = streamer.finish();
        streamer.stop();
        streamer.start(m_api.get(), QStringLiteral("t1"), QStringLiteral("second"));
        TestSupport::await(std::move(finishing));
        QTRY_COMPARE(opened.count(), 2);
        streamer.append(block(5));
        QTRY_COMPARE(connections().size(), 2);
        const auto second = [this] { return connections().at(1).toObject(); };
        QTRY_COMPARE(second().value(QStringLiteral("blocks")).toInt(), 1);
        QCOMPARE(second().value(QStringLiteral("meetingId")).toString(),
                 QStringLiteral("live-second"));
        QVERIFY(streamer.isOpen());
        QVERIFY(!second().contains(QStringLiteral("closeCode")));
        streamer.stop();
    }

    void aRejectedSessionSwitchesStreamingOff()
    {
        steer(QStringLiteral("sessionStatus"), 503);
        LiveAudioStreamer streamer;
        streamer.setTimings(fast());
        QTest::ignoreMessage(
            QtWarningMsg, "mivra live stream: session rejected (503) — realtime transcription off");
        streamer.append(block(1));
        streamer.start(m_api.get(), QStringLiteral("t1"), QStringLiteral("r1"));
        streamer.append(block(2));
        QTRY_VERIFY(streamer.isStreamFailed());
        streamer.append(block(3));
        QCOMPARE(streamer.pendingBlocks(), 0);
        // No second session may be asked for: a retry would come within 40 ms at these timings,
        // and no event marks that none came.
        QTest::qWait(200);
        QCOMPARE(live().value(QStringLiteral("sessionRequests")).toInt(), 1);
    }

    // A session whose socket would carry audio in the clear to another computer is refused
    // before any connection, and streaming stays off.
    void anAddressInTheClearIsRefusedBeforeConnecting()
    {
        steer(QStringLiteral("socketUrl"), QStringLiteral("ws://live.example/live/audio"));
        LiveAudioStreamer streamer;
        streamer.setTimings(fast());
        QSignalSpy scheduled(&streamer, &LiveAudioStreamer::reconnectScheduled);
        QTest::ignoreMessage(QtWarningMsg,
                             "mivra live stream: the live audio address must use wss (or ws on "
                             "this computer), not ws to live.example — realtime transcription off");
        streamer.append(block(1));
        streamer.start(m_api.get(), QStringLiteral("t1"), QStringLiteral("r1"));
        QTRY_VERIFY(streamer.isStreamFailed());
        QCOMPARE(streamer.pendingBlocks(), 0);
        QTest::qWait(200); // as above: nothing may follow
        QVERIFY(!streamer.isOpen());
        QCOMPARE(scheduled.count(), 0);
        QCOMPARE(live().value(QStringLiteral("sessionRequests")).toInt(), 1);
    }

    // Other failures come back with 2, 4, 8 ... (scaled down here); a pong resets the count.
    void otherFailuresReconnectWithBackOffUntilAPong()
    {
        steer(QStringLiteral("sessionStatus"), 500);
        LiveAudioStreamer streamer;
        auto timings = fast();
        timings.pingIntervalMs = 50;
        streamer.setTimings(timings);
        QSignalSpy scheduled(&streamer, &LiveAudioStreamer::reconnectScheduled);
        QSignalSpy opened(&streamer, &LiveAudioStreamer::opened);
        streamer.start(m_api.get(), QStringLiteral("t1"), QStringLiteral("r1"));
        QTRY_COMPARE(scheduled.count(), 3);
        QCOMPARE(scheduled.at(0).at(1).toInt(), 2);
        QCOMPARE(scheduled.at(1).at(1).toInt(), 4);
        QCOMPARE(scheduled.at(2).at(1).toInt(), 8);
        steer(QStringLiteral("sessionStatus"), 0);
        QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 1, 10000);
        QTRY_COMPARE(streamer.reconnectAttempts(), 0);

        // The server drops the socket: a fresh session and socket follow after 2 "seconds".
        steer(QStringLiteral("dropAfterBlocks"), 1);
        scheduled.clear();
        streamer.append(block(7));
        QTRY_COMPARE(scheduled.count(), 1);
        QCOMPARE(scheduled.first().at(1).toInt(), 2);
        streamer.append(block(8));
        QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 2, 10000);
        QTRY_COMPARE(connections().size(), 2);
        QTRY_COMPARE(connections().at(1).toObject().value(QStringLiteral("firstSample")).toArray(),
                     (QJsonArray{8}));
        streamer.stop();
    }

    // A socket that never answers (a handshake that hangs, or pongs that stop) is given up after
    // the pong deadline and replaced.
    void aSilentSocketTimesOut()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        steer(QStringLiteral("socketUrl"),
              QStringLiteral("ws://127.0.0.1:%1/live/audio").arg(silent.serverPort()));
        LiveAudioStreamer streamer;
        auto timings = fast();
        timings.pingIntervalMs = 50;
        timings.pongTimeoutMs = 300;
        streamer.setTimings(timings);
        QSignalSpy scheduled(&streamer, &LiveAudioStreamer::reconnectScheduled);
        // The sessions asked for when the replacement is planned (it follows a moment later).
        int sessionsWhenPlanned = -1;
        connect(&streamer, &LiveAudioStreamer::reconnectScheduled, this, [&] {
            if (sessionsWhenPlanned < 0)
                sessionsWhenPlanned = live().value(QStringLiteral("sessionRequests")).toInt();
        });
        QTest::ignoreMessage(QtWarningMsg, "mivra live stream: pong timeout — reconnecting");
        streamer.start(m_api.get(), QStringLiteral("t1"), QStringLiteral("r1"));
        QTRY_COMPARE_WITH_TIMEOUT(scheduled.count(), 1, 5000);
        QCOMPARE(scheduled.first().at(0).toInt(), 1);
        QCOMPARE(sessionsWhenPlanned, 1);
        streamer.stop();
    }

    void pendingAudioIsCappedKeepingTheOldest()
    {
        steer(QStringLiteral("sessionStatus"), 500);
        LiveAudioStreamer streamer;
        streamer.start(m_api.get(), QStringLiteral("t1"), QStringLiteral("r1"));
        for (int i = 0; i < 300; ++i)
            streamer.append(block(int16_t(i)));
        QCOMPARE(streamer.pendingBlocks(), 262);
        QCOMPARE(streamer.pendingBytes(), 262 * 16000);
        // Finishing while waiting to reconnect sends nothing and stops at once.
        TestSupport::await(streamer.finish(), 500);
        QCOMPARE(streamer.pendingBlocks(), 0);
        QVERIFY(connections().isEmpty());
    }

    void aSupersededReplyIsIgnored()
    {
        QPointer<APIClient> api(m_api.get());
        auto slow = [api](QString teamId, QString reviewUriId) {
            return delayedSession(api, teamId, reviewUriId, 150);
        };
        LiveAudioStreamer streamer;
        streamer.setTimings(fast());
        QSignalSpy opened(&streamer, &LiveAudioStreamer::opened);
        streamer.start(slow, QStringLiteral("t1"), QStringLiteral("first"));
        streamer.start(slow, QStringLiteral("t1"), QStringLiteral("second"));
        QTRY_COMPARE(opened.count(), 1);
        QTest::qWait(300); // the superseded answer (150 ms late) may open nothing meanwhile
        QCOMPARE(opened.count(), 1);
        QCOMPARE(connections().size(), 1);
        QCOMPARE(connections().first().toObject().value(QStringLiteral("meetingId")).toString(),
                 QStringLiteral("live-second"));
        streamer.stop();
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(LiveAudioTest, Core)
#include "tst_liveaudio.moc"
