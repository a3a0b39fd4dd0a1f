/*
 * Turns JSON objects about action evidence into typed records and builds the body of a split
 * request. A reader fills a local record and hands it out only once each step has succeeded, so
 * the caller gets a whole record or none; nested readers receive the same `error` pointer. Lists
 * go through one template that keeps a missing list apart from an empty one. On the split side,
 * the attempt sorts its ids when constructed, the request copies them together with the key, and
 * the retry check compares sorted ids, so the order of ticking affects neither the body nor the
 * match.
 */
#include "MivraActionEvidence/ActionEvidence.h"

#include "MivraActionEvidence/JsonFields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

using namespace JsonFields;

namespace {

// Plain code-point order.
QStringList sortedIds(QStringList ids)
{
    // QString's own `<` compares UTF-16 units, which puts U+1F600 (stored as D83D DE00) before
    // U+FF5E; comparing UCS-4 puts U+FF5E first. Duplicates are kept.
    std::sort(ids.begin(), ids.end(),
              [](const QString &a, const QString &b) { return a.toUcs4() < b.toUcs4(); });
    return ids;
}

// Has three outcomes: false on failure, true with `out` empty when there is no list to read, and
// true with a list, which may have no elements (`[]`).
template <typename T>
bool recordList(const QJsonObject &object, const QString &key, bool required,
                std::optional<QList<T>> &out, QString *error)
{
    std::optional<QJsonArray> array;
    if (!JsonFields::array(object, key, required, array, error))
        return false;
    // Reset only after the array step succeeded: a failure above leaves `out` as the caller passed
    // it, a failure in `records` leaves it empty.
    out.reset();
    if (!array)
        return true;
    QList<T> list;
    if (!records(*array, key, list, error))
        return false;
    out = std::move(list);
    return true;
}

} // namespace

// Inside the struct its own type is still incomplete, so the constant can only be declared there
// and is defined here: both counts 0, no evidence.
const ActionEvidenceSummary ActionEvidenceSummary::empty{};

std::optional<ActionEvidenceCompact> ActionEvidenceCompact::fromJson(const QJsonObject &o,
                                                                     QString *error)
{
    ActionEvidenceCompact r;
    // The `||` chain stops at the first field that fails, so with several bad fields the order
    // here decides which one is reported.
    if (!JsonFields::text(o, "candidate_id", r.candidateId, error) ||
        !JsonFields::text(o, "text", r.text, error) ||
        !JsonFields::optionalText(o, "recording_id", r.recordingId, error) ||
        !JsonFields::text(o, "generation_status", r.generationStatus, error) ||
        !JsonFields::text(o, "match_method", r.matchMethod, error))
        return std::nullopt;
    return r;
}

std::optional<ActionEvidenceSummary> ActionEvidenceSummary::fromJson(const QJsonObject &o,
                                                                     QString *error)
{
    ActionEvidenceSummary r;
    std::optional<QList<ActionEvidenceCompact>> evidence;
    if (!integerOrDefault(o, "evidence_count", r.evidenceCount, error) ||
        !integerOrDefault(o, "recording_count", r.recordingCount, error) ||
        !recordList(o, "evidence", false, evidence, error))
        return std::nullopt;
    // Here a missing list and an empty one become the same, unlike `quotes` of an item. The counts
    // are not compared with the length of the list.
    r.evidence = evidence.value_or(QList<ActionEvidenceCompact>());
    return r;
}

std::optional<ActionEvidenceItem::Meeting>
ActionEvidenceItem::Meeting::fromJson(const QJsonObject &o, QString *error)
{
    Meeting r;
    if (!JsonFields::optionalText(o, "uri_id", r.uriId, error) ||
        !JsonFields::optionalText(o, "title", r.title, error))
        return std::nullopt;
    return r;
}

std::optional<ActionEvidenceItem::Quote> ActionEvidenceItem::Quote::fromJson(const QJsonObject &o,
                                                                             QString *error)
{
    Quote r;
    if (!JsonFields::optionalText(o, "speaker", r.speaker, error) ||
        !optionalNumber(o, "seconds", r.seconds, error) ||
        !JsonFields::optionalText(o, "text", r.text, error))
        return std::nullopt;
    return r;
}

