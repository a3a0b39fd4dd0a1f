#pragma once

// A recording stream of 32-bit float samples from one source of the sound server. Blocks arrive on
// the connection's loop thread, interleaved, at the rate and channel count the stream settled on.
// A capture that follows the default output moves, on its own, to the monitor of whichever output
// becomes the default (headphones plugged in, a Bluetooth set connected, HDMI chosen): the new
// stream is opened first and takes over once it records, with the same rate and channel count, so
// the blocks go on without a seam beyond the switch itself.

#include "Platform/Audio/CaptureStream.h"
#include "Platform/Audio/PulseConnection.h"

#include <pulse/def.h>

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

struct pa_operation;
struct pa_stream;

namespace PlatformAudio {

class PulseCapture final : public CaptureStream {
public:
    // frames × channels interleaved samples, about one fragment at a time; called on the audio
    // thread (and once more, with the rest, by stop()).
    using Callback =
        std::function<void(const float *samples, size_t frames, int channels, double rate)>;

    struct Format {
        uint32_t rate = 0; // 0: the source's own rate
        int channels = 0;  // 0: the source's own channel count
        // Never follow the server to another source when this one goes away: for the monitor of
        // an output, the server's fallback would be the default source, a microphone.
        bool stayOnSource = false;
        // Record the monitor of the server's default output and move to the new default's monitor
        // whenever the default output changes. Only ever a monitor of an output: when the output
        // goes away the stream waits for the next default instead of taking any other source.
        // Needs a connection of its own (it subscribes to the server's changes).
        bool followDefaultOutput = false;
    };

    // `sourceName` empty: the server's default source.
    PulseCapture(std::shared_ptr<PulseConnection> connection, QString sourceName, Format format,
                 Callback callback);
    ~PulseCapture() override;
    PulseCapture(const PulseCapture &) = delete;
    PulseCapture &operator=(const PulseCapture &) = delete;

    // Connects the stream and waits until it records; false with `error` set otherwise.
    bool start(QString *error = nullptr, int timeoutMs = 3000) override;
    void stop() override;

    // A following capture subscribes to the server's changes, and a connection has one
    // subscriber: the events of `mask` (server events among them) go to `hook` as well, on the
    // loop thread with its lock held. Set before start().
    using EventHook = std::function<void(pa_subscription_event_type_t event, uint32_t index)>;
    void setEventHook(pa_subscription_mask_t mask, EventHook hook);

    // About how much sound each delivery carries (the stream's fragment), and how long the
    // connection's loop lets sound collect before it handles it (the connection should be the
    // capture's own).
    static constexpr int kFragmentMs = 100;
    static constexpr int kPaceMs = kFragmentMs;

    // The server ended the stream (device removed, server gone); nothing more will arrive.
    bool hasFailed() const override { return m_failed.load(); }

    double sampleRate() const { return m_rate; }
    int channels() const { return m_channels; }
    // The source the server actually connected (differs from the asked one when it fell back, and
    // from the first one once a following capture moved). Not from the audio thread.
    QString deviceName() const override;
    // How often a following capture moved to another output's monitor.
    int moves() const { return m_moves.load(); }

private:
    static void onRead(pa_stream *stream, size_t bytes, void *userdata);
    static void onState(pa_stream *stream, void *userdata);
    // Following the default output; all on the loop thread, with its lock held.
    void checkDefaultOutput();
    void moveTo(const QString &monitor);
    void takeOverFromPending();
    void dropQuery(bool cancel);
    size_t fragmentSamples() const;
    void deliverBatch();
    // With the loop's lock held: a new stream on `sourceName` at this capture's rate and channel
    // count, connecting (not yet recording); null with `error` set when it could not be made.
    pa_stream *connectStream(const QString &sourceName, QString *error);
    void dropStream(pa_stream *&stream);

    std::shared_ptr<PulseConnection> m_connection;
    QString m_sourceName;
    Format m_format;
    Callback m_callback;
    pa_subscription_mask_t m_hookMask = PA_SUBSCRIPTION_MASK_NULL;
    EventHook m_hook;
    pa_stream *m_stream = nullptr;
    // A following capture's stream on the new output's monitor until it records.
    pa_stream *m_pending = nullptr;
    QString m_pendingName;
    pa_operation *m_query = nullptr; // the default-output lookup under way
    bool m_recheck = false;          // the default changed during that lookup
    double m_rate = 0;
    int m_channels = 0;
    QString m_deviceName; // under the loop's lock
    std::atomic<bool> m_failed{false};
    std::atomic<int> m_moves{0};
    std::vector<float> m_batch; // received, not yet handed to the callback; under the loop's lock
};

} // namespace PlatformAudio
