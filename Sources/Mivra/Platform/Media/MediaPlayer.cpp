#include "Platform/Media/MediaPlayer.h"
#include "Platform/Media/GstLibrary.h"

#include <QLoggingCategory>
#include <QMetaObject>
#include <QPointer>
#include <QRegularExpression>
#include <QThreadPool>
#include <atomic>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcMedia, "mivra.media")

namespace {

// Set once the framework and the player's plugins are loaded (on the pool, by prepare()).
std::atomic_bool prepared{false};
std::mutex waitersLock;
std::vector<std::pair<QPointer<QObject>, std::function<void()>>> waiters;

void initialiseOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Without GStreamer nothing plays: a player says so when it loads (below).
        if (Gst::library())
            Gst::loaded().gst_init(nullptr, nullptr);
    });
}

// Loads the plugins a player's pipeline is made of, so the first load() finds them in memory
// instead of opening them on the window's thread.
void loadPlayerPlugins()
{
    if (!Gst::library())
        return;
    // The HTTP source and the decoding bins are made when a stream first starts, on the
    // window's thread: loaded here, their libraries are not opened there.
    for (const char *name :
         {"playbin", "scaletempo", "pulsesink", "fakesink", "appsink", "audioconvert",
          "videoconvert", "souphttpsrc", "uridecodebin", "decodebin", "typefind", "queue2"}) {
        if (GstElement *element = Gst::loaded().gst_element_factory_make(name, nullptr)) {
            Gst::loaded().gst_object_ref_sink(element);
            Gst::loaded().gst_object_unref(element);
        }
    }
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

// A decoded picture mapped for reading, alive while an image shows it.
struct MappedPicture {
    GstSample *sample = nullptr;
    GstVideoFrame frame{};

    static void release(void *data)
    {
        auto *picture = static_cast<MappedPicture *>(data);
        Gst::loaded().gst_video_frame_unmap(&picture->frame);
        Gst::loaded().gst_mini_object_unref(GST_MINI_OBJECT_CAST(picture->sample));
        delete picture;
    }
};

// The HTTP source reads only the address it was given: a redirect would take the stream (and
// whatever its address carries) to a host nobody checked, so the source reports it as a failure.
void onSourceSetup(GstElement *, GstElement *source, gpointer)
{
    if (Gst::loaded().g_object_class_find_property(G_OBJECT_GET_CLASS(source),
                                                   "automatic-redirect"))
        Gst::loaded().g_object_set(source, "automatic-redirect", FALSE, nullptr);
}

// A sink that plays nothing but keeps to the clock, so the position still moves in real time.
GstElement *clockedSilence()
{
    GstElement *silent = Gst::loaded().gst_element_factory_make("fakesink", nullptr);
    if (silent)
        Gst::loaded().g_object_set(silent, "sync", TRUE, nullptr);
    return silent;
}

// The desktop's sound output: the sound server, else ALSA's default device, opened (ready) here;
// else silence that keeps to the clock. Only those
// two are tried: probing every output GStreamer knows (JACK, OSS) would load their libraries, two
// megabytes on a machine without a sound server, for outputs a desktop does not use.
GstElement *openSpeakers()
{
    for (const char *name : {"pulsesink", "alsasink"}) {
        GstElement *sink = Gst::loaded().gst_element_factory_make(name, nullptr);
        if (!sink)
            continue;
        if (Gst::loaded().gst_element_set_state(sink, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE)
            return sink; // still floating: the pipeline takes it
        Gst::loaded().gst_element_set_state(sink, GST_STATE_NULL);
        Gst::loaded().gst_object_unref(sink);
    }
    return clockedSilence();
}

// 32-bit pixels laid out as QImage::Format_RGB32 reads them on this machine.
constexpr const char *rgb32Format = G_BYTE_ORDER == G_LITTLE_ENDIAN ? "BGRx" : "xRGB";

} // namespace

// One playbin and the link from its bus to the player. The bus handler runs on streaming
// threads; it posts each message to the player while `owner` is set, under `lock`, so the player
// cannot go away in between.
struct MediaPlayer::Stream {
    GstElement *pipeline = nullptr;
    GstElement *tapSink = nullptr;
    GstElement *videoSink = nullptr;
    // The desktop's sound output, until it first plays (see MediaPlayer::play()).
    GstElement *speakers = nullptr;
    std::mutex lock;
    MediaPlayer *owner = nullptr;
    std::mutex tapLock; // held while the tap runs, so detach() waits for a call in progress
    AudioTap tap;

    // The latest picture, written by the video streaming thread, read on the main thread.
    mutable std::mutex frameLock;
    QImage frame;
    QSize frameDisplaySize;
    std::atomic_bool frameNoticePending{false};

    // Seeks run off the main thread, one at a time, the newest request replacing one that has
    // not started: a flushing seek waits for the source's streaming thread, and the source may
    // be waiting for an answer that only the main loop can produce (an in-process service) or
    // that takes a while to come; the main thread never blocks on either.
    struct SeekRequest {
        double rate = 1.0;
        std::optional<gint64> at; // none: a speed change at the current position
        quint64 generation = 0;
    };
    std::mutex seekLock;
    std::optional<SeekRequest> pendingSeek;
    bool seekRunning = false;
    bool stopped = false;
    // The generation of the newest seek handed to the pipeline; stamped on its messages.
    std::atomic<quint64> seekIssued{0};

    ~Stream()
    {
        if (!pipeline)
            return;
        stop();
        GstBus *bus = Gst::loaded().gst_element_get_bus(pipeline);
        Gst::loaded().gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        Gst::loaded().gst_object_unref(bus);
        Gst::loaded().gst_element_set_state(pipeline, GST_STATE_NULL);
        if (tapSink)
            Gst::loaded().gst_object_unref(tapSink);
        if (videoSink)
            Gst::loaded().gst_object_unref(videoSink);
        if (speakers)
            Gst::loaded().gst_object_unref(speakers);
        Gst::loaded().gst_object_unref(pipeline);
    }

    // Nothing reaches the player, or its tap, from here on.
    void detach()
    {
        {
            std::lock_guard guard(lock);
            owner = nullptr;
        }
        std::lock_guard guard(tapLock);
        tap = nullptr;
    }

    // No further seek starts; one running finishes on its own.
    void stop()
    {
        std::lock_guard guard(seekLock);
        stopped = true;
        pendingSeek.reset();
    }

    static void requestSeek(const std::shared_ptr<Stream> &stream, SeekRequest request)
    {
        {
            std::lock_guard guard(stream->seekLock);
            if (stream->stopped)
                return;
            if (!request.at && stream->pendingSeek) // a speed change joins the waiting seek
                request = {request.rate, stream->pendingSeek->at, stream->pendingSeek->generation};
            stream->pendingSeek = request;
            if (std::exchange(stream->seekRunning, true))
                return;
        }
        // The worker holds the stream, so the pipeline outlives the seek it runs.
        Gst::loaded().gst_element_call_async(
            stream->pipeline, &Stream::runSeeks, new std::shared_ptr<Stream>(stream),
            [](gpointer data) { delete static_cast<std::shared_ptr<Stream> *>(data); });
    }

    static void runSeeks(GstElement *, gpointer data)
    {
        Stream *stream = static_cast<std::shared_ptr<Stream> *>(data)->get();
        for (;;) {
            SeekRequest request;
            {
                std::lock_guard guard(stream->seekLock);
                if (!stream->pendingSeek || stream->stopped) {
                    stream->seekRunning = false;
                    return;
                }
                request = *std::exchange(stream->pendingSeek, std::nullopt);
            }
            gint64 at = 0;
            if (request.at)
                at = *request.at;
            else
                Gst::loaded().gst_element_query_position(stream->pipeline, GST_FORMAT_TIME, &at);
            stream->seekIssued = request.generation;
            Gst::loaded().gst_element_seek(
                stream->pipeline, request.rate, GST_FORMAT_TIME,
                GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), GST_SEEK_TYPE_SET, at,
                GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
        }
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
        const quint64 seekGeneration = stream->seekIssued;
        std::lock_guard guard(stream->lock);
        if (MediaPlayer *player = stream->owner) {
            MessageRef ref(
                GST_MESSAGE_CAST(Gst::loaded().gst_mini_object_ref(GST_MINI_OBJECT_CAST(message))),
                [](GstMessage *held) {
                    Gst::loaded().gst_mini_object_unref(GST_MINI_OBJECT_CAST(held));
                });
            void *pipeline = stream->pipeline;
            QMetaObject::invokeMethod(
                player,
                [player, pipeline, ref, seekGeneration] {
                    player->onMessage(pipeline, ref.get(), seekGeneration);
                },
                Qt::QueuedConnection);
        }
        return GST_BUS_DROP;
    }

    static GstFlowReturn onSample(GstAppSink *sink, gpointer data)
    {
        auto *stream = static_cast<Stream *>(data);
        GstSample *sample = Gst::loaded().gst_app_sink_pull_sample(sink);
        if (!sample)
            return GST_FLOW_EOS;
        GstBuffer *buffer = Gst::loaded().gst_sample_get_buffer(sample);
        GstStructure *caps =
            Gst::loaded().gst_caps_get_structure(Gst::loaded().gst_sample_get_caps(sample), 0);
        int rate = 0;
        int channels = 0;
        Gst::loaded().gst_structure_get_int(caps, "rate", &rate);
        Gst::loaded().gst_structure_get_int(caps, "channels", &channels);
        GstMapInfo map;
        if (buffer && Gst::loaded().gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            const GstSegment *segment = Gst::loaded().gst_sample_get_segment(sample);
            const GstClockTime pts = GST_BUFFER_PTS(buffer);
            const guint64 streamTime =
                segment ? Gst::loaded().gst_segment_to_stream_time(segment, GST_FORMAT_TIME, pts)
                        : pts;
            const double at = GST_CLOCK_TIME_IS_VALID(streamTime) ? streamTime / nanos : -1;
            std::lock_guard guard(stream->tapLock);
            if (stream->tap)
                stream->tap(QByteArray(reinterpret_cast<const char *>(map.data), int(map.size)),
                            rate, channels, at);
            Gst::loaded().gst_buffer_unmap(buffer, &map);
        }
        Gst::loaded().gst_mini_object_unref(GST_MINI_OBJECT_CAST(sample));
        return GST_FLOW_OK;
    }

    static GstFlowReturn onVideoSample(GstAppSink *sink, gpointer data)
    {
        static_cast<Stream *>(data)->takePicture(Gst::loaded().gst_app_sink_pull_sample(sink));
        return GST_FLOW_OK;
    }

    static GstFlowReturn onVideoPreroll(GstAppSink *sink, gpointer data)
    {
        // A paused stream shows the picture it stopped at (after a seek too).
        static_cast<Stream *>(data)->takePicture(Gst::loaded().gst_app_sink_pull_preroll(sink));
        return GST_FLOW_OK;
    }

    // Keeps `sample` as the picture showing now (no copy: the image maps the decoded buffer)
    // and tells the player, unless a notice is already on its way.
    void takePicture(GstSample *sample)
    {
        if (!sample)
            return;
        GstVideoInfo info;
        GstBuffer *buffer = Gst::loaded().gst_sample_get_buffer(sample);
        GstCaps *caps = Gst::loaded().gst_sample_get_caps(sample);
        auto *picture = new MappedPicture{sample, {}};
        if (!buffer || !caps || !Gst::loaded().gst_video_info_from_caps(&info, caps) ||
            GST_VIDEO_INFO_FORMAT(&info) !=
                Gst::loaded().gst_video_format_from_string(rgb32Format) ||
            !Gst::loaded().gst_video_frame_map(&picture->frame, &info, buffer, GST_MAP_READ)) {
            Gst::loaded().gst_mini_object_unref(GST_MINI_OBJECT_CAST(sample));
            delete picture;
            return;
        }
        const int width = GST_VIDEO_FRAME_WIDTH(&picture->frame);
        const int height = GST_VIDEO_FRAME_HEIGHT(&picture->frame);
        QImage image(static_cast<uchar *>(GST_VIDEO_FRAME_PLANE_DATA(&picture->frame, 0)), width,
                     height, GST_VIDEO_FRAME_PLANE_STRIDE(&picture->frame, 0), QImage::Format_RGB32,
                     &MappedPicture::release, picture);
        QSize shown(width, height);
        const int parN = GST_VIDEO_INFO_PAR_N(&info);
        const int parD = GST_VIDEO_INFO_PAR_D(&info);
        if (parN > 0 && parD > 0 && parN != parD)
            shown.setWidth(qMax(1, int(qRound64(double(width) * parN / parD))));
        {
            std::lock_guard guard(frameLock);
            frame = std::move(image);
            frameDisplaySize = shown;
        }
        if (frameNoticePending.exchange(true))
            return;
        std::lock_guard guard(lock);
        if (MediaPlayer *player = owner) {
            void *raw = pipeline;
            QMetaObject::invokeMethod(
                player, [player, raw] { player->onVideoFrame(raw); }, Qt::QueuedConnection);
        }
    }
};

MediaPlayer::MediaPlayer(QObject *parent) : QObject(parent)
{
    initialiseOnce();
}

void MediaPlayer::prepare()
{
    static std::once_flag started;
    // The shared pool: the program waits for it before it ends.
    std::call_once(started, [] {
        QThreadPool::globalInstance()->start([] {
            initialiseOnce();
            // Those waiting hear of it only once the plugins are in: a player made earlier would
            // open them on the window's thread, or wait there for the pool to finish them.
            loadPlayerPlugins();
            std::vector<std::pair<QPointer<QObject>, std::function<void()>>> due;
            {
                std::lock_guard<std::mutex> hold(waitersLock);
                prepared = true;
                due.swap(waiters);
            }
            for (auto &[context, then] : due)
                if (context)
                    QMetaObject::invokeMethod(context.data(), std::move(then),
                                              Qt::QueuedConnection);
        });
    });
}

bool MediaPlayer::isPrepared()
{
    return prepared;
}

void MediaPlayer::whenPrepared(QObject *context, std::function<void()> then)
{
    {
        std::lock_guard<std::mutex> hold(waitersLock);
        if (!prepared) {
            waiters.emplace_back(context, std::move(then));
            prepare();
            return;
        }
    }
    QMetaObject::invokeMethod(context, std::move(then), Qt::QueuedConnection);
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
    stream->pipeline =
        Gst::library() ? Gst::loaded().gst_element_factory_make("playbin", nullptr) : nullptr;
    if (!stream->pipeline) {
        m_failed = true;
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT failed(QStringLiteral("The media player is not available")); },
            Qt::QueuedConnection);
        return;
    }
    Gst::loaded().gst_object_ref_sink(stream->pipeline);
    const QByteArray uri = url.toEncoded();
    Gst::loaded().g_object_set(stream->pipeline, "uri", uri.constData(), nullptr);
    // A stream read over the network is buffered ahead of playback up to this many bytes (two
    // megabytes by default, held in partly filled blocks that take more): a quarter of one is
    // eight seconds of a meeting's 16 kHz recording.
    Gst::loaded().g_object_set(stream->pipeline, "buffer-size", gint(256 * 1024), nullptr);
    Gst::loaded().g_signal_connect_data(stream->pipeline, "source-setup", G_CALLBACK(onSourceSetup),
                                        nullptr, nullptr, GConnectFlags(0));
    if (GstElement *tempo = Gst::loaded().gst_element_factory_make("scaletempo", nullptr))
        Gst::loaded().g_object_set(stream->pipeline, "audio-filter", tempo, nullptr);
    else
        qCWarning(lcMedia) << "scaletempo is missing: faster speeds will raise the pitch";
    GstElement *video = nullptr;
    if (m_videoOutput) {
        // Converted to 32-bit RGB on the streaming thread; the sink holds one picture at most.
        GError *error = nullptr;
        const QByteArray description =
            QByteArray("videoconvert ! video/x-raw,format=") + rgb32Format +
            " ! appsink name=frames sync=true max-buffers=1 drop=true enable-last-sample=false";
        video = Gst::loaded().gst_parse_bin_from_description(description.constData(), TRUE, &error);
        if (error)
            Gst::loaded().g_error_free(error);
        if (video) {
            stream->videoSink =
                Gst::loaded().gst_bin_get_by_name(reinterpret_cast<GstBin *>(video), "frames");
            GstAppSinkCallbacks callbacks{};
            callbacks.new_sample = &Stream::onVideoSample;
            callbacks.new_preroll = &Stream::onVideoPreroll;
            Gst::loaded().gst_app_sink_set_callbacks(
                reinterpret_cast<GstAppSink *>(stream->videoSink), &callbacks, stream.get(),
                nullptr);
        } else {
            qCWarning(lcMedia) << "no video conversion: pictures will not show";
        }
    }
    if (!video) {
        video = Gst::loaded().gst_element_factory_make("fakesink", nullptr);
        Gst::loaded().g_object_set(video, "sync", TRUE, nullptr);
    }
    Gst::loaded().g_object_set(stream->pipeline, "video-sink", video, nullptr);

    GstElement *audio = nullptr;
    if (m_tap) {
        GError *error = nullptr;
        audio = Gst::loaded().gst_parse_bin_from_description(
            "audioconvert ! audio/x-raw,format=S16LE,layout=interleaved ! appsink name=tap "
            "sync=true",
            TRUE, &error);
        if (error)
            Gst::loaded().g_error_free(error);
        if (audio) {
            stream->tap = m_tap;
            stream->tapSink =
                Gst::loaded().gst_bin_get_by_name(reinterpret_cast<GstBin *>(audio), "tap");
            GstAppSinkCallbacks callbacks{};
            callbacks.new_sample = &Stream::onSample;
            Gst::loaded().gst_app_sink_set_callbacks(
                reinterpret_cast<GstAppSink *>(stream->tapSink), &callbacks, stream.get(), nullptr);
        }
    } else if (m_output == Output::Silent) {
        audio = clockedSilence();
    } else if ((audio = openSpeakers())) {
        stream->speakers = static_cast<GstElement *>(Gst::loaded().gst_object_ref(audio));
    }
    if (audio)
        Gst::loaded().g_object_set(stream->pipeline, "audio-sink", audio, nullptr);

    stream->owner = this;
    GstBus *bus = Gst::loaded().gst_element_get_bus(stream->pipeline);
    Gst::loaded().gst_bus_set_sync_handler(bus, &Stream::onBus, stream.get(), nullptr);
    Gst::loaded().gst_object_unref(bus);

    m_stream = stream;
    m_ready = false;
    m_playing = false;
    m_seeking = false;
    m_seekTarget = 0;
    m_failed = false;
    m_rate = 1.0;
    if (Gst::loaded().gst_element_set_state(stream->pipeline, GST_STATE_PAUSED) ==
            GST_STATE_CHANGE_FAILURE &&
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
    m_stream->stop();
    // Stopping waits for the source's streaming thread, which may sit in a network request that
    // takes long to end (or that this very process has yet to answer): the pipeline stops and
    // goes on one of GStreamer's threads, and nothing of it reaches this player any more.
    GstElement *pipeline = m_stream->pipeline;
    auto *held = new std::shared_ptr<Stream>(std::move(m_stream));
    Gst::loaded().gst_element_call_async(
        pipeline,
        [](GstElement *stopping, gpointer) {
            Gst::loaded().gst_element_set_state(stopping, GST_STATE_NULL);
        },
        held, [](gpointer data) { delete static_cast<std::shared_ptr<Stream> *>(data); });
    m_stream.reset();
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
        applyRate(rate);
    if (GstElement *speakers = std::exchange(m_stream->speakers, nullptr)) {
        // The sound server's stream was opened by the preroll and its clock has run since,
        // though nothing played: the first sound would be placed that far ahead, and playback
        // would sit silent at the start for as long as the recording waited to be played. So
        // the output opens anew now, and a seek to where the stream stands feeds it again.
        if (m_ready) {
            Gst::loaded().gst_element_set_state(speakers, GST_STATE_READY);
            Gst::loaded().gst_element_sync_state_with_parent(speakers);
            Stream::requestSeek(
                m_stream, {m_rate, gint64(qMax(0.0, m_seekTarget) * nanos), ++m_seekGeneration});
            m_seeking = true;
        }
        Gst::loaded().gst_object_unref(speakers);
    }
    Gst::loaded().gst_element_set_state(m_stream->pipeline, GST_STATE_PLAYING);
    m_playing = true;
}

