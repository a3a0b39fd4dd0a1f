#pragma once

// The small records that belong to the client's own operations (not to the service's record
// set): results of a few meeting and live-call operations, and the transcript edits the editor
// sends. The operations' classes name them as their nested types (TranscriptApi::SegmentOp ...).

#include "API/Models/ReviewDetailFile.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

class JsonWriter;

namespace APIClientTypes {

struct PinVersionResult {
    QString transcriptFileId;
    QString summaryFileId;
    std::optional<QString> runId;
    static PinVersionResult fromJson(const QJsonValue &value);
};

struct SelectPrimaryRecordingResult {
    QString recordingId; // "recording_id"
    bool queued = false;
    static SelectPrimaryRecordingResult fromJson(const QJsonValue &value);
};

// Where and how to stream a call's live audio. `token` is a credential for that one session.
struct LiveSessionData {
    QString url;
    QString token;
    QString meetingId;
    std::optional<QString> language;
    static LiveSessionData fromJson(const QJsonValue &value);
};

// One edit of a transcript's text or block structure: "editText", "split", "splitBlock", "merge".
struct SegmentOp {
    QString type;
    QString segmentId;
    std::optional<QString> text;
    std::optional<qint64> charOffset;
    std::optional<QString> newSegmentId;
    void write(JsonWriter &writer) const;
    QByteArray toJson() const;
};

// The new data of one speaker: its name and, when chosen, its colour.
struct SpeakerPatch {
    QString name;
    std::optional<QString> color;
    void write(JsonWriter &writer) const;
};

struct SegmentEditResult {
    ReviewFileMetadata metadata;
    std::optional<QString> cursorSegmentId;
    static SegmentEditResult fromJson(const QJsonValue &value);
};

// {"token"} of the download-token answer.
struct TokenData {
    QString token;
    static TokenData fromJson(const QJsonValue &value);
};

// {"id"} of a created action item.
struct CreatedId {
    QString id;
    static CreatedId fromJson(const QJsonValue &value);
};

// {"url"} of a generated meeting link.
struct UrlData {
    QString url;
    static UrlData fromJson(const QJsonValue &value);
};

// {"success"} read bare; its value is not looked at.
struct SuccessFlag {
    bool success = false;
    static SuccessFlag fromJson(const QJsonValue &value);
};

} // namespace APIClientTypes
