#pragma once

// A call for the recorded-meeting tests: a private sound server whose microphone plays a tone for
// the given time, and the program's own recorder of a signed-in window, its live feeds polling
// quickly. Header only: its users link the recorder, the desktop kit and the app test support.

#include "App/App.h"
#include "ProgramRecorder.h"
#include "PulseServer.h"
#include "Recorder/RecorderLiveFeeds.h"
#include "Recorder/RecordingController.h"
#include "Recording/LiveAudioStreamer.h"
#include "Recording/LocalRecordingStore.h"
#include "Recording/SystemMicMute.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace TestSupport {

class RecordedCall {
public:
    // Starts the sound server and its microphone's tone of `seconds`; false with the reason when
    // a tool or the server is missing (the caller skips).
    bool start(int seconds, QString *why)
    {
        using namespace Qt::Literals::StringLiterals;
        for (const char *tool : {"sox", "paplay", "pactl"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                *why = u"%1 is not installed"_s.arg(QLatin1String(tool));
                return false;
            }
        QString pulseWhy;
        if (!m_pulse.start(&pulseWhy)) {
            *why = u"no PulseAudio server: "_s + pulseWhy;
            return false;
        }
        const QString tone = m_audio.filePath(u"tone.wav"_s);
        QProcess sox;
        sox.start(u"sox"_s, {u"-n"_s, u"-r"_s, u"48000"_s, u"-c"_s, u"2"_s, tone, u"synth"_s,
                             QString::number(seconds), u"sine"_s, u"440"_s, u"vol"_s, u"0.5"_s});
        if (!sox.waitForFinished(30000) || sox.exitCode() != 0) {
            *why = u"sox could not make the tone"_s;
            return false;
        }
        m_mic =
            m_pulse.spawn(u"paplay"_s, {u"--device="_s + DesktopKit::PulseServer::micFeed(), tone});
        return true;
    }

    // After each test: the microphone unmuted and no recording left in the store.
    static void clearRecordings()
    {
        SystemMicMute::unmute();
        const QDir folder(LocalRecordingStore::folder());
        for (const QString &name : folder.entryList(QDir::Files))
            QFile::remove(folder.filePath(name));
    }

    void stop()
    {
        if (m_mic) {
            m_mic->kill();
            m_mic->waitForFinished(3000);
        }
        m_pulse.stop();
    }

    // The program's own recorder of the window's centre, its live feeds polling quickly.
    static RecordingController *programRecorder(App &app)
    {
        app.setRecorder(nullptr);
        RecordingController *recording = plugProgramRecorder(app);
        LiveAudioStreamer::Timings live;
        live.finishGraceMs = 100;
        recording->liveStreamer()->setTimings(live);
        recording->setCaptureSystemAudio(false);
        recording->liveFeeds()->setPeriods({0.25, 300, 300});
        return recording;
    }

    // Starts recording and waits (up to 15 s) for it to be under way.
    static bool record(RecordingController *recording)
    {
        recording->start();
        QDeadlineTimer deadline(15000);
        while (recording->phase() == Recorder::Phase::Starting && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return recording->phase() == Recorder::Phase::Recording;
    }

private:
    DesktopKit::PulseServer m_pulse;
    QTemporaryDir m_audio;
    std::unique_ptr<QProcess> m_mic;
};

} // namespace TestSupport