void MediaPlayer::pause()
{
    if (!m_stream)
        return;
    Gst::loaded().gst_element_set_state(m_stream->pipeline, GST_STATE_PAUSED);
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
    if (Gst::loaded().gst_element_query_duration(m_stream->pipeline, GST_FORMAT_TIME, &length) &&
        length > 0)
        at = qMin(at, qMax<gint64>(0, length - 10 * GST_MSECOND));
    m_seeking = true;
    m_seekTarget = at / nanos;
    Stream::requestSeek(m_stream, {m_rate, at, ++m_seekGeneration});
}

void MediaPlayer::setRate(double rate)
{
    if (!m_stream || rate == m_rate || rate <= 0)
        return;
    applyRate(rate);
}

void MediaPlayer::applyRate(double rate)
{
    m_rate = rate;
    if (!m_ready)
        return; // the first seek after preroll carries it
    Stream::requestSeek(m_stream, {rate, std::nullopt, m_seekGeneration});
}

QImage MediaPlayer::videoFrame() const
{
    if (!m_stream)
        return {};
    std::lock_guard guard(m_stream->frameLock);
    return m_stream->frame;
}

QSize MediaPlayer::videoSize() const
{
    if (!m_stream)
        return {};
    std::lock_guard guard(m_stream->frameLock);
    return m_stream->frameDisplaySize;
}

