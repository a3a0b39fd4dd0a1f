/*
 * Decodes a meeting's documents with their metadata overlay, and its recordings, from JSON. A
 * document needs only its id; its metadata is read as a nested record whose maps and lists each
 * become absent on their own when unusable. The strict helpers for map values throw, and
 * lenientMap turns that into an absent map, so damage in one part of the overlay leaves the others
 * intact. Recordings are decoded separately and share their source labels with captures.
 */
#include "API/Models/ReviewDetailFile.h"

#include "API/Models/JsonDecode.h"
#include "API/Models/ReviewCapture.h"

#include <QUuid>

using namespace Qt::Literals::StringLiterals;

ReviewSpeakerMeta ReviewSpeakerMeta::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "speaker");
    return ReviewSpeakerMeta{Json::lenientString(o, "name"_L1), Json::lenientString(o, "color"_L1),
                             Json::lenientString(o, "pictureUrl"_L1),
                             Json::lenientString(o, "email"_L1),
                             Json::lenientString(o, "contactId"_L1)};
}

ReviewSegmentPart ReviewSegmentPart::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "segment part");
    ReviewSegmentPart p;
    // The substitute id is random, so decoding the same payload twice gives parts that compare
    // unequal when the service sent no id.
    p.id = Json::lenientString(o, "id"_L1)
               .value_or(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    p.text = Json::lenientString(o, "text"_L1).value_or(QString());
    p.start = Json::lenientNumber(o, "start"_L1);
    p.end = Json::lenientNumber(o, "end"_L1);
    return p;
}

ReviewTranscriptBlock ReviewTranscriptBlock::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "block");
    return ReviewTranscriptBlock{Json::lenientStringList(o, "ids"_L1).value_or(QStringList()),
                                 Json::lenientBool(o, "manual"_L1).value_or(false)};
}

// Returns a map or nothing. An object without entries is still handed to the decoder, so it is
// kept apart from a missing key or a value of another type.
template <typename F>
static auto lenientMap(const QJsonObject &o, QLatin1StringView key, F decode)
    -> std::optional<decltype(Json::map(QJsonValue(), decode))>
{
    const QJsonValue v = o.value(key);
    if (!v.isObject())
        return std::nullopt;
    try {
        // A DecodeError leaving this call discards the whole map, so callers never see a partly
        // filled one.
        return Json::map(v, decode);
    } catch (const DecodeError &) {
        return std::nullopt;
    }
}

// Strict on purpose: a segment text that is not a string throws, and lenientMap then drops the
// segments map instead of storing an empty text that would look like an edit.
static QString stringValue(const QJsonValue &v)
{
    if (!v.isString())
        Json::fail(u"expected a string"_s);
    return v.toString();
}

// Wraps the list decoder in the one-argument form lenientMap needs, since each value of the parts
// map is itself a list.
static QList<ReviewSegmentPart> partList(const QJsonValue &v)
{
    return Json::list(v, &ReviewSegmentPart::fromJson);
}

ReviewFileMetadata ReviewFileMetadata::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "metadata");
    ReviewFileMetadata m;
    m.speakers = lenientMap(o, "speakers"_L1, &ReviewSpeakerMeta::fromJson);
    m.segments = lenientMap(o, "segments"_L1, &stringValue);
    m.parts = lenientMap(o, "parts"_L1, &partList);
    m.blocks = Json::lenientList(o, "blocks"_L1, &ReviewTranscriptBlock::fromJson);
    m.runId = Json::lenientString(o, "runId"_L1);
    m.pinned = Json::lenientBool(o, "pinned"_L1);
    m.source = Json::lenientString(o, "source"_L1);
    m.clientSource = Json::lenientString(o, "clientSource"_L1);
    m.style = Json::lenientString(o, "style"_L1);
    m.recordingFileId = Json::lenientString(o, "recordingFileId"_L1);
    return m;
}

ReviewDetailFile ReviewDetailFile::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "ReviewDetailFile");
    ReviewDetailFile f;
    f.id = Json::requiredString(o, "id"_L1);
    f.uploadId = Json::lenientString(o, "uploadId"_L1);
    f.name = Json::lenientString(o, "name"_L1);
    f.mimeType = Json::lenientString(o, "mimeType"_L1);
    f.type = Json::lenientString(o, "type"_L1);
    f.metadata = Json::lenientRecord(o, "metadata"_L1, &ReviewFileMetadata::fromJson);
    f.createdAt = Json::lenientDate(o, "createdAt"_L1);
    // This key is snake_case while its neighbours are camelCase. ReviewDetail matches the value
    // against the primary recording id to find that recording's files.
    f.recordingId = Json::lenientString(o, "recording_id"_L1);
    f.recordingAvailability = Json::lenientAvailability(o, "recordingAvailability"_L1);
    f.recordingVersion = Json::lenientString(o, "recordingVersion"_L1);
    return f;
}

QString ReviewRecording::sourceLabel() const
{
    return captureSourceLabel(source);
}

ReviewRecording ReviewRecording::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "ReviewRecording");
    ReviewRecording r;
    r.id = Json::requiredString(o, "id"_L1);
    r.source = Json::lenientString(o, "source"_L1).value_or(u"extension"_s);
    r.status = Json::lenientString(o, "status"_L1).value_or(u"recorded"_s);
    // The same default that recordingFromCapture gives a finished capture, so both origins of a
    // recording agree.
    r.processingState = Json::lenientString(o, "processing_state"_L1).value_or(u"unprocessed"_s);
    r.isPrimary = Json::lenientBool(o, "is_primary"_L1).value_or(false);
    r.startedAt = Json::lenientDate(o, "started_at"_L1);
    r.endedAt = Json::lenientDate(o, "ended_at"_L1);
    r.durationSeconds = Json::lenientInteger(o, "duration_seconds"_L1);
    r.failureReason = Json::lenientString(o, "failure_reason"_L1);
    // Uses a different Person decoder from the one for a capture's user.
    r.user = Json::lenientRecord(o, "user"_L1, &Person::fromRecordingUserJson);
    r.recordingFileId = Json::lenientString(o, "recording_file_id"_L1);
    // These last two keys are camelCase, unlike the snake_case keys before them.
    r.recordingAvailability = Json::lenientAvailability(o, "recordingAvailability"_L1);
    r.recordingVersion = Json::lenientString(o, "recordingVersion"_L1);
    return r;
}
