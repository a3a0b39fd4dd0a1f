/*
 * Records what other programs play on the default output, as one mono signal. Each wanted playback
 * stream gets a recording stream of its own, whose samples go into m_mix, while m_clock captures
 * the output's monitor and passes on just its frame counts to drive the mix. Server events lead to
 * lookups, and their answers reach consider(), which opens or closes recordings. The callbacks run
 * on the connection's loop thread with its lock held; start(), stop() and recordedStreams() take
 * that lock themselves. Nothing here clears m_stopped, so an object records once.
 */
#include "Platform/Audio/PulsePlaybackCapture.h"
#include "Platform/Audio/PulseLibrary.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <algorithm>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcPlaybackCapture, "mivra.audio")

namespace PlatformAudio {

// Both sizes given to the mix are in frames. At a rate of 48000, a fragment of 20 ms would make
// the second one 48000 * 2 * 20 / 1000 = 1920. The mix, the clock and the libpulse callbacks keep
// `this`, so the object must stay where it is.
PulsePlaybackCapture::PulsePlaybackCapture(std::shared_ptr<PulseConnection> connection,
                                           uint32_t rate, Callback callback)
    : m_connection(std::move(connection)), m_rate(rate), m_callback(std::move(callback)),
      m_mix(size_t(rate) * kLagMs / 1000, size_t(rate) * 2 * PulseCapture::kFragmentMs / 1000,
            [this](const float *samples, size_t frames) {
                if (m_callback)
                    m_callback(samples, frames, 1, double(m_rate));
            })
{
}

PulsePlaybackCapture::~PulsePlaybackCapture()
{
    stop();
}

bool PulsePlaybackCapture::start(QString *error, int timeoutMs)
{
    if (!m_connection) {
        if (error)
            *error = QStringLiteral("no sound server");
        return false;
    }
    // The output's own monitor, in mono at the capture's rate: only its length is used.
    m_clock = std::make_unique<PulseCapture>(
        m_connection, QString(), PulseCapture::Format{m_rate, 1, true, true},
        [this](const float *, size_t frames, int, double) { m_mix.clock(frames); });
    m_clock->setEventHook(
        PA_SUBSCRIPTION_MASK_SINK_INPUT,
        [this](pa_subscription_event_type_t event, uint32_t index) { onEvent(event, index); });
    if (!m_clock->start(error, timeoutMs)) {
        // Without a clock, stop(), hasFailed() and deviceName() treat the capture as not started.
        m_clock.reset();
        return false;
    }
    PulseConnection::Lock lock(*m_connection);
    // This sends just the first request. Recordings open later, from the answers on the loop's
    // thread, so start() can return true while recordedStreams() is still empty.
    lookUpDefaultOutput();
    m_connection->wake();
    return true;
}

void PulsePlaybackCapture::stop()
{
    if (!m_clock || m_stopped)
        return;
    // Held to the end, so no callback runs on the loop's thread between these steps. The last
    // samples may therefore reach m_callback on the thread that called stop().
    PulseConnection::Lock lock(*m_connection);
    // The monitor hands over its last stretch; the mix follows it, then what was still owed.
    m_clock->stop();
    m_mix.flush();
    for (pa_operation *operation : m_operations) {
        Pulse::loaded().pa_operation_cancel(operation); // no answer reaches this object now
        Pulse::loaded().pa_operation_unref(operation);
    }
    m_operations.clear();
    closeAll();
    m_stopped = true;
}

// Follows the monitor alone: a recording of a single playback stream that fails is handled in
// onState() and does not count.
bool PulsePlaybackCapture::hasFailed() const
{
    return m_clock && m_clock->hasFailed();
}

QString PulsePlaybackCapture::deviceName() const
{
    return m_clock ? m_clock->deviceName() : QString();
}

std::vector<uint32_t> PulsePlaybackCapture::recordedStreams() const
{
    std::vector<uint32_t> out;
    if (!m_connection)
        return out;
    PulseConnection::Lock lock(*m_connection);
    for (const auto &[index, stream] : m_streams)
        out.push_back(index);
    return out;
}

// Takes over the caller's reference. Each lookup has a plain pointer to this object as userdata,
// so it must be kept here for stop() to cancel. Null, from a request that could not be sent, is
// ignored.
void PulsePlaybackCapture::keep(pa_operation *operation)
{
    // Answered lookups are let go as new ones start; the rest are cancelled by stop().
    std::erase_if(m_operations, [](pa_operation *kept) {
        if (Pulse::loaded().pa_operation_get_state(kept) == PA_OPERATION_RUNNING)
            return false;
        Pulse::loaded().pa_operation_unref(kept);
        return true;
    });
    if (operation)
        m_operations.push_back(operation);
}

void PulsePlaybackCapture::onEvent(pa_subscription_event_type_t event, uint32_t index)
{
    if (m_stopped)
        return;
    // One value packs both parts: 0x22 splits into facility 2, a sink input, and type 0x20,
    // removed, so it closes the recording. 0x12 is a change of a sink input and leads to a lookup.
    const auto facility = event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const auto type = event & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    if (facility == PA_SUBSCRIPTION_EVENT_SERVER) {
        lookUpDefaultOutput();
    } else if (facility == PA_SUBSCRIPTION_EVENT_SINK_INPUT) {
        if (type == PA_SUBSCRIPTION_EVENT_REMOVE)
            close(index);
        else
            lookUpStream(index); // a new stream, or one that moved or changed its properties
    }
}

// Takes two requests: the server's info gives just the name of the default output, and the sink's
// info then gives its index and monitor.
void PulsePlaybackCapture::lookUpDefaultOutput()
{
    keep(Pulse::loaded().pa_context_get_server_info(
        m_connection->context(),
        [](pa_context *context, const pa_server_info *server, void *userdata) {
            auto *self = static_cast<PulsePlaybackCapture *>(userdata);
            if (!server || !server->default_sink_name)
                return; // no output: the streams recorded so far stay until they end
            self->keep(Pulse::loaded().pa_context_get_sink_info_by_name(
                context, server->default_sink_name, onSinkInfo, self));
        },
        this));
}

void PulsePlaybackCapture::defaultOutputIs(const pa_sink_info &sink)
{
    // Server events also come for other changes; without this test each would close and reopen all
    // the recordings.
    if (sink.index == m_sink)
        return;
    m_sink = sink.index;
    m_monitor = sink.monitor_source_name ? QString::fromUtf8(sink.monitor_source_name) : QString();
    // The streams of the old output are no longer heard through the default one.
    closeAll();
    // Comes after m_sink and m_monitor are set, since wanted() compares the answers with them. A
    // stream that moved along to the new output is opened again here.
    listStreams();
}

void PulsePlaybackCapture::onSinkInfo(pa_context *, const pa_sink_info *info, int eol,
                                      void *userdata)
{
    if (eol == 0 && info)
        static_cast<PulsePlaybackCapture *>(userdata)->defaultOutputIs(*info);
}

void PulsePlaybackCapture::onStreamInfo(pa_context *, const pa_sink_input_info *info, int eol,
                                        void *userdata)
{
    if (eol == 0 && info)
        static_cast<PulsePlaybackCapture *>(userdata)->consider(*info);
}

// The stream may be gone by the time the server answers; onStreamInfo() then gets no info and
// nothing is opened.
void PulsePlaybackCapture::lookUpStream(uint32_t index)
{
    keep(Pulse::loaded().pa_context_get_sink_input_info(m_connection->context(), index,
                                                        onStreamInfo, this));
}

void PulsePlaybackCapture::listStreams()
{
    keep(Pulse::loaded().pa_context_get_sink_input_info_list(m_connection->context(), onStreamInfo,
                                                             this));
}

bool PulsePlaybackCapture::wanted(const pa_sink_input_info &info) const
{
    if (m_sink == uint32_t(-1) || info.sink != m_sink || m_monitor.isEmpty())
        return false;
    // This program's own sounds (every connection of this process says so) are left out.
    static const QByteArray ownProcess = QByteArray::number(qint64(::getpid()));
    const char *process =
        info.proplist
            ? Pulse::loaded().pa_proplist_gets(info.proplist, PA_PROP_APPLICATION_PROCESS_ID)
            : nullptr;
    // Compares the text of the two numbers. A stream that names no process is recorded.
    return !(process && ownProcess == process);
}

// Can be called for the same stream any number of times: a mere volume change finds it wanted and
// already recorded, and does nothing.
void PulsePlaybackCapture::consider(const pa_sink_input_info &info)
{
    if (m_stopped)
        return;
    const bool recorded = m_streams.count(info.index) > 0;
    if (wanted(info) && !recorded)
        open(info.index);
    else if (!wanted(info) && recorded)
        close(info.index);
}

void PulsePlaybackCapture::open(uint32_t index)
{
    // Mono floats, so a frame is 4 bytes: at 48000, a fragment of 20 ms would be 960 frames, or
    // 3840 bytes.
    const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, m_rate, 1};
    pa_stream *stream =
        Pulse::loaded().pa_stream_new(m_connection->context(), "Mivra capture", &format, nullptr);
    if (!stream)
        return;
    // Only this one playback stream, as it sounds on its output (its volume applied).
    if (Pulse::loaded().pa_stream_set_monitor_stream(stream, index) < 0) {
        Pulse::loaded().pa_stream_unref(stream);
        return;
    }
    Pulse::loaded().pa_stream_set_state_callback(stream, onState, this);
    Pulse::loaded().pa_stream_set_read_callback(stream, onRead, this);
    pa_buffer_attr attr{};
    // The largest value leaves the buffer's maximum length to the server.
    attr.maxlength = uint32_t(-1);
    attr.fragsize =
        uint32_t(Pulse::loaded().pa_usec_to_bytes(PulseCapture::kFragmentMs * 1000, &format));
    const QByteArray monitor = m_monitor.toUtf8();
    if (Pulse::loaded().pa_stream_connect_record(
            stream, monitor.constData(), &attr,
            pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE)) < 0) {
        qCWarning(lcPlaybackCapture)
            << "could not record a playback stream:"
            << Pulse::loaded().pa_strerror(
                   Pulse::loaded().pa_context_errno(m_connection->context()));
        Pulse::loaded().pa_stream_set_state_callback(stream, nullptr, nullptr);
        Pulse::loaded().pa_stream_set_read_callback(stream, nullptr, nullptr);
        Pulse::loaded().pa_stream_unref(stream);
        return;
    }
    // Entered only after the connect request went out. The lock is held throughout, so the first
    // samples arrive when the index is already in the map.
    m_streams[index] = stream;
    m_mix.open(index);
}

