/*
 * Decodes speaker statistics, the proposals of who a speaker is, and the answer to an assignment.
 * Both forms of the statistics answer go through one list reader, which limits the list and drops
 * repeated codes. Statistics and suggestions mostly tolerate missing fields, while a suggestion's
 * candidates must carry their identity, score and match.
 */
#include "API/Models/Speakers.h"

#include "API/Models/JsonDecode.h"
#include "MivraModelText/ModelText.h"

#include <QJsonArray>
#include <QSet>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

SpeakerStat SpeakerStat::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "SpeakerStat");
    SpeakerStat s;
    // A made-up code keeps two entries without one apart in the list reader, which would otherwise
    // drop the second as a repeat. It also means that decoding the same entry twice gives records
    // that do not compare equal.
    s.code = Json::lenientString(o, "code"_L1)
                 .value_or(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    s.name = Json::lenientString(o, "name"_L1);
    s.color = Json::lenientString(o, "color"_L1);
    s.pictureUrl = Json::lenientString(o, "pictureUrl"_L1);
    s.contactId = Json::lenientString(o, "contactId"_L1);
    s.userId = Json::lenientString(o, "userId"_L1);
    s.email = Json::lenientString(o, "email"_L1);
    s.wpm = Json::lenientNumber(o, "wpm"_L1);
    s.talkTimePercent = Json::lenientNumber(o, "talkTimePercent"_L1);
    s.totalWords = Json::lenientNumber(o, "totalWords"_L1);
    s.totalDuration = Json::lenientNumber(o, "totalDuration"_L1);
    s.segmentCount = Json::lenientNumber(o, "segmentCount"_L1);
    // Only display texts are cut. The code, the ids and the picture address stay whole, since a
    // shortened one would no longer point at the same thing.
    for (std::optional<QString> *text : {&s.name, &s.email, &s.color})
        ModelText::shorten(*text, SpeakerStatLimits::textCharacters);
    return s;
}

QList<SpeakerStat> SpeakerStat::listFromJson(const QJsonValue &value)
{
    // Anything but an array is an error here, so it is not mistaken for a meeting without
    // speakers.
    if (!value.isArray())
        Json::fail(u"expected an array"_s);
    const QJsonArray array = value.toArray();
    QList<SpeakerStat> out;
    QSet<QString> codes;
    for (const QJsonValue &element : array) {
        // The limit counts the speakers kept, not the entries read: 600 entries of which 200
        // repeat earlier codes give 400 speakers, and all are read. Once 500 are kept, the rest is
        // not decoded, so a malformed entry there goes unnoticed.
        if (out.size() >= SpeakerStatLimits::speakers)
            break;
        // Nothing catches a failure here, so one entry that is not an object fails the whole list.
        SpeakerStat stat = fromJson(element);
        if (!codes.contains(stat.code)) {
            // The code must be recorded before the move below, which may leave it empty.
            codes.insert(stat.code);
            out.append(std::move(stat));
        }
    }
    return out;
}

std::optional<bool> SpeakerStatsResponse::analyticsAvailable() const
{
    // None means the service did not say, which callers must keep apart from a plain false.
    if (!features || !features->speakerAnalytics)
        return std::nullopt;
    return features->speakerAnalytics->available;
}

SpeakerStatsResponse SpeakerStatsResponse::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "SpeakerStatsResponse");
    SpeakerStatsResponse r;
    r.success = Json::requiredBool(o, "success"_L1);
    r.data = Json::optionalRecord(o, "data"_L1, &SpeakerStat::listFromJson);
    // Each level stays optional on its own: an empty features object is kept as present but
    // without speakerAnalytics, and analyticsAvailable() then gives none.
    r.features = Json::optionalRecord(o, "features"_L1, [](const QJsonValue &v) {
        const QJsonObject f = Json::object(v, "features");
        return Features{Json::optionalRecord(f, "speakerAnalytics"_L1, [](const QJsonValue &a) {
            return Availability{
                Json::optionalBool(Json::object(a, "speakerAnalytics"), "available"_L1)};
        })};
    });
    return r;
}

SpeakerSuggestionCandidate SpeakerSuggestionCandidate::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "candidate");
    SpeakerSuggestionCandidate c;
    c.id = Json::requiredString(o, "id"_L1);
    c.kind = Json::requiredString(o, "kind"_L1);
    c.name = Json::requiredString(o, "name"_L1);
    c.email = Json::optionalString(o, "email"_L1);
    c.userId = Json::optionalString(o, "userId"_L1);
    c.contactId = Json::optionalString(o, "contactId"_L1);
    c.score = Json::requiredNumber(o, "score"_L1);
    c.matchedBy = Json::requiredString(o, "matchedBy"_L1);
    return c;
}

SpeakerSuggestion SpeakerSuggestion::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "SpeakerSuggestion");
    SpeakerSuggestion s;
    s.id = Json::lenientString(o, "id"_L1).value_or(QString());
    s.label = Json::lenientString(o, "label"_L1).value_or(QString());
    s.name = Json::lenientString(o, "name"_L1).value_or(QString());
    s.userId = Json::lenientString(o, "userId"_L1);
    s.contactId = Json::lenientString(o, "contactId"_L1);
    // A missing confidence becomes 0 and cannot be told from a 0 the service sent.
    s.confidence = Json::lenientNumber(o, "confidence"_L1).value_or(0);
    s.evidence = Json::lenientString(o, "evidence"_L1);
    s.source = Json::lenientString(o, "source"_L1).value_or(QString());
    // Same fallback as the member's initial value, which this assignment replaces; keep the two
    // alike.
    s.status = Json::lenientString(o, "status"_L1).value_or(u"pending"_s);
    s.candidates = Json::lenientList(o, "candidates"_L1, &SpeakerSuggestionCandidate::fromJson)
                       .value_or(QList<SpeakerSuggestionCandidate>());
    return s;
}

SpeakerSuggestionsResponse SpeakerSuggestionsResponse::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "SpeakerSuggestionsResponse");
    return {Json::lenientList(o, "suggestions"_L1, &SpeakerSuggestion::fromJson)
                .value_or(QList<SpeakerSuggestion>())};
}

AssignSpeakerResult AssignSpeakerResult::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "AssignSpeakerResult");
    // Both parts may be absent, so an empty object is a valid answer that names neither contact
    // nor speaker.
    return {Json::lenientString(o, "contactId"_L1),
            Json::lenientRecord(o, "speaker"_L1, &ReviewSpeakerMeta::fromJson)};
}
