#include "Recording/RecordingError.h"

QString RecordingError::description() const
{
    switch (m_kind) {
    case Kind::TranscriptionUnavailable:
        return QStringLiteral("On-device transcription unavailable: ") + m_detail;
    case Kind::MicrophoneUnavailable:
        return QStringLiteral("No microphone available.");
    case Kind::MicrophonePermissionDenied:
        return QStringLiteral(
            "Microphone access denied. Enable it in system settings > Privacy & Security > "
            "Microphone. If mivra is already listed, toggle it off and on — grants go stale when "
            "the app is rebuilt.");
    case Kind::ScreenPermissionDenied:
        return QStringLiteral(
            "Screen recording access denied. Enable it in system settings > Privacy & Security > "
            "Screen & System Audio Recording. If mivra is already listed and checked, remove it "
            "(−) and add it again — grants go stale when the app is rebuilt.");
    case Kind::NoDisplay:
        return QStringLiteral("No display found for system audio capture.");
    case Kind::NotSignedIn:
        return QStringLiteral("Sign in before recording.");
    case Kind::AudioFileFailed:
        return QStringLiteral("The recording could not be saved: ") + m_detail;
    case Kind::Platform:
        return m_detail;
    }
    return m_detail;
}
