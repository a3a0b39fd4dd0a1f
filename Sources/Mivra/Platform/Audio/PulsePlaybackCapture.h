#pragma once

// What the other programs play on the default output, without this program's own sounds (a
// meeting played back, a notification): the server records each playback stream of another
// process on its own (a monitor stream of that one stream), and the capture mixes them.
// Streams are followed as they come, go and move between outputs; when the default output
// changes, the streams of the new one are recorded instead.
//
// The pace of the mix (`PlaybackMix`) comes from the monitor of the default output, recorded
// beside the streams (and following the default as a `PulseCapture` does). So the capture runs on
// the output's clock, delivers silence while nothing plays, as the whole monitor would, and a
// stream that stalls or ends only leaves a gap of silence in its part.
//
// Mono 32-bit float at the asked rate; blocks arrive on the connection's loop thread.

#include "Platform/Audio/CaptureStream.h"
#include "Platform/Audio/PlaybackMix.h"
#include "Platform/Audio/PulseCapture.h"
#include "Platform/Audio/PulseConnection.h"

#include <QString>
#include <map>
#include <memory>
#include <vector>

struct pa_context;
struct pa_operation;
struct pa_sink_info;
struct pa_sink_input_info;
struct pa_stream;

namespace PlatformAudio {

class PulsePlaybackCapture final : public CaptureStream {
public:
    using Callback = PulseCapture::Callback;

    // Needs a connection of its own (it subscribes to the server's changes).
    PulsePlaybackCapture(std::shared_ptr<PulseConnection> connection, uint32_t rate,
                         Callback callback);
    ~PulsePlaybackCapture() override;
    PulsePlaybackCapture(const PulsePlaybackCapture &) = delete;
    PulsePlaybackCapture &operator=(const PulsePlaybackCapture &) = delete;

    bool start(QString *error = nullptr, int timeoutMs = 3000) override;
    void stop() override;
    bool hasFailed() const override;
    // The monitor of the output whose streams are recorded.
    QString deviceName() const override;

    // How far the mix trails the output's monitor: room for the streams' deliveries, which come
    // about a fragment at a time, to arrive.
    static constexpr int kLagMs = 2 * PulseCapture::kFragmentMs;

    // The playback streams (the server's sink-input indexes) recorded now, for diagnostics.
    std::vector<uint32_t> recordedStreams() const;

private:
    // All on the loop thread with its lock held (or under the lock from stop()).
    void onEvent(pa_subscription_event_type_t event, uint32_t index);
    void lookUpDefaultOutput();
    void defaultOutputIs(const pa_sink_info &sink);
    void lookUpStream(uint32_t index);
    void listStreams();
    void consider(const pa_sink_input_info &info);
    bool wanted(const pa_sink_input_info &info) const;
    void open(uint32_t index);
    void close(uint32_t index);
    void closeAll();
    void keep(pa_operation *operation);
    static void onSinkInfo(pa_context *, const pa_sink_info *info, int eol, void *userdata);
    static void onStreamInfo(pa_context *, const pa_sink_input_info *info, int eol, void *userdata);
    static void onRead(pa_stream *stream, size_t bytes, void *userdata);
    static void onState(pa_stream *stream, void *userdata);

    std::shared_ptr<PulseConnection> m_connection;
    uint32_t m_rate;
    Callback m_callback;
    std::unique_ptr<PulseCapture> m_clock;
    uint32_t m_sink = uint32_t(-1); // the default output's index; none until known
    QString m_monitor;              // and its monitor, which the streams are recorded through
    std::map<uint32_t, pa_stream *> m_streams; // by the playback stream's index
    std::vector<pa_operation *> m_operations;  // lookups whose answers may still come
    PlaybackMix m_mix;
    bool m_stopped = false;
};

} // namespace PlatformAudio
