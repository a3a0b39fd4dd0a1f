// Capture, input devices, the microphone mute and microphone use against a private PulseAudio
// server: a played tone arrives at 16 kHz with its pitch and level, speech played into the virtual
// microphone arrives intact, mute changes the real source state and survives a crash.

#include "Await.h"
#include "BuildPaths.h"
#include "MeetingDetection/MicUsageMonitor.h"
#include "Platform/Media/MediaPlayer.h"
#include "PulseServer.h"
#include "Recording/AudioPrimitives.h"
#include "Recording/MicCapture.h"
#include "Recording/SystemAudioCapture.h"
#include "Recording/SystemMicMute.h"
#include "ToneMeasure.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <cmath>
#include <csignal>
#include <mutex>

namespace {
// Samples handed over on the audio thread, collected under a lock.
struct Collector {
    std::mutex lock;
    std::vector<float> samples;
    void add(const std::vector<float> &block)
    {
        std::lock_guard guard(lock);
        samples.insert(samples.end(), block.begin(), block.end());
    }
    size_t size()
    {
        std::lock_guard guard(lock);
        return samples.size();
    }
    std::vector<float> copy()
    {
        std::lock_guard guard(lock);
        return samples;
    }
};

bool runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitCode() == 0;
}

// A sine of `seconds` at `frequency`, peak 0.5, 48 kHz stereo.
bool makeTone(const QString &path, int frequency, int seconds)
{
    return runTool(QStringLiteral("sox"),
                   {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("48000"),
                    QStringLiteral("-c"), QStringLiteral("2"), path, QStringLiteral("synth"),
                    QString::number(seconds), QStringLiteral("sine"), QString::number(frequency),
                    QStringLiteral("vol"), QStringLiteral("0.5")});
}

// Reads a raw float file written by sox.
std::vector<float> readFloats(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    std::vector<float> samples(size_t(bytes.size()) / 4);
    std::memcpy(samples.data(), bytes.constData(), samples.size() * 4);
    return samples;
}

// RMS per 10 ms frame.
std::vector<double> envelope(const std::vector<float> &samples)
{
    std::vector<double> frames;
    for (size_t i = 0; i + 160 <= samples.size(); i += 160)
        frames.push_back(AudioMath::rms(samples.data() + i, 160));
    return frames;
}

// Best normalised correlation of the reference envelope against any offset in the capture.
double bestCorrelation(const std::vector<double> &reference, const std::vector<double> &captured,
                       size_t *bestOffset)
{
    double best = -1;
    for (size_t offset = 0; offset + reference.size() <= captured.size(); ++offset) {
        double dot = 0, a = 0, b = 0;
        for (size_t i = 0; i < reference.size(); ++i) {
            dot += reference[i] * captured[offset + i];
            a += reference[i] * reference[i];
            b += captured[offset + i] * captured[offset + i];
        }
        const double c = (a > 0 && b > 0) ? dot / std::sqrt(a * b) : 0;
        if (c > best) {
            best = c;
            *bestOffset = offset;
        }
    }
    return best;
}
// The sources named in the microphone mute's record.
QStringList recordedSources()
{
    QFile file(SystemMicMute::stateFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    for (const QJsonValue &value : QJsonDocument::fromJson(file.readAll())
                                       .object()
                                       .value(QStringLiteral("mutedSources"))
                                       .toArray())
        names.append(value.toString());
    return names;
}
} // namespace

class PulseCaptureTest : public QObject {
    Q_OBJECT

    DesktopKit::PulseServer m_pulse;
    QTemporaryDir m_files;

