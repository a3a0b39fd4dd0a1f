#include "Platform/Media/ScreenRecorder.h"
#include "Platform/Media/GstLibrary.h"
#include "Platform/X11/Displays.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcScreenRecorder, "mivra.media")

namespace {
struct Element {
    const char *name;
    const char *what; // as the user is told it is missing
};
constexpr Element kElements[] = {
    {"ximagesrc", "screen source (ximagesrc)"},
    {"videoconvert", "video converter (videoconvert)"},
    {"queue", "queue"},
    {"x264enc", "H.264 encoder (x264enc)"},
    {"qtmux", "QuickTime writer (qtmux)"},
    {"filesink", "file writer (filesink)"},
};

// The display at 15 frames a second at most, converted for the encoder, which runs in real time,
// into H.264 in a QuickTime movie. When the encoder cannot keep up (a busy machine), the oldest
// waiting pictures are dropped: the screen is still taken on time, the newest pictures are kept,
// and the video ends soon after its stop instead of seconds of pictures behind it. 4:2:0 pictures,
// which every player decodes.
constexpr const char *kPipeline =
    "ximagesrc name=source use-damage=false show-pointer=true ! video/x-raw,framerate=15/1 ! "
    "videoconvert ! video/x-raw,format=I420 ! "
    "queue max-size-buffers=4 max-size-bytes=0 max-size-time=0 leaky=downstream ! "
    "x264enc speed-preset=ultrafast tune=zerolatency threads=2 key-int-max=150 ! qtmux ! "
    "filesink name=sink";

bool initialized()
{
    const Gst::Library *gst = Gst::library();
    if (!gst)
        return false;
    gst->gst_init(nullptr, nullptr); // once per process; later calls return at once
    return true;
}

QString messageOf(GstMessage *message)
{
    GError *error = nullptr;
    Gst::loaded().gst_message_parse_error(message, &error, nullptr);
    const QString text = error && error->message ? QString::fromUtf8(error->message)
                                                 : QStringLiteral("the screen recording failed");
    if (error)
        Gst::loaded().g_error_free(error);
    return text;
}
} // namespace

bool ScreenRecorder::isAvailable(QString *why)
{
    const auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (qEnvironmentVariable("XDG_SESSION_TYPE") == u"wayland" ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return fail(QStringLiteral("Screen video needs an X11 session."));
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return fail(QStringLiteral("Screen video needs an X11 display."));
    if (!initialized())
        return fail(QStringLiteral("Screen video needs GStreamer."));
    for (const Element &element : kElements) {
        GstElementFactory *factory = Gst::loaded().gst_element_factory_find(element.name);
        if (!factory)
            return fail(QStringLiteral("Screen video needs GStreamer's %1.")
                            .arg(QLatin1String(element.what)));
        Gst::loaded().gst_object_unref(factory);
    }
    return true;
}

ScreenRecorder::ScreenRecorder(QString path) : m_path(std::move(path)) {}

ScreenRecorder::~ScreenRecorder()
{
    stop();
}

std::optional<QString> ScreenRecorder::start()
{
    QString why;
    if (!isAvailable(&why))
        return why;
    const Gst::Library &gst = Gst::loaded();
    GError *error = nullptr;
    GstElement *pipeline = gst.gst_parse_launch(kPipeline, &error);
    if (error) {
        const QString text = QString::fromUtf8(error->message);
        gst.g_error_free(error);
        if (pipeline)
            gst.gst_object_unref(pipeline);
        return text;
    }
    if (!pipeline)
        return QStringLiteral("the screen recording could not be set up");
    // The path is set as a property, never written into the description.
    GstElement *sink = gst.gst_bin_get_by_name(GST_BIN_CAST(pipeline), "sink");
    gst.g_object_set(sink, "location", m_path.toUtf8().constData(), nullptr);
    gst.gst_object_unref(sink);
    // One display, not the whole screen across every monitor.
    if (const std::optional<QRect> area = PlatformX11::firstDisplay(PlatformX11::displays())) {
        GstElement *source = gst.gst_bin_get_by_name(GST_BIN_CAST(pipeline), "source");
        gst.g_object_set(source, "startx", guint(area->left()), "starty", guint(area->top()),
                         "endx", guint(area->right()), "endy", guint(area->bottom()), nullptr);
        gst.gst_object_unref(source);
    }
    if (gst.gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        // The display could not be opened, or the file not written.
        GstBus *bus = gst.gst_element_get_bus(pipeline);
        GstMessage *message = gst.gst_bus_timed_pop_filtered(bus, 0, GST_MESSAGE_ERROR);
        const QString text =
            message ? messageOf(message) : QStringLiteral("the screen recording did not start");
        if (message)
            gst.gst_mini_object_unref(GST_MINI_OBJECT_CAST(message));
        gst.gst_object_unref(bus);
        gst.gst_element_set_state(pipeline, GST_STATE_NULL);
        gst.gst_object_unref(pipeline);
        return text;
    }
    // The video begins with its first picture: waiting until that has reached the file (a
    // moment, longer on a busy machine) lets what is started next, the sound, begin with it.
    gst.gst_element_get_state(pipeline, nullptr, nullptr, 5 * GST_SECOND);
    m_pipeline = pipeline;
    return std::nullopt;
}

void ScreenRecorder::stop()
{
    if (!m_pipeline)
        return;
    const Gst::Library &gst = Gst::loaded();
    auto *pipeline = static_cast<GstElement *>(m_pipeline);
    m_pipeline = nullptr;
    // The end of the stream makes the container write its length and index; the file is
    // complete once that end has reached the file.
    gst.gst_element_send_event(pipeline, gst.gst_event_new_eos());
    GstBus *bus = gst.gst_element_get_bus(pipeline);
    GstMessage *message = gst.gst_bus_timed_pop_filtered(
        bus, 10 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    if (!message)
        qCWarning(lcScreenRecorder) << "the screen video did not finish in time";
    else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR)
        qCWarning(lcScreenRecorder).noquote() << "the screen video failed:" << messageOf(message);
    if (message)
        gst.gst_mini_object_unref(GST_MINI_OBJECT_CAST(message));
    gst.gst_object_unref(bus);
    gst.gst_element_set_state(pipeline, GST_STATE_NULL);
    gst.gst_object_unref(pipeline);
}
