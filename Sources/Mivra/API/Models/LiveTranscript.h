#pragma once

// The growing transcript of a running meeting: final segments since a cursor, the segments still
// being recognised, the speakers and the meeting's status. Segments are read tolerantly: the same
// facts arrive under many keys, in milliseconds or seconds, as numbers or text.

#include "API/Models/ReviewDetailFile.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

struct LiveTranscriptSegmentData {
    QString id; // a fresh upper-case UUID when the service sent none usable
    std::optional<qint64> startMs;
    std::optional<qint64> endMs;
    std::optional<QString> speaker; // trimmed, never empty
    QString text;

    // Fails only when the value is not an object.
    static LiveTranscriptSegmentData fromJson(const QJsonValue &value);
};

struct LiveTranscriptData {
    std::optional<QMap<QString, ReviewSpeakerMeta>> speakers;
    std::optional<QString> status;
    QString cursor;
    QList<LiveTranscriptSegmentData> segments;
    std::optional<LiveTranscriptSegmentData> interim;
    std::optional<QList<LiveTranscriptSegmentData>> interimSegments;

    static LiveTranscriptData fromJson(const QJsonValue &value);
};

// One transcript line as the views see it (the live transcript model makes them from the answers
// above).
struct TranscriptSegment {
    QString id;   // the service's id; "interim-final-<id>" for a line promoted by `finish`
    QString text; // trimmed, never empty
    std::optional<double> startSeconds;
    std::optional<double> endSeconds;
    bool isInterim = false;
    std::optional<QString> speaker; // the service's speaker code, the key into `speakers`
    bool operator==(const TranscriptSegment &) const = default;
};
