#pragma once

// A running capture of the sound server as its owner sees it: started once, stopped once, and
// asked whether the server ended it and which source it records.

#include <QString>

namespace PlatformAudio {

class CaptureStream {
public:
    virtual ~CaptureStream() = default;
    // Connects and waits until sound flows; false with `error` set otherwise.
    virtual bool start(QString *error = nullptr, int timeoutMs = 3000) = 0;
    // Hands over what was received and ends the capture; harmless when not running.
    virtual void stop() = 0;
    // The server ended the capture (device removed, server gone); nothing more will arrive.
    virtual bool hasFailed() const = 0;
    // The source recorded now. Not from the audio thread.
    virtual QString deviceName() const = 0;
};

} // namespace PlatformAudio
