#pragma once

// The processing state of a recording or file, the records through which the recording rules see
// the service's files and captures, and what the screens make of a state.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

enum class RecordingAvailability { processing, ready, failed };

QString rawValue(RecordingAvailability availability);
// Exact, case-sensitive; anything else gives none.
std::optional<RecordingAvailability> recordingAvailabilityFromRawValue(const QString &raw);
// Lenient wire reading of one value: "ready" and "failed" as such, anything else processing.
RecordingAvailability recordingAvailabilityFromJson(const QJsonValue &value);
// A member of a service record: missing, null or an empty text give none; never fails.
std::optional<RecordingAvailability> decodeRecordingAvailability(const QJsonObject &object,
                                                                 const QString &key);

struct RecordingMedia {
    QString id;
    std::optional<QString> uploadId;
    std::optional<QString> captureId;
    std::optional<QString> kind; // "recording" or "audio" are the ones chosen
    bool isVideo = false;
    std::optional<RecordingAvailability> availability;
    std::optional<QString> version;
    bool operator==(const RecordingMedia &) const = default;
};

struct RecordingCapture {
    QString id;
    std::optional<QString> fileId;
    std::optional<RecordingAvailability> availability;
    std::optional<QString> version;
    bool operator==(const RecordingCapture &) const = default;
};

namespace RecordingAvailabilityPolicy {
bool canPlay(std::optional<RecordingAvailability> availability);
bool shouldPoll(std::optional<RecordingAvailability> availability);
std::optional<QString> message(std::optional<RecordingAvailability> availability);
} // namespace RecordingAvailabilityPolicy
