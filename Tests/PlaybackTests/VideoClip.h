#pragma once

// A short test video made on the spot with GStreamer: colour bars in VP8 with a tone in MP3,
// in a QuickTime file (the player skips Matroska), returned as bytes.

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gst/gst.h>

namespace PlaybackTestSupport {

inline QByteArray videoClip(int width, int height, double seconds = 3)
{
    gst_init(nullptr, nullptr);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clip.mov"));
    const int frames = int(seconds * 15);
    const int audioBuffers = int(seconds * 10);
    const QByteArray description =
        QStringLiteral(
            "videotestsrc num-buffers=%1 pattern=smpte ! "
            "video/x-raw,width=%2,height=%3,framerate=15/1,pixel-aspect-ratio=1/1 ! "
            "vp8enc deadline=1 ! qtmux faststart=true name=mux ! filesink location=\"%4\" "
            "audiotestsrc num-buffers=%5 samplesperbuffer=3200 ! "
            "audio/x-raw,rate=32000,channels=1 ! lamemp3enc ! mpegaudioparse ! mux.")
            .arg(frames)
            .arg(width)
            .arg(height)
            .arg(path)
            .arg(audioBuffers)
            .toUtf8();
    GError *error = nullptr;
    GstElement *pipeline = gst_parse_launch(description.constData(), &error);
    if (error) {
        g_error_free(error);
        if (pipeline)
            gst_object_unref(pipeline);
        return {};
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus *bus = gst_element_get_bus(pipeline);
    GstMessage *end = gst_bus_timed_pop_filtered(
        bus, 60 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = end && GST_MESSAGE_TYPE(end) == GST_MESSAGE_EOS;
    if (end)
        gst_message_unref(end);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    QFile file(path);
    if (!ok || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace PlaybackTestSupport
