#pragma once

// A recording stream of 32-bit float samples from one source of the sound server. Blocks arrive on
// the connection's loop thread, interleaved, at the rate and channel count the stream settled on.

#include "Platform/Audio/PulseConnection.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>

struct pa_stream;

namespace PlatformAudio {

class PulseCapture {
public:
    // frames × channels interleaved samples; called on the audio thread.
    using Callback =
        std::function<void(const float *samples, size_t frames, int channels, double rate)>;

    struct Format {
        uint32_t rate = 0; // 0: the source's own rate
        int channels = 0;  // 0: the source's own channel count
        // Never follow the server to another source when this one goes away: for the monitor of
        // an output, the server's fallback would be the default source, a microphone.
        bool stayOnSource = false;
    };

    // `sourceName` empty: the server's default source.
    PulseCapture(std::shared_ptr<PulseConnection> connection, QString sourceName, Format format,
                 Callback callback);
    ~PulseCapture();
    PulseCapture(const PulseCapture &) = delete;
    PulseCapture &operator=(const PulseCapture &) = delete;

    // Connects the stream and waits until it records; false with `error` set otherwise.
    bool start(QString *error = nullptr, int timeoutMs = 3000);
    void stop();

    // The server ended the stream (device removed, server gone); nothing more will arrive.
    bool hasFailed() const { return m_failed.load(); }

    double sampleRate() const { return m_rate; }
    int channels() const { return m_channels; }
    // The source the server actually connected (differs from the asked one when it fell back).
    QString deviceName() const { return m_deviceName; }

private:
    static void onRead(pa_stream *stream, size_t bytes, void *userdata);
    static void onState(pa_stream *stream, void *userdata);

    std::shared_ptr<PulseConnection> m_connection;
    QString m_sourceName;
    Format m_format;
    Callback m_callback;
    pa_stream *m_stream = nullptr;
    double m_rate = 0;
    int m_channels = 0;
    QString m_deviceName;
    std::atomic<bool> m_failed{false};
};

} // namespace PlatformAudio
