#include "Recording/CaptureSlot.h"

#include "Platform/Audio/PulseCapture.h"

CaptureSlot::CaptureSlot() = default;
CaptureSlot::~CaptureSlot() = default;

std::optional<RecordingError>
CaptureSlot::startAndKeep(std::unique_ptr<PlatformAudio::PulseCapture> stream)
{
    QString error;
    if (!stream->start(&error))
        return RecordingError::platform(error);
    std::lock_guard guard(lock);
    if (stopped) {
        stream->stop();
        return std::nullopt;
    }
    capture = std::move(stream);
    return std::nullopt;
}

void CaptureSlot::stop()
{
    std::unique_ptr<PlatformAudio::PulseCapture> stream;
    {
        std::lock_guard guard(lock);
        stopped = true;
        stream = std::move(capture);
    }
    if (stream)
        stream->stop();
}
