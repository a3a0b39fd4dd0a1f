#pragma once

// Records the first display of the X11 screen (with the pointer) into a QuickTime movie (H.264,
// 15 frames a second at most) while a recording runs. The file is written as the screen is
// captured; stop() ends it properly (its length and index written), so it plays from start to end.

#include <QString>
#include <memory>
#include <optional>

class ScreenRecorder {
public:
    // Whether this session has a screen to record: an X11 display (not a Wayland session, where
    // an X11 capture would see only X11 windows) and the media framework with its screen source,
    // encoder and container. `why` says what is missing.
    static bool isAvailable(QString *why = nullptr);

    explicit ScreenRecorder(QString path);
    ~ScreenRecorder(); // stop()s
    ScreenRecorder(const ScreenRecorder &) = delete;
    ScreenRecorder &operator=(const ScreenRecorder &) = delete;

    // Starts capturing into the file and waits (a few seconds at most) until the first picture
    // is in it; the reason when it cannot. Not from the main thread.
    std::optional<QString> start();
    // Ends the file and waits (ten seconds at most) until it is written; harmless when not
    // running. Not from the main thread of a busy window: finishing the file takes a moment.
    void stop();
    bool isRecording() const { return m_pipeline != nullptr; }
    QString path() const { return m_path; }

private:
    QString m_path;
    void *m_pipeline = nullptr; // GstElement
};
