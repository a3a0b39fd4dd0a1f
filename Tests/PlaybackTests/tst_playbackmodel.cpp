#include "PlaybackTests.h"

#include "API/APIClient.h"
#include "Await.h"
#include "ClientIdle.h"
#include "Features/Playback/MeetingPlaybackModel.h"
#include "HeldRoute.h"
#include "MediaRoutes.h"
#include "Platform/Media/MediaPlayer.h"
#include "PlaybackFixture.h"
#include "PulseServer.h"
#include "Tone.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <gst/gst.h>
#include <mutex>
#include <thread>

#include <QHostInfo>
#include <QMutex>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using State = MeetingPlaybackModel::State;
using PlaybackTestSupport::PlaybackFixture;

namespace {

// Every log line while it lives, handed on to the previous handler as well.
QStringList *loggedLines = nullptr;
QtMessageHandler previousHandler = nullptr;
struct LogCapture {
    QStringList lines;
    LogCapture()
    {
        loggedLines = &lines;
        previousHandler = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
                if (loggedLines)
                    loggedLines->append(message);
                if (previousHandler)
                    previousHandler(type, context, message);
            });
    }
    ~LogCapture()
    {
        qInstallMessageHandler(previousHandler);
        loggedLines = nullptr;
    }
};

// Watches the window's thread from a thread of its own: it posts a call to it, again and again,
// and notes a stall when one is not run within `bound` (a generous while: a busy machine turns the
// loop in far less; a thread blocked on a lock until a socket gives up takes longer).
class WindowThreadWatch {
public:
    explicit WindowThreadWatch(std::chrono::milliseconds bound)
        : m_thread([this, bound] { watch(bound); })
    {
    }
    ~WindowThreadWatch()
    {
        {
            std::lock_guard guard(m_lock);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    WindowThreadWatch(const WindowThreadWatch &) = delete;
    WindowThreadWatch &operator=(const WindowThreadWatch &) = delete;

    bool stalled() const
    {
        std::lock_guard guard(m_lock);
        return m_stalled;
    }

private:
    void watch(std::chrono::milliseconds bound)
    {
        std::unique_lock hold(m_lock);
        while (!m_stop) {
            const quint64 sent = ++m_posted;
            QMetaObject::invokeMethod(
                &m_context,
                [this, sent] {
                    {
                        std::lock_guard guard(m_lock);
                        m_answered = sent;
                    }
                    m_changed.notify_all();
                },
                Qt::QueuedConnection);
            if (!m_changed.wait_for(hold, bound, [&] { return m_stop || m_answered == sent; }))
                m_stalled = true;
            m_changed.wait(hold, [&] { return m_stop || m_answered == sent; });
            // The next call a little later: the loop is not kept busy with them.
            m_changed.wait_for(hold, std::chrono::milliseconds(20), [&] { return m_stop; });
        }
    }

    QObject m_context; // the window's thread's: posted calls still waiting go with it
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    quint64 m_posted = 0;
    quint64 m_answered = 0;
    bool m_stop = false;
    bool m_stalled = false;
    std::thread m_thread; // last: it starts once the rest is made
};

} // namespace

// Told that the framework is ready, a page makes its player on the window's thread at once: by
// then every plugin the player is made of is loaded, so none is opened (or waited for) there.
void PlayerPreparationTests::aPlayerIsMadeOnceItsPluginsAreIn()
{
    QVERIFY(!MediaPlayer::isPrepared());
    QStringList notLoaded;
    bool told = false;
    QObject context;
    MediaPlayer::whenPrepared(&context, [&] {
        told = true;
        for (const char *name : {"playbin", "scaletempo", "uridecodebin", "souphttpsrc", "appsink",
                                 "audioconvert", "pulsesink"}) {
            GstElementFactory *factory = gst_element_factory_find(name);
            GstPlugin *plugin =
                factory ? gst_plugin_feature_get_plugin(GST_PLUGIN_FEATURE(factory)) : nullptr;
            if (!plugin || !gst_plugin_is_loaded(plugin))
                notLoaded << QLatin1String(name);
            if (plugin)
                gst_object_unref(plugin);
            if (factory)
                gst_object_unref(factory);
        }
    });
    QTRY_VERIFY_WITH_TIMEOUT(told, 30000);
    QVERIFY(MediaPlayer::isPrepared());
    QVERIFY2(notLoaded.isEmpty(), qPrintable(notLoaded.join(u", ")));
}

void PlaybackModelTests::initTestCase()
{
    qputenv("GST_REGISTRY", QByteArray(qgetenv("HOME") + "/gst-registry.bin"));
}

void PlaybackModelTests::loadsSeeksAndPlays()
{
    PlaybackFixture f;
    QVERIFY(f.selection->canPlay);
    MeetingPlaybackModel model;
    model.setOutput(MediaPlayer::Output::Silent);
    QSignalSpy states(&model, &MeetingPlaybackModel::stateChanged);
    f.load(model);
    QCOMPARE(model.state(), State::Ready);
    QVERIFY(model.ready());
    QVERIFY(model.canDownload());
    QCOMPARE(model.loadedFileId(), std::optional<QString>(u"f_northwind-renewal_rec"_s));
    QVERIFY(model.errorText().isEmpty());
    // The probe went first, then the player's own requests on the same address.
    QVERIFY2(f.count(u"bytes=0-11 probe"_s) == 1, qPrintable(f.requests.join(u'\n')));
    QTRY_VERIFY(qAbs(model.duration() - 6.0) < 0.05);

    // Each seek moves the clock at once, before the player is there.
    QSignalSpy seeks(model.player(), &MediaPlayer::seekFinished);
    const auto seekTo = [&](double target, double expected) {
        const int before = seeks.count();
        model.seek(target);
        QCOMPARE(model.clock()->currentTime(), expected);
        QTRY_VERIFY(seeks.count() > before);
    };
    seekTo(3, 3.0);
    seekTo(-5, 0.0);
    seekTo(600, model.duration());
    seekTo(4, 4.0);
    // The seek asked the service for a range starting past the header.
    QTRY_VERIFY2(f.count(u"GET /download/"_s) >= 2, qPrintable(f.requests.join(u'\n')));

    model.togglePlay();
    QVERIFY(model.isPlaying());
    QTRY_VERIFY_WITH_TIMEOUT(model.clock()->currentTime() > 4.3, 5000);
    model.togglePlay();
    QVERIFY(!model.isPlaying());
    const double paused = model.clock()->currentTime();
    QTest::qWait(400);
    QVERIFY(qAbs(model.clock()->currentTime() - paused) < 0.15);

    // Played to the end: not playing, the clock stays at the end, and play starts over.
    model.seek(5.6);
    model.togglePlay();
    QTRY_VERIFY_WITH_TIMEOUT(!model.isPlaying(), 5000);
    QCOMPARE(model.clock()->currentTime(), model.duration());
    model.togglePlay();
    QVERIFY(model.isPlaying());
    QVERIFY(model.clock()->currentTime() < 0.5);

    // openDownload keeps the token and drops "inline".
    QUrl opened;
    model.setUrlOpener([&opened](const QUrl &url) { opened = url; });
    model.openDownload();
    QVERIFY(opened.query().contains(u"token="_s));
    QVERIFY(!opened.query().contains(u"inline"_s));

    model.unload();
    QCOMPARE(model.state(), State::Idle);
    QCOMPARE(model.rate(), 1.0);
    QCOMPARE(model.clock()->currentTime(), 0.0);
    QCOMPARE(model.duration(), 0.0);
    QVERIFY(!model.player());
    QVERIFY(!model.canDownload());
}

void PlaybackModelTests::playsFromLoadWithoutASeek_data()
{
    QTest::addColumn<QByteArray>("recording");
    QTest::addColumn<bool>("speakers");    // the desktop's output, else the silent one
    QTest::addColumn<bool>("soundServer"); // a sound server runs
    QTest::addColumn<int>("waitMs");       // between ready and the first Play
    // A recording uploaded while it was made keeps the header it started with: both sizes
    // open-ended, as the file had no length yet.
    const auto openEnded = [](QByteArray wav) {
        qToLittleEndian(quint32(0xFFFFFFFF), wav.data() + 4);
        qToLittleEndian(quint32(0xFFFFFFFF), wav.data() + 40);
        return wav;
    };
    const QByteArray recorded = openEnded(PlaybackTestSupport::toneWav(60));
    QTest::newRow("finished file") << PlaybackTestSupport::toneWav(6) << false << false << 0;
    QTest::newRow("recorded here") << recorded << false << false << 0;
    QTest::newRow("recorded here, to the speakers, after a while")
        << recorded << true << true << 8000;
    // No sound server: the desktop's output falls back to a silent one that keeps time.
    QTest::newRow("to the speakers without a sound server") << recorded << true << false << 0;
}

void PlaybackModelTests::playsFromLoadWithoutASeek()
{
    QFETCH(QByteArray, recording);
    QFETCH(bool, speakers);
    QFETCH(bool, soundServer);
    QFETCH(int, waitMs);
    // The server is this row's alone: the players of later tests find no sound server again.
    const auto restore = qScopeGuard(
        [saved = QList<QByteArray>{qgetenv("PULSE_SERVER"), qgetenv("PULSE_RUNTIME_PATH")}] {
            const char *names[] = {"PULSE_SERVER", "PULSE_RUNTIME_PATH"};
            for (int i = 0; i < 2; ++i) {
                if (saved[i].isNull())
                    qunsetenv(names[i]);
                else
                    qputenv(names[i], saved[i]);
            }
        });
    DesktopKit::PulseServer pulse;
    if (soundServer) {
        QString why;
        if (!pulse.start(&why))
            QSKIP(qPrintable(u"no PulseAudio server: "_s + why));
    }
    PlaybackFixture f(recording);
    MeetingPlaybackModel model;
    model.setOutput(speakers ? MediaPlayer::Output::Speakers : MediaPlayer::Output::Silent);
    f.load(model);
    QCOMPARE(model.state(), State::Ready);
    QTest::qWait(waitMs);
    QCOMPARE(model.clock()->currentTime(), 0.0);
    model.togglePlay();
    QVERIFY(model.isPlaying());
    // The sound server's stream used to start as far behind as the recording had waited: silent
    // at 00:00 for all that time, until a seek. A shorter limit than the wait tells them apart.
    QTRY_VERIFY2_WITH_TIMEOUT(model.clock()->currentTime() > 0.5,
                              qPrintable(f.requests.join(u'\n')), qMax(5000, waitMs - 1000));
    QVERIFY(model.isPlaying());
    model.unload();
}

void PlaybackModelTests::fasterSpeedsKeepThePitch()
{
    PlaybackFixture f(PlaybackTestSupport::toneWav(12));
    // What the tap fills outlives the model: the player's streaming thread writes it until the
    // model is gone.
    QMutex lock;
    QByteArray heard;
    int heardRate = 0;
    int heardChannels = 1;
    MeetingPlaybackModel model;
    model.setAudioTap([&](const QByteArray &pcm, int rate, int channels, double) {
        QMutexLocker guard(&lock);
        heard += pcm;
        heardRate = rate;
        heardChannels = channels;
    });
    f.load(model);
    QCOMPARE(model.state(), State::Ready);
    for (int i = 0; i < 4; ++i)
        model.cycleRate();
    QCOMPARE(model.rate(), 2.0);
    model.togglePlay();
    QTRY_VERIFY_WITH_TIMEOUT(model.clock()->currentTime() > 0.5, 5000);
    double from = 0;
    {
        QMutexLocker guard(&lock);
        heard.clear();
        from = model.clock()->currentTime();
    }
    // Two seconds of sound from here.
    const auto heardSoFar = [&] {
        QMutexLocker guard(&lock);
        return heardRate > 0 ? double(heard.size()) / 2 / heardChannels / heardRate : 0.0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(heardSoFar() >= 2.0, 15000);
    QByteArray pcm;
    double to = 0;
    {
        QMutexLocker guard(&lock);
        pcm = heard;
        to = model.clock()->currentTime();
    }
    QVERIFY(heardRate > 0);
    const double heardSeconds = double(pcm.size()) / 2 / heardChannels / heardRate;
    const double played = to - from;
    // Twice as much recording went by as sound came out: the speed is real ...
    QVERIFY2(played > 1.6 * heardSeconds && played < 2.4 * heardSeconds,
             qPrintable(
                 u"played %1 s of the recording in %2 s of sound"_s.arg(played).arg(heardSeconds)));
    // ... and the tone is still the same note.
    const double frequency = PlaybackTestSupport::dominantFrequency(pcm, heardRate, heardChannels);
    QVERIFY2(qAbs(frequency - 440) <= 8, qPrintable(u"heard %1 Hz"_s.arg(frequency)));
}

void PlaybackModelTests::renewsAnExpiredTokenOnce_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<bool>("renews");
    QTest::addColumn<bool>("refused"); // the service refuses the renewal
    QTest::newRow("20 minutes: too early to renew") << 20 << false << false;
    QTest::newRow("55 minutes: renewed") << 55 << true << false;
    QTest::newRow("55 minutes: renewal refused") << 55 << true << true;
}

void PlaybackModelTests::renewsAnExpiredTokenOnce()
{
    QFETCH(int, minutes);
    QFETCH(bool, renews);
    QFETCH(bool, refused);
    PlaybackFixture f(PlaybackTestSupport::toneWav(10));
    LogCapture log;
    MeetingPlaybackModel model;
    model.setOutput(MediaPlayer::Output::Silent);
    QDateTime now = QDateTime::currentDateTimeUtc();
    model.setNow([&now] { return now; });
    f.load(model);
    QCOMPARE(model.state(), State::Ready);
    for (int i = 0; i < 2; ++i)
        model.cycleRate(); // 1.5x
    model.togglePlay();
    QTRY_VERIFY_WITH_TIMEOUT(model.clock()->currentTime() > 0.5, 5000);

    now = now.addSecs(minutes * 60);
    LocalService::expireDownloadTokens(*f.server);
    f.requests.clear();
    if (refused)
        f.server->override("POST", u"/download/:uriId/verify"_s,
                           [](const LocalService::Request &, LocalService::Reply &reply) {
                               reply.error(403, u"forbidden"_s, u"No access"_s);
                           });
    model.seek(6); // the seek's ranged request meets the expired token
    if (!renews) {
        QTRY_COMPARE_WITH_TIMEOUT(model.state(), State::Failed, 5000);
        QVERIFY(!model.isPlaying());
        QCOMPARE(f.count(u"/verify"_s), 0);
        QVERIFY(!log.lines.isEmpty());                       // the failure was logged ...
        for (const QString &line : std::as_const(log.lines)) // ... without its address's token
            QVERIFY2(!line.contains(u"token="_s) && !line.contains(u"dl_"_s), qPrintable(line));
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(f.count(u"renewing"_s), 1, 5000);
    if (refused) {
        // The stream is not opened again with the old token, and nothing is left loading.
        const int streamed = f.count(u"GET /download/"_s);
        QTRY_COMPARE_WITH_TIMEOUT(model.state(), State::Failed, 5000);
        QVERIFY(!model.isPlaying());
        QVERIFY(!model.player());
        QVERIFY(!model.loadedFileId());
        QCOMPARE(model.errorText(), QString());
        QCOMPARE(f.count(u"/verify"_s), 1);
        QCOMPARE(f.count(u"GET /download/"_s), streamed);
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(model.state(), State::Ready, 10000);
    // Same file, back where it was, playing on at the same speed.
    QCOMPARE(model.loadedFileId(), std::optional<QString>(u"f_northwind-renewal_rec"_s));
    QVERIFY(model.clock()->currentTime() >= 5.9);
    QVERIFY(model.isPlaying());
    QCOMPARE(model.rate(), 1.5);
    QTRY_VERIFY_WITH_TIMEOUT(model.clock()->currentTime() > 6.3, 5000);

    // Another failure within the next 50 minutes is not renewed.
    now = now.addSecs(10 * 60);
    LocalService::expireDownloadTokens(*f.server);
    model.seek(2);
    QTRY_COMPARE_WITH_TIMEOUT(model.state(), State::Failed, 5000);
    QCOMPARE(f.count(u"renewing"_s), 1);
    for (const QString &line : std::as_const(log.lines))
        QVERIFY2(!line.contains(u"token="_s) && !line.contains(u"dl_"_s), qPrintable(line));
}

void PlaybackModelTests::streamThatNeverReadiesFails()
{
    PlaybackFixture f;
    // The probe is answered; the stream itself never sends a byte.
    f.server->override("GET", u"/download/:uploadId/file/:fileId"_s,
                       [](const LocalService::Request &request, LocalService::Reply &reply) {
                           if (request.query.hasQueryItem(u"probe"_s)) {
                               reply.send(206, "RIFF\0\0\0\0WAVE", "audio/wav",
                                          {{"Content-Range", "bytes 0-11/1000"}});
                               return;
                           }
                           reply.after(600000, [](LocalService::Reply) {});
                       });
    MeetingPlaybackModel model;
    model.setOutput(MediaPlayer::Output::Silent);
    model.setReadyTimeoutMs(1500);
    QElapsedTimer took;
    took.start();
    f.load(model);
    QCOMPARE(model.state(), State::Failed);
    QVERIFY(took.elapsed() >= 1400);
    QCOMPARE(model.errorText(), u"The recording took too long to load."_s);
    QVERIFY(!model.player());
}

// A candidate that timed out leaves no reason behind once the next one plays: a later failure of
// that stream must not read as a recording that never loaded.
void PlaybackModelTests::aCandidateThatPlaysClearsAnEarlierTimeout()
{
    PlaybackFixture f;
    const QString download = u"/download/:uploadId/file/:fileId"_s;
    f.server->override(
        "GET", download,
        [&f, download](const LocalService::Request &request, LocalService::Reply &reply) {
            if (request.query.hasQueryItem(u"probe"_s)) {
                reply.send(206, "RIFF\0\0\0\0WAVE", "audio/wav",
                           {{"Content-Range", "bytes 0-11/1000"}});
                return;
            }
            // The first stream hangs; the service answers faithfully after it.
            f.server->dropOverride("GET", download);
            reply.after(600000, [](LocalService::Reply) {});
        });
    // The same file offered twice: the second try is the next candidate.
    f.selection->candidates.append(f.selection->candidates.first());
    MeetingPlaybackModel model;
    model.setOutput(MediaPlayer::Output::Silent);
    model.setReadyTimeoutMs(1500);
    f.load(model);
    QCOMPARE(model.state(), State::Ready);
    QCOMPARE(model.errorText(), QString());
}

void PlaybackModelTests::skipsMatroskaStreams()
{
    QByteArray webm = QByteArray::fromHex("1A45DFA3A34286810100000042F7810142F2810442F381084282");
    webm.append(QByteArray(4096, '\0'));
    PlaybackFixture f(webm);
    MeetingPlaybackModel model;
    model.setOutput(MediaPlayer::Output::Silent);
    f.load(model);
    // The only candidate is Matroska: never handed to the player, so the load fails.
    QCOMPARE(model.state(), State::Failed);
    QCOMPARE(f.count(u"probe"_s), 1);
    QCOMPARE(f.count(u"GET /download/"_s), 1);
}

// The load goes down the selection's candidates: one it cannot play (a Matroska stream, a file
// the meeting does not list, a file without an upload) hands over to the next; a token the
// service refuses for every candidate ends the load failed.
void PlaybackModelTests::fallsBackAlongTheCandidates_data()
{
    QTest::addColumn<QStringList>("candidates"); // "matroska", "tone", "noFile", "noUpload"
    QTest::addColumn<bool>("refuseTokens");
    QTest::addColumn<State>("state");
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<int>("tokenRequests");
    QTest::addColumn<int>("probes");
    QTest::newRow("a Matroska stream, then one that plays")
        << QStringList{u"matroska"_s, u"tone"_s} << false << State::Ready
        << u"f_northwind-renewal_rec"_s << 2 << 2;
    QTest::newRow("files missing or without an upload are skipped without a request")
        << QStringList{u"noFile"_s, u"noUpload"_s, u"tone"_s} << false << State::Ready
        << u"f_northwind-renewal_rec"_s << 1 << 1;
    QTest::newRow("every token refused")
        << QStringList{u"matroska"_s, u"tone"_s} << true << State::Failed << QString() << 2 << 0;
}

void PlaybackModelTests::fallsBackAlongTheCandidates()
{
    QFETCH(QStringList, candidates);
    QFETCH(bool, refuseTokens);
    QFETCH(State, state);
    QFETCH(QString, loaded);
    QFETCH(int, tokenRequests);
    QFETCH(int, probes);
    PlaybackFixture f;
    const RecordingMedia tone = f.selection->candidates.first();
    const auto toneFile = std::find_if(f.detail->files.cbegin(), f.detail->files.cend(),
                                       [&tone](const auto &file) { return file.id == tone.id; });
    QVERIFY(toneFile != f.detail->files.cend() && toneFile->uploadId);
    const ReviewDetailFile file = *toneFile;
    QByteArray webm = QByteArray::fromHex("1A45DFA3A34286810100000042F7810142F2810442F381084282");
    webm.append(QByteArray(4096, '\0'));
    f.server->putBlob(u"media/%1/f_webm"_s.arg(*file.uploadId), webm);

    QList<RecordingMedia> listed;
    for (const QString &kind : candidates) {
        RecordingMedia media = tone;
        if (kind == u"matroska"_s) {
            media.id = u"f_webm"_s;
            ReviewDetailFile webmFile = file;
            webmFile.id = media.id;
            f.detail->files.append(webmFile);
        } else if (kind == u"noFile"_s) {
            media.id = u"f_not_listed"_s;
        } else if (kind == u"noUpload"_s) {
            media.id = u"f_no_upload"_s;
            ReviewDetailFile bare = file;
            bare.id = media.id;
            bare.uploadId.reset();
            f.detail->files.append(bare);
        }
        listed.append(media);
    }
    f.selection->candidates = listed;
    if (refuseTokens)
        f.server->override("POST", u"/download/:uriId/verify"_s,
                           [](const LocalService::Request &, LocalService::Reply &reply) {
                               reply.error(403, u"forbidden"_s, u"No access"_s);
                           });
    MeetingPlaybackModel model;
    model.setOutput(MediaPlayer::Output::Silent);
    f.load(model);
    QCOMPARE(model.state(), state);
    QCOMPARE(model.loadedFileId().value_or(QString()), loaded);
    QCOMPARE(f.count(u"/verify"_s), tokenRequests);
    QCOMPARE(f.count(u"probe"_s), probes);
}

void PlaybackModelTests::redirectsAreCheckedAtEveryHop_data()
{
    QTest::addColumn<bool>("probeRedirected"); // else only the player's requests are
    QTest::addColumn<bool>("toAnotherHost");   // else along to another path on this computer
    QTest::addColumn<bool>("plays");
    QTest::newRow("probe and stream sent to another host over http") << true << true << false;
    QTest::newRow("only the stream sent to another host over http") << false << true << false;
    QTest::newRow("sent along on this computer") << true << false << true;
}

void PlaybackModelTests::redirectsAreCheckedAtEveryHop()
{
    QFETCH(bool, probeRedirected);
    QFETCH(bool, toAnotherHost);
    QFETCH(bool, plays);
    // "Another host": this machine's own name, which the hosts file points at loopback, so
    // nothing leaves the machine; as a name it is not a loopback address to the address rule,
    // and a listener on loopback counts whoever comes.
    const QString name = QHostInfo::localHostName();
    const QList<QHostAddress> resolved = QHostInfo::fromName(name).addresses();
    if (name.isEmpty() || resolved.isEmpty() ||
        !std::all_of(resolved.begin(), resolved.end(),
                     [](const QHostAddress &a) { return a.isLoopback(); }))
        QSKIP("this machine's name does not resolve to loopback only");
    QTcpServer elsewhere;
    QVERIFY(elsewhere.listen(resolved.first(), 0));
    int reached = 0;
    connect(&elsewhere, &QTcpServer::newConnection, &elsewhere, [&] {
        while (QTcpSocket *socket = elsewhere.nextPendingConnection()) {
            ++reached;
            socket->close();
            socket->deleteLater();
        }
    });

    const QByteArray recording = PlaybackTestSupport::toneWav(6);
    PlaybackFixture f(recording);
    LocalService::Server *server = f.server.get();
    const QUrl away(u"http://%1:%2"_s.arg(name).arg(elsewhere.serverPort()));
    f.server->override(
        "GET", u"/moved/:uploadId/file/:fileId"_s,
        [recording](const LocalService::Request &request, LocalService::Reply &reply) {
            LocalService::sendMedia(request, reply, recording, "audio/wav");
        });
    f.server->override(
        "GET", u"/download/:uploadId/file/:fileId"_s,
        [=](const LocalService::Request &request, LocalService::Reply &reply) {
            if (!probeRedirected && request.query.hasQueryItem(u"probe"_s)) {
                LocalService::sendMedia(request, reply, recording, "audio/wav");
                return;
            }
            QUrl to = toAnotherHost ? away : server->baseUrl();
            to.setPath(u"/moved/"_s + request.param(u"uploadId"_s) + u"/file/"_s +
                       request.param(u"fileId"_s));
            to.setQuery(request.query);
            reply.send(302, QByteArray(), "text/plain", {{"Location", to.toEncoded()}});
        });

    MeetingPlaybackModel model;
    model.setOutput(MediaPlayer::Output::Silent);
    f.load(model);
    if (!plays) {
        QCOMPARE(model.state(), State::Failed);
        // No request is still on its way there.
        QTRY_VERIFY_WITH_TIMEOUT(TestSupport::clientIdle(f.api.session()), 60000);
        QCOMPARE(reached, 0);
        return;
    }
    QCOMPARE(model.state(), State::Ready);
    model.togglePlay();
    QTRY_VERIFY_WITH_TIMEOUT(model.clock()->currentTime() > 0.5, 5000);
    QVERIFY2(f.count(u"GET /moved/"_s) >= 2, qPrintable(f.requests.join(u'\n')));
    // A download still opens the meeting's own address.
    QUrl opened;
    model.setUrlOpener([&opened](const QUrl &url) { opened = url; });
    model.openDownload();
    QVERIFY(opened.path().startsWith(u"/download/"_s));
}

void PlaybackModelTests::staleLoadsChangeNothing()
{
    PlaybackFixture f;
    MeetingPlaybackModel model;
    model.setOutput(MediaPlayer::Output::Silent);
    f.load(model);
    QCOMPARE(model.state(), State::Ready);
    MediaPlayer *playing = model.player();

    // A load for a selection the page no longer shows changes nothing.
    RecordingSelection other = *f.selection;
    other.availability = RecordingAvailability::processing;
    model.setApi(&f.api);
    TestSupport::await(model.load(*f.detail, other, f.current()));
    QCOMPARE(model.player(), playing);
    QCOMPARE(model.state(), State::Ready);
    // Once the page's selection moves on, the model is no longer ready, though still loaded.
    const std::optional<RecordingSelection> shown = f.selection;
    f.selection = other;
    QVERIFY(!model.ready());
    QVERIFY(!model.canDownload());
    model.seek(3);
    QCOMPARE(model.clock()->currentTime(), 0.0);
    f.selection = shown;

    // A load unloaded half-way ends silently: idle, nothing attached, no late state.
    model.setApi(&f.api);
    auto task = model.load(*f.detail, *f.selection, f.current());
    QCOMPARE(model.state(), State::Loading);
    model.unload();
    TestSupport::await(std::move(task));
    QTRY_VERIFY_WITH_TIMEOUT(TestSupport::clientIdle(f.api.session()), 60000);
    QCOMPARE(model.state(), State::Idle);
    QVERIFY(!model.player());

    // A selection that cannot play leaves the model idle with no request.
    RecordingSelection silent = *f.selection;
    silent.canPlay = false;
    f.selection = silent;
    TestSupport::await(model.load(*f.detail, silent, f.current()));
    QCOMPARE(model.state(), State::Idle);
    QVERIFY(!model.recordingRequest());
    QVERIFY(!model.canDownload());
}

// Asking for the recording that plays is no "nothing changed": it stops, speed and place go back
// to the start, and it loads again under a request of its own.
void PlaybackModelTests::reloadingThePlayingRecordingStartsOver()
{
    PlaybackFixture f;
    MeetingPlaybackModel model;
    model.setOutput(MediaPlayer::Output::Silent);
    f.load(model);
    QCOMPARE(model.state(), State::Ready);
    model.cycleRate();
    model.seek(3);
    model.togglePlay();
    QVERIFY(model.isPlaying());
    QCOMPARE(model.rate(), 1.25);
    const RecordingPlaybackRequest first = *model.recordingRequest();

    auto task = model.load(*f.detail, *f.selection, f.current());
    QCOMPARE(model.state(), State::Loading);
    QVERIFY(!model.isPlaying());
    QCOMPARE(model.rate(), 1.0);
    QCOMPARE(model.clock()->currentTime(), 0.0);
    QVERIFY(!model.player());
    QVERIFY(model.recordingRequest());
    const RecordingPlaybackRequest second = *model.recordingRequest();
    QVERIFY(!(second == first)); // the same selection under a new id
    QVERIFY(second.selection() == *f.selection);

    TestSupport::await(std::move(task), 30000);
    QCOMPARE(model.state(), State::Ready);
    QVERIFY(model.recordingRequest() == second);
    QVERIFY(model.player());
    QCOMPARE(model.rate(), 1.0);
    QCOMPARE(model.clock()->currentTime(), 0.0);
    QVERIFY(!model.isPlaying());
}

// The page's detail model going away (its selection source then yields nothing) or the page
// cancelling its load, at each wait of a load: the load ends with no player and no late state,
// its call returns only once nothing of it runs, and the service hears nothing more from it.
void PlaybackModelTests::aGoneOrCancelledCallerEndsTheLoadQuietly_data()
{
    QTest::addColumn<bool>("cancel");    // else the detail model goes away
    QTest::addColumn<QString>("during"); // the request the load is waiting on
    for (const bool cancel : {true, false}) {
        const char *how = cancel ? "cancelled" : "detail model gone";
        for (const char *during : {"/verify", "probe", "player"})
            QTest::addRow("%s while waiting on %s", how, during)
                << cancel << QString::fromLatin1(during);
    }
}

void PlaybackModelTests::aGoneOrCancelledCallerEndsTheLoadQuietly()
{
    QFETCH(bool, cancel);
    QFETCH(QString, during);
    PlaybackFixture f;
    MeetingPlaybackModel model;
    model.setOutput(MediaPlayer::Output::Silent);
    model.setApi(&f.api);
    QStringList seen;
    bool done = false;
    bool struck = false;
    f.server->setObserver([&](const LocalService::Request &r) {
        const bool probe = r.query.hasQueryItem(u"probe"_s);
        const QString line =
            QString::fromLatin1(r.method) + u' ' + r.path + (probe ? u" probe"_s : QString());
        seen.append(line);
        QVERIFY2(!done, qPrintable(u"a request after the load ended: "_s + line));
        const bool player = r.method == "GET" && r.path.startsWith(u"/download/"_s) && !probe;
        if (struck || !(during == u"player"_s ? player : line.contains(during)))
            return;
        struck = true;
        // Once the service is done with this request: the load is then waiting on its answer.
        QTimer::singleShot(0, &model, [&] {
            if (cancel)
                model.cancelLoad();
            else
                f.selection.reset();
        });
    });
    TestSupport::await(model.load(*f.detail, *f.selection, f.current()), 30000);
    done = true;
    QVERIFY2(struck, qPrintable(seen.join(u'\n')));
    QVERIFY(!model.player());
    QCOMPARE(model.state(), State::Loading); // never Ready, never Failed
    QVERIFY(model.errorText().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(TestSupport::clientIdle(f.api.session()), 60000);
    QTest::qWait(200);
    QVERIFY(!model.player());
    QCOMPARE(model.state(), State::Loading);

    // Called again while the source yields nothing, the load changes nothing at all.
    if (!cancel) {
        const std::optional<RecordingPlaybackRequest> request = model.recordingRequest();
        QVERIFY(request);
        TestSupport::await(model.load(
            *f.detail, f.detail->recordingSelection(std::nullopt, std::nullopt), f.current()));
        QCOMPARE(model.state(), State::Loading);
        QVERIFY(model.recordingRequest() == request);
    }
}

void PlaybackModelTests::destroyingTheModelStopsThePlayer()
{
    PlaybackFixture f;
    {
        MeetingPlaybackModel model;
        model.setOutput(MediaPlayer::Output::Silent);
        f.load(model);
        model.togglePlay();
        QVERIFY(model.isPlaying());
    }
    // A load in flight when the model goes: it ends at its next step without touching anything.
    auto model = std::make_unique<MeetingPlaybackModel>();
    model->setApi(&f.api);
    auto task = model->load(*f.detail, *f.selection, f.current());
    model.reset();
    TestSupport::await(std::move(task));
    QTRY_VERIFY_WITH_TIMEOUT(TestSupport::clientIdle(f.api.session()), 60000);
}

void PlaybackModelTests::rapidSeeksRightAfterLoad()
{
    // Seeks fired back to back the moment the recording is ready: the newest one wins and
    // settles, every time. (A seek used to block the main thread while the stream source waited
    // for the answer to an earlier ranged request, which this in-process service could then
    // never send: the seek hung until the source gave up after 15 s and the stream failed.)
    for (int round = 0; round < 12; ++round) {
        PlaybackFixture f;
        MeetingPlaybackModel model;
        model.setOutput(MediaPlayer::Output::Silent);
        f.load(model);
        QCOMPARE(model.state(), State::Ready);
        QSignalSpy settled(model.player(), &MediaPlayer::seekFinished);
        QSignalSpy failed(model.player(), &MediaPlayer::failed);
        for (double target : {3.0, 0.0, 5.9, 4.0})
            model.seek(target);
        QCOMPARE(model.clock()->currentTime(), 4.0);
        // The waits stay well under the source's 15 s that the old hang took, with room for a
        // busy machine.
        QTRY_VERIFY_WITH_TIMEOUT(!settled.isEmpty() || !failed.isEmpty(), 10000);
        QVERIFY2(failed.isEmpty(), qPrintable(u"round %1\n"_s.arg(round) + f.requests.join(u'\n')));
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(model.player()->position() - 4.0) < 0.05, 10000);
        QCOMPARE(model.state(), State::Ready);

        // Unloading in the middle of more seeks does not wait for the stream's requests (it
        // used to, for the source's 15 s, on the main thread).
        for (double target : {1.0, 5.0, 2.0})
            model.seek(target);
        QTest::qWait(round % 4);
        QElapsedTimer took;
        took.start();
        model.unload();
        QVERIFY2(took.elapsed() < 10000, qPrintable(u"%1 ms"_s.arg(took.elapsed())));
        QVERIFY(!model.player());
    }
}

// Play and pause while the service holds back the answer to a seek's ranged request: each is
// taken at once, the window's thread turning on meanwhile (with the in-process service it is the
// one that answers; state changes made on it used to wait for the pipeline's state lock, which a
// running seek holds), the source does not give up and ask again, and once the answer comes the
// recording plays on from the seek.
void PlaybackModelTests::playAndPauseWhileASeekWaitsForItsAnswer()
{
    PlaybackFixture f;
    MeetingPlaybackModel model;
    model.setOutput(MediaPlayer::Output::Silent);
    f.load(model);
    QCOMPARE(model.state(), State::Ready);
    QSignalSpy failed(model.player(), &MediaPlayer::failed);
    QSignalSpy settled(model.player(), &MediaPlayer::seekFinished);
    const auto turns = [&model] {
        const auto ran = std::make_shared<bool>(false);
        QTimer::singleShot(0, &model, [ran] { *ran = true; });
        return QTest::qWaitFor([ran] { return *ran; }, 30000);
    };
    {
        TestSupport::HeldRoute held(*f.server, "GET", u"/download/:uploadId/file/:fileId"_s);
        WindowThreadWatch watch(std::chrono::seconds(10));
        model.seek(3);
        // The seek's request for its range has come; its answer waits for the test.
        QTRY_VERIFY2(held.waiting() > 0, qPrintable(f.requests.join(u'\n')));
        const qsizetype asked = held.count();

        for (const bool playing : {true, false, true}) {
            model.togglePlay();
            QCOMPARE(model.isPlaying(), playing);
            QVERIFY(turns());
        }
        QVERIFY2(!watch.stalled(), "the window's thread stood still while the answer was held");
        QCOMPARE(held.count(), asked);
        QVERIFY(held.waiting() > 0);
        QVERIFY(failed.isEmpty());
        held.stopHolding();
    }

    // Answered, the seek settles and the recording plays on from there.
    QTRY_VERIFY_WITH_TIMEOUT(!settled.isEmpty() || !failed.isEmpty(), 30000);
    QVERIFY2(failed.isEmpty(), qPrintable(f.requests.join(u'\n')));
    QTRY_VERIFY_WITH_TIMEOUT(model.clock()->currentTime() > 3.3, 30000);
    QVERIFY(model.isPlaying());
    QCOMPARE(model.state(), State::Ready);
}

void PlaybackModelTests::thePlayerIsMadeAtTheFirstPlay_data()
{
    QTest::addColumn<double>("seekTo");    // before the first play; negative: none
    QTest::addColumn<bool>("pauseAtOnce"); // Pause pressed while the player is being made
    QTest::addColumn<bool>("expired");     // the stream's token expired before the first play
    QTest::newRow("play") << -1.0 << false << false;
    QTest::newRow("seek, then play") << 4.0 << false << false;
    QTest::newRow("play and pause at once") << -1.0 << true << false;
    QTest::newRow("token expired before the first play") << 3.0 << false << true;
}

// Opening the page checks the stream and offers playback, but makes no player (nor loads the
// media framework for it): the first play does, from where the clock was sent.
void PlaybackModelTests::thePlayerIsMadeAtTheFirstPlay()
{
    QFETCH(double, seekTo);
    QFETCH(bool, pauseAtOnce);
    QFETCH(bool, expired);
    PlaybackFixture f;
    MeetingPlaybackModel model;
    model.setOutput(MediaPlayer::Output::Silent);
    model.setPlayerOnDemand(true);
    QDateTime now = QDateTime::currentDateTimeUtc();
    model.setNow([&now] { return now; });
    f.load(model);
    QCOMPARE(model.state(), State::Ready);
    QVERIFY(model.canDownload());
    QVERIFY(!model.player());
    // Only the probe read the stream; the duration is the meeting record's.
    QVERIFY2(f.count(u"GET /download/"_s) == f.count(u" probe"_s),
             qPrintable(f.requests.join(u'\n')));
    QCOMPARE(model.duration(), 2100.0);
    if (seekTo >= 0) {
        model.seek(seekTo);
        QCOMPARE(model.clock()->currentTime(), seekTo);
        QVERIFY(!model.player());
    }
    if (expired) {
        now = now.addSecs(55 * 60);
        LocalService::expireDownloadTokens(*f.server);
    }

    model.togglePlay();
    QVERIFY(model.isPlaying());
    if (pauseAtOnce) {
        model.togglePlay();
        QVERIFY(!model.isPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(model.player() && model.player()->isReady(), 10000);
        QVERIFY(!model.player()->isPlaying());
        QCOMPARE(model.clock()->currentTime(), 0.0);
        QCOMPARE(model.state(), State::Ready);
        model.togglePlay(); // now the player is there
        QTRY_VERIFY(model.player()->isPlaying());
    }
    if (expired)
        QTRY_COMPARE_WITH_TIMEOUT(f.count(u"renewing"_s), 1, 10000);
    const double from = qMax(0.0, seekTo);
    QTRY_VERIFY_WITH_TIMEOUT(model.player() && model.clock()->currentTime() > from + 0.3, 10000);
    QCOMPARE(model.state(), State::Ready);
    QVERIFY(model.isPlaying());
    QTRY_VERIFY(qAbs(model.duration() - 6.0) < 0.05); // the media's own, once it is known
    model.unload();
    QVERIFY(!model.player());
}
