/*
 * Records float samples from a PulseAudio source and passes them on in blocks of about a fragment.
 * start() connects m_stream and waits for it; from then on onRead() collects samples in m_batch
 * and deliverBatch() hands them to the callback. When following the default output, a server event
 * leads through checkDefaultOutput() and moveTo() to a second stream, m_pending, which replaces
 * m_stream in takeOverFromPending() once onState() sees it ready. stop() delivers the remainder,
 * then detaches the callbacks that point at the object.
 */
#include "Platform/Audio/PulseCapture.h"
#include "Platform/Audio/PulseLibrary.h"

#include "Platform/Audio/PulseDevices.h"

#include <utility>

namespace PlatformAudio {

PulseCapture::PulseCapture(std::shared_ptr<PulseConnection> connection, QString sourceName,
                           Format format, Callback callback)
    : m_connection(std::move(connection)), m_sourceName(std::move(sourceName)), m_format(format),
      m_callback(std::move(callback))
{
}

PulseCapture::~PulseCapture()
{
    // The streams' callbacks hold a plain pointer to this object, so they are detached before its
    // members go.
    stop();
}

void PulseCapture::onState(pa_stream *stream, void *userdata)
{
    auto *self = static_cast<PulseCapture *>(userdata);
    const pa_stream_state_t state = Pulse::loaded().pa_stream_get_state(stream);
    if (stream == self->m_pending) {
        if (state == PA_STREAM_READY)
            self->takeOverFromPending();
        else if (!PA_STREAM_IS_GOOD(state))
            self->dropStream(self->m_pending); // stays where it is, or waits for the next output
    } else if (stream == self->m_stream) {
        if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)
            self->m_failed = true;
    }
    self->m_connection->signal();
}

void PulseCapture::onRead(pa_stream *stream, size_t, void *userdata)
{
    auto *self = static_cast<PulseCapture *>(userdata);
    const void *data = nullptr;
    size_t bytes = 0;
    const size_t frameBytes = sizeof(float) * size_t(self->m_channels);
    // Each peeked block, hole or not, must be dropped before the next can be read, and its samples
    // copied out first because the pointer is valid only until the drop. Zero bytes mean the
    // buffer is empty, and nothing is dropped then.
    while (Pulse::loaded().pa_stream_readable_size(stream) > 0) {
        if (Pulse::loaded().pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0)
            return;
        // A hole (data null) is silence the server could not deliver; skipping it keeps the
        // timeline of what we did receive. Only the current stream delivers, so a move never
        // hands over the same moment twice.
        if (stream == self->m_stream && data && bytes >= frameBytes) {
            const auto *samples = static_cast<const float *>(data);
            self->m_batch.insert(self->m_batch.end(), samples,
                                 samples + (bytes / frameBytes) * size_t(self->m_channels));
        }
        // A pending stream's sound is dropped here too, so its buffer does not fill with old sound
        // before it takes over.
        Pulse::loaded().pa_stream_drop(stream);
    }
    // The server sends a few milliseconds at a time; the callback gets about a fragment at once.
    if (self->m_batch.size() >= self->fragmentSamples())
        self->deliverBatch();
}

size_t PulseCapture::fragmentSamples() const
{
    // At 48000 Hz and two channels: 4800 frames, 9600 samples.
    return size_t(m_rate * kFragmentMs / 1000) * size_t(m_channels);
}

void PulseCapture::deliverBatch()
{
    if (m_batch.empty() || m_channels < 1)
        return;
    if (m_callback)
        m_callback(m_batch.data(), m_batch.size() / size_t(m_channels), m_channels, m_rate);
    m_batch.clear();
}

pa_stream *PulseCapture::connectStream(const QString &sourceName, QString *error)
{
    pa_sample_spec sampleSpec{PA_SAMPLE_FLOAT32LE, uint32_t(m_rate), uint8_t(m_channels)};
    pa_stream *stream = Pulse::loaded().pa_stream_new(m_connection->context(), "Mivra capture",
                                                      &sampleSpec, nullptr);
    if (!stream) {
        if (error)
            *error = QString::fromUtf8(Pulse::loaded().pa_strerror(
                Pulse::loaded().pa_context_errno(m_connection->context())));
        return nullptr;
    }
    Pulse::loaded().pa_stream_set_state_callback(stream, onState, this);
    Pulse::loaded().pa_stream_set_read_callback(stream, onRead, this);
    // About 100 ms per delivery; the server's default would hand over 2 s bursts.
    pa_buffer_attr attr{};
    attr.maxlength = uint32_t(-1);
    // 100 ms at 48000 Hz in stereo is 4800 frames of 8 bytes, so 38400 bytes.
    attr.fragsize = uint32_t(Pulse::loaded().pa_usec_to_bytes(kFragmentMs * 1000, &sampleSpec));
    const QByteArray device = sourceName.toUtf8();
    // A following capture is pinned as well: it changes outputs through streams of its own, and
    // the server must not move it meanwhile.
    const bool pinned = m_format.stayOnSource || m_format.followDefaultOutput;
    if (Pulse::loaded().pa_stream_connect_record(
            stream, sourceName.isEmpty() ? nullptr : device.constData(), &attr,
            pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | (pinned ? PA_STREAM_DONT_MOVE : 0))) < 0) {
        // The error is read before dropStream(), whose calls on the failed stream may set another
        // one on the context.
        if (error)
            *error = QString::fromUtf8(Pulse::loaded().pa_strerror(
                Pulse::loaded().pa_context_errno(m_connection->context())));
        dropStream(stream);
        return nullptr;
    }
    return stream;
}

