#pragma once

// Captures the microphone (or a chosen input device) through the sound server, folds each block
// to one channel, resamples it to 16 kHz and hands it to a callback on the audio thread. One
// capture per recording: start once, stop once, then drop it.

#include "Recording/RecordingError.h"

#include <QCoro/QCoroTask>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One selectable input device. `id` is the sound server's stable device name, which survives
// re-plugging; `name` is what people see. Two devices are the same when both are.
struct AudioInputDevice {
    QString id;
    QString name;
    bool operator==(const AudioInputDevice &other) const = default;
    friend size_t qHash(const AudioInputDevice &device, size_t seed = 0) noexcept
    {
        return qHashMulti(seed, device.id, device.name);
    }
};

namespace AudioInputDevices {
// Every input device with at least one channel and a name, in the server's order; monitors of
// outputs are not inputs. Never fails: no server gives an empty list. Blocks briefly.
QList<AudioInputDevice> available();
// The same on a worker thread, for callers on the UI thread.
QCoro::Task<QList<AudioInputDevice>> availableAsync();
} // namespace AudioInputDevices

class MicCapture {
public:
    using Callback = std::function<void(const std::vector<float> &samples)>;

    // `deviceId` empty: the system default input.
    MicCapture(QString deviceId, Callback onSamples);
    ~MicCapture();
    MicCapture(const MicCapture &) = delete;
    MicCapture &operator=(const MicCapture &) = delete;

    // Blocking start (call off the UI thread, or use startAsync).
    std::optional<RecordingError> start();
    // Runs start() on a worker thread; the capture must outlive the task.
    QCoro::Task<std::optional<RecordingError>> startAsync();
    void stop();

    // Linux asks no permission for audio input: access is there when a sound server answers.
    static QCoro::Task<bool> requestPermission();

    // The device the stream actually records from (after a fallback to the default).
    QString activeDeviceId() const;

    // One captured block as the audio thread sees it; public so the folding can be tested.
    static std::vector<float> foldToMono(const float *interleaved, size_t frames, int channels);

private:
    struct State;
    std::shared_ptr<State> m_state;
};
