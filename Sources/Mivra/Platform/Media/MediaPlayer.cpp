#include "Platform/Media/MediaPlayer.h"

#include <QLoggingCategory>
#include <QMetaObject>
#include <QPointer>
#include <QRegularExpression>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <mutex>

Q_LOGGING_CATEGORY(lcMedia, "mivra.media")

namespace {

void initialiseOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

constexpr double nanos = 1e9;

// A message handed from a streaming thread to the main loop; dropped with its last owner.
using MessageRef = std::shared_ptr<GstMessage>;

// GStreamer's messages name what failed ("Forbidden", "Not Found"); should one ever quote an
// address, its query (where a token lives) is cut off before it goes anywhere.
QString safeText(const char *text)
{
    QString message = QString::fromUtf8(text ? text : "");
    static const QRegularExpression query(QStringLiteral("\\?[^\\s]*"));
    message.replace(query, QStringLiteral("?…"));
    return message.isEmpty() ? QStringLiteral("Playback failed") : message;
}

} // namespace

// One playbin and the link from its bus to the player. The bus handler runs on streaming
// threads; it posts each message to the player while `owner` is set, under `lock`, so the player
// cannot go away in between.
struct MediaPlayer::Stream {
    GstElement *pipeline = nullptr;
    GstElement *tapSink = nullptr;
    std::mutex lock;
    MediaPlayer *owner = nullptr;
    AudioTap tap;

    ~Stream()
    {
        if (!pipeline)
            return;
        GstBus *bus = gst_element_get_bus(pipeline);
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        gst_element_set_state(pipeline, GST_STATE_NULL);
        if (tapSink)
            gst_object_unref(tapSink);
        gst_object_unref(pipeline);
    }

    void detach()
    {
        std::lock_guard guard(lock);
        owner = nullptr;
    }

    static GstBusSyncReply onBus(GstBus *, GstMessage *message, gpointer data)
    {
        auto *stream = static_cast<Stream *>(data);
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ERROR:
        case GST_MESSAGE_EOS:
        case GST_MESSAGE_ASYNC_DONE:
        case GST_MESSAGE_DURATION_CHANGED:
            break;
        default:
            return GST_BUS_DROP;
        }
        std::lock_guard guard(stream->lock);
        if (MediaPlayer *player = stream->owner) {
            MessageRef ref(gst_message_ref(message), gst_message_unref);
            void *pipeline = stream->pipeline;
            QMetaObject::invokeMethod(
                player, [player, pipeline, ref] { player->onMessage(pipeline, ref.get()); },
                Qt::QueuedConnection);
        }
        return GST_BUS_DROP;
    }

    static GstFlowReturn onSample(GstAppSink *sink, gpointer data)
    {
        auto *stream = static_cast<Stream *>(data);
        GstSample *sample = gst_app_sink_pull_sample(sink);
        if (!sample)
            return GST_FLOW_EOS;
        GstBuffer *buffer = gst_sample_get_buffer(sample);
        GstStructure *caps = gst_caps_get_structure(gst_sample_get_caps(sample), 0);
        int rate = 0;
        int channels = 0;
        gst_structure_get_int(caps, "rate", &rate);
        gst_structure_get_int(caps, "channels", &channels);
        GstMapInfo map;
        if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            const GstSegment *segment = gst_sample_get_segment(sample);
            const GstClockTime pts = GST_BUFFER_PTS(buffer);
            const guint64 streamTime =
                segment ? gst_segment_to_stream_time(segment, GST_FORMAT_TIME, pts) : pts;
            const double at = GST_CLOCK_TIME_IS_VALID(streamTime) ? streamTime / nanos : -1;
            stream->tap(QByteArray(reinterpret_cast<const char *>(map.data), int(map.size)), rate,
                        channels, at);
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }
};

MediaPlayer::MediaPlayer(QObject *parent) : QObject(parent)
{
    initialiseOnce();
}

MediaPlayer::~MediaPlayer()
{
    unload();
}

bool MediaPlayer::isLoaded() const
{
    return m_stream != nullptr;
}

