#include "API/Models/SearchModels.h"

#include "API/Models/JsonDecode.h"
#include "API/Models/ModelHash.h"

using namespace Qt::Literals::StringLiterals;

MeetingSearchSpeaker MeetingSearchSpeaker::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "MeetingSearchSpeaker");
    return {Json::requiredString(o, "name"_L1), Json::optionalString(o, "color"_L1)};
}

size_t qHash(const MeetingSearchSpeaker &v, size_t seed)
{
    return ModelHash::multi(seed, v.name, v.color);
}

MeetingSearchMatch MeetingSearchMatch::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "MeetingSearchMatch");
    MeetingSearchMatch m;
    m.id = Json::requiredString(o, "id"_L1);
    m.kind = Json::lenientString(o, "kind"_L1).value_or(u"transcript"_s);
    m.snippet = Json::lenientString(o, "snippet"_L1).value_or(QString());
    m.reviewUriId = Json::lenientString(o, "review_uri_id"_L1).value_or(QString());
    m.reviewTitle = Json::lenientString(o, "review_title"_L1);
    m.accessLevel = Json::lenientString(o, "accessLevel"_L1);
    m.tsStart = Json::lenientString(o, "ts_start"_L1);
    m.speakerName = Json::lenientString(o, "speaker_name"_L1);
    m.speakerColor = Json::lenientString(o, "speaker_color"_L1);
    m.reviewSpeakers = Json::lenientList(o, "review_speakers"_L1, &MeetingSearchSpeaker::fromJson)
                           .value_or(QList<MeetingSearchSpeaker>());
    m.reviewCallAt = Json::lenientDate(o, "review_call_at"_L1);
    return m;
}