std::optional<ActionEvidenceItem> ActionEvidenceItem::fromJson(const QJsonObject &o, QString *error)
{
    ActionEvidenceItem r;
    if (!JsonFields::text(o, "candidate_id", r.candidateId, error) ||
        !JsonFields::text(o, "text", r.text, error) ||
        !JsonFields::optionalText(o, "recording_id", r.recordingId, error) ||
        !JsonFields::optionalText(o, "ts_start", r.tsStart, error) ||
        !JsonFields::optionalText(o, "ts_end", r.tsEnd, error))
        return std::nullopt;

    const QJsonValue meeting = o.value(QStringLiteral("meeting"));
    // A missing or null meeting leaves the field empty, while any other value that is not an
    // object, such as a string, fails the whole item.
    if (meeting.isObject()) {
        r.meeting = Meeting::fromJson(meeting.toObject(), error);
        if (!r.meeting)
            return std::nullopt;
    } else if (!meeting.isUndefined() && !meeting.isNull()) {
        setError(error, QStringLiteral("type mismatch for \"meeting\": expected an object"));
        return std::nullopt;
    }

    // Read straight into the optional field, without a fallback, so that absent and empty quotes
    // stay distinct.
    if (!recordList(o, "quotes", false, r.quotes, error) ||
        !JsonFields::optionalText(o, "meeting_date", r.meetingDate, error) ||
        !JsonFields::optionalText(o, "recording_started_at", r.recordingStartedAt, error) ||
        !JsonFields::optionalText(o, "assignee_key", r.assigneeKey, error) ||
        !JsonFields::optionalText(o, "deadline_text", r.deadlineText, error) ||
        !JsonFields::text(o, "polarity", r.polarity, error) ||
        !JsonFields::text(o, "generation_status", r.generationStatus, error) ||
        !JsonFields::text(o, "match_method", r.matchMethod, error) ||
        !optionalNumber(o, "similarity_score", r.similarityScore, error) ||
        !JsonFields::optionalText(o, "embedding_model", r.embeddingModel, error) ||
        !optionalNumber(o, "match_threshold", r.matchThreshold, error) ||
        !JsonFields::text(o, "linked_at", r.linkedAt, error) ||
        !JsonFields::optionalText(o, "unlinked_at", r.unlinkedAt, error))
        return std::nullopt;
    return r;
}

std::optional<ActionEvidencePagination> ActionEvidencePagination::fromJson(const QJsonObject &o,
                                                                           QString *error)
{
    ActionEvidencePagination r;
    if (!flexibleInteger(o, "limit", r.limit, error) ||
        !flexibleInteger(o, "offset", r.offset, error) ||
        !flexibleInteger(o, "total", r.total, error))
        return std::nullopt;
    return r;
}

std::optional<ActionEvidencePage> ActionEvidencePage::fromJson(const QJsonObject &o, QString *error)
{
    std::optional<QList<ActionEvidenceItem>> items;
    if (!recordList(o, "items", true, items, error))
        return std::nullopt;
    const QJsonValue pagination = o.value(QStringLiteral("pagination"));
    if (!pagination.isObject()) {
        // `value()` gives Undefined for a missing key and Null for an explicit null, so each gets
        // its own message; `"pagination": 5` ends in the type mismatch.
        setError(error,
                 pagination.isUndefined() ? QStringLiteral("key not found: \"pagination\"")
                 : pagination.isNull()
                     ? QStringLiteral("value not found: \"pagination\" is null")
                     : QStringLiteral("type mismatch for \"pagination\": expected an object"));
        return std::nullopt;
    }
    const auto window = ActionEvidencePagination::fromJson(pagination.toObject(), error);
    if (!window)
        return std::nullopt;
    // Dereferencing `items` relies on the list being read as required above; as an optional list,
    // it could be empty here even after a successful read.
    return ActionEvidencePage{*items, *window};
}

SplitActionEvidenceRequest
SplitActionEvidenceRequest::from(const ActionEvidenceSplitAttempt &attempt)
{
    // Filled by position: ids first, then the key, as the struct declares them.
    return {attempt.candidateIds(),
            attempt.idempotencyKey().toString(QUuid::WithoutBraces).toLower()};
}

// An attempt made from the ids "b", "a" gives
// `{"candidate_ids":["a","b"],"idempotency_key":"..."}`.
QByteArray SplitActionEvidenceRequest::toJson() const
{
    // Written by hand to keep the keys in their documented order.
    const auto textOf = [](const QJsonValue &value) {
        // QJsonDocument takes only an array or object at the top, so the value is wrapped in a
        // one-element array, which also does the string escaping, and the outer brackets are cut
        // off: `["a"]` becomes `"a"`, `[["a","b"]]` becomes `["a","b"]`.
        const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        return array.mid(1, array.size() - 2);
    };
    return QByteArray("{\"candidate_ids\":") + textOf(QJsonArray::fromStringList(candidateIds)) +
           ",\"idempotency_key\":" + textOf(idempotencyKey) + '}';
}

std::optional<SplitActionEvidenceResult> SplitActionEvidenceResult::fromJson(const QJsonObject &o,
                                                                             QString *error)
{
    SplitActionEvidenceResult r;
    if (!JsonFields::text(o, "source_action_item_id", r.sourceActionItemId, error) ||
        !JsonFields::text(o, "new_action_item_id", r.newActionItemId, error))
        return std::nullopt;
    return r;
}

// Sorting here sets the invariant that `from` and `reusing` build on: the stored ids are
// ascending.
ActionEvidenceSplitAttempt::ActionEvidenceSplitAttempt(QStringList candidateIds,
                                                       const QUuid &idempotencyKey)
    : m_candidateIds(sortedIds(std::move(candidateIds))), m_idempotencyKey(idempotencyKey)
{
}

std::optional<ActionEvidenceSplitAttempt>
ActionEvidenceSplitAttempt::reusing(QStringList candidateIds) const
{
    // Both sides are sorted, so "b", "a" matches a stored "a", "b". Duplicates count: "a", "a"
    // does not match a single "a". The copy returned carries the same key.
    if (sortedIds(std::move(candidateIds)) == m_candidateIds)
        return *this;
    return std::nullopt;
}
