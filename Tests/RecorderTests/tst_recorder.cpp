// The recorder end to end: a private sound server plays speech into the virtual microphone and a
// tone into the speakers, the local service takes the meeting, the chunks and the completion.
// Checks the file, what the service received, the side file, pause, mute, discards in the middle
// of a start and of an upload, notes made before the meeting exists, and the screen video beside
// the recording on a private X display.

#include "Await.h"
#include "BuildPaths.h"
#include "Platform/Media/MediaPlayer.h"
#include "Platform/Media/ScreenRecorder.h"
#include "Recorder/RecorderLiveFeeds.h"
#include "Recorder/RecorderViewHelpers.h"
#include "RecorderFixture.h"
#include "Recording/LocalRecordingStore.h"
#include "Recording/SystemMicMute.h"
#include "Recording/WavWriter.h"
#include "RoundTrip.h"
#include "UI/Kit/Logic/LocaleDates.h"
#include "WaitFor.h"
#include "XServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QThreadPool>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <unistd.h>

using Phase = RecordingController::Phase;
using namespace RecorderTestKit;

class RecorderTest : public QObject {
    Q_OBJECT

    DesktopKit::PulseServer m_pulse;
    QTemporaryDir m_audio;
    RecorderFixture m_fx;
    QString m_speech;
    QString m_tone;

