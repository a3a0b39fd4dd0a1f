/*
 * Picks the text shown for a failure by its kind; the stored detail is appended to two of the
 * fixed texts and is the whole text for a platform error.
 */
#include "Recording/RecordingError.h"

QString RecordingError::description() const
{
    switch (m_kind) {
    case Kind::TranscriptionUnavailable:
        // The detail follows the colon unchecked: "no model" gives "On-device transcription
        // unavailable: no model", and an empty one leaves the text ending in the colon and space.
        return QStringLiteral("On-device transcription unavailable: ") + m_detail;
    case Kind::MicrophoneUnavailable:
        return QStringLiteral("No microphone available.");
    case Kind::MicrophonePermissionDenied:
        // The microphone is reached through the sound server; there is no grant to give.
        return QStringLiteral(
            "Microphone unavailable: mivra could not reach the sound server. Start PulseAudio or "
            "PipeWire, check the input in system settings > Sound, then try again.");
    case Kind::ScreenPermissionDenied:
        return QStringLiteral(
            "Screen recording unavailable: mivra records the screen through an X11 session. Log "
            "in to an X11 (or XWayland) session, then try again.");
    case Kind::NoDisplay:
        return QStringLiteral("No display found for system audio capture.");
    case Kind::NotSignedIn:
        return QStringLiteral("Sign in before recording.");
    case Kind::AudioFileFailed:
        return QStringLiteral("The recording could not be saved: ") + m_detail;
    case Kind::Platform:
        return m_detail;
    }
    // Reached only if the kind matches no case above; without it such a value would run off the
    // end of the function.
    return m_detail;
}
