/*
 * Builds the JSON bodies the live assistant sends and decodes the tick, finding and briefing
 * records that come back. A tick request is written with every key, while a tick response is read
 * with every field optional and then cut to the limits in AssistantTickLimits before it is
 * returned. Findings have two shapes: a draft that can only be written and a stored finding, with
 * id and status, that can only be read. Each toJson uses a writer of its own, while write() adds
 * to one that the caller holds, so drafts can be sent alone or in a list.
 */
#include "API/Models/AssistantRecords.h"

#include "API/Models/JsonDecode.h"
#include "API/Models/ModelHash.h"

using namespace Qt::Literals::StringLiterals;

QStringList AssistantTickRequest::disabledKindsFor(const AssistantKindSet &allowedKinds)
{
    QStringList out;
    // An empty set means no restriction. Without this return the loop would find no kind allowed
    // and list them all as disabled.
    if (allowedKinds.isEmpty())
        return out;
    // Walks the enum rather than the set, so the output order does not depend on how the set
    // stores its entries. With kinds A, B and C and only B allowed, the result is A, C.
    for (const AssistantSuggestionKind kind : allCases<AssistantSuggestionKind>()) {
        if (!allowedKinds.contains(kind))
            out.append(rawValue(kind));
    }
    return out;
}

QByteArray AssistantTickRequest::toJson() const
{
    JsonWriter w;
    // Each key() must be followed directly by its value, here a stringArray(). Empty lists are
    // still written, as [].
    w.beginObject()
        .member("contextBrief", contextBrief)
        .key("responsibilityTopics")
        .stringArray(responsibilityTopics)
        .key("openTeamTasks")
        .stringArray(openTeamTasks)
        .member("allowUnnamedAsked", allowUnnamedAsked)
        .key("disabledKinds")
        .stringArray(disabledKinds)
        .endObject();
    return w.bytes();
}

// Adapts a decoder that returns an optional to one that returns a plain value. Evidence that is
// present but unusable thus becomes a decoding failure instead of being quietly treated as
// missing.
static AssistantToolEvidence decodeToolEvidence(const QJsonValue &value)
{
    const auto evidence = AssistantToolEvidence::fromJson(value);
    // The dereference below relies on Json::fail not returning.
    if (!evidence)
        Json::fail(u"toolEvidence: expected kind, request and verified"_s);
    return *evidence;
}

// The kind and importance are kept as the text received, so values this client does not know still
// decode and are left for the caller to interpret.
AssistantTickResponseSuggestion AssistantTickResponseSuggestion::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "tick suggestion");
    AssistantTickResponseSuggestion s;
    s.kind = Json::optionalString(o, "kind"_L1);
    s.text = Json::optionalString(o, "text"_L1);
    s.relatedPrepLine = Json::optionalString(o, "relatedPrepLine"_L1);
    s.relatedPrepScope = Json::optionalString(o, "relatedPrepScope"_L1);
    s.importance = Json::optionalString(o, "importance"_L1);
    s.toolEvidence = Json::optionalRecord(o, "toolEvidence"_L1, &decodeToolEvidence);
    s.judged = Json::optionalBool(o, "judged"_L1);
    return s;
}

AssistantTickResponseSegment AssistantTickResponseSegment::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "tick segment");
    // Filled by position: speaker and text have the same type, so exchanging them would compile
    // and mix up who spoke with what was said.
    return {Json::optionalString(o, "speaker"_L1), Json::optionalString(o, "text"_L1),
            Json::optionalNumber(o, "startMs"_L1)};
}

AssistantTickResponse AssistantTickResponse::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "AssistantTickResponse");
    AssistantTickResponse r;
    r.suggestions = Json::optionalList(o, "suggestions"_L1, &Suggestion::fromJson);
    r.coveredPrepLines = Json::optionalStringList(o, "coveredPrepLines"_L1);
    r.coveredPersonalLines = Json::optionalStringList(o, "coveredPersonalLines"_L1);
    r.coveredSharedLines = Json::optionalStringList(o, "coveredSharedLines"_L1);
    r.newCommitments = Json::optionalStringList(o, "newCommitments"_L1);
    r.transcriptWindow = Json::optionalString(o, "transcriptWindow"_L1);
    r.recentTranscriptWindow = Json::optionalString(o, "recentTranscriptWindow"_L1);
    r.summary = Json::optionalString(o, "summary"_L1);
    r.segments = Json::optionalList(o, "segments"_L1, &Segment::fromJson);
    r.cursor = Json::optionalString(o, "cursor"_L1);
    r.catchingUp = Json::optionalBool(o, "catchingUp"_L1);
    // Generic because it serves both the suggestion list and the string lists. An unset list is
    // left unset, and a list at or under the limit is untouched.
    const auto keepFirst = [](auto &list, qsizetype most) {
        if (list && list->size() > most)
            list->resize(most);
    };
    keepFirst(r.suggestions, AssistantTickLimits::suggestions);
    // Goes through pointers so that the lists inside r are shortened; a loop over values would cut
    // copies and leave r as it was.
    for (std::optional<QStringList> *lines :
         {&r.coveredPrepLines, &r.coveredPersonalLines, &r.coveredSharedLines, &r.newCommitments})
        keepFirst(*lines, AssistantTickLimits::lines);
    // Cut from the front, unlike the other lists, because the latest segments matter here. With
    // 620 entries and a limit of 500, the first 120 go and entries 120 to 619 stay in order. The
    // cut follows decoding, so entries about to be dropped must still decode.
    if (r.segments && r.segments->size() > AssistantTickLimits::segments)
        r.segments->remove(0, r.segments->size() - AssistantTickLimits::segments);
    return r;
}

