#pragma once

// A call's sound on a private PulseAudio server, for the recording benchmarks: two minutes of a
// 330 Hz tone into the speakers and of a 550 Hz one into the virtual microphone, each played as a
// call app plays (40 ms latency), so the players outlast what a benchmark measures.

#include "PulseServer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <utility>

namespace DesktopKit {

class CallSound {
public:
    CallSound() = default;
    CallSound(const CallSound &) = delete;
    CallSound &operator=(const CallSound &) = delete;
    ~CallSound() { stop(); }

    // Makes the two tones with sox and starts playing them on `pulse`; false, with `why`, when
    // the tones could not be made.
    bool start(const PulseServer &pulse, QString *why)
    {
        const QString speakersTone = m_files.filePath(QStringLiteral("speakers.wav"));
        const QString micTone = m_files.filePath(QStringLiteral("mic.wav"));
        for (const auto &[path, hertz] :
             {std::pair{speakersTone, "330"}, std::pair{micTone, "550"}}) {
            QProcess sox;
            sox.start(QStringLiteral("sox"),
                      {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("48000"),
                       QStringLiteral("-c"), QStringLiteral("2"), path, QStringLiteral("synth"),
                       QStringLiteral("120"), QStringLiteral("sine"), QString::fromLatin1(hertz),
                       QStringLiteral("vol"), QStringLiteral("0.3")});
            if (!sox.waitForFinished(60000) || sox.exitCode() != 0) {
                *why = QStringLiteral("sox could not make the test sound");
                return false;
            }
        }
        const auto play = [&](const QString &device, const QString &file) {
            return pulse.spawn(
                QStringLiteral("paplay"),
                {QStringLiteral("--latency-msec=40"), QStringLiteral("--device=") + device, file});
        };
        m_speakers = play(PulseServer::speakers(), speakersTone);
        m_mic = play(PulseServer::micFeed(), micTone);
        return true;
    }

    void stop()
    {
        for (QProcess *player : {m_speakers.get(), m_mic.get()}) {
            if (!player)
                continue;
            player->kill();
            player->waitForFinished(3000);
        }
        m_speakers.reset();
        m_mic.reset();
    }

private:
    QTemporaryDir m_files;
    std::unique_ptr<QProcess> m_speakers;
    std::unique_ptr<QProcess> m_mic;
};

} // namespace DesktopKit
