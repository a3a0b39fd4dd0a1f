/*
 * Decodes the phrase lists watched for in transcripts and the hits found in one meeting, and
 * hashes these records for use as keys. Trackers read their phrases, and the two hit lists their
 * hits, through the element's own reader.
 */
#include "API/Models/TopicTrackers.h"

#include "API/Models/JsonDecode.h"
#include "API/Models/ModelHash.h"

using namespace Qt::Literals::StringLiterals;

TopicTrackerPhrase TopicTrackerPhrase::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "TopicTrackerPhrase");
    // Filled by position from three strings, so the order must follow the struct's members; a swap
    // would still compile.
    return {Json::requiredString(o, "id"_L1), Json::requiredString(o, "phrase"_L1),
            Json::requiredString(o, "mode"_L1)};
}

TopicTracker TopicTracker::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "TopicTracker");
    TopicTracker t;
    t.id = Json::requiredString(o, "id"_L1);
    t.name = Json::requiredString(o, "name"_L1);
    t.scope = Json::requiredString(o, "scope"_L1);
    t.phrases = Json::requiredList(o, "phrases"_L1, &TopicTrackerPhrase::fromJson);
    return t;
}

TopicHit TopicHit::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "TopicHit");
    TopicHit h;
    h.trackerId = Json::requiredString(o, "trackerId"_L1);
    h.name = Json::requiredString(o, "name"_L1);
    h.phrase = Json::requiredString(o, "phrase"_L1);
    h.mode = Json::requiredString(o, "mode"_L1);
    // Absent times stay none, so a start of 0 still means the very beginning.
    h.startMs = Json::optionalInteger(o, "startMs"_L1);
    h.endMs = Json::optionalInteger(o, "endMs"_L1);
    h.speaker = Json::optionalString(o, "speaker"_L1);
    h.quote = Json::requiredString(o, "quote"_L1);
    h.source = Json::requiredString(o, "source"_L1);
    return h;
}

TopicHits TopicHits::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "TopicHits");
    // Team comes first, then personal, as the struct declares them; both lists have the same type.
    return {Json::requiredList(o, "team"_L1, &TopicHit::fromJson),
            Json::requiredList(o, "personal"_L1, &TopicHit::fromJson)};
}

size_t qHash(const TopicTrackerPhrase &v, size_t seed)
{
    return ModelHash::multi(seed, v.id, v.phrase, v.mode);
}

size_t qHash(const TopicTracker &v, size_t seed)
{
    seed = ModelHash::multi(seed, v.id, v.name, v.scope);
    // Phrases are mixed in one after another, so their order counts, as it does when two trackers
    // are compared. Without phrases the hash is that of the three texts alone.
    for (const TopicTrackerPhrase &p : v.phrases)
        seed = QtPrivate::QHashCombine()(seed, qHash(p));
    return seed;
}

size_t qHash(const TopicHit &v, size_t seed)
{
    return ModelHash::multi(seed, v.trackerId, v.name, v.phrase, v.mode, v.startMs, v.endMs,
                            v.speaker, v.quote, v.source);
}