// The id, kind, text and status are required. The source times, speaker and action item link may
// each be missing independently, so a start time does not imply an end time.
AssistantFinding AssistantFinding::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "AssistantFinding");
    AssistantFinding f;
    f.id = Json::requiredString(o, "id"_L1);
    f.kind = Json::requiredString(o, "kind"_L1);
    f.text = Json::requiredString(o, "text"_L1);
    f.sourceStartSeconds = Json::optionalNumber(o, "sourceStartSeconds"_L1);
    f.sourceEndSeconds = Json::optionalNumber(o, "sourceEndSeconds"_L1);
    f.sourceSpeaker = Json::optionalString(o, "sourceSpeaker"_L1);
    f.actionable = Json::optionalBool(o, "actionable"_L1);
    f.actionItemId = Json::optionalString(o, "actionItemId"_L1);
    f.status = Json::requiredString(o, "status"_L1);
    return f;
}

// Covers every field that operator== compares, so a finding whose status changed no longer matches
// its old entry in a hashed container.
size_t qHash(const AssistantFinding &v, size_t seed)
{
    return ModelHash::multi(seed, v.id, v.kind, v.text, v.sourceStartSeconds, v.sourceEndSeconds,
                            v.sourceSpeaker, v.actionable, v.actionItemId, v.status);
}

// Leaves out id and status, which a draft does not have, and drops the key of any source field
// that is unset.
void AssistantFindingDraft::write(JsonWriter &w) const
{
    w.beginObject()
        .member("kind", kind)
        .member("text", text)
        .optional("sourceStartSeconds", sourceStartSeconds)
        .optional("sourceEndSeconds", sourceEndSeconds)
        .optional("sourceSpeaker", sourceSpeaker)
        .endObject();
}

QByteArray AssistantFindingDraft::toJson() const
{
    JsonWriter w;
    write(w);
    return w.bytes();
}

// Shares one writer across all drafts, so the entries land inside the same array. With no findings
// the body is {"findings":[]}.
QByteArray AssistantFindingDraft::bodyJson(const QList<AssistantFindingDraft> &findings)
{
    JsonWriter w;
    w.beginObject().key("findings").beginArray();
    for (const AssistantFindingDraft &f : findings)
        f.write(w);
    w.endArray().endObject();
    return w.bytes();
}

QByteArray AssistantBriefingRequest::toJson() const
{
    JsonWriter w;
    w.beginObject().member("previousContext", previousContext).endObject();
    return w.bytes();
}

AssistantBriefingItem AssistantBriefingItem::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "briefing item");
    // The last three values are all optional strings filled by position, so their order must
    // follow the struct: line, scope, prep line.
    return {Json::requiredString(o, "title"_L1), Json::requiredString(o, "details"_L1),
            Json::optionalString(o, "sourceLine"_L1), Json::optionalString(o, "sourceScope"_L1),
            Json::optionalString(o, "sourcePrepLine"_L1)};
}

// The three lists share one item decoder, and each stays unset if its key is missing. The
// usesSharedFallback flag is only passed on: no list is copied into another here.
AssistantBriefingResponse AssistantBriefingResponse::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "AssistantBriefingResponse");
    AssistantBriefingResponse r;
    r.understanding = Json::optionalString(o, "understanding"_L1);
    r.personalTalkingPoints = Json::optionalList(o, "personalTalkingPoints"_L1, &Item::fromJson);
    r.sharedAgendaItems = Json::optionalList(o, "sharedAgendaItems"_L1, &Item::fromJson);
    r.usesSharedFallback = Json::optionalBool(o, "usesSharedFallback"_L1);
    r.personalAvailable = Json::optionalBool(o, "personalAvailable"_L1);
    r.summary = Json::optionalString(o, "summary"_L1);
    r.talkingPoints = Json::optionalList(o, "talkingPoints"_L1, &Item::fromJson);
    return r;
}

// Both strings are required: the label and the question it stands for.
AssistantContextChip AssistantContextChip::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "AssistantContextChip");
    return {Json::requiredString(o, "label"_L1), Json::requiredString(o, "question"_L1)};
}

size_t qHash(const AssistantContextChip &v, size_t seed)
{
    return ModelHash::multi(seed, v.label, v.question);
}