    RecordingController &recorder() { return *m_fx.recorder; }
    // Plays a file into a device until the returned player goes.
    struct Player {
        std::unique_ptr<QProcess> process;
        ~Player()
        {
            if (process) {
                process->kill();
                process->waitForFinished(3000);
            }
        }
    };
    // `latencyMs`: what the player asks of the output, as a call app asks for little; 0 leaves
    // paplay's own (about 2 s, so the output wakes up only that often).
    Player play(const QString &device, const QString &file, int latencyMs = 0)
    {
        QStringList arguments{QStringLiteral("--device=") + device, file};
        if (latencyMs > 0)
            arguments.prepend(QStringLiteral("--latency-msec=") + QString::number(latencyMs));
        return {m_pulse.spawn(QStringLiteral("paplay"), arguments)};
    }
    bool startRecording()
    {
        recorder().start();
        QDeadlineTimer deadline(15000);
        while (recorder().phase() == Phase::Starting && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return recorder().phase() == Phase::Recording;
    }
    // Recording streams of clients still open at the sound server (the virtual microphone's own
    // stream belongs to a module, not a client; we are the only client that records).
    QString captureStreams() const
    {
        QStringList open;
        const QString all =
            m_pulse
                .run(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"),
                                               QStringLiteral("source-outputs")})
                .value_or(QStringLiteral("?"));
        for (const QString &line : all.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (line.section(QLatin1Char('\t'), 2, 2) != QLatin1String("-"))
                open.append(line);
        return open.join(QLatin1Char('\n'));
    }
    // The devices those streams record from.
    QStringList captureSources() const
    {
        QHash<QString, QString> names;
        const QString sources =
            m_pulse
                .run(QStringLiteral("pactl"),
                     {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sources")})
                .value_or(QString());
        for (const QString &line : sources.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            names.insert(line.section(QLatin1Char('\t'), 0, 0),
                         line.section(QLatin1Char('\t'), 1, 1));
        QStringList found;
        for (const QString &line : captureStreams().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            found.append(names.value(line.section(QLatin1Char('\t'), 1, 1)));
        return found;
    }

    // A recording without captures (the file keeps its header only): fast to start and stop.
    QString startSilentRecording()
    {
        recorder().setCaptureMic(false);
        recorder().setCaptureSystemAudio(false);
        if (!startRecording())
            return {};
        return *recorder().reviewUriId();
    }
private Q_SLOTS:
    void initTestCase()
    {
        for (const char *tool : {"sox", "espeak-ng", "paplay", "pactl"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
        QString why;
        if (!m_pulse.start(&why))
            QSKIP(qPrintable(QStringLiteral("no PulseAudio server: ") + why));
        const QString raw = m_audio.filePath(QStringLiteral("speech-raw.wav"));
        m_speech = m_audio.filePath(QStringLiteral("speech.wav"));
        m_tone = m_audio.filePath(QStringLiteral("tone.wav"));
        QVERIFY(runTool(QStringLiteral("espeak-ng"),
                        {QStringLiteral("-w"), raw,
                         QStringLiteral("Let us look at the design before the release.")}));
        QVERIFY(
            runTool(QStringLiteral("sox"), {raw, QStringLiteral("-r"), QStringLiteral("16000"),
                                            QStringLiteral("-c"), QStringLiteral("1"), m_speech}));
        QVERIFY(runTool(QStringLiteral("sox"),
                        {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("48000"),
                         QStringLiteral("-c"), QStringLiteral("2"), m_tone, QStringLiteral("synth"),
                         QStringLiteral("12"), QStringLiteral("sine"), QStringLiteral("440"),
                         QStringLiteral("vol"), QStringLiteral("0.5")}));
    }
    void init() { QVERIFY(m_fx.setUp()); }
    void cleanup()
    {
        m_fx.tearDown();
        SystemMicMute::unmute();
        for (const QString &name : recordingFiles())
            QFile::remove(QDir(LocalRecordingStore::folder()).filePath(name));
    }
    void cleanupTestCase() { m_pulse.stop(); }

    void aRecordingReachesTheServiceWhole()
    {
        // Idle devices deliver nothing, so the sound runs before the recording starts.
        auto speakers = play(DesktopKit::PulseServer::speakers(), m_tone);
        // A head start of real time: the sound server takes about two seconds to bring a newly
        // playing output to a capture, and nothing shows when before the recording starts.
        QTest::qWait(1000);
        recorder().setTitle(QStringLiteral("  Design review "));
        // The upper bounds are what really passed: a busy machine may start the capture late.
        QElapsedTimer recording;
        recording.start();
        QVERIFY(startRecording());
        const QString uriId = *recorder().reviewUriId();
        auto mic = play(DesktopKit::PulseServer::micFeed(), m_speech);
        recorder().setMeterVisible(true); // the meter runs while its bar is shown
        QTRY_VERIFY_WITH_TIMEOUT(recorder().meter()->level() > 0.3, 30000);
        // The call, from the moment its sound arrives: its length is what the file and the clock
        // are checked for.
        QTest::qWait(3500);
        recorder().stop();
        QCOMPARE(recorder().phase(), Phase::Stopping);
        QTRY_COMPARE_WITH_TIMEOUT(recorder().phase(), Phase::Completed, 20000);
        // The captures run until the stop has closed them.
        const double lasted = double(recording.elapsed()) / 1000;
        QCOMPARE(recorder().completedMeetingId(), uriId);
        QCOMPARE(captureStreams(), QString());

        // The file: its header as written at the start (the audio runs to the file's end), whole
        // blocks, the length that was recorded, sound.
        const QByteArray wav = readFile(LocalRecordingStore::wavPath(uriId));
        const qint64 data = wav.size() - 44;
        QVERIFY(data > 0);
        QCOMPARE(data % 16000, 0);
        QCOMPARE(wav.left(44), WavWriter::header());
        const double seconds = double(data) / 32000;
        QVERIFY2(seconds >= 3.0 && seconds <= lasted + 0.5,
                 qPrintable(QStringLiteral("%1 of %2").arg(seconds).arg(lasted)));
        QVERIFY2(rms(wav.mid(44)) > 0.1, qPrintable(QString::number(rms(wav.mid(44)))));
        const qint64 clock = recorder().clock()->elapsedSeconds();
        QVERIFY2(clock >= 3 && clock <= lasted + 1,
                 qPrintable(QStringLiteral("%1 of %2").arg(clock).arg(lasted)));

        // The chunks, in order, are the file.
        const std::optional<LocalRecordingMeta> meta = LocalRecordingStore::loadMeta(uriId);
        QVERIFY(meta && meta->fileId && meta->uploadUriId);
        const QList<SeenRequest> chunks =
            m_fx.requests("POST", QStringLiteral("/file/") + *meta->fileId);
        QByteArray uploaded;
        for (qsizetype i = 0; i < chunks.size(); ++i) {
            QCOMPARE(chunks.at(i).index, QByteArray::number(i));
            uploaded += chunks.at(i).body;
        }
        QCOMPARE(uploaded.size(), wav.size());
        QVERIFY(uploaded == wav);
        QCOMPARE(recorder().transfer()->uploadedBytes(), quint64(wav.size()));
        QVERIFY(recorder().transfer()->recordedBytes() > 44);

        // File and upload closed, then the completion with the start time and no speakers.
        QStringList order;
        for (const SeenRequest &r : m_fx.seen)
            if (r.path.endsWith(QLatin1String("/finalize")) ||
                r.path.endsWith(QLatin1String("/complete-recording")))
                order.append(r.path.section(QLatin1Char('/'), -2));
        QCOMPARE(order, (QStringList{*meta->fileId + QStringLiteral("/finalize"),
                                     *meta->uploadUriId + QStringLiteral("/finalize"),
                                     *meta->fileId + QStringLiteral("/complete-recording")}));
        const QJsonObject body =
            QJsonDocument::fromJson(
                m_fx.requests("POST", QStringLiteral("/complete-recording")).first().body)
                .object();
        QCOMPARE(body.value(QStringLiteral("speakers")).toArray().size(), 0);
        QCOMPARE(body.value(QStringLiteral("source")).toString(), QStringLiteral("macos"));
        QVERIFY(QRegularExpression(
                    QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$"))
                    .match(body.value(QStringLiteral("startedAt")).toString())
                    .hasMatch());

        // The side file says so; the snapshot holds the meeting.
        QCOMPARE(meta->status, LocalRecordingMeta::Status::Completed);
        QCOMPARE(meta->title, QStringLiteral("Design review"));
        QCOMPARE(meta->durationSeconds, clock);
        QVERIFY(!meta->lastError);
        QVERIFY(recorder().completedSnapshot());
        QCOMPARE(recorder().completedSnapshot()->reviewUriId, uriId);
        QCOMPARE(recorder().completedSnapshot()->title, QStringLiteral("Design review"));
        QVERIFY(!recorder().reviewUriId()); // the session is cleared
        QVERIFY(!recorder().speakers()->speakerSpans().isEmpty());
    }

    void aPauseIsNotRecorded()
    {
        recorder().setCaptureSystemAudio(false);
        auto mic = play(DesktopKit::PulseServer::micFeed(), m_tone);
        // A head start of real time: the sound server takes about two seconds to bring a newly
        // playing output to a capture, and nothing shows when before the recording starts.
        QTest::qWait(1000);
        // The upper bounds are what really passed: a busy machine may bring the sound late.
        QElapsedTimer stretch;
        stretch.start();
        QVERIFY(startRecording());
        const QString uriId = *recorder().reviewUriId();
        recorder().setMeterVisible(true); // the meter runs while its bar is shown
        // Recorded and paused stretches of real time: their lengths are what the file and the
        // clock are checked for.
        QTRY_VERIFY_WITH_TIMEOUT(recorder().meter()->level() > 0.3, 30000);
        QTest::qWait(1000);
        recorder().pause();
        double recorded = double(stretch.elapsed()) / 1000;
        QCOMPARE(recorder().meter()->level(), 0.0);
        QTest::qWait(2000);
        stretch.restart();
        recorder().resume();
        QTRY_VERIFY_WITH_TIMEOUT(recorder().meter()->level() > 0.3, 30000);
        QTest::qWait(1500);
        // A pause still running at the stop is not recorded time either.
        recorder().pause();
        recorded += double(stretch.elapsed()) / 1000;
        QTest::qWait(2000);
        recorder().stop();
        QVERIFY(!recorder().isPaused());
        QTRY_COMPARE_WITH_TIMEOUT(recorder().phase(), Phase::Completed, 20000);
        const double seconds =
            double(readFile(LocalRecordingStore::wavPath(uriId)).size() - 44) / 32000;
        QVERIFY2(seconds >= 2.0 && seconds <= recorded + 0.5,
                 qPrintable(QStringLiteral("%1 of %2").arg(seconds).arg(recorded)));
        const qint64 clock = recorder().clock()->elapsedSeconds();
        QVERIFY2(clock >= 2 && clock <= recorded + 1,
                 qPrintable(QStringLiteral("%1 of %2").arg(clock).arg(recorded)));
        QCOMPARE(LocalRecordingStore::loadMeta(uriId)->durationSeconds, clock);
    }

    void aMutedMicrophoneRecordsNothing()
    {
        recorder().setCaptureSystemAudio(false);
        std::atomic<int> heard{0};
        recorder().micSamples().add([&heard](const std::vector<float> &) { ++heard; });
        QVERIFY(startRecording());
        const QString path = LocalRecordingStore::wavPath(*recorder().reviewUriId());
        recorder().toggleMute();
        QVERIFY(recorder().micMuted());
        QVERIFY(m_pulse.sourceMuted(DesktopKit::PulseServer::microphone()));
        const int heardBefore = heard;
        auto mic = play(DesktopKit::PulseServer::micFeed(), m_tone);
        QTest::qWait(2000); // nothing may be heard meanwhile: no event marks the end of that
        QCOMPARE(int(heard), heardBefore);
        const qint64 whileMuted = QFileInfo(path).size();
        QVERIFY(whileMuted <= 44 + 16000); // at most the block from before the mute

        recorder().toggleMute();
        QVERIFY(!m_pulse.sourceMuted(DesktopKit::PulseServer::microphone()));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(path).size() >= whileMuted + 32000, 15000);
        QVERIFY(heard > heardBefore);
        recorder().stop();
        QTRY_COMPARE_WITH_TIMEOUT(recorder().phase(), Phase::Completed, 20000);
        const QByteArray wav = readFile(path);
        QVERIFY(wav.size() >= whileMuted + 32000);
        QVERIFY(rms(wav.mid(whileMuted)) > 0.1);
    }

    void anotherMicrophoneReplacesTheRunningOne()
    {
        // A second microphone hearing the same feed.
        const QString second = QStringLiteral("second_mic");
        QVERIFY(m_pulse.run(QStringLiteral("pactl"),
                            {QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
                             QStringLiteral("source_name=") + second,
                             QStringLiteral("master=mic_feed.monitor")}));
        recorder().setCaptureSystemAudio(false);
        auto mic = play(DesktopKit::PulseServer::micFeed(), m_tone);
        QTRY_VERIFY_WITH_TIMEOUT(m_pulse.sinkRunning(DesktopKit::PulseServer::micFeed()), 10000);
        QVERIFY(startRecording());
        const QString path = LocalRecordingStore::wavPath(*recorder().reviewUriId());
        QCOMPARE(captureSources(), QStringList{DesktopKit::PulseServer::microphone()});
        // Quick changes: only the last choice runs, and never two microphones at once.
        recorder().selectInputDevice(second);
        recorder().selectInputDevice(DesktopKit::PulseServer::microphone());
        recorder().selectInputDevice(second);
        QTRY_COMPARE_WITH_TIMEOUT(captureSources(), QStringList{second}, 10000);
        QCOMPARE(recorder().selectedInputDeviceID(), second);
        const qint64 before = QFileInfo(path).size();
        // The new device records.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(path).size() >= before + 32000, 15000);
        recorder().stop();
        QTRY_COMPARE_WITH_TIMEOUT(recorder().phase(), Phase::Completed, 20000);
        QCOMPARE(captureStreams(), QString());
        recorder().selectInputDevice({}); // idle: only remembered
        QCOMPARE(recorder().selectedInputDeviceID(), QString());
    }

    // The user switches the default output mid-call (headphones, Bluetooth, HDMI): the system
    // audio moves to the new output's monitor within about a second and the file goes on with
    // what plays there, without a gap and never from a microphone.
    void systemAudioFollowsTheDefaultOutput()
    {
        const QString headphones = QStringLiteral("headphones");
        const std::optional<QString> module =
            m_pulse.run(QStringLiteral("pactl"),
                        {QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                         QStringLiteral("sink_name=") + headphones, QStringLiteral("rate=48000")});
        QVERIFY(module);
        const auto restore = qScopeGuard([&] {
            m_pulse.run(QStringLiteral("pactl"),
                        {QStringLiteral("set-default-sink"), DesktopKit::PulseServer::speakers()});
            m_pulse.run(QStringLiteral("pactl"),
                        {QStringLiteral("unload-module"), module->trimmed()});
        });
        // A faint tone on the speakers, a loud one on the headphones, both running throughout with
        // a call's short latency (a minute: the test takes longer on a busy machine).
        const QString loud = m_audio.filePath(QStringLiteral("loud.wav"));
        const QString faint = m_audio.filePath(QStringLiteral("faint.wav"));
        QVERIFY(runTool(QStringLiteral("sox"),
                        {m_tone, loud, QStringLiteral("repeat"), QStringLiteral("4")}));
        QVERIFY(runTool(QStringLiteral("sox"),
                        {loud, faint, QStringLiteral("vol"), QStringLiteral("0.04")}));
        auto onSpeakers = play(DesktopKit::PulseServer::speakers(), faint, 40);
        auto onHeadphones = play(headphones, loud, 40);
        QTest::qWait(1000); // a head start, as above
        recorder().setCaptureMic(false);
        QVERIFY(startRecording());
        QElapsedTimer recording;
        recording.start();
        const QString path = LocalRecordingStore::wavPath(*recorder().reviewUriId());
        // The output's monitor, and the playing program's own stream through it.
        QTRY_COMPARE(captureSources(), (QStringList{QStringLiteral("speakers.monitor"),
                                                    QStringLiteral("speakers.monitor")}));
        QTest::qWait(2000); // the faint stretch before the switch, as long as the check needs
        const double switchAskedAt = double(recording.elapsed()) / 1000;
        QVERIFY(
            m_pulse.run(QStringLiteral("pactl"), {QStringLiteral("set-default-sink"), headphones}));
        QTRY_VERIFY_WITH_TIMEOUT(captureSources().contains(headphones + ".monitor") &&
                                     !captureSources().contains(QStringLiteral("speakers.monitor")),
                                 20000);
        const double switchedAt = double(recording.elapsed()) / 1000;
        QTest::qWait(3000); // the loud stretch after it
        const double stoppedAt = double(recording.elapsed()) / 1000;
        recorder().stop();
        QTRY_COMPARE_WITH_TIMEOUT(recorder().phase(), Phase::Completed, 20000);

        // Half-second blocks: faint before the switch, loud from at most a second after the new
        // capture ran to the stop, and as many as the time recorded. The stop's own blocks come
        // last, up to a second of them: what the mixer drained after the captures ended (on a
        // busy machine one capture may end a moment before the other), and the silence of a
        // capture that had not delivered yet when it ended; they are left out.
        const QByteArray pcm = readFile(path).mid(44);
        QList<double> levels;
        for (qsizetype at = 0; at + 16000 <= pcm.size(); at += 16000)
            levels.append(rms(pcm.mid(at, 16000)));
        qsizetype recorded = levels.size();
        while (recorded > 0 && levels.at(recorded - 1) == 0)
            --recorded;
        const auto firstLoud =
            std::find_if(levels.cbegin(), levels.cend(), [](double level) { return level > 0.2; }) -
            levels.cbegin();
        const QString why =
            QStringLiteral("levels %1, switch asked at %2 s, seen at %3 s, stopped at %4 s")
                .arg(QDebug::toString(levels))
                .arg(switchAskedAt)
                .arg(switchedAt)
                .arg(stoppedAt);
        QVERIFY2(firstLoud >= 2 && double(firstLoud) * 0.5 <= switchedAt + 1.0, qPrintable(why));
        for (qsizetype i = 1; i + 1 < firstLoud; ++i)
            QVERIFY2(levels.at(i) > 0.005 && levels.at(i) < 0.05, qPrintable(why));
        // The loud stretch has no gap and lasts the three seconds waited after the switch, less
        // the second a switch may take and the stop's second.
        QVERIFY2(recorded - 2 - firstLoud >= 2, qPrintable(why));
        for (qsizetype i = firstLoud; i + 2 < recorded; ++i)
            QVERIFY2(levels.at(i) > 0.2, qPrintable(why));
        // What played while the capture moved to the new output is not heard: the file is as
        // long as the time recorded less at most the time the move took to be seen.
        QVERIFY2(double(levels.size()) / 2 >= stoppedAt - 0.75 - (switchedAt - switchAskedAt),
                 qPrintable(why));
        QVERIFY2(double(recorded) / 2 <= stoppedAt + 1.0, qPrintable(why));
    }

    void quittingWhileRecordingKeepsTheRecording()
    {
        recorder().setCaptureSystemAudio(false);
        auto mic = play(DesktopKit::PulseServer::micFeed(), m_tone);
        QTRY_VERIFY_WITH_TIMEOUT(m_pulse.sinkRunning(DesktopKit::PulseServer::micFeed()), 10000);
        QVERIFY(startRecording());
        const QString uriId = *recorder().reviewUriId();
        QTRY_VERIFY_WITH_TIMEOUT(
            QFileInfo(LocalRecordingStore::wavPath(uriId)).size() >= 44 + 32000, 15000);
        recorder().toggleMute(); // muted at the quit
        QVERIFY(m_pulse.sourceMuted(DesktopKit::PulseServer::microphone()));
        m_fx.recorder.reset();

        // The file is closed with whole blocks after its header, the side file still says
        // "recording" so the recordings folder offers it for upload, and nothing records or
        // stays muted.
        const QByteArray wav = readFile(LocalRecordingStore::wavPath(uriId));
        QVERIFY(wav.size() >= 44 + 32000);
        QCOMPARE(wav.left(44), WavWriter::header());
        QCOMPARE((wav.size() - 44) % 16000, 0);
        QCOMPARE(LocalRecordingStore::loadMeta(uriId)->status,
                 LocalRecordingMeta::Status::Recording);
        QCOMPARE(captureStreams(), QString());
        QVERIFY(!m_pulse.sourceMuted(DesktopKit::PulseServer::microphone()));
    }

    void aDiscardWhileStartingLeavesNothing()
    {
        // The upload is answered late; the discard comes while the start waits for it.
        const auto held = m_fx.holdUploads();
        recorder().start();
        QTRY_COMPARE(held->size(), 1);
        recorder().discard();
        QCOMPARE(recorder().phase(), Phase::Idle);
        held->front().envelope(RecorderFixture::lateUpload());
        // The meeting and the upload made for it are given up once the late answer arrives; the
        // start ends there (had it gone on, it would have written its files before asking).
        QTRY_COMPARE_WITH_TIMEOUT(m_fx.requests("POST", QStringLiteral("/cancel")).size(), 1, 5000);
        QTRY_COMPARE(m_fx.requests("POST", QStringLiteral("/uploads/u_late/delete")).size(), 1);
        QCOMPARE(recorder().phase(), Phase::Idle);
        QCOMPARE(recordingFiles(), QStringList());
        QCOMPARE(captureStreams(), QString());
    }

    // One recording at a time: what does not fit the phase is dropped.
    void operationsThatDoNotFitThePhaseAreDropped()
    {
        // A discard while idle asks the service nothing and touches no file.
        QSignalSpy phases(&recorder(), &Recorder::phaseChanged);
        const qsizetype asked = m_fx.seen.size();
        recorder().discard();
        QCOMPARE(recorder().phase(), Phase::Idle);
        QCOMPARE(phases.size(), 0);
        QTest::qWait(200); // a request would have reached the service meanwhile
        QCOMPARE(m_fx.seen.size(), asked);
        QCOMPARE(recordingFiles(), QStringList());

        // While starting: a second start, a stop and a reset do nothing.
        const auto held = m_fx.holdUploads();
        recorder().setTitle(QStringLiteral("Weekly sync"));
        recorder().setCaptureSystemAudio(false);
        recorder().start();
        QTRY_COMPARE(held->size(), 1);
        recorder().start();
        recorder().stop();
        recorder().reset();
        QCOMPARE(recorder().phase(), Phase::Starting);
        QCOMPARE(recorder().title(), QStringLiteral("Weekly sync"));
        held->front().envelope(RecorderFixture::lateUpload());
        QTRY_COMPARE_WITH_TIMEOUT(recorder().phase(), Phase::Recording, 10000);
        QCOMPARE(m_fx.requests("POST", QStringLiteral("/reviews/init")).size(), 1);
        QCOMPARE(held->size(), 1);

        // While recording: a start and a reset do nothing.
        recorder().start();
        recorder().reset();
        QCOMPARE(recorder().phase(), Phase::Recording);
        QCOMPARE(recorder().title(), QStringLiteral("Weekly sync"));
        QVERIFY(recorder().reviewUriId());

        // A discard gives the microphone back at the system level.
        recorder().toggleMute();
        QVERIFY(m_pulse.sourceMuted(DesktopKit::PulseServer::microphone()));
        recorder().discard();
        QCOMPARE(recorder().phase(), Phase::Idle);
        QVERIFY(!recorder().micMuted());
        QVERIFY(!m_pulse.sourceMuted(DesktopKit::PulseServer::microphone()));
        QCOMPARE(m_fx.requests("POST", QStringLiteral("/reviews/init")).size(), 1);
    }

    // The call's calendar event is looked up once the recording runs; an answer that comes after
    // the attendees were named, or after the recording stopped or was given up, changes nothing.
    void aLateCalendarAnswerChangesNothing_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QStringList>("attendees");
        QTest::newRow("in time") << QString() << QStringList{QStringLiteral("Zoe Park")};
        QTest::newRow("attendees named")
            << QStringLiteral("named") << QStringList{QStringLiteral("Ana Costa")};
        QTest::newRow("recording stopping") << QStringLiteral("stopped") << QStringList();
        QTest::newRow("recording discarded") << QStringLiteral("discarded") << QStringList();
    }
    void aLateCalendarAnswerChangesNothing()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QStringList, attendees);
        const QString link = QStringLiteral("https://meet.google.com/abc-defg-hij");
        auto held = std::make_shared<QList<LocalService::Reply>>();
        m_fx.service->override("GET", QStringLiteral("/calendar/events"),
                               [held](const LocalService::Request &, LocalService::Reply &reply) {
                                   held->append(reply);
                               });
        int answersTakenIn = 0;
        QObject scope;
        connect(m_fx.api->session(), &QNetworkAccessManager::finished, &scope,
                [&answersTakenIn](QNetworkReply *reply) {
                    if (reply->url().path().endsWith(QLatin1String("/calendar/events")))
                        ++answersTakenIn;
                });
        recorder().setCallUrl(link);
        QVERIFY(!startSilentRecording().isEmpty());
        QTRY_COMPARE(held->size(), 1);
        if (meanwhile == u"named")
            recorder().setExpectedAttendees({QStringLiteral("Ana Costa")});
        else if (meanwhile == u"stopped")
            recorder().stop();
        else if (meanwhile == u"discarded")
            recorder().discard();

        const QDateTime now = QDateTime::currentDateTimeUtc();
        held->front().envelope(QJsonArray{QJsonObject{
            {QStringLiteral("id"), QStringLiteral("ev_call")},
            {QStringLiteral("hangoutLink"), link},
            {QStringLiteral("start"), now.addSecs(-60).toString(Qt::ISODate)},
            {QStringLiteral("end"), now.addSecs(1800).toString(Qt::ISODate)},
            {QStringLiteral("attendees"), QJsonArray{QJsonObject{{QStringLiteral("displayName"),
                                                                  QStringLiteral("Zoe Park")}}}}}});
        QTRY_COMPARE_WITH_TIMEOUT(answersTakenIn, 1, 10000);
        QTest::qWait(200); // the answer is handled as soon as it is in (the first row shows it)
        if (meanwhile == u"stopped")
            QTRY_COMPARE_WITH_TIMEOUT(recorder().phase(), Phase::Completed, 20000);
        QCOMPARE(recorder().expectedAttendees(), attendees);
    }

    void aNewStartIsNotDisturbedByTheDiscardedOne()
    {
        const auto held = m_fx.holdUploads();
        recorder().start();
        QTRY_COMPARE(held->size(), 1);
        recorder().discard();
        recorder().start(); // the first start's late answers must not reach this one
        // The first start's upload is answered while the new one waits for its own.
        QTRY_COMPARE(held->size(), 2);
        (*held)[0].envelope(RecorderFixture::lateUpload());
        QTRY_COMPARE(m_fx.requests("POST", QStringLiteral("/cancel")).size(), 1);
        QCOMPARE(recorder().phase(), Phase::Starting);
        (*held)[1].envelope(RecorderFixture::lateUpload());
        QTRY_COMPARE_WITH_TIMEOUT(recorder().phase(), Phase::Recording, 10000);
        QTRY_COMPARE(m_fx.requests("POST", QStringLiteral("/cancel")).size(), 1);
        QVERIFY(!m_fx.requests("POST", QStringLiteral("/cancel"))
                     .first()
                     .path.contains(*recorder().reviewUriId()));
        // One microphone and one system-audio stream: the first start made none.
        QCOMPARE(captureStreams().split(QLatin1Char('\n')).size(), 2);
        QCOMPARE(recordingFiles().size(), 2); // this recording's WAV and side file
        recorder().discard();
        QTRY_COMPARE(m_fx.requests("POST", QStringLiteral("/cancel")).size(), 2);
        QCOMPARE(recordingFiles(), QStringList());
        QCOMPARE(captureStreams(), QString());
    }

    void aDiscardWhileUploadingLeavesNothing()
    {
        // The completion is answered only after the discard.
        auto held = std::make_shared<std::optional<LocalService::Reply>>();
        m_fx.service->override(
            "POST",
            QStringLiteral("/team/:teamId/uploads/:uploadUriId/file/:fileId/complete-recording"),
            [held](const LocalService::Request &, LocalService::Reply &reply) { *held = reply; });
        int completionsTakenIn = 0;
        QObject scope;
        connect(m_fx.api->session(), &QNetworkAccessManager::finished, &scope,
                [&completionsTakenIn](QNetworkReply *reply) {
                    if (reply->url().path().endsWith(QLatin1String("/complete-recording")))
                        ++completionsTakenIn;
                });
        recorder().setCaptureSystemAudio(false);
        QVERIFY(startRecording());
        const QString uriId = *recorder().reviewUriId();
        const QString uploadUriId = *LocalRecordingStore::loadMeta(uriId)->uploadUriId;
        auto mic = play(DesktopKit::PulseServer::micFeed(), m_tone);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(LocalRecordingStore::wavPath(uriId)).size() > 44, 15000);
        recorder().stop();
        QTRY_COMPARE_WITH_TIMEOUT(
            m_fx.requests("POST", QStringLiteral("/complete-recording")).size(), 1, 15000);
        QCOMPARE(recorder().phase(), Phase::Uploading);
        recorder().discard();
        QCOMPARE(recorder().phase(), Phase::Idle);
        QCOMPARE(recordingFiles(), QStringList());
        QCOMPARE(captureStreams(), QString());
        QTRY_VERIFY(m_fx.stored(QStringLiteral("uploads"), QStringLiteral("uriId"), uploadUriId)
                        .value(QStringLiteral("deleted"))
                        .toBool());
        QTRY_COMPARE(m_fx.requests("POST", uriId + QStringLiteral("/cancel")).size(), 1);
        // The late answer changes nothing and writes no side file again: once the client has it,
        // a stop that went on would ask for the live content and write the side file within a few
        // local round trips, which this window leaves it.
        QVERIFY(*held);
        (*held)->json(QJsonObject{});
        QTRY_COMPARE_WITH_TIMEOUT(completionsTakenIn, 1, 10000);
        QTest::qWait(500);
        QCOMPARE(recorder().phase(), Phase::Idle);
        QCOMPARE(recordingFiles(), QStringList());
        QVERIFY(!recorder().completedSnapshot());
    }

    void aNoteWaitsForTheMeetingAndIsRetried()
    {
        m_fx.delayUploads(800);
        auto tries = std::make_shared<int>(0);
        m_fx.service->override(
            "PATCH", QStringLiteral("/team/:teamId/reviews/:uriId/notes"),
            [tries](const LocalService::Request &, LocalService::Reply &reply) {
                if ((*tries)++ == 0)
                    reply.error(503, QStringLiteral("busy"), QStringLiteral("Try again"));
                else
                    reply.envelope(QJsonObject{{QStringLiteral("blocks"), QJsonArray()}});
            });
        QCOMPARE(recorder().addNote(QStringLiteral("no session, no note")), QString());
        QCOMPARE(recorder().notes()->unsentCount(), 0);
        QSignalSpy sent(&recorder(), &RecordingController::noteSent);
        recorder().setCaptureMic(false);
        recorder().setCaptureSystemAudio(false);
        recorder().start();
        QCOMPARE(recorder().addNote(QStringLiteral(" \n ")), QString());
        // Through the interface the window's pages use.
        Recorder &contract = recorder();
        const QString noteId = contract.addNote(QStringLiteral("  Agenda & <goals>\n"));
        QVERIFY(!noteId.isEmpty());
        QCOMPARE(recorder().notes()->unsentCount(), 1);
        QVERIFY(m_fx.requests("PATCH", QStringLiteral("/notes")).isEmpty());

        QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 1, 10000);
        QCOMPARE(recorder().notes()->unsentCount(), 0);
        const QList<SeenRequest> patches = m_fx.requests("PATCH", QStringLiteral("/notes"));
        QCOMPARE(patches.size(), 2); // refused once, then sent again as the same block
        const QJsonObject first = QJsonDocument::fromJson(patches.at(0).body)
                                      .object()
                                      .value(QStringLiteral("patches"))
                                      .toArray()
                                      .first()
                                      .toObject();
        QCOMPARE(patches.at(1).body, patches.at(0).body);
        QCOMPARE(first.value(QStringLiteral("html")).toString(),
                 QStringLiteral("Agenda &amp; &lt;goals&gt;"));
        QCOMPARE(first.value(QStringLiteral("op")).toString(), QStringLiteral("insert"));
        QCOMPARE(first.value(QStringLiteral("type")).toString(), QStringLiteral("p"));
        QCOMPARE(sent.first().first().toString(),
                 first.value(QStringLiteral("blockId")).toString());
        QCOMPARE(sent.first().first().toString(), noteId);
        QVERIFY(patches.at(0).path.contains(*recorder().reviewUriId()));
    }

    // Notes sort by when they were made, to the fraction of a millisecond: two notes made in a
    // row never tie, and the order is milliseconds since 1970 like the service's own.
    void notesMadeInARowKeepTheirOrder()
    {
        QVERIFY(!startSilentRecording().isEmpty());
        const double before = double(QDateTime::currentMSecsSinceEpoch());
        QVERIFY(!recorder().addNote(QStringLiteral("First")).isEmpty());
        QVERIFY(!recorder().addNote(QStringLiteral("Second")).isEmpty());
        const double after = double(QDateTime::currentMSecsSinceEpoch()) + 1;
        QTRY_COMPARE_WITH_TIMEOUT(m_fx.requests("PATCH", QStringLiteral("/notes")).size(), 2,
                                  10000);
        QMap<QString, double> order;
        for (const SeenRequest &patch : m_fx.requests("PATCH", QStringLiteral("/notes"))) {
            const QJsonObject note = QJsonDocument::fromJson(patch.body)
                                         .object()
                                         .value(QStringLiteral("patches"))
                                         .toArray()
                                         .first()
                                         .toObject();
            order.insert(note.value(QStringLiteral("html")).toString(),
                         note.value(QStringLiteral("sortOrder")).toDouble());
        }
        QVERIFY2(order.value(QStringLiteral("First")) < order.value(QStringLiteral("Second")),
                 qPrintable(QStringLiteral("%1 vs %2")
                                .arg(order.value(QStringLiteral("First")), 0, 'f', 6)
                                .arg(order.value(QStringLiteral("Second")), 0, 'f', 6)));
        QVERIFY(order.value(QStringLiteral("First")) >= before);
        QVERIFY(order.value(QStringLiteral("Second")) <= after);
    }

    // A refusal the service would give again (the meeting gone, not this account's) ends the
    // note's trips: it is kept among the refused ones with the reason. A failure of the service
    // or a request to wait keeps it going.
    void aNoteRefusedForGoodIsNotSentAgain_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("forGood");
        QTest::newRow("another account's meeting") << 403 << true;
        QTest::newRow("deleted meeting") << 404 << true;
        QTest::newRow("gone") << 410 << true;
        QTest::newRow("service failing") << 500 << false;
        QTest::newRow("asked to wait") << 429 << false;
    }
    void aNoteRefusedForGoodIsNotSentAgain()
    {
        QFETCH(int, status);
        QFETCH(bool, forGood);
        m_fx.service->override("PATCH", QStringLiteral("/team/:teamId/reviews/:uriId/notes"),
                               [status](const LocalService::Request &, LocalService::Reply &reply) {
                                   reply.error(status, QStringLiteral("refused"),
                                               QStringLiteral("Meeting not found"));
                               });
        QVERIFY(!startSilentRecording().isEmpty());
        QSignalSpy refused(recorder().notes(), &RecordingNotes::refused);
        QVERIFY(!recorder().addNote(QStringLiteral("Follow up with legal")).isEmpty());
        if (!forGood) {
            QTRY_VERIFY_WITH_TIMEOUT(m_fx.requests("PATCH", QStringLiteral("/notes")).size() >= 3,
                                     10000);
            QCOMPARE(recorder().notes()->unsentCount(), 1);
            QCOMPARE(refused.size(), 0);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(refused.size(), 1, 10000);
        QCOMPARE(refused.first().at(1).toString(), QStringLiteral("Meeting not found"));
        QCOMPARE(recorder().notes()->unsentCount(), 0);
        QCOMPARE(recorder().notes()->refusedNotes(),
                 QStringList{QStringLiteral("Follow up with legal")});
        // Three retry pauses later, still the one try.
        for (int i = 0; i < 3; ++i)
            TestSupport::passTimer(recorder().timings().noteRetryMs);
        QCOMPARE(m_fx.requests("PATCH", QStringLiteral("/notes")).size(), 1);
    }

    // A note waiting to be sent again belongs to the account it was made under: while another
    // account is signed in it waits, and it goes once its own account is back, never with the
    // other account's session.
    void aWaitingNoteGoesOnlyUnderItsOwnAccount_data()
    {
        QTest::addColumn<bool>("signOutFirst");
        QTest::newRow("another account added") << false;
        QTest::newRow("signed out, then another account") << true;
    }
    void aWaitingNoteGoesOnlyUnderItsOwnAccount()
    {
        QFETCH(bool, signOutFirst);
        auto busy = std::make_shared<bool>(true);
        auto tokens = std::make_shared<QList<QByteArray>>(); // of every try
        m_fx.service->override(
            "PATCH", QStringLiteral("/team/:teamId/reviews/:uriId/notes"),
            [busy, tokens](const LocalService::Request &request, LocalService::Reply &reply) {
                tokens->append(request.header("authorization"));
                if (*busy)
                    reply.error(503, QStringLiteral("busy"), QStringLiteral("Try again"));
                else
                    reply.envelope(QJsonObject{{QStringLiteral("blocks"), QJsonArray()}});
            });
        QVERIFY(!startSilentRecording().isEmpty());
        QSignalSpy sent(&recorder(), &RecordingController::noteSent);
        QVERIFY(!recorder().addNote(QStringLiteral("For Ana's meeting")).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!tokens->isEmpty(), 10000);
        recorder().stop();
        QTRY_COMPARE_WITH_TIMEOUT(recorder().phase(), Phase::Completed, 20000);

        const auto signIn = [this](const QString &token, const QString &userId) {
            m_fx.auth->beginAddAccount();
            m_fx.auth->handleCallback(
                TestSupport::signInCallback(QStringLiteral("token=") + token));
            QTRY_VERIFY_WITH_TIMEOUT(m_fx.auth->user() && m_fx.auth->user()->id == userId, 10000);
        };
        if (signOutFirst)
            m_fx.auth->signOut();
        signIn(QStringLiteral("ben-token"), QStringLiteral("u_ben"));
        // The service takes notes from here on: a try made while Ana was still signed in is
        // turned away, so only a try under Ben's session could send it now.
        *busy = false;
        for (int i = 0; i < 3; ++i)
            TestSupport::passTimer(recorder().timings().noteRetryMs);
        QCOMPARE(recorder().notes()->unsentCount(), 1);
        if (signOutFirst)
            signIn(QStringLiteral("demo-token"), QStringLiteral("u_ana"));
        else
            m_fx.auth->switchAccount(QStringLiteral("u_ana"));
        QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 1, 10000);
        QCOMPARE(recorder().notes()->unsentCount(), 0);
        for (const QByteArray &token : std::as_const(*tokens))
            QCOMPARE(token, QByteArray("Bearer demo-token"));
    }

    void aCutOffCompletionWaitsForProof_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("serviceHasIt");
        QTest::addColumn<bool>("completed");
        QTest::newRow("gateway gave up, the meeting moved on") << 504 << true << true;
        QTest::newRow("gateway gave up, no proof in time") << 504 << false << false;
        QTest::newRow("refused") << 400 << true << false;
    }
    void aCutOffCompletionWaitsForProof()
    {
        QFETCH(int, status);
        QFETCH(bool, serviceHasIt);
        QFETCH(bool, completed);
        // The wait for proof that finds none ends sooner; the first check comes after one poll
        // whatever the limit.
        RecordingController::Timings timings = recorder().timings();
        timings.serverWaitMs = 1000;
        recorder().setTimings(timings);
        const QString uriId = startSilentRecording();
        QVERIFY(!uriId.isEmpty());
        m_fx.service->override(
            "POST",
            QStringLiteral("/team/:teamId/uploads/:uploadUriId/file/:fileId/complete-recording"),
            [this, status, serviceHasIt, uriId](const LocalService::Request &,
                                                LocalService::Reply &reply) {
                if (serviceHasIt)
                    m_fx.setReviewStatus(uriId, QStringLiteral("transcribing"));
                reply.error(status, QStringLiteral("cut_off"), QStringLiteral("Gateway gave up"));
            });
        recorder().stop();
        QTRY_VERIFY_WITH_TIMEOUT(!recorder().isBusy(), 15000);
        const std::optional<LocalRecordingMeta> meta = LocalRecordingStore::loadMeta(uriId);
        QVERIFY(meta);
        QVERIFY(QFile::exists(LocalRecordingStore::wavPath(uriId))); // kept either way
        const qsizetype checks = m_fx.requests("GET", QStringLiteral("/reviews/") + uriId).size();
        if (completed) {
            QCOMPARE(recorder().phase(), Phase::Completed);
            QCOMPARE(recorder().completedMeetingId(), uriId);
            QCOMPARE(meta->status, LocalRecordingMeta::Status::Completed);
            QVERIFY(checks >= 1);
        } else {
            QCOMPARE(recorder().phase(), Phase::Failed);
            QCOMPARE(recorder().failureMessage(), QStringLiteral("Gateway gave up"));
            QCOMPARE(meta->status, LocalRecordingMeta::Status::Failed);
            QCOMPARE(meta->lastError, QStringLiteral("Gateway gave up"));
            QCOMPARE(checks > 0, status == 504); // a refusal proves nothing is coming
        }
    }