void MediaPlayer::load(const QUrl &url)
{
    unload();
    auto stream = std::make_shared<Stream>();
    stream->pipeline = gst_element_factory_make("playbin", nullptr);
    if (!stream->pipeline) {
        m_failed = true;
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT failed(QStringLiteral("The media player is not available")); },
            Qt::QueuedConnection);
        return;
    }
    gst_object_ref_sink(stream->pipeline);
    const QByteArray uri = url.toEncoded();
    g_object_set(stream->pipeline, "uri", uri.constData(), nullptr);
    if (GstElement *tempo = gst_element_factory_make("scaletempo", nullptr))
        g_object_set(stream->pipeline, "audio-filter", tempo, nullptr);
    else
        qCWarning(lcMedia) << "scaletempo is missing: faster speeds will raise the pitch";
    GstElement *video = gst_element_factory_make("fakesink", nullptr);
    g_object_set(video, "sync", TRUE, nullptr);
    g_object_set(stream->pipeline, "video-sink", video, nullptr);

    GstElement *audio = nullptr;
    if (m_tap) {
        GError *error = nullptr;
        audio = gst_parse_bin_from_description(
            "audioconvert ! audio/x-raw,format=S16LE,layout=interleaved ! appsink name=tap "
            "sync=true",
            TRUE, &error);
        if (error)
            g_error_free(error);
        if (audio) {
            stream->tap = m_tap;
            stream->tapSink = gst_bin_get_by_name(GST_BIN(audio), "tap");
            GstAppSinkCallbacks callbacks{};
            callbacks.new_sample = &Stream::onSample;
            gst_app_sink_set_callbacks(GST_APP_SINK(stream->tapSink), &callbacks, stream.get(),
                                       nullptr);
        }
    } else if (m_output == Output::Silent) {
        audio = gst_element_factory_make("fakesink", nullptr);
        g_object_set(audio, "sync", TRUE, nullptr);
    }
    if (audio)
        g_object_set(stream->pipeline, "audio-sink", audio, nullptr);

    stream->owner = this;
    GstBus *bus = gst_element_get_bus(stream->pipeline);
    gst_bus_set_sync_handler(bus, &Stream::onBus, stream.get(), nullptr);
    gst_object_unref(bus);

    m_stream = stream;
    m_ready = false;
    m_playing = false;
    m_seeking = false;
    m_failed = false;
    m_rate = 1.0;
    if (gst_element_set_state(stream->pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE &&
        !m_failed) {
        // The bus usually says why first; this covers an element that failed without a word.
        QMetaObject::invokeMethod(
            this,
            [this, raw = stream.get()] {
                if (m_stream.get() == raw && !m_failed) {
                    m_failed = true;
                    Q_EMIT failed(QStringLiteral("The recording could not be opened"));
                }
            },
            Qt::QueuedConnection);
    }
}

void MediaPlayer::unload()
{
    if (!m_stream)
        return;
    m_stream->detach();
    m_stream.reset(); // stops the pipeline
    m_ready = false;
    m_playing = false;
    m_seeking = false;
    m_failed = false;
}

void MediaPlayer::play(double rate)
{
    if (!m_stream)
        return;
    if (rate != m_rate)
        applyRate(rate, true);
    gst_element_set_state(m_stream->pipeline, GST_STATE_PLAYING);
    m_playing = true;
}

void MediaPlayer::pause()
{
    if (!m_stream)
        return;
    gst_element_set_state(m_stream->pipeline, GST_STATE_PAUSED);
    m_playing = false;
}

void MediaPlayer::seek(double seconds)
{
    if (!m_stream)
        return;
    gint64 at = gint64(qMax(0.0, seconds) * nanos);
    // A seek to the very end would ask the server for bytes past the last one (a 416, which the
    // HTTP source reports as a stream failure); the last moment before it shows the same.
    gint64 length = -1;
    if (gst_element_query_duration(m_stream->pipeline, GST_FORMAT_TIME, &length) && length > 0)
        at = qMin(at, qMax<gint64>(0, length - 10 * GST_MSECOND));
    m_seeking = true;
    gst_element_seek(m_stream->pipeline, m_rate, GST_FORMAT_TIME,
                     GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), GST_SEEK_TYPE_SET,
                     at, GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
}

void MediaPlayer::setRate(double rate)
{
    if (!m_stream || rate == m_rate || rate <= 0)
        return;
    applyRate(rate, true);
}

void MediaPlayer::applyRate(double rate, bool flush)
{
    m_rate = rate;
    if (!m_ready)
        return; // the first seek after preroll carries it
    gint64 at = 0;
    gst_element_query_position(m_stream->pipeline, GST_FORMAT_TIME, &at);
    GstSeekFlags flags = GST_SEEK_FLAG_ACCURATE;
    if (flush)
        flags = GstSeekFlags(flags | GST_SEEK_FLAG_FLUSH);
    gst_element_seek(m_stream->pipeline, rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, at,
                     GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
}

double MediaPlayer::position() const
{
    gint64 at = 0;
    if (!m_stream || !gst_element_query_position(m_stream->pipeline, GST_FORMAT_TIME, &at))
        return 0;
    return qMax<double>(0, at / nanos);
}

double MediaPlayer::duration() const
{
    gint64 length = -1;
    if (!m_stream || !gst_element_query_duration(m_stream->pipeline, GST_FORMAT_TIME, &length) ||
        length < 0)
        return -1;
    return length / nanos;
}

void MediaPlayer::onMessage(void *pipeline, void *raw)
{
    if (!m_stream || m_stream->pipeline != pipeline)
        return; // a stream that was replaced or dropped
    auto *message = static_cast<GstMessage *>(raw);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ASYNC_DONE:
        if (!m_ready) {
            m_ready = true;
            if (m_rate != 1.0)
                applyRate(m_rate, true);
            Q_EMIT durationChanged();
            Q_EMIT ready();
        } else if (m_seeking) {
            m_seeking = false;
            Q_EMIT seekFinished();
        }
        break;
    case GST_MESSAGE_DURATION_CHANGED:
        Q_EMIT durationChanged();
        break;
    case GST_MESSAGE_EOS:
        gst_element_set_state(m_stream->pipeline, GST_STATE_PAUSED);
        m_playing = false;
        Q_EMIT endOfStream();
        break;
    case GST_MESSAGE_ERROR: {
        if (m_failed)
            break;
        m_failed = true;
        GError *error = nullptr;
        gst_message_parse_error(message, &error, nullptr); // the debug text holds the address
        const QString text = safeText(error ? error->message : nullptr);
        if (error)
            g_error_free(error);
        m_playing = false;
        m_seeking = false;
        qCInfo(lcMedia) << "stream failed:" << text;
        Q_EMIT failed(text);
        break;
    }
    default:
        break;
    }
}