void MediaPlayer::onVideoFrame(void *pipeline)
{
    if (!m_stream || m_stream->pipeline != pipeline)
        return;
    // Cleared before the picture is read, so a newer one sends a notice of its own.
    m_stream->frameNoticePending = false;
    Q_EMIT videoFrameChanged();
}

double MediaPlayer::position() const
{
    gint64 at = 0;
    if (!m_stream ||
        !Gst::loaded().gst_element_query_position(m_stream->pipeline, GST_FORMAT_TIME, &at))
        return 0;
    return qMax<double>(0, at / nanos);
}

double MediaPlayer::duration() const
{
    gint64 length = -1;
    if (!m_stream ||
        !Gst::loaded().gst_element_query_duration(m_stream->pipeline, GST_FORMAT_TIME, &length) ||
        length < 0)
        return -1;
    return length / nanos;
}

void MediaPlayer::onMessage(void *pipeline, void *raw, quint64 seekGeneration)
{
    if (!m_stream || m_stream->pipeline != pipeline)
        return; // a stream that was replaced or dropped
    auto *message = static_cast<GstMessage *>(raw);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ASYNC_DONE:
        if (!m_ready) {
            m_ready = true;
            if (m_rate != 1.0)
                applyRate(m_rate);
            Q_EMIT durationChanged();
            Q_EMIT ready();
        } else if (m_seeking && seekGeneration == m_seekGeneration) {
            // Settled after the newest seek (an earlier one's settling does not count).
            m_seeking = false;
            Q_EMIT seekFinished();
        }
        break;
    case GST_MESSAGE_DURATION_CHANGED:
        Q_EMIT durationChanged();
        break;
    case GST_MESSAGE_EOS:
        // An end reached before the newest seek was issued is stale: that seek moved the stream
        // away from it (a seek to the end and a play from the start soon after, say).
        if (seekGeneration != m_seekGeneration)
            break;
        Gst::loaded().gst_element_set_state(m_stream->pipeline, GST_STATE_PAUSED);
        m_playing = false;
        Q_EMIT endOfStream();
        break;
    case GST_MESSAGE_ERROR: {
        if (m_failed)
            break;
        m_failed = true;
        GError *error = nullptr;
        Gst::loaded().gst_message_parse_error(message, &error,
                                              nullptr); // the debug text holds the address
        const QString text = safeText(error ? error->message : nullptr);
        if (error)
            Gst::loaded().g_error_free(error);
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