void PulseCapture::dropStream(pa_stream *&stream)
{
    if (!stream)
        return;
    // The callbacks go first, so that the state change caused by the disconnect does not reach
    // onState(). The reference parameter sets the caller's own pointer to null, which makes a
    // second call harmless.
    Pulse::loaded().pa_stream_set_state_callback(stream, nullptr, nullptr);
    Pulse::loaded().pa_stream_set_read_callback(stream, nullptr, nullptr);
    Pulse::loaded().pa_stream_disconnect(stream);
    Pulse::loaded().pa_stream_unref(stream);
    stream = nullptr;
}

bool PulseCapture::start(QString *error, int timeoutMs)
{
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    if (!m_connection)
        return fail(QStringLiteral("no sound server"));

    // An empty name would make connectStream() take the default source, so the default output's
    // monitor is looked up by name here.
    if (m_format.followDefaultOutput && m_sourceName.isEmpty()) {
        const auto server = serverInfo(*m_connection);
        const auto monitor = server && !server->defaultSinkName.isEmpty()
                                 ? monitorOfSink(*m_connection, server->defaultSinkName)
                                 : std::nullopt;
        if (!monitor)
            return fail(QStringLiteral("there is no output to listen to"));
        m_sourceName = *monitor;
    }

    // Ask for the source's own format unless told otherwise, so no conversion runs in the server.
    uint32_t rate = m_format.rate;
    int channels = m_format.channels;
    // One lookup serves whichever value is 0: with a rate of 16000 and channels 0, only the
    // channel count comes from the source. If the source is not found, 48000 Hz and mono stand in.
    if (rate == 0 || channels == 0) {
        QString name = m_sourceName;
        if (name.isEmpty()) {
            const auto server = serverInfo(*m_connection);
            name = server ? server->defaultSourceName : QString();
        }
        const auto source = name.isEmpty() ? std::nullopt : sourceByName(*m_connection, name);
        if (rate == 0)
            rate = source ? source->sampleRate : 48000;
        if (channels == 0)
            channels = source ? source->channels : 1;
    }
    if (rate == 0 || channels <= 0 || channels > int(PA_CHANNELS_MAX))
        return fail(QStringLiteral("the input has no usable format"));

    // Held to the end of start(), because the callbacks use the fields set below on the loop
    // thread.
    PulseConnection::Lock lock(*m_connection);
    m_rate = rate;
    m_channels = channels;
    QString connectError;
    m_stream = connectStream(m_sourceName, &connectError);
    if (!m_stream)
        return fail(connectError);

    pa_stream *stream = m_stream;
    m_connection->waitLocked(
        [stream] {
            const pa_stream_state_t state = Pulse::loaded().pa_stream_get_state(stream);
            return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
        },
        timeoutMs);
    // The wait may have run out, so the state is read again: good but not ready means too slow,
    // anything else is an error.
    if (Pulse::loaded().pa_stream_get_state(m_stream) != PA_STREAM_READY) {
        const QString message =
            PA_STREAM_IS_GOOD(Pulse::loaded().pa_stream_get_state(m_stream))
                ? QStringLiteral("the input did not start in time")
                : QString::fromUtf8(Pulse::loaded().pa_strerror(
                      Pulse::loaded().pa_context_errno(m_connection->context())));
        dropStream(m_stream);
        return fail(message);
    }
    const pa_sample_spec *actual = Pulse::loaded().pa_stream_get_sample_spec(m_stream);
    m_rate = actual->rate;
    m_channels = actual->channels;
    m_batch.reserve(fragmentSamples() * 2);
    if (const char *name = Pulse::loaded().pa_stream_get_device_name(m_stream))
        m_deviceName = QString::fromUtf8(name);
    // The server would wake the loop for every few milliseconds a call app plays; paced, the loop
    // handles a fragment at a time, except while the capture moves to another output.
    m_connection->setPace(std::chrono::milliseconds(kPaceMs));
    if (m_format.followDefaultOutput) {
        m_connection->setUnpacedWhile([this] { return m_query || m_pending; });
        pa_context *context = m_connection->context();
        Pulse::loaded().pa_context_set_subscribe_callback(
            context,
            [](pa_context *, pa_subscription_event_type_t event, uint32_t index, void *userdata) {
                auto *self = static_cast<PulseCapture *>(userdata);
                // The server's own record changes when its default output (or input) changes.
                if ((event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) == PA_SUBSCRIPTION_EVENT_SERVER)
                    self->checkDefaultOutput();
                if (self->m_hook)
                    self->m_hook(event, index);
            },
            this);
        if (pa_operation *operation = Pulse::loaded().pa_context_subscribe(
                context, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SERVER | m_hookMask), nullptr,
                nullptr))
            Pulse::loaded().pa_operation_unref(operation);
        // The default may have changed while this stream was being set up.
        checkDefaultOutput();
    }
    return true;
}

