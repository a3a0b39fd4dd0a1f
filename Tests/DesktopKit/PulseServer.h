#pragma once

// A private PulseAudio server for one test: a null sink "speakers" as the default output, and a
// virtual microphone "virtual_mic" (a remap of the monitor of the null sink "mic_feed", which
// tests feed with paplay). The server's socket is published through PULSE_SERVER for this process
// and its children. Stopped (and its folder removed) when the object goes away.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace DesktopKit {

class PulseServer {
public:
    PulseServer() = default;
    ~PulseServer();

    // Starts the server and waits until it answers; false with `why` set when it cannot run here.
    bool start(QString *why);
    void stop();

    QString socketPath() const;
    static QString speakers() { return QStringLiteral("speakers"); }
    static QString micFeed() { return QStringLiteral("mic_feed"); }
    static QString microphone() { return QStringLiteral("virtual_mic"); }

    // Runs a command of the pulseaudio-utils against this server; its standard output, or none
    // when it failed.
    std::optional<QString> run(const QString &program, const QStringList &arguments,
                               int timeoutMs = 10000) const;
    // Starts a long-running client (paplay, parecord ...) against this server; the caller owns it.
    std::unique_ptr<QProcess> spawn(const QString &program, const QStringList &arguments) const;
    // Records from `device` (the default source when empty) into nothing with a copy of pacat at
    // `programPath`, so the server sees a recording stream of a program with that binary name (a
    // "call app"). Null when the copy cannot be made.
    std::unique_ptr<QProcess> recordAs(const QString &programPath,
                                       const QString &device = {}) const;
    // The mute switch of a source as the server reports it ("yes"/"no" → true/false).
    bool sourceMuted(const QString &source) const;
    // Whether a sink is playing a stream now (its state is RUNNING), so its monitor delivers
    // sound: an idle sink is suspended and delivers nothing.
    bool sinkRunning(const QString &sink) const;
    // How many recording streams clients hold open (a module's own, such as the virtual
    // microphone's, are not counted); -1 when the server cannot be asked.
    int clientRecordingStreams() const;

private:
    QProcessEnvironment environment() const;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_daemon;
};

} // namespace DesktopKit
