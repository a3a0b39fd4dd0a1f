#pragma once

// The documents the service keeps for a meeting (transcripts, summaries, media), their metadata
// overlay (transcript edits and the processing run), and the meeting's recordings.

#include "API/Models/FlexibleDate.h"
#include "API/Models/Person.h"
#include "API/Models/RecordingAvailabilityJson.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// How one speaker is shown; every field lenient, so an entry never fails on a bad field.
struct ReviewSpeakerMeta {
    std::optional<QString> name;
    std::optional<QString> color;
    std::optional<QString> pictureUrl;
    std::optional<QString> email;
    std::optional<QString> contactId;

    static ReviewSpeakerMeta fromJson(const QJsonValue &value);
    friend bool operator==(const ReviewSpeakerMeta &, const ReviewSpeakerMeta &) = default;
};

// One part of a split or edited segment.
struct ReviewSegmentPart {
    QString id; // a fresh upper-case UUID when the service sent none
    QString text;
    std::optional<double> start;
    std::optional<double> end;

    static ReviewSegmentPart fromJson(const QJsonValue &value);
    friend bool operator==(const ReviewSegmentPart &, const ReviewSegmentPart &) = default;
};

// One speaker block of the transcript, in display order.
struct ReviewTranscriptBlock {
    QStringList ids;
    bool manual = false;

    static ReviewTranscriptBlock fromJson(const QJsonValue &value);
    friend bool operator==(const ReviewTranscriptBlock &, const ReviewTranscriptBlock &) = default;
};

// The overlay of a document; each member falls back to absent on its own.
struct ReviewFileMetadata {
    std::optional<QMap<QString, ReviewSpeakerMeta>> speakers;
    std::optional<QMap<QString, QString>> segments;
    std::optional<QMap<QString, QList<ReviewSegmentPart>>> parts;
    std::optional<QList<ReviewTranscriptBlock>> blocks;
    std::optional<QString> runId;
    std::optional<bool> pinned;
    std::optional<QString> source;
    std::optional<QString> clientSource;
    std::optional<QString> style;
    std::optional<QString> recordingFileId;

    // Fails only when the value is not an object.
    static ReviewFileMetadata fromJson(const QJsonValue &value);
    friend bool operator==(const ReviewFileMetadata &, const ReviewFileMetadata &) = default;
};

struct ReviewDetailFile {
    using Metadata = ReviewFileMetadata;
    using SpeakerMeta = ReviewSpeakerMeta;
    using SegmentPart = ReviewSegmentPart;
    using Block = ReviewTranscriptBlock;

    QString id;
    std::optional<QString> uploadId;
    std::optional<QString> name;
    std::optional<QString> mimeType;
    std::optional<QString> type;
    std::optional<Metadata> metadata;
    std::optional<FlexibleDate> createdAt;
    std::optional<QString> recordingId;
    std::optional<RecordingAvailability> recordingAvailability;
    std::optional<QString> recordingVersion;

    // Only "id" can fail a document.
    static ReviewDetailFile fromJson(const QJsonValue &value);
};

struct ReviewRecording {
    QString id;
    QString source = QStringLiteral("extension");
    QString status = QStringLiteral("recorded");
    QString processingState = QStringLiteral("unprocessed");
    bool isPrimary = false;
    std::optional<FlexibleDate> startedAt;
    std::optional<FlexibleDate> endedAt;
    std::optional<qint64> durationSeconds;
    std::optional<QString> failureReason;
    std::optional<Person> user;
    std::optional<QString> recordingFileId;
    std::optional<RecordingAvailability> recordingAvailability;
    std::optional<QString> recordingVersion;

    QString sourceLabel() const;
    // Only "id" can fail a recording; the keys are snake_case.
    static ReviewRecording fromJson(const QJsonValue &value);
};
