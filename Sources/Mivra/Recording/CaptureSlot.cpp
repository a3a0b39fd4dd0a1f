#include "Recording/CaptureSlot.h"

#include "Platform/Audio/CaptureStream.h"

CaptureSlot::CaptureSlot() = default;
CaptureSlot::~CaptureSlot() = default;

std::optional<RecordingError>
CaptureSlot::startAndKeep(std::unique_ptr<PlatformAudio::CaptureStream> stream)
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
    std::unique_ptr<PlatformAudio::CaptureStream> stream;
    {
        std::lock_guard guard(lock);
        stopped = true;
        stream = std::move(capture);
    }
    if (stream)
        stream->stop();
}
