#include "API/Models/RecordingLifecycle.h"

#include "API/Models/FlexibleDate.h"
#include "API/Models/JsonDecode.h"

using namespace Qt::Literals::StringLiterals;

InitReviewData InitReviewData::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "InitReviewData");
    InitReviewData d;
    d.id = Json::requiredString(o, "id"_L1);
    d.uriId = Json::requiredString(o, "uriId"_L1);
    d.attached = Json::lenientBool(o, "attached"_L1).value_or(false);
    d.title = Json::lenientString(o, "title"_L1);
    d.accessLevel = Json::lenientString(o, "accessLevel"_L1);
    return d;
}

InitUploadFile InitUploadFile::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "InitUploadFile");
    return {Json::requiredString(o, "id"_L1), Json::requiredString(o, "name"_L1)};
}

InitUploadData InitUploadData::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "InitUploadData");
    InitUploadData d;
    d.id = Json::requiredString(o, "id"_L1);
    d.uriId = Json::requiredString(o, "uriId"_L1);
    d.files = Json::requiredList(o, "files"_L1, &InitUploadFile::fromJson);
    return d;
}

CompleteRecordingData CompleteRecordingData::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "CompleteRecordingData");
    return {Json::optionalString(o, "meetingId"_L1)};
}

void SpeakerSpan::write(JsonWriter &w) const
{
    w.beginObject().member("name", name).member("start", start).member("end", end).endObject();
}

QByteArray SpeakerSpan::toJson() const
{
    JsonWriter w;
    write(w);
    return w.bytes();
}

static void writeSpans(JsonWriter &w, const QList<SpeakerSpan> &spans)
{
    w.beginArray();
    for (const SpeakerSpan &s : spans)
        s.write(w);
    w.endArray();
}

QByteArray completeRecordingBody(const QList<SpeakerSpan> &speakers, const QDateTime &startedAt)
{
    JsonWriter w;
    w.beginObject().key("speakers");
    writeSpans(w, speakers);
    w.member("startedAt", Iso8601::utcWithMillis(startedAt)).member("source", u"macos"_s);
    w.endObject();
    return w.bytes();
}

QByteArray speakerEventsMessage(const QList<SpeakerSpan> &spans)
{
    JsonWriter w;
    w.beginObject().member("type", u"speaker.events"_s).key("events");
    writeSpans(w, spans);
    w.endObject();
    return w.bytes();
}
