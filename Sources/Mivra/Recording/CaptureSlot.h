#pragma once

#include "Recording/RecordingError.h"

#include <memory>
#include <mutex>
#include <optional>

namespace PlatformAudio {
class CaptureStream;
}

// The running stream of a capture. start() runs on a worker while stop() may come from the UI
// thread at any time, so the stream is handed over under the lock, and a stream that finished
// starting after stop() is ended at once instead of being kept.
struct CaptureSlot {
    std::mutex lock; // guards capture and stopped
    std::unique_ptr<PlatformAudio::CaptureStream> capture;
    bool stopped = false;

    CaptureSlot();
    ~CaptureSlot();

    // Starts `stream` and keeps it unless stop() came first. A stream that does not start is
    // reported as a platform error.
    std::optional<RecordingError>
    startAndKeep(std::unique_ptr<PlatformAudio::CaptureStream> stream);
    // Ends the kept stream, if any, outside the lock; harmless when nothing runs.
    void stop();
};
