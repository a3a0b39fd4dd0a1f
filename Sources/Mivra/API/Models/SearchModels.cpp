#include "API/Models/SearchModels.h"

#include "API/Models/JsonDecode.h"
#include "API/Models/ModelHash.h"
#include "MivraModelText/ModelText.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A text past `limit` characters keeps its first ones and ends with "…".
QString shortened(const QString &text, int limit)
{
    // Fewer code units than the limit: fewer characters too.
    return text.size() > limit ? ModelText::truncated(text, limit) : text;
}

std::optional<QString> shortened(const std::optional<QString> &text, int limit)
{
    return text ? std::optional(shortened(*text, limit)) : std::nullopt;
}

} // namespace

MeetingSearchSpeaker MeetingSearchSpeaker::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "MeetingSearchSpeaker");
    return {shortened(Json::requiredString(o, "name"_L1), SearchLimits::nameCharacters),
            Json::optionalString(o, "color"_L1)};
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
    m.snippet = shortened(Json::lenientString(o, "snippet"_L1).value_or(QString()),
                          SearchLimits::snippetCharacters);
    m.reviewUriId = Json::lenientString(o, "review_uri_id"_L1).value_or(QString());
    m.reviewTitle =
        shortened(Json::lenientString(o, "review_title"_L1), SearchLimits::titleCharacters);
    m.accessLevel = Json::lenientString(o, "accessLevel"_L1);
    m.tsStart = Json::lenientString(o, "ts_start"_L1);
    m.speakerName =
        shortened(Json::lenientString(o, "speaker_name"_L1), SearchLimits::nameCharacters);
    m.speakerColor = Json::lenientString(o, "speaker_color"_L1);
    m.reviewSpeakers = Json::lenientList(o, "review_speakers"_L1, &MeetingSearchSpeaker::fromJson)
                           .value_or(QList<MeetingSearchSpeaker>());
    if (m.reviewSpeakers.size() > SearchLimits::speakers) {
        m.reviewSpeakers.resize(SearchLimits::speakers);
        m.reviewSpeakers.squeeze();
    }
    m.reviewCallAt = Json::lenientDate(o, "review_call_at"_L1);
    return m;
}
