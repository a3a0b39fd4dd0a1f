#pragma once

// Captures what the computer plays (the other side of a call) on the default output, without this
// program's own sounds, and delivers 16 kHz mono float blocks to a callback on the audio thread.
// When the user switches the default output mid-call (headphones, Bluetooth, HDMI) the capture
// moves to the new output on its own and the blocks go on; it never records a microphone.
// Optionally it records the screen into a video file beside the recording, started and stopped
// with the sound. One capture per recording; a capture is not restarted.

#include "Recording/RecordingError.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SystemAudioCapture {
public:
    using Callback = std::function<void(const std::vector<float> &samples)>;
    static constexpr double captureRate = 48000.0;

    explicit SystemAudioCapture(Callback onSamples);
    ~SystemAudioCapture();
    SystemAudioCapture(const SystemAudioCapture &) = delete;
    SystemAudioCapture &operator=(const SystemAudioCapture &) = delete;

    // Blocking start; fails when there is no sound server or no output to listen to, or when
    // the screen video (recorded into `screenVideoPath` when one is given) cannot start.
    std::optional<RecordingError> start(const QString &screenVideoPath = QString());
    // Runs start() on a worker thread; the capture must outlive the task.
    QCoro::Task<std::optional<RecordingError>> startAsync(QString screenVideoPath = QString());
    // Ends capture and finishes the screen video; harmless when not running. Finishing the
    // video (its last pictures encoded, its index written) takes a moment, longer on a busy
    // machine: the window's thread uses stopAsync().
    void stop();
    // Ends capture at once and finishes the screen video on a worker; the video's file is
    // complete when the task ends. The capture must outlive the task.
    QCoro::Task<> stopAsync();
    bool isRecordingScreen() const;
    // False before start, after stop, and while the output went away with none to move to.
    bool isCapturing() const;
    // The monitor recorded now; empty when not capturing. Call from the owner's thread.
    QString sourceName() const;

    // Turns one block of interleaved frames into mono, resamples it (the resampler is made from
    // the first block's rate and kept) and hands a non-empty result to the callback. Public so the
    // delivery rules can be exercised without a sound server.
    void deliver(const float *interleaved, size_t frames, int channels, double rate);
    double resamplerInputRate() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