// An index that is not recorded is ignored, as when the removal event comes after onState() has
// already closed it.
void PulsePlaybackCapture::close(uint32_t index)
{
    const auto found = m_streams.find(index);
    if (found == m_streams.end())
        return;
    pa_stream *stream = found->second;
    m_streams.erase(found);
    m_mix.close(index);
    // Cleared before the disconnect, which ends in the TERMINATED state and would otherwise call
    // onState() for a stream already given up.
    Pulse::loaded().pa_stream_set_state_callback(stream, nullptr, nullptr);
    Pulse::loaded().pa_stream_set_read_callback(stream, nullptr, nullptr);
    Pulse::loaded().pa_stream_disconnect(stream);
    Pulse::loaded().pa_stream_unref(stream);
}

void PulsePlaybackCapture::closeAll()
{
    // close() erases from the map, so each round starts again from its first entry instead of
    // stepping an iterator.
    while (!m_streams.empty())
        close(m_streams.begin()->first);
}

void PulsePlaybackCapture::onState(pa_stream *stream, void *userdata)
{
    auto *self = static_cast<PulsePlaybackCapture *>(userdata);
    const pa_stream_state_t state = Pulse::loaded().pa_stream_get_state(stream);
    if (state != PA_STREAM_FAILED && state != PA_STREAM_TERMINATED)
        return;
    // The server ends a stream's recording when the stream ends or moves to another output;
    // one that moved onto the default output is recorded again from there.
    for (const auto &[index, entry] : self->m_streams) {
        if (entry != stream)
            continue;
        // `index` refers into the map entry that close() erases, so it is copied first. The loop
        // must not go on after that either, hence the return.
        const uint32_t ended = index;
        self->close(ended);
        self->lookUpStream(ended);
        return;
    }
}

void PulsePlaybackCapture::onRead(pa_stream *stream, size_t, void *userdata)
{
    auto *self = static_cast<PulsePlaybackCapture *>(userdata);
    // Stays at this value when the stream is not in the map; its data is then dropped without
    // reaching the mix.
    uint32_t from = uint32_t(-1);
    for (const auto &[index, candidate] : self->m_streams)
        if (candidate == stream)
            from = index;
    const void *data = nullptr;
    size_t bytes = 0;
    while (Pulse::loaded().pa_stream_readable_size(stream) > 0) {
        // An empty buffer has nothing to drop, so the loop ends here. A failed size query returns
        // the largest size_t, passes the loop's test and ends here too, when the peek fails.
        if (Pulse::loaded().pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0)
            return;
        // A hole (data null) is sound the server could not deliver: the mix has silence there.
        if (from != uint32_t(-1) && data)
            self->m_mix.add(from, static_cast<const float *>(data), bytes / sizeof(float));
        // The data stays valid until this call, so the mix gets it first. A hole must be dropped
        // as well, or the next peek would return it again.
        Pulse::loaded().pa_stream_drop(stream);
    }
}

} // namespace PlatformAudio
