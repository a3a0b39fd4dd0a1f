#include "Platform/Audio/PulseCapture.h"

#include "Platform/Audio/PulseDevices.h"

#include <pulse/pulseaudio.h>

namespace PlatformAudio {

PulseCapture::PulseCapture(std::shared_ptr<PulseConnection> connection, QString sourceName,
                           Format format, Callback callback)
    : m_connection(std::move(connection)), m_sourceName(std::move(sourceName)), m_format(format),
      m_callback(std::move(callback))
{
}

PulseCapture::~PulseCapture()
{
    stop();
}

void PulseCapture::onState(pa_stream *stream, void *userdata)
{
    auto *self = static_cast<PulseCapture *>(userdata);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)
        self->m_failed = true;
    self->m_connection->signal();
}

void PulseCapture::onRead(pa_stream *stream, size_t, void *userdata)
{
    auto *self = static_cast<PulseCapture *>(userdata);
    const void *data = nullptr;
    size_t bytes = 0;
    while (pa_stream_readable_size(stream) > 0) {
        if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0)
            return;
        const size_t frames = bytes / (sizeof(float) * size_t(self->m_channels));
        // A hole (data null) is silence the server could not deliver; skipping it keeps the
        // timeline of what we did receive.
        if (data && frames > 0 && self->m_callback)
            self->m_callback(static_cast<const float *>(data), frames, self->m_channels,
                             self->m_rate);
        pa_stream_drop(stream);
    }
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

    // Ask for the source's own format unless told otherwise, so no conversion runs in the server.
    uint32_t rate = m_format.rate;
    int channels = m_format.channels;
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

    PulseConnection::Lock lock(*m_connection);
    pa_sample_spec sampleSpec{PA_SAMPLE_FLOAT32LE, rate, uint8_t(channels)};
    m_stream = pa_stream_new(m_connection->context(), "Mivra capture", &sampleSpec, nullptr);
    if (!m_stream)
        return fail(QString::fromUtf8(pa_strerror(pa_context_errno(m_connection->context()))));
    pa_stream_set_state_callback(m_stream, onState, this);
    pa_stream_set_read_callback(m_stream, onRead, this);
    // About 100 ms per delivery; the server's default would hand over 2 s bursts.
    pa_buffer_attr attr{};
    attr.maxlength = uint32_t(-1);
    attr.fragsize = uint32_t(pa_usec_to_bytes(100 * 1000, &sampleSpec));
    const QByteArray device = m_sourceName.toUtf8();
    if (pa_stream_connect_record(
            m_stream, m_sourceName.isEmpty() ? nullptr : device.constData(), &attr,
            pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY |
                              (m_format.stayOnSource ? PA_STREAM_DONT_MOVE : 0))) < 0)
        return fail(QString::fromUtf8(pa_strerror(pa_context_errno(m_connection->context()))));

    pa_stream *stream = m_stream;
    m_connection->waitLocked(
        [stream] {
            const pa_stream_state_t state = pa_stream_get_state(stream);
            return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
        },
        timeoutMs);
    if (pa_stream_get_state(m_stream) != PA_STREAM_READY) {
        const QString message =
            PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream))
                ? QStringLiteral("the input did not start in time")
                : QString::fromUtf8(pa_strerror(pa_context_errno(m_connection->context())));
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_read_callback(m_stream, nullptr, nullptr);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
        return fail(message);
    }
    const pa_sample_spec *actual = pa_stream_get_sample_spec(m_stream);
    m_rate = actual->rate;
    m_channels = actual->channels;
    if (const char *name = pa_stream_get_device_name(m_stream))
        m_deviceName = QString::fromUtf8(name);
    return true;
}

void PulseCapture::stop()
{
    if (!m_stream)
        return;
    PulseConnection::Lock lock(*m_connection);
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_read_callback(m_stream, nullptr, nullptr);
    pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
}

} // namespace PlatformAudio
