#include "APIClientTypes.h"

#include "API/Models/JsonDecode.h"
#include "API/Models/JsonWriter.h"

using namespace Qt::StringLiterals;

namespace APIClientTypes {

PinVersionResult PinVersionResult::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value);
    return {Json::requiredString(o, "transcriptFileId"_L1),
            Json::requiredString(o, "summaryFileId"_L1), Json::optionalString(o, "runId"_L1)};
}

SelectPrimaryRecordingResult SelectPrimaryRecordingResult::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value);
    return {Json::requiredString(o, "recording_id"_L1), Json::requiredBool(o, "queued"_L1)};
}

LiveSessionData LiveSessionData::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value);
    return {Json::requiredString(o, "url"_L1), Json::requiredString(o, "token"_L1),
            Json::requiredString(o, "meetingId"_L1), Json::optionalString(o, "language"_L1)};
}

void SegmentOp::write(JsonWriter &writer) const
{
    writer.beginObject().member("type", type).member("segmentId", segmentId);
    writer.optional("text", text)
        .optional("charOffset", charOffset)
        .optional("newSegmentId", newSegmentId);
    writer.endObject();
}

QByteArray SegmentOp::toJson() const
{
    JsonWriter writer;
    write(writer);
    return writer.bytes();
}

void SpeakerPatch::write(JsonWriter &writer) const
{
    writer.beginObject().member("name", name).optional("color", color).endObject();
}

SegmentEditResult SegmentEditResult::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value);
    const QJsonValue metadata = o.value("metadata"_L1);
    if (metadata.isUndefined() || metadata.isNull())
        Json::failKey("metadata"_L1, "an object");
    return {ReviewFileMetadata::fromJson(metadata), Json::optionalString(o, "cursorSegmentId"_L1)};
}

TokenData TokenData::fromJson(const QJsonValue &value)
{
    return {Json::requiredString(Json::object(value), "token"_L1)};
}

CreatedId CreatedId::fromJson(const QJsonValue &value)
{
    return {Json::requiredString(Json::object(value), "id"_L1)};
}

UrlData UrlData::fromJson(const QJsonValue &value)
{
    return {Json::requiredString(Json::object(value), "url"_L1)};
}

SuccessFlag SuccessFlag::fromJson(const QJsonValue &value)
{
    return {Json::requiredBool(Json::object(value), "success"_L1)};
}

} // namespace APIClientTypes
