#pragma once

// The recording engine's failures, each with the fixed text callers show.

#include <QString>

class RecordingError {
public:
    enum class Kind {
        TranscriptionUnavailable,
        MicrophoneUnavailable,
        MicrophonePermissionDenied,
        ScreenPermissionDenied,
        NoDisplay,
        NotSignedIn,
        AudioFileFailed, // the recording's audio file could not be written
        Platform,        // the audio system's own error, passed on as it reported it
    };

    static RecordingError transcriptionUnavailable(const QString &detail)
    {
        return {Kind::TranscriptionUnavailable, detail};
    }
    static RecordingError microphoneUnavailable() { return {Kind::MicrophoneUnavailable}; }
    static RecordingError microphonePermissionDenied()
    {
        return {Kind::MicrophonePermissionDenied};
    }
    static RecordingError screenPermissionDenied() { return {Kind::ScreenPermissionDenied}; }
    static RecordingError noDisplay() { return {Kind::NoDisplay}; }
    static RecordingError notSignedIn() { return {Kind::NotSignedIn}; }
    static RecordingError audioFileFailed(const QString &detail)
    {
        return {Kind::AudioFileFailed, detail};
    }
    static RecordingError platform(const QString &message) { return {Kind::Platform, message}; }

    Kind kind() const { return m_kind; }
    QString detail() const { return m_detail; }
    QString description() const;
    bool operator==(const RecordingError &other) const = default;

private:
    RecordingError(Kind kind, QString detail = {}) : m_kind(kind), m_detail(std::move(detail)) {}
    Kind m_kind;
    QString m_detail;
};