    // Each request of a recording refused in turn: the start and the closing steps end failed with
    // the service's message (the files of a start go; those of a stop stay, marked failed), a
    // discard ends idle whatever the service says, and an unread calendar leaves the recording
    // going without attendees.
    void aRefusedRequestEndsAsItShould_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("when");    // "start", "recording", "stop" or "discard"
        QTest::addColumn<QString>("outcome"); // "failed", "completed" or "idle"
        const QString upload = QStringLiteral("/team/:teamId/uploads/:uploadUriId");
        QTest::newRow("meeting not created")
            << QByteArray("POST") << QStringLiteral("/team/:teamId/reviews/init") << "start"
            << "failed";
        QTest::newRow("upload not created")
            << QByteArray("POST") << QStringLiteral("/team/:teamId/uploads/init") << "start"
            << "failed";
        QTest::newRow("calendar not read")
            << QByteArray("GET") << QStringLiteral("/calendar/events") << "recording"
            << "completed";
        QTest::newRow("file not closed")
            << QByteArray("POST") << upload + QStringLiteral("/file/:fileId/finalize") << "stop"
            << "failed";
        QTest::newRow("upload not closed")
            << QByteArray("POST") << upload + QStringLiteral("/finalize") << "stop"
            << "failed";
        QTest::newRow("upload not deleted")
            << QByteArray("POST") << upload + QStringLiteral("/delete") << "discard"
            << "idle";
        QTest::newRow("meeting not cancelled")
            << QByteArray("POST") << QStringLiteral("/team/:teamId/reviews/:uriId/cancel")
            << "discard"
            << "idle";
        // The completion is cut off and every look at the meeting fails until the wait runs out.
        QTest::newRow("meeting not readable after a cut-off completion")
            << QByteArray("GET") << QStringLiteral("/team/:teamId/reviews/:uriId") << "stop"
            << "failed";
    }
    void aRefusedRequestEndsAsItShould()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, route);
        QFETCH(QString, when);
        QFETCH(QString, outcome);
        RecordingController::Timings timings = recorder().timings();
        timings.serverWaitMs = 600;
        timings.drainMs = 50; // nothing is captured, so nothing is left to drain
        recorder().setTimings(timings);
        const auto refuse = [](const LocalService::Request &, LocalService::Reply &reply) {
            reply.error(500, QStringLiteral("refused"), QStringLiteral("Service down"));
        };
        const auto refusedCount = [&] {
            return m_fx.service->requestLog().filter(QStringLiteral(" 500")).size();
        };
        recorder().setCallUrl(QStringLiteral("https://meet.google.com/abc-defg-hij"));
        recorder().setCaptureMic(false);
        recorder().setCaptureSystemAudio(false);
        if (when == u"start") {
            m_fx.service->override(method, route, refuse);
            recorder().start();
            QTRY_COMPARE_WITH_TIMEOUT(recorder().phase(), Phase::Failed, 10000);
            QCOMPARE(recorder().failureMessage(), QStringLiteral("Service down"));
            QCOMPARE(recordingFiles(), QStringList());
            QVERIFY(!recorder().reviewUriId());
            return;
        }
        if (when == u"recording")
            m_fx.service->override(method, route, refuse);
        QVERIFY(startRecording());
        const QString uriId = *recorder().reviewUriId();
        if (when == u"recording") {
            QTRY_VERIFY(refusedCount() >= 1);
            QVERIFY(TestSupport::roundTrip(*m_fx.api));
            QCOMPARE(recorder().phase(), Phase::Recording);
            QCOMPARE(recorder().expectedAttendees(), QStringList());
        } else if (when == u"discard") {
            m_fx.service->override(method, route, refuse);
            recorder().discard();
            QCOMPARE(recorder().phase(), Phase::Idle);
            // The other request of the discard still goes out.
            QTRY_COMPARE(m_fx.requests("POST", QStringLiteral("/delete")).size(), 1);
            QTRY_COMPARE(m_fx.requests("POST", uriId + QStringLiteral("/cancel")).size(), 1);
            QTRY_COMPARE(refusedCount(), 1);
            QCOMPARE(recorder().phase(), Phase::Idle);
            QCOMPARE(recordingFiles(), QStringList());
            return;
        }
        if (route.endsWith(u":uriId")) {
            m_fx.service->override(
                "POST",
                QStringLiteral(
                    "/team/:teamId/uploads/:uploadUriId/file/:fileId/complete-recording"),
                [](const LocalService::Request &, LocalService::Reply &reply) {
                    reply.error(504, QStringLiteral("cut_off"), QStringLiteral("Gateway gave up"));
                });
        }
        if (when == u"stop")
            m_fx.service->override(method, route, refuse);
        recorder().stop();
        QTRY_VERIFY_WITH_TIMEOUT(!recorder().isBusy(), 15000);
        const std::optional<LocalRecordingMeta> meta = LocalRecordingStore::loadMeta(uriId);
        QVERIFY(meta);
        QVERIFY(QFile::exists(LocalRecordingStore::wavPath(uriId)));
        if (outcome == u"completed") {
            QCOMPARE(recorder().phase(), Phase::Completed);
            QCOMPARE(meta->status, LocalRecordingMeta::Status::Completed);
            return;
        }
        const QString message = route.endsWith(u":uriId") ? QStringLiteral("Gateway gave up")
                                                          : QStringLiteral("Service down");
        QVERIFY(refusedCount() >= 1);
        QCOMPARE(recorder().phase(), Phase::Failed);
        QCOMPARE(recorder().failureMessage(), message);
        QCOMPARE(meta->status, LocalRecordingMeta::Status::Failed);
        QCOMPARE(meta->lastError, message);
        QVERIFY(!recorder().completedSnapshot());
    }

    void theSnapshotKeepsTheLiveTranscript()
    {
        // The signed-in user (the local speaker) shows with her picture; nobody else has one.
        const QString picture = QStringLiteral("https://pictures.example/ana.png");
        QJsonArray users = m_fx.service->state().value(QStringLiteral("users")).toArray();
        for (QJsonValueRef user : users) {
            QJsonObject withPicture = user.toObject();
            withPicture.insert(QStringLiteral("pictureUrl"), picture);
            user = withPicture;
        }
        m_fx.service->state().insert(QStringLiteral("users"), users);
        QVERIFY(TestSupport::await(m_fx.auth->refreshSession()));
        const QString uriId = startSilentRecording();
        QVERIFY(!uriId.isEmpty());
        recorder().setTitle(QStringLiteral("Sync"));
        auto segment = [](const QString &id, double start, const QString &speaker) {
            return QJsonObject{{QStringLiteral("id"), id},
                               {QStringLiteral("start"), start},
                               {QStringLiteral("end"), start + 2},
                               {QStringLiteral("text"), QStringLiteral("Words ") + id},
                               {QStringLiteral("speaker"), speaker}};
        };
        QJsonObject transcripts =
            m_fx.service->state().value(QStringLiteral("transcripts")).toObject();
        transcripts.insert(
            uriId,
            QJsonObject{{QStringLiteral("segments"),
                         QJsonArray{segment("a", 0, "Ana Ortiz"), segment("b", 2, "Ben Clarke"),
                                    segment("c", 4, "Ben Clarke"), segment("d", 6, QString())}}});
        m_fx.service->state().insert(QStringLiteral("transcripts"), transcripts);
        QJsonObject summaries = m_fx.service->state().value(QStringLiteral("summaries")).toObject();
        summaries.insert(uriId, summaries.begin().value());
        m_fx.service->state().insert(QStringLiteral("summaries"), summaries);

        recorder().stop();
        QTRY_COMPARE_WITH_TIMEOUT(recorder().phase(), Phase::Completed, 15000);
        const std::optional<LiveMeetingSnapshot> snapshot = recorder().completedSnapshot();
        QVERIFY(snapshot);
        QCOMPARE(snapshot->title, QStringLiteral("Sync"));
        QVERIFY(snapshot->summary);
        QCOMPARE(snapshot->transcript.size(), 4);
        QStringList names, initials;
        for (const LiveMeetingSnapshot::TranscriptLine &line : snapshot->transcript) {
            names.append(line.speaker.name);
            initials.append(line.speaker.initials);
        }
        QCOMPARE(names, (QStringList{"Ana Ortiz", "Ben Clarke", "Ben Clarke", "Speaker"}));
        QCOMPARE(initials, (QStringList{"AO", "BC", "BC", "S"}));
        QCOMPARE(QColor::fromRgba(snapshot->transcript.at(0).speaker.rgb),
                 QColor(0x25, 0x63, 0xEB));
        QCOMPARE(snapshot->transcript.at(0).speaker.pictureUrl.value_or(QString()), picture);
        QVERIFY(!snapshot->transcript.at(1).speaker.pictureUrl);
        QCOMPARE(snapshot->transcript.at(1).speaker.rgb, snapshot->transcript.at(2).speaker.rgb);

        // The window returns to its empty state only after the result was shown.
        recorder().reset();
        QCOMPARE(recorder().phase(), Phase::Idle);
        QVERIFY(!recorder().completedSnapshot());
        QCOMPARE(recorder().title(), QString());
    }

    // The meeting a recording makes: a blank title becomes "Meeting " and the date and time (the
    // recorder's own title stays as typed), a blank link is left out, and a meeting the service
    // attached the recording to is named by its own title, while the upload keeps the local one.
    void theMeetingTakesTheTitleAndLink_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("callUrl");
        QTest::addColumn<bool>("attached");
        QTest::addColumn<QString>("sentTitle");   // empty: the default title
        QTest::addColumn<QString>("sentCallUrl"); // empty: no "callUrl"
        QTest::newRow("blank title and link")
            << QStringLiteral(" \n\t ") << QStringLiteral("  ") << false << QString() << QString();
        QTest::newRow("typed title and link")
            << QStringLiteral("  Design review\n") << QStringLiteral(" https://meet.example.com/a ")
            << false << QStringLiteral("Design review")
            << QStringLiteral("https://meet.example.com/a");
        QTest::newRow("attached to a scheduled meeting")
            << QStringLiteral("Standup") << QString() << true << QStringLiteral("Standup")
            << QString();
    }
    void theMeetingTakesTheTitleAndLink()
    {
        QFETCH(QString, title);
        QFETCH(QString, callUrl);
        QFETCH(bool, attached);
        QFETCH(QString, sentTitle);
        QFETCH(QString, sentCallUrl);
        if (attached)
            m_fx.service->override(
                "POST", QStringLiteral("/team/:teamId/reviews/init"),
                [](const LocalService::Request &, LocalService::Reply &reply) {
                    reply.envelope(
                        QJsonObject{{QStringLiteral("id"), QStringLiteral("rv_sched")},
                                    {QStringLiteral("uriId"), QStringLiteral("m_sched")},
                                    {QStringLiteral("attached"), true},
                                    {QStringLiteral("title"), QStringLiteral("Weekly planning")}});
                });
        recorder().setTitle(title);
        recorder().setCallUrl(callUrl);
        // The default title is written as the user's locale writes dates and times.
        const QLocale german(QLocale::German, QLocale::Germany);
        const auto restoreLocale =
            qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
        QLocale::setDefault(german);
        const QDateTime before = QDateTime::currentDateTime();
        const QString uriId = startSilentRecording();
        QVERIFY(!uriId.isEmpty());
        const QDateTime after = QDateTime::currentDateTime();

        const QList<SeenRequest> inits = m_fx.requests("POST", QStringLiteral("/reviews/init"));
        QCOMPARE(inits.size(), 1);
        const QJsonObject body = QJsonDocument::fromJson(inits.first().body).object();
        const QString sent = body.value(QStringLiteral("title")).toString();
        if (sentTitle.isEmpty()) {
            // "Meeting 5. März 2025, 14:05": the date in the locale's order, no seconds.
            const QStringList expected{
                QStringLiteral("Meeting ") + Kit::abbreviatedDateTime(before, german),
                QStringLiteral("Meeting ") + Kit::abbreviatedDateTime(after, german)};
            QVERIFY2(expected.contains(sent), qPrintable(sent + QStringLiteral(" / ") +
                                                         expected.join(QStringLiteral(" | "))));
        } else {
            QCOMPARE(sent, sentTitle);
        }
        QCOMPARE(body.contains(QStringLiteral("callUrl")), !sentCallUrl.isEmpty());
        QCOMPARE(body.value(QStringLiteral("callUrl")).toString(), sentCallUrl);
        const QList<SeenRequest> uploads = m_fx.requests("POST", QStringLiteral("/uploads/init"));
        QCOMPARE(uploads.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(uploads.first().body)
                     .object()
                     .value(QStringLiteral("title"))
                     .toString(),
                 sent);
        const std::optional<LocalRecordingMeta> meta = LocalRecordingStore::loadMeta(uriId);
        QVERIFY(meta);
        QCOMPARE(meta->title, sent);
        QCOMPARE(recorder().title(), title);
        QCOMPARE(recorder().attachedToScheduledMeeting(), attached);
        QCOMPARE(recorder().attachedMeetingTitle(),
                 attached ? QStringLiteral("Weekly planning") : QString());
    }

    // The live transcript and notes poll on while the recording stops and uploads; once the
    // service completed it they look once more, the transcript first, so a line the service
    // finalized after the stop reaches the result. A refused completion stops the polls and keeps
    // what was shown.
    void theLiveFeedsFollowTheRecordingUntilItIsCompleted_data()
    {
        QTest::addColumn<bool>("completes");
        QTest::newRow("completed") << true;
        QTest::newRow("refused") << false;
    }
    void theLiveFeedsFollowTheRecordingUntilItIsCompleted()
    {
        QFETCH(bool, completes);
        RecorderLiveFeeds *feeds = recorder().liveFeeds();
        feeds->setPeriods({0.25, 250, 250});
        const QString uriId = startSilentRecording();
        QVERIFY(!uriId.isEmpty());
        const auto setLines = [this, uriId](const QStringList &ids) {
            QJsonArray segments;
            for (const QString &id : ids)
                segments.append(QJsonObject{{QStringLiteral("id"), id},
                                            {QStringLiteral("start"), segments.size() * 2.0},
                                            {QStringLiteral("end"), segments.size() * 2.0 + 2},
                                            {QStringLiteral("text"), QStringLiteral("Words ") + id},
                                            {QStringLiteral("speaker"), QStringLiteral("Ana")}});
            QJsonObject transcripts =
                m_fx.service->state().value(QStringLiteral("transcripts")).toObject();
            transcripts.insert(uriId, QJsonObject{{QStringLiteral("segments"), segments}});
            m_fx.service->state().insert(QStringLiteral("transcripts"), transcripts);
        };
        setLines({QStringLiteral("a")});
        QTRY_COMPARE_WITH_TIMEOUT(feeds->transcription()->segmentCount(), 1, 10000);

        // The completion waits until the test answers it.
        auto held = std::make_shared<QList<LocalService::Reply>>();
        auto heldAt = std::make_shared<qsizetype>(-1);
        m_fx.service->override(
            "POST",
            QStringLiteral("/team/:teamId/uploads/:uploadUriId/file/:fileId/complete-recording"),
            [this, held, heldAt](const LocalService::Request &, LocalService::Reply &reply) {
                *heldAt = m_fx.seen.size();
                held->append(reply);
            });
        recorder().stop();
        QTRY_COMPARE_WITH_TIMEOUT(held->size(), 1, 15000);
        QCOMPARE(recorder().phase(), Phase::Uploading);
        // The service finalizes a line after the stop; the feeds are still polling.
        setLines({QStringLiteral("a"), QStringLiteral("late")});
        QTRY_COMPARE_WITH_TIMEOUT(feeds->transcription()->segmentCount(), 2, 10000);
        QVERIFY(feeds->transcription()->isPolling());
        const auto livePolls = [this](qsizetype from) {
            QStringList found;
            for (qsizetype i = from; i < m_fx.seen.size(); ++i)
                for (const char *end : {"/live-transcript", "/live-summary"})
                    if (m_fx.seen.at(i).path.endsWith(QLatin1String(end)))
                        found.append(QLatin1String(end));
            return found;
        };

        if (completes) {
            setLines({QStringLiteral("a"), QStringLiteral("late"), QStringLiteral("last")});
            const qsizetype answeredAt = m_fx.seen.size();
            held->first().json(QJsonObject{{QStringLiteral("meetingId"), uriId}});
            QTRY_COMPARE_WITH_TIMEOUT(recorder().phase(), Phase::Completed, 15000);
            QCOMPARE(feeds->transcription()->segmentCount(), 3);
            QVERIFY(!feeds->transcription()->isPolling());
            QCOMPARE(recorder().completedSnapshot()->transcript.size(), 3);
            QCOMPARE(recorder().completedSnapshot()->transcript.last().segment.text,
                     QStringLiteral("Words last"));
            // One last look each, the transcript first; then nothing polls.
            const QStringList last = livePolls(answeredAt);
            QVERIFY2(last.size() >= 2, qPrintable(last.join(u' ')));
            QCOMPARE(last.mid(last.size() - 2), (QStringList{"/live-transcript", "/live-summary"}));
        } else {
            held->first().error(400, QStringLiteral("refused"), QStringLiteral("Not this one"));
            QTRY_COMPARE_WITH_TIMEOUT(recorder().phase(), Phase::Failed, 15000);
            QVERIFY(!feeds->transcription()->isPolling());
            QCOMPARE(feeds->transcription()->segmentCount(), 2);
        }
        const qsizetype settled = m_fx.seen.size();
        TestSupport::passTimer(300);
        QCOMPARE(livePolls(settled), QStringList());
    }

    // With screen video on, the screen of an X display goes into a video beside the recording,
    // started and stopped with it: it plays, as long as the recording.
    void theScreenVideoIsRecordedBesideTheRecording()
    {
        DesktopKit::XServer screen;
        QString why;
        if (!screen.start(&why, false))
            QSKIP(qPrintable(QStringLiteral("no X server: ") + why));
        // With an X display and the media framework's plugins (installed with the program),
        // the screen can be recorded.
        QVERIFY2(ScreenRecorder::isAvailable(&why), qPrintable(why));
        recorder().setCaptureMic(false);
        recorder().setRecordScreenVideo(true);
        QElapsedTimer sinceStart;
        sinceStart.start();
        QVERIFY(startRecording());
        QElapsedTimer sinceRecording;
        sinceRecording.start();
        const QString uriId = *recorder().reviewUriId();
        const QString video =
            QDir(LocalRecordingStore::folder()).filePath(uriId + QStringLiteral("-screen.mov"));
        QCOMPARE(video, LocalRecordingStore::screenMoviePath(uriId));
        QVERIFY(QFile::exists(video));
        QTest::qWait(3000); // the recording, and its video
        // The video runs from before the recording showed as started until after its stop; it
        // is finished on a worker, which nothing waits for but this test. Measured by the
        // clock, not by the sound written, which a busy machine's sound server can deliver short.
        const double atLeast = sinceRecording.elapsed() / 1000.0;
        recorder().stop();
        QTRY_COMPARE_WITH_TIMEOUT(recorder().phase(), Phase::Completed, 20000);
        const double atMost = sinceStart.elapsed() / 1000.0;
        QThreadPool::globalInstance()->waitForDone();

        // A QuickTime movie of H.264 pictures.
        const QByteArray movie = readFile(video);
        QCOMPARE(movie.mid(4, 8), QByteArray("ftypqt  "));
        QVERIFY(movie.contains("avc1"));
        QVERIFY(movie.contains("moov"));

        // Our own player opens it, finds pictures and plays it to its end.
        MediaPlayer player;
        player.setOutput(MediaPlayer::Output::Silent);
        player.setVideoOutput(true);
        QSignalSpy ready(&player, &MediaPlayer::ready);
        QSignalSpy failed(&player, &MediaPlayer::failed);
        QSignalSpy ended(&player, &MediaPlayer::endOfStream);
        player.load(QUrl::fromLocalFile(video));
        QVERIFY(ready.wait(20000));
        // Half a second of slack at either end: frames come a fifteenth of a second apart, and
        // on a busy machine the last may be taken a moment before the stop.
        QVERIFY2(player.duration() > atLeast - 0.5 && player.duration() < atMost + 0.5,
                 qPrintable(QStringLiteral("%1 not within %2..%3")
                                .arg(player.duration())
                                .arg(atLeast)
                                .arg(atMost)));
        QCOMPARE(player.videoSize(), QSize(1280, 800));
        player.play(1.0);
        QVERIFY(ended.wait(20000));
        QCOMPARE(failed.size(), 0);

        // Discarding a recording takes its video with it.
        LocalRecordingStore::deleteRecording(uriId);
        QVERIFY(!QFile::exists(video));
    }

    // Finishing a screen video takes a moment, longer on a busy machine; nothing the window does
    // waits for it. Here every worker is busy, so the video cannot be finished until they are
    // free: the stop still completes the recording, and a discard returns at once. Each video is
    // finished properly afterwards (seen through a second name of its file, which the discard
    // removes).
    void theScreenVideoNeverHoldsUpTheWindow()
    {
        DesktopKit::XServer screen;
        QString why;
        if (!screen.start(&why, false))
            QSKIP(qPrintable(QStringLiteral("no X server: ") + why));
        recorder().setCaptureMic(false);
        recorder().setRecordScreenVideo(true);
        QThreadPool *workers = QThreadPool::globalInstance();
        const int count = workers->maxThreadCount();
        QSemaphore free;
        const auto release = qScopeGuard([&] {
            free.release(count);
            workers->waitForDone();
        });
        const auto occupy = [&] {
            for (int i = 0; i < count; ++i)
                workers->start([&free] { free.acquire(); });
        };
        const auto secondName = [this](const QString &video) {
            const QString held =
                m_fx.dir.filePath(QFileInfo(video).fileName() + QStringLiteral(".held"));
            return ::link(QFile::encodeName(video).constData(),
                          QFile::encodeName(held).constData()) == 0
                       ? held
                       : QString();
        };

        for (const bool discard : {false, true}) {
            QVERIFY(startRecording());
            const QString held =
                secondName(LocalRecordingStore::screenMoviePath(*recorder().reviewUriId()));
            QVERIFY(!held.isEmpty());
            QTest::qWait(1000); // a few pictures
            occupy();
            if (discard) {
                recorder().discard();
                QCOMPARE(recorder().phase(), Phase::Idle);
            } else {
                recorder().stop();
                QTRY_COMPARE_WITH_TIMEOUT(recorder().phase(), Phase::Completed, 20000);
            }
            QVERIFY(!readFile(held).contains("moov")); // not finished yet
            free.release(count);
            workers->waitForDone();
            QVERIFY(readFile(held).contains("moov"));
            recorder().reset();
        }
    }

    // Without an X display the screen cannot be recorded: the start fails and leaves nothing.
    void screenVideoWithoutADisplayFailsTheStart()
    {
        const QByteArray display = qgetenv("DISPLAY");
        qunsetenv("DISPLAY");
        const auto restore = qScopeGuard([&] {
            if (!display.isEmpty())
                qputenv("DISPLAY", display);
        });
        recorder().setCaptureMic(false);
        recorder().setRecordScreenVideo(true);
        recorder().start();
        QTRY_COMPARE_WITH_TIMEOUT(recorder().phase(), Phase::Failed, 15000);
        QCOMPARE(recorder().failureMessage(), QStringLiteral("Screen video needs an X11 display."));
        QCOMPARE(recordingFiles(), QStringList());
        QCOMPARE(captureStreams(), QString());
    }

    // Where the media framework lacks the H.264 encoder (a plugin package not installed), screen
    // video is unavailable and says what is missing.
    void screenVideoWithoutItsEncoderIsUnavailable()
    {
        QProcess where;
        where.start(QStringLiteral("pkg-config"),
                    {QStringLiteral("--variable=pluginsdir"), QStringLiteral("gstreamer-1.0")});
        where.waitForFinished(10000);
        const QDir system(QString::fromUtf8(where.readAllStandardOutput()).trimmed());
        if (!system.exists(QStringLiteral("libgstx264.so")))
            QSKIP("the H.264 encoder is not installed here");
        // The installed plugins but the encoder, in a registry of their own.
        QTemporaryDir plugins;
        for (const QString &name : system.entryList({QStringLiteral("*.so")}, QDir::Files))
            if (name != QLatin1String("libgstx264.so"))
                QVERIFY(QFile::link(system.filePath(name), plugins.filePath(name)));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("GST_PLUGIN_SYSTEM_PATH_1_0"), plugins.path());
        env.insert(QStringLiteral("GST_REGISTRY_1_0"), m_fx.dir.filePath(QStringLiteral("reg")));
        env.remove(QStringLiteral("GST_PLUGIN_PATH_1_0"));
        env.remove(QStringLiteral("GST_PLUGIN_PATH"));
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":99"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("XDG_SESSION_TYPE"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(TestSupport::builtProgram(QStringLiteral("recording-test-child")),
                    {QStringLiteral("screen-video")});
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.readAllStandardOutput().trimmed(),
                 QByteArray("Screen video needs GStreamer's H.264 encoder (x264enc)."));
    }

    // Without a sound server the system audio cannot be captured: the start fails with the reason
    // and leaves nothing behind.
    void systemAudioWithoutASoundServerFailsTheStart()
    {
        const QByteArray server = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", "unix:/nonexistent/mivra-no-server");
        const auto restore = qScopeGuard([&] { qputenv("PULSE_SERVER", server); });
        recorder().setCaptureMic(false);
        recorder().start();
        QTRY_COMPARE_WITH_TIMEOUT(recorder().phase(), Phase::Failed, 15000);
        QCOMPARE(recorder().failureMessage(),
                 QStringLiteral("No sound server found for system audio capture."));
        QCOMPARE(recordingFiles(), QStringList());
    }

    // The microphone is reached through the sound server: without one the start fails saying
    // so, in this desktop's terms, and the card's settings button opens the sound settings.
    void microphoneWithoutASoundServerFailsTheStart()
    {
        const QByteArray server = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", "unix:/nonexistent/mivra-no-server");
        const auto restore = qScopeGuard([&] { qputenv("PULSE_SERVER", server); });
        recorder().setCaptureMic(true);
        recorder().start();
        QTRY_COMPARE_WITH_TIMEOUT(recorder().phase(), Phase::Failed, 15000);
        const QString message = recorder().failureMessage();
        QVERIFY2(message.contains(QStringLiteral("sound server")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("PulseAudio or PipeWire")), qPrintable(message));
        for (const char *foreign : {"Privacy & Security", "rebuilt", "denied", "toggle"})
            QVERIFY2(!message.contains(QLatin1String(foreign)), qPrintable(message));
        QVERIFY(RecorderViewHelpers::offersPrivacySettings(message));
        QCOMPARE(RecorderViewHelpers::privacySettingsPane(message),
                 RecorderViewHelpers::SettingsPane::Microphone);
        QCOMPARE(recordingFiles(), QStringList());
    }

    void aStartThatCannotProceedFailsCleanly()
    {
        // Signed out: no request at all.
        UserDefaults defaults(m_fx.dir.filePath(QStringLiteral("other.json")));
        AuthManager signedOut(m_fx.api.get(), defaults,
                              std::make_shared<MivraAccounts::AccountStore>(
                                  m_fx.dir.filePath(QStringLiteral("none"))));
        RecordingController lonely(m_fx.api.get(), &signedOut);
        const qsizetype before = m_fx.seen.size();
        lonely.start();
        QTRY_COMPARE(lonely.phase(), Phase::Failed);
        QCOMPARE(lonely.failureMessage(), QStringLiteral("Sign in before recording."));
        QCOMPARE(m_fx.seen.size(), before);

        // An upload without a file: the local files go, the message says why.
        m_fx.service->override("POST", QStringLiteral("/team/:teamId/uploads/init"),
                               [](const LocalService::Request &, LocalService::Reply &reply) {
                                   reply.envelope(
                                       QJsonObject{{QStringLiteral("id"), QStringLiteral("upl_e")},
                                                   {QStringLiteral("uriId"), QStringLiteral("u_e")},
                                                   {QStringLiteral("files"), QJsonArray()}});
                               });
        recorder().start();
        QTRY_COMPARE_WITH_TIMEOUT(recorder().phase(), Phase::Failed, 10000);
        QCOMPARE(recorder().failureMessage(), QStringLiteral("Upload init returned no file"));
        QCOMPARE(recordingFiles(), QStringList());
        QCOMPARE(captureStreams(), QString());

        // A meeting id that is no plain file name never names a file.
        m_fx.service->override(
            "POST", QStringLiteral("/team/:teamId/reviews/init"),
            [](const LocalService::Request &, LocalService::Reply &reply) {
                reply.envelope(QJsonObject{{QStringLiteral("id"), QStringLiteral("rv_bad")},
                                           {QStringLiteral("uriId"), QStringLiteral("../escape")}});
            });
        m_fx.service->override(
            "POST", QStringLiteral("/team/:teamId/uploads/init"),
            [](const LocalService::Request &, LocalService::Reply &reply) {
                reply.envelope(QJsonObject{
                    {QStringLiteral("id"), QStringLiteral("upl_b")},
                    {QStringLiteral("uriId"), QStringLiteral("u_b")},
                    {QStringLiteral("files"),
                     QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("file_b")},
                                            {QStringLiteral("name"), QStringLiteral("x.wav")}}}}});
            });
        recorder().start();
        QTRY_COMPARE_WITH_TIMEOUT(recorder().phase(), Phase::Failed, 10000);
        QCOMPARE(recorder().failureMessage(),
                 QStringLiteral("The service answered with an unusable meeting id"));
        QCOMPARE(recordingFiles(), QStringList());
        QVERIFY(!QFile::exists(LocalRecordingStore::folder() + QStringLiteral("/../escape.wav")));
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(RecorderTest, Core)
#include "tst_recorder.moc"
