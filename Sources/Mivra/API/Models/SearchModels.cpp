/*
 * Decodes the hits of a meeting search from JSON and cuts their long texts and speaker lists while
 * reading. A hit hands each of its speakers to the speaker reader, which cuts the name itself, so
 * the hit only has to limit the number of speakers.
 */
#include "API/Models/SearchModels.h"

#include "API/Models/JsonDecode.h"
#include "API/Models/ModelHash.h"
#include "MivraModelText/ModelText.h"

using namespace Qt::Literals::StringLiterals;

MeetingSearchSpeaker MeetingSearchSpeaker::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "MeetingSearchSpeaker");
    MeetingSearchSpeaker speaker{Json::requiredString(o, "name"_L1),
                                 Json::optionalString(o, "color"_L1)};
    ModelText::shorten(speaker.name, SearchLimits::nameCharacters);
    return speaker;
}

size_t qHash(const MeetingSearchSpeaker &v, size_t seed)
{
    // Hashes the same two fields the defaulted equality compares, so equal speakers get equal
    // hashes.
    return ModelHash::multi(seed, v.name, v.color);
}

MeetingSearchMatch MeetingSearchMatch::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "MeetingSearchMatch");
    MeetingSearchMatch m;
    m.id = Json::requiredString(o, "id"_L1);
    // The fallback repeats the member's initial value because this assignment overwrites it;
    // change both together.
    m.kind = Json::lenientString(o, "kind"_L1).value_or(u"transcript"_s);
    m.snippet = Json::lenientString(o, "snippet"_L1).value_or(QString());
    ModelText::shorten(m.snippet, SearchLimits::snippetCharacters);
    m.reviewUriId = Json::lenientString(o, "review_uri_id"_L1).value_or(QString());
    m.reviewTitle = Json::lenientString(o, "review_title"_L1);
    ModelText::shorten(m.reviewTitle, SearchLimits::titleCharacters);
    m.accessLevel = Json::lenientString(o, "accessLevel"_L1);
    m.tsStart = Json::lenientString(o, "ts_start"_L1);
    m.speakerName = Json::lenientString(o, "speaker_name"_L1);
    ModelText::shorten(m.speakerName, SearchLimits::nameCharacters);
    m.speakerColor = Json::lenientString(o, "speaker_color"_L1);
    m.reviewSpeakers = Json::lenientList(o, "review_speakers"_L1, &MeetingSearchSpeaker::fromJson)
                           .value_or(QList<MeetingSearchSpeaker>());
    // The cut comes after the list is read: of 1000 speakers the first 200 stay.
    ModelText::shortenList(m.reviewSpeakers, SearchLimits::speakers);
    m.reviewCallAt = Json::lenientDate(o, "review_call_at"_L1);
    return m;
}
