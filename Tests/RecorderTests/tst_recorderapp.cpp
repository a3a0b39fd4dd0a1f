// The program's recorder as the window and the tray reach it: the application's centre builds one
// recorder, publishes it as `App.recorder` (the interface the record button, the banner and the
// tray drive) and as `App.recording` (the recorder's own screen), and a recording driven through
// the interface alone reaches the local service whole. Also what the program does for the
// microphone mute: a mute left by a killed run is lifted at the next start, and quitting while
// muted lifts it.

#include "App/App.h"
#include "BuildPaths.h"
#include "LocalServiceFixture.h"
#include "ProgramRecorder.h"
#include "PulseServer.h"
#include "Recorder/RecordingController.h"
#include "Recording/LiveAudioStreamer.h"
#include "Recording/LocalRecordingStore.h"
#include "Recording/SystemMicMute.h"
#include "WindowFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

using Phase = Recorder::Phase;

class RecorderAppTest : public QObject {
    Q_OBJECT

    DesktopKit::PulseServer m_pulse;
    QTemporaryDir m_audio;
    QString m_tone;

    std::unique_ptr<QProcess> play(const QString &device)
    {
        return m_pulse.spawn(
            QStringLiteral("paplay"),
            {QStringLiteral("--latency-msec=40"), QStringLiteral("--device=") + device, m_tone});
    }
    static QJsonObject stored(const WindowFixture &fx, const QString &collection,
                              const QString &key, const QString &value)
    {
        for (const QJsonValue &item : fx.service->state().value(collection).toArray())
            if (item.toObject().value(key).toString() == value)
                return item.toObject();
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        for (const char *tool : {"sox", "paplay", "pactl"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
        QString why;
        if (!m_pulse.start(&why))
            QSKIP(qPrintable(QStringLiteral("no PulseAudio server: ") + why));
        m_tone = m_audio.filePath(QStringLiteral("tone.wav"));
        QProcess sox;
        sox.start(QStringLiteral("sox"),
                  {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("48000"),
                   QStringLiteral("-c"), QStringLiteral("2"), m_tone, QStringLiteral("synth"),
                   QStringLiteral("20"), QStringLiteral("sine"), QStringLiteral("440"),
                   QStringLiteral("vol"), QStringLiteral("0.5")});
        QVERIFY(sox.waitForFinished(30000) && sox.exitCode() == 0);
    }
    void cleanupTestCase() { m_pulse.stop(); }

    // Start, pause, resume and stop as the banner and the tray send them, through the interface
    // only: the recording reaches the service, the interface's clock leaves the pause out, and
    // its transfer and phase follow the recorder.
    void theWindowsRecorderRecordsACallToTheEnd()
    {
        WindowFixture fx;
        fx.app->setRecorder(nullptr); // the stand-in goes: the program's own recorder
        RecordingController *recording = TestSupport::plugProgramRecorder(*fx.app);
        Recorder *recorder = fx.app->recorder();
        QCOMPARE(recorder, static_cast<Recorder *>(recording));
        QCOMPARE(recorder->phase(), Phase::Idle);
        LiveAudioStreamer::Timings live;
        live.finishGraceMs = 100;
        recording->liveStreamer()->setTimings(live);

        // Idle devices deliver nothing: the sound runs before the recording starts, with a head
        // start of real time (the sound server takes about two seconds to bring a newly playing
        // output to a capture, and nothing shows when before the recording starts).
        auto speakers = play(DesktopKit::PulseServer::speakers());
        auto mic = play(DesktopKit::PulseServer::micFeed());
        QTest::qWait(800);
        QList<Phase> phases;
        connect(recorder, &Recorder::phaseChanged, this,
                [&phases, recorder] { phases.append(recorder->phase()); });
        QSignalSpy paused(recorder, &Recorder::pausedChanged);
        QSignalSpy clock(recorder, &Recorder::elapsedChanged);
        QSignalSpy transfer(recorder, &Recorder::transferChanged);
        QSignalSpy inProgress(fx.app.get(), &App::meetingInProgressChanged);
        // What the tray's "Record detected meeting" and the call prompt set before a start.
        recorder->prepareForCall(QStringLiteral("Weekly sync"),
                                 QStringLiteral("https://meet.google.com/abc-defg-hij"));
        recorder->start();
        QVERIFY(recorder->isBusy());
        QVERIFY(fx.app->meetingInProgress());
        QTRY_COMPARE_WITH_TIMEOUT(recorder->phase(), Phase::Recording, 15000);
        const QString uriId = recording->reviewUriId().value_or(QString());
        QVERIFY(!uriId.isEmpty());

        // Recorded and paused stretches of real time: the clock is checked for their lengths.
        QTest::qWait(1500);
        recorder->pause();
        QVERIFY(recorder->isPaused());
        QTest::qWait(2000);
        recorder->resume();
        QVERIFY(!recorder->isPaused());
        QCOMPARE(paused.size(), 2);
        QTest::qWait(1500);
        recorder->stop();
        QCOMPARE(recorder->phase(), Phase::Stopping);
        QTRY_COMPARE_WITH_TIMEOUT(recorder->phase(), Phase::Completed, 20000);
        QVERIFY(!fx.app->meetingInProgress());
        QVERIFY(inProgress.size() >= 2);

        QCOMPARE(phases, (QList<Phase>{Phase::Starting, Phase::Recording, Phase::Stopping,
                                       Phase::Uploading, Phase::Completed}));
        QCOMPARE(recording->completedMeetingId(), uriId);
        QVERIFY2(recorder->elapsedSeconds() >= 2 && recorder->elapsedSeconds() <= 4,
                 qPrintable(QString::number(recorder->elapsedSeconds())));
        QVERIFY(clock.size() >= 2);
        QVERIFY(transfer.size() >= 2);
        const qint64 size = QFileInfo(LocalRecordingStore::wavPath(uriId)).size();
        QVERIFY2(size >= 44 + 32000, qPrintable(QString::number(size))); // sound, not just a header
        QCOMPARE(recorder->uploadedBytes(), double(size));
        QVERIFY(recorder->recordedBytes() > 44);

        // The service has the meeting under the call's title and link, the upload completed.
        const QJsonObject review =
            stored(fx, QStringLiteral("reviews"), QStringLiteral("uriId"), uriId);
        QCOMPARE(review.value(QStringLiteral("title")).toString(), QStringLiteral("Weekly sync"));
        QCOMPARE(review.value(QStringLiteral("callUrl")).toString(),
                 QStringLiteral("https://meet.google.com/abc-defg-hij"));
        QCOMPARE(review.value(QStringLiteral("status")).toString(), QStringLiteral("transcribing"));
        const std::optional<LocalRecordingMeta> meta = LocalRecordingStore::loadMeta(uriId);
        QVERIFY(meta && meta->uploadUriId);
        QVERIFY(stored(fx, QStringLiteral("uploads"), QStringLiteral("uriId"), *meta->uploadUriId)
                    .value(QStringLiteral("completed"))
                    .toBool());
        QCOMPARE(meta->status, LocalRecordingMeta::Status::Completed);

        // Back to the empty state, ready for the next call.
        recording->reset();
        QCOMPARE(recorder->phase(), Phase::Idle);
        QCOMPARE(recorder->title(), QString());
    }

    // A run killed while the microphones were muted leaves them muted; the next start of the
    // program lifts that before anything records. Quitting while muted lifts it too, and keeps
    // what was recorded.
    void theMuteNeverOutlivesTheProgram()
    {
        QProcess child;
        child.start(TestSupport::builtProgram(QStringLiteral("recording-test-child")),
                    {QStringLiteral("mute")});
        QVERIFY(child.waitForReadyRead(10000));
        QCOMPARE(child.readLine().trimmed(), QByteArray("muted"));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(5000));
        QVERIFY(m_pulse.sourceMuted(DesktopKit::PulseServer::microphone()));

        WindowFixture fx;
        fx.app->setRecorder(nullptr);
        RecordingController *recording = TestSupport::plugProgramRecorder(*fx.app);
        fx.app->launch();
        QVERIFY(!m_pulse.sourceMuted(DesktopKit::PulseServer::microphone()));
        QVERIFY(!QFile::exists(SystemMicMute::stateFilePath()));

        recording->setCaptureSystemAudio(false);
        auto mic = play(DesktopKit::PulseServer::micFeed());
        QTRY_VERIFY_WITH_TIMEOUT(m_pulse.sinkRunning(DesktopKit::PulseServer::micFeed()), 10000);
        fx.app->recorder()->start();
        QTRY_COMPARE_WITH_TIMEOUT(recording->phase(), Phase::Recording, 15000);
        const QString uriId = recording->reviewUriId().value_or(QString());
        const QString path = LocalRecordingStore::wavPath(uriId);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(path).size() >= 44 + 32000, 15000);
        recording->toggleMute();
        QVERIFY(m_pulse.sourceMuted(DesktopKit::PulseServer::microphone()));
        fx.app.reset(); // the program quits
        QVERIFY(!m_pulse.sourceMuted(DesktopKit::PulseServer::microphone()));
        QVERIFY(QFileInfo(path).size() >= 44 + 32000);
        QCOMPARE(LocalRecordingStore::loadMeta(uriId)->status,
                 LocalRecordingMeta::Status::Recording);
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(RecorderAppTest, Gui)
#include "tst_recorderapp.moc"