void PulseCapture::setEventHook(pa_subscription_mask_t mask, EventHook hook)
{
    // The mask is read once, when a following start() subscribes; a later change would not reach
    // the server.
    m_hookMask = mask;
    m_hook = std::move(hook);
}

QString PulseCapture::deviceName() const
{
    if (!m_connection)
        return m_deviceName;
    PulseConnection::Lock lock(*m_connection);
    return m_deviceName;
}

// Two lookups in a row, the server's default output and then that output's monitor, share m_query,
// so at most one chain runs. Several changes during it set m_recheck and cost one further chain.
void PulseCapture::checkDefaultOutput()
{
    // A lookup under way may have read the server before this change: look again after it.
    if (m_query) {
        m_recheck = true;
        return;
    }
    m_recheck = false;
    m_query = Pulse::loaded().pa_context_get_server_info(
        m_connection->context(),
        [](pa_context *context, const pa_server_info *info, void *userdata) {
            auto *self = static_cast<PulseCapture *>(userdata);
            // The first lookup is answered; its handle is released so that m_query can hold the
            // second.
            self->dropQuery(false);
            if (info && info->default_sink_name && *info->default_sink_name) {
                // The output's own monitor, as the server names it.
                self->m_query = Pulse::loaded().pa_context_get_sink_info_by_name(
                    context, info->default_sink_name,
                    [](pa_context *, const pa_sink_info *sink, int eol, void *userdata) {
                        auto *self = static_cast<PulseCapture *>(userdata);
                        // This callback runs with eol 0 for the output found, and once more with
                        // eol nonzero at the end or on an error. Only that last call ends the
                        // lookup.
                        if (eol == 0) {
                            if (sink && sink->monitor_source_name)
                                self->moveTo(QString::fromUtf8(sink->monitor_source_name));
                            return;
                        }
                        self->dropQuery(false);
                        if (self->m_recheck)
                            self->checkDefaultOutput();
                    },
                    self);
                if (self->m_query)
                    return;
            }
            // No default output (or the lookup could not be sent): stay, or wait for the next.
            if (self->m_recheck)
                self->checkDefaultOutput();
        },
        this);
}

void PulseCapture::dropQuery(bool cancel)
{
    if (!m_query)
        return;
    // A late answer would otherwise run with a pointer to an object that may be gone, so stop()
    // cancels; the callbacks only release a lookup that is already answered.
    if (cancel)
        Pulse::loaded().pa_operation_cancel(m_query);
    Pulse::loaded().pa_operation_unref(m_query);
    m_query = nullptr;
}

void PulseCapture::moveTo(const QString &monitor)
{
    if (m_pending && monitor == m_pendingName)
        return; // already on its way there
    // If the default goes from A to B and back to A before B records, the stream for B is dropped
    // and A simply goes on. After a failure even the same name gets a new stream, since the old
    // one delivers nothing more.
    const bool here = !m_failed && monitor == m_deviceName;
    dropStream(m_pending);
    if (here)
        return;
    m_pending = connectStream(monitor, nullptr);
    m_pendingName = m_pending ? monitor : QString();
}

void PulseCapture::takeOverFromPending()
{
    pa_stream *old = m_stream;
    // From this assignment on, onRead() accepts the new stream's samples. What the old one left in
    // m_batch stays in front of them, which works because both have the same rate and channel
    // count.
    m_stream = std::exchange(m_pending, nullptr);
    const char *name = Pulse::loaded().pa_stream_get_device_name(m_stream);
    m_deviceName = name ? QString::fromUtf8(name) : m_pendingName;
    m_pendingName.clear();
    m_failed = false;
    ++m_moves;
    dropStream(old);
}

// The last batch reaches the callback on the calling thread, with the loop's lock held. A repeated
// call finds null pointers, so the destructor can run this after the owner has.
void PulseCapture::stop()
{
    if (!m_connection)
        return;
    m_connection->setUnpacedWhile(nullptr);
    PulseConnection::Lock lock(*m_connection);
    // What was received but not handed over yet belongs to the recording too.
    if (m_stream)
        deliverBatch();
    if (m_format.followDefaultOutput)
        Pulse::loaded().pa_context_set_subscribe_callback(m_connection->context(), nullptr,
                                                          nullptr);
    dropQuery(true);
    dropStream(m_pending);
    dropStream(m_stream);
}

} // namespace PlatformAudio