    // Plugs in another microphone (a remap of the feed's monitor); the module's index, empty when
    // it could not be loaded.
    QString loadMicrophone(const QString &name)
    {
        return m_pulse
            .run(QStringLiteral("pactl"),
                 {QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
                  QStringLiteral("source_name=") + name, QStringLiteral("master=mic_feed.monitor")})
            .value_or(QString())
            .trimmed();
    }
    void unloadModule(const QString &index)
    {
        if (!index.isEmpty())
            m_pulse.run(QStringLiteral("pactl"), {QStringLiteral("unload-module"), index});
    }

private Q_SLOTS:
    void initTestCase()
    {
        for (const char *tool : {"sox", "espeak-ng", "paplay", "parecord"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
        QString why;
        if (!m_pulse.start(&why))
            QSKIP(qPrintable(QStringLiteral("no PulseAudio server: ") + why));
    }
    void cleanupTestCase()
    {
        SystemMicMute::unmute();
        m_pulse.stop();
    }

    void aPlayedToneArrivesAtSixteenKilohertz()
    {
        const QString tone = m_files.filePath(QStringLiteral("tone.wav"));
        QVERIFY(runTool(QStringLiteral("sox"),
                        {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("48000"),
                         QStringLiteral("-c"), QStringLiteral("2"), tone, QStringLiteral("synth"),
                         QStringLiteral("4"), QStringLiteral("sine"), QStringLiteral("440"),
                         QStringLiteral("vol"), QStringLiteral("0.5")}));
        Collector collected;
        SystemAudioCapture capture([&](const std::vector<float> &b) { collected.add(b); });
        QCOMPARE(capture.start(), std::nullopt);
        // Wait for the first block before playing, so the stream is running.
        QTRY_VERIFY_WITH_TIMEOUT(collected.size() > 0, 10000);
        auto player =
            m_pulse.spawn(QStringLiteral("paplay"), {QStringLiteral("--device=speakers"), tone});
        QVERIFY(player->waitForFinished(20000));
        capture.stop();

        // The loud part of what arrived: the tone at 440 Hz with its level (0.5 peak).
        const std::vector<float> all = collected.copy();
        std::vector<float> loud;
        for (size_t i = 0; i + 1600 <= all.size(); i += 1600)
            if (AudioMath::rms(all.data() + i, 1600) > 0.2f)
                loud.insert(loud.end(), all.begin() + long(i), all.begin() + long(i) + 1600);
        QVERIFY2(loud.size() >= 3 * 16000, qPrintable(QString::number(loud.size())));
        const std::vector<float> middle(loud.begin() + 8000, loud.begin() + 8000 + 32000);
        QVERIFY(std::abs(frequencyOf(middle, 16000) - 440) < 3);
        QVERIFY(std::abs(AudioMath::rms(middle) - 0.5f / std::sqrt(2.0f)) < 0.03f);
    }

    // The program's own sounds (here a meeting played by its player, in this process) stay out
    // of the capture, while another program's tone, played at the same time, is in it.
    void theProgramsOwnSoundsAreLeftOut()
    {
        const QString ours = m_files.filePath(QStringLiteral("ours.wav"));
        const QString theirs = m_files.filePath(QStringLiteral("theirs.wav"));
        QVERIFY(makeTone(ours, 880, 6));
        QVERIFY(makeTone(theirs, 440, 3));

        Collector collected;
        SystemAudioCapture capture([&](const std::vector<float> &b) { collected.add(b); });
        QCOMPARE(capture.start(), std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(collected.size() > 0, 10000);

        MediaPlayer player;
        player.setOutput(MediaPlayer::Output::Speakers);
        QSignalSpy ready(&player, &MediaPlayer::ready);
        QSignalSpy ended(&player, &MediaPlayer::endOfStream);
        player.load(QUrl::fromLocalFile(ours));
        QVERIFY(ready.wait(20000));
        player.play(1.0);
        // Ours plays first and goes on while the other program's tone plays.
        QTRY_VERIFY_WITH_TIMEOUT(player.position() > 0, 10000);
        auto other =
            m_pulse.spawn(QStringLiteral("paplay"), {QStringLiteral("--device=speakers"), theirs});
        QVERIFY(other->waitForFinished(20000));
        QVERIFY(ended.wait(20000));
        capture.stop();

        // Block by block: the other program's tone at its level, never ours.
        const std::vector<float> all = collected.copy();
        int heard = 0;
        double loudestOurs = 0;
        for (size_t i = 0; i + 1600 <= all.size(); i += 1600) {
            const double theirsLevel = toneAmplitude(all.data() + i, 1600, 440, 16000);
            loudestOurs = std::max(loudestOurs, toneAmplitude(all.data() + i, 1600, 880, 16000));
            if (theirsLevel > 0.4)
                ++heard;
        }
        QVERIFY2(heard >= 20, qPrintable(QString::number(heard)));
        QVERIFY2(loudestOurs < 0.01, qPrintable(QString::number(loudestOurs)));
    }

    void speechIntoTheMicrophoneArrivesIntact()
    {
        const QString speech = m_files.filePath(QStringLiteral("speech.wav"));
        const QString reference = m_files.filePath(QStringLiteral("speech.f32"));
        QVERIFY(runTool(QStringLiteral("espeak-ng"),
                        {QStringLiteral("-w"), speech,
                         QStringLiteral("Recording the weekly sync with the whole team")}));
        QVERIFY(
            runTool(QStringLiteral("sox"), {speech, QStringLiteral("-t"), QStringLiteral("f32"),
                                            QStringLiteral("-r"), QStringLiteral("16000"),
                                            QStringLiteral("-c"), QStringLiteral("1"), reference}));
        Collector collected;
        MicCapture capture(QString(), [&](const std::vector<float> &b) { collected.add(b); });
        QCOMPARE(capture.start(), std::nullopt);
        QCOMPARE(capture.activeDeviceId(), DesktopKit::PulseServer::microphone());
        QTRY_VERIFY_WITH_TIMEOUT(collected.size() > 0, 10000);
        auto player =
            m_pulse.spawn(QStringLiteral("paplay"), {QStringLiteral("--device=mic_feed"), speech});
        QVERIFY(player->waitForFinished(20000));
        // What was still on its way: the capture goes on for 0.3 s of sound after the speech.
        const size_t atEnd = collected.size();
        QTRY_VERIFY_WITH_TIMEOUT(collected.size() >= atEnd + 4800, 10000);
        capture.stop();

        const std::vector<float> expected = readFloats(reference);
        const std::vector<float> got = collected.copy();
        QVERIFY(got.size() > expected.size());
        size_t offset = 0;
        const auto refEnvelope = envelope(expected);
        const auto gotEnvelope = envelope(got);
        const double correlation = bestCorrelation(refEnvelope, gotEnvelope, &offset);
        QVERIFY2(correlation > 0.95, qPrintable(QString::number(correlation)));
        // Same loudness: nothing lost, nothing doubled.
        const std::vector<float> aligned(got.begin() + long(offset * 160),
                                         got.begin() + long(offset * 160 + expected.size()));
        const double ratio = AudioMath::rms(aligned) / AudioMath::rms(expected);
        QVERIFY2(ratio > 0.85 && ratio < 1.15, qPrintable(QString::number(ratio)));
    }

    void inputDevicesAndFallback()
    {
        const QList<AudioInputDevice> devices = AudioInputDevices::available();
        QCOMPARE(devices.size(), 1);
        QCOMPARE(devices.first().id, QStringLiteral("virtual_mic"));
        QCOMPARE(devices.first().name, QStringLiteral("VirtualMic"));
        QCOMPARE(TestSupport::await(AudioInputDevices::availableAsync()), devices);

        QTest::ignoreMessage(QtWarningMsg,
                             "MicCapture: failed to set input device (5); using default");
        MicCapture capture(QStringLiteral("unplugged_mic"), [](const std::vector<float> &) {});
        QCOMPARE(capture.start(), std::nullopt);
        QCOMPARE(capture.activeDeviceId(), QStringLiteral("virtual_mic"));
        capture.stop();
    }

    // Mute changes the real source; a source the user had muted stays muted after unmute; the
    // mute is re-asserted against changes made elsewhere.
    void muteAndRestore()
    {
        QVERIFY(m_pulse.run(QStringLiteral("pactl"),
                            {QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
                             QStringLiteral("source_name=user_muted"),
                             QStringLiteral("master=mic_feed.monitor")}));
        QVERIFY(m_pulse.run(QStringLiteral("pactl"),
                            {QStringLiteral("set-source-mute"), QStringLiteral("user_muted"),
                             QStringLiteral("1")}));
        SystemMicMute::mute();
        QVERIFY(SystemMicMute::isActive());
        QCOMPARE(SystemMicMute::mutedDevices(), QStringList{QStringLiteral("virtual_mic")});
        QVERIFY(m_pulse.sourceMuted(QStringLiteral("virtual_mic")));
        QVERIFY(QFile::exists(SystemMicMute::stateFilePath()));

        m_pulse.run(QStringLiteral("pactl"), {QStringLiteral("set-source-mute"),
                                              QStringLiteral("virtual_mic"), QStringLiteral("0")});
        QTRY_VERIFY_WITH_TIMEOUT(m_pulse.sourceMuted(QStringLiteral("virtual_mic")), 5000);

        SystemMicMute::unmute();
        QVERIFY(!m_pulse.sourceMuted(QStringLiteral("virtual_mic")));
        QVERIFY(m_pulse.sourceMuted(QStringLiteral("user_muted")));
        QVERIFY(!QFile::exists(SystemMicMute::stateFilePath()));
        SystemMicMute::unmute(); // harmless twice
    }

    void aCrashedMuteIsRestoredAtTheNextStart()
    {
        QProcess child;
        child.start(TestSupport::builtProgram(QStringLiteral("recording-test-child")),
                    {QStringLiteral("mute")});
        QVERIFY(child.waitForReadyRead(10000));
        QCOMPARE(child.readLine().trimmed(), QByteArray("muted"));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(60000));
        QVERIFY(m_pulse.sourceMuted(QStringLiteral("virtual_mic")));
        QVERIFY(QFile::exists(SystemMicMute::stateFilePath()));

        SystemMicMute::restoreAfterCrash();
        QVERIFY(!m_pulse.sourceMuted(QStringLiteral("virtual_mic")));
        QVERIFY(m_pulse.sourceMuted(QStringLiteral("user_muted")));
        QVERIFY(!QFile::exists(SystemMicMute::stateFilePath()));
    }

    // A microphone plugged in while the mute is on is muted by the next pass, and unmute() gives
    // it back with the others.
    void aMicrophonePluggedInWhileMutedIsMutedToo()
    {
        SystemMicMute::mute();
        QVERIFY(SystemMicMute::isActive());
        const QString headset = loadMicrophone(QStringLiteral("headset_mic"));
        QVERIFY(!headset.isEmpty());
        const auto unplug = qScopeGuard([&] { unloadModule(headset); });
        QTRY_VERIFY_WITH_TIMEOUT(m_pulse.sourceMuted(QStringLiteral("headset_mic")), 5000);
        QCOMPARE(SystemMicMute::mutedDevices(),
                 (QStringList{QStringLiteral("virtual_mic"), QStringLiteral("headset_mic")}));

        SystemMicMute::unmute();
        QVERIFY(!m_pulse.sourceMuted(QStringLiteral("headset_mic")));
        QVERIFY(!m_pulse.sourceMuted(QStringLiteral("virtual_mic")));
        QVERIFY(m_pulse.sourceMuted(QStringLiteral("user_muted")));
        QVERIFY(!QFile::exists(SystemMicMute::stateFilePath()));
    }

    // With every input already muted by the user there is nothing to mute, but the mute still
    // holds: a microphone plugged in later, or the user's own unmuted from the desktop, is muted
    // by the next pass and given back when the mute is lifted; the one left muted stays muted.
    void theMuteHoldsWhenEveryInputWasAlreadyMuted()
    {
        const auto setMute = [this](const QString &source, bool on) {
            return m_pulse
                .run(QStringLiteral("pactl"), {QStringLiteral("set-source-mute"), source,
                                               on ? QStringLiteral("1") : QStringLiteral("0")})
                .has_value();
        };
        const auto restore = qScopeGuard([&] {
            SystemMicMute::unmute();
            setMute(QStringLiteral("virtual_mic"), false);
        });
        QVERIFY(setMute(QStringLiteral("virtual_mic"), true));
        QVERIFY(m_pulse.sourceMuted(QStringLiteral("user_muted")));

        SystemMicMute::mute();
        QVERIFY(SystemMicMute::isActive());
        QVERIFY(SystemMicMute::mutedDevices().isEmpty());

        const QString headset = loadMicrophone(QStringLiteral("headset_mic"));
        QVERIFY(!headset.isEmpty());
        const auto unplug = qScopeGuard([&] { unloadModule(headset); });
        QTRY_VERIFY_WITH_TIMEOUT(m_pulse.sourceMuted(QStringLiteral("headset_mic")), 5000);
        QVERIFY(setMute(QStringLiteral("virtual_mic"), false));
        QTRY_VERIFY_WITH_TIMEOUT(m_pulse.sourceMuted(QStringLiteral("virtual_mic")), 5000);

        SystemMicMute::unmute();
        QVERIFY(!SystemMicMute::isActive());
        QVERIFY(!m_pulse.sourceMuted(QStringLiteral("headset_mic")));
        QVERIFY(!m_pulse.sourceMuted(QStringLiteral("virtual_mic")));
        QVERIFY(m_pulse.sourceMuted(QStringLiteral("user_muted")));
        QVERIFY(!QFile::exists(SystemMicMute::stateFilePath()));
    }

    // A microphone that cannot be given back when the mute is lifted (unplugged meanwhile, as a
    // headset is) stays on the record until it is: once it is back, still muted (the sound
    // server remembers a device's mute), the next pass unmutes it and the record goes.
    void aMicrophoneNotGivenBackStaysOnTheRecord()
    {
        QString headset = loadMicrophone(QStringLiteral("headset_mic"));
        QVERIFY(!headset.isEmpty());
        const auto unplug = qScopeGuard([&] { unloadModule(headset); });
        SystemMicMute::mute();
        QVERIFY(m_pulse.sourceMuted(QStringLiteral("headset_mic")));
        unloadModule(headset);

        SystemMicMute::unmute();
        QVERIFY(!SystemMicMute::isActive());
        QVERIFY(!m_pulse.sourceMuted(QStringLiteral("virtual_mic")));
        QCOMPARE(recordedSources(), QStringList{QStringLiteral("headset_mic")});

        headset = loadMicrophone(QStringLiteral("headset_mic"));
        QVERIFY(m_pulse.run(QStringLiteral("pactl"),
                            {QStringLiteral("set-source-mute"), QStringLiteral("headset_mic"),
                             QStringLiteral("1")}));
        QTRY_VERIFY_WITH_TIMEOUT(!m_pulse.sourceMuted(QStringLiteral("headset_mic")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(SystemMicMute::stateFilePath()), 5000);
        QVERIFY(m_pulse.sourceMuted(QStringLiteral("user_muted")));
    }

    // The same at the next start: a process killed while muted left the record; the microphone
    // it muted is not there when this one starts, so the record stays until it is back.
    void aCrashedMuteOfAnAbsentMicrophoneWaitsForIt()
    {
        QString headset = loadMicrophone(QStringLiteral("headset_mic"));
        QVERIFY(!headset.isEmpty());
        const auto unplug = qScopeGuard([&] { unloadModule(headset); });
        QProcess child;
        child.start(TestSupport::builtProgram(QStringLiteral("recording-test-child")),
                    {QStringLiteral("mute")});
        QVERIFY(child.waitForReadyRead(10000));
        QCOMPARE(child.readLine().trimmed(), QByteArray("muted"));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(60000));
        unloadModule(headset);

        SystemMicMute::restoreAfterCrash();
        QVERIFY(!m_pulse.sourceMuted(QStringLiteral("virtual_mic")));
        QCOMPARE(recordedSources(), QStringList{QStringLiteral("headset_mic")});

        headset = loadMicrophone(QStringLiteral("headset_mic"));
        QVERIFY(m_pulse.run(QStringLiteral("pactl"),
                            {QStringLiteral("set-source-mute"), QStringLiteral("headset_mic"),
                             QStringLiteral("1")}));
        QTRY_VERIFY_WITH_TIMEOUT(!m_pulse.sourceMuted(QStringLiteral("headset_mic")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(SystemMicMute::stateFilePath()), 5000);
    }

    // A recording stream of a call app's binary counts; ours and other programs' do not.
    void microphoneUseByCallApps()
    {
        QVERIFY(!MicUsageMonitor::meetingAppUsingMicrophone());
        MicCapture own(QString(), [](const std::vector<float> &) {});
        QCOMPARE(own.start(), std::nullopt);
        QVERIFY(!MicUsageMonitor::meetingAppUsingMicrophone());
        const int ownStreams = m_pulse.clientRecordingStreams();
        QVERIFY(ownStreams >= 1);

        auto other = m_pulse.recordAs(m_files.filePath(QStringLiteral("recorder")),
                                      DesktopKit::PulseServer::microphone());
        QVERIFY(other);
        QTRY_COMPARE_WITH_TIMEOUT(m_pulse.clientRecordingStreams(), ownStreams + 1, 10000);
        QVERIFY(!MicUsageMonitor::meetingAppUsingMicrophone());
        other->kill();
        other->waitForFinished();
        QTRY_COMPARE_WITH_TIMEOUT(m_pulse.clientRecordingStreams(), ownStreams, 10000);

        const QString zoom = m_files.filePath(QStringLiteral("zoom"));
        // Recording what the speakers play is not microphone use.
        auto monitor = m_pulse.recordAs(zoom, QStringLiteral("speakers.monitor"));
        QVERIFY(monitor);
        QTRY_COMPARE_WITH_TIMEOUT(m_pulse.clientRecordingStreams(), ownStreams + 1, 10000);
        QVERIFY(!MicUsageMonitor::meetingAppUsingMicrophone());
        monitor->kill();
        monitor->waitForFinished();

        auto call = m_pulse.recordAs(zoom, DesktopKit::PulseServer::microphone());
        QVERIFY(call);
        QTRY_VERIFY_WITH_TIMEOUT(MicUsageMonitor::meetingAppUsingMicrophone(), 5000);
        call->kill();
        call->waitForFinished();
        QTRY_VERIFY_WITH_TIMEOUT(!MicUsageMonitor::meetingAppUsingMicrophone(), 5000);
        own.stop();
        QCOMPARE(MicUsageMonitor::meetingBundlePrefixes().size(), 17);
    }

    // The screen video's path handed to a start on the pool is copied and each copy let go once:
    // afterwards the text is held by its two holders here, as before. (A copy let go twice freed
    // the text while it was still in use, and the heap was corrupted.)
    void anAsynchronousStartLetsGoOfItsPathOnce()
    {
        const QString path = m_files.filePath(QStringLiteral("screen.mov"));
        QString held = path;
        {
            SystemAudioCapture capture([](const std::vector<float> &) {});
            TestSupport::await(capture.startAsync(held));
            capture.stop();
        }
        QThreadPool::globalInstance()->waitForDone(); // the pool lets go of the work it ran
        const bool stillShared = !held.isDetached();
        if (!stillShared)
            new QString(held); // keeps the over-released text: the failure shows, not a crash
        QVERIFY(stillShared);
        QCOMPARE(held, path);
    }

    // Last but one: the output goes away under a running capture, which moves to the output that
    // becomes the default (here the null sink behind the virtual microphone, the only one left):
    // always an output's monitor, never the microphone the server would fall back to.
    void aCaptureWhoseOutputGoesAwayMovesToTheNextDefault()
    {
        SystemAudioCapture capture([](const std::vector<float> &) {});
        QCOMPARE(capture.start(), std::nullopt);
        QVERIFY(capture.isCapturing());
        QCOMPARE(capture.sourceName(), QStringLiteral("speakers.monitor"));
        const QString modules =
            m_pulse
                .run(QStringLiteral("pactl"),
                     {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules")})
                .value_or(QString());
        for (const QString &line : modules.split(QLatin1Char('\n')))
            if (line.contains(QStringLiteral("sink_name=speakers")))
                m_pulse.run(QStringLiteral("pactl"), {QStringLiteral("unload-module"),
                                                      line.section(QLatin1Char('\t'), 0, 0)});
        QTRY_COMPARE_WITH_TIMEOUT(capture.sourceName(), QStringLiteral("mic_feed.monitor"), 5000);
        QVERIFY(capture.isCapturing());
        capture.stop();
        QVERIFY(!capture.isCapturing());
    }

    // Last: removes the microphone.
    void withoutAnyMicrophoneCaptureFails()
    {
        const QString modules =
            m_pulse
                .run(QStringLiteral("pactl"),
                     {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules")})
                .value_or(QString());
        for (const QString &line : modules.split(QLatin1Char('\n')))
            if (line.contains(QStringLiteral("module-remap-source")))
                m_pulse.run(QStringLiteral("pactl"), {QStringLiteral("unload-module"),
                                                      line.section(QLatin1Char('\t'), 0, 0)});
        QVERIFY(AudioInputDevices::available().isEmpty());
        QVERIFY(TestSupport::await(AudioInputDevices::availableAsync()).isEmpty());
        MicCapture capture(QString(), [](const std::vector<float> &) {});
        const auto error = capture.start();
        QVERIFY(error);
        QCOMPARE(error->description(), QStringLiteral("No microphone available."));
    }

    // Last: removes every output. The system audio has nothing to listen to, and without a
    // sound server nothing at all: the start fails with the reason.
    void withoutAnOutputOrServerSystemAudioCannotStart()
    {
        const QString modules =
            m_pulse
                .run(QStringLiteral("pactl"),
                     {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules")})
                .value_or(QString());
        for (const QString &line : modules.split(QLatin1Char('\n')))
            if (line.contains(QStringLiteral("module-null-sink")))
                m_pulse.run(QStringLiteral("pactl"), {QStringLiteral("unload-module"),
                                                      line.section(QLatin1Char('\t'), 0, 0)});
        SystemAudioCapture capture([](const std::vector<float> &) {});
        std::optional<RecordingError> error = capture.start();
        QVERIFY(error);
        QCOMPARE(error->description(),
                 QStringLiteral("No audio output found for system audio capture."));
        QVERIFY(!capture.isCapturing());

        const QByteArray server = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", "unix:/nonexistent/mivra-no-server");
        error = capture.start();
        qputenv("PULSE_SERVER", server);
        QVERIFY(error);
        QCOMPARE(error->description(),
                 QStringLiteral("No sound server found for system audio capture."));
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(PulseCaptureTest, Core)
#include "tst_pulsecapture.moc"
