#pragma once

// The evidence behind an action item (the meeting passages that support it): its wire records,
// the listing and split endpoints, the texts of the evidence cards, and the rules for ticking
// evidence, splitting it into a new action item and paging through it.
//
// Readers take one JSON object and return the record, or none with `error` saying why; a failure
// anywhere fails the whole record.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

struct ActionEvidenceCompact {
    QString candidateId;
    QString text;
    std::optional<QString> recordingId;
    QString generationStatus;
    QString matchMethod;

    static std::optional<ActionEvidenceCompact> fromJson(const QJsonObject &object,
                                                         QString *error = nullptr);
    bool operator==(const ActionEvidenceCompact &) const = default;
};

// Read from the action item's own object; every key may be missing or null.
struct ActionEvidenceSummary {
    qint64 evidenceCount = 0;
    qint64 recordingCount = 0;
    QList<ActionEvidenceCompact> evidence;

    static const ActionEvidenceSummary empty;
    static std::optional<ActionEvidenceSummary> fromJson(const QJsonObject &object,
                                                         QString *error = nullptr);
    bool operator==(const ActionEvidenceSummary &) const = default;
};

struct ActionEvidenceItem {
    struct Meeting {
        std::optional<QString> uriId;
        std::optional<QString> title;
        static std::optional<Meeting> fromJson(const QJsonObject &object, QString *error = nullptr);
        bool operator==(const Meeting &) const = default;
    };
    struct Quote {
        std::optional<QString> speaker;
        std::optional<double> seconds;
        std::optional<QString> text;
        static std::optional<Quote> fromJson(const QJsonObject &object, QString *error = nullptr);
        bool operator==(const Quote &) const = default;
    };

    QString candidateId;
    QString text;
    std::optional<QString> recordingId;
    std::optional<QString> tsStart;
    std::optional<QString> tsEnd;
    std::optional<Meeting> meeting;
    std::optional<QList<Quote>> quotes; // absent and empty differ
    std::optional<QString> meetingDate;
    std::optional<QString> recordingStartedAt;
    std::optional<QString> assigneeKey;
    std::optional<QString> deadlineText;
    QString polarity;
    QString generationStatus; // "active" while it belongs to the action item
    QString matchMethod;      // "embedding": similarityScore is a fraction
    std::optional<double> similarityScore;
    std::optional<QString> embeddingModel;
    std::optional<double> matchThreshold;
    QString linkedAt; // ISO 8601
    std::optional<QString> unlinkedAt;

    QString id() const { return candidateId; }
    static std::optional<ActionEvidenceItem> fromJson(const QJsonObject &object,
                                                      QString *error = nullptr);
    bool operator==(const ActionEvidenceItem &) const = default;
};

struct ActionEvidencePagination {
    qint64 limit = 0;
    qint64 offset = 0;
    qint64 total = 0; // all matching items, every page together

    // Each value may also come as a numeric string.
    static std::optional<ActionEvidencePagination> fromJson(const QJsonObject &object,
                                                            QString *error = nullptr);
    bool operator==(const ActionEvidencePagination &) const = default;
};

struct ActionEvidencePage {
    QList<ActionEvidenceItem> items;
    ActionEvidencePagination pagination;

    static std::optional<ActionEvidencePage> fromJson(const QJsonObject &object,
                                                      QString *error = nullptr);
    bool operator==(const ActionEvidencePage &) const = default;
};

class ActionEvidenceSplitAttempt;

struct SplitActionEvidenceRequest {
    QStringList candidateIds;
    QString idempotencyKey;

    // The attempt's ids (ascending) and its key in lower-case 8-4-4-4-12 form.
    static SplitActionEvidenceRequest from(const ActionEvidenceSplitAttempt &attempt);
    // Compact JSON: "candidate_ids" then "idempotency_key".
    QByteArray toJson() const;
    bool operator==(const SplitActionEvidenceRequest &) const = default;
};

struct SplitActionEvidenceResult {
    QString sourceActionItemId;
    QString newActionItemId;

    static std::optional<SplitActionEvidenceResult> fromJson(const QJsonObject &object,
                                                             QString *error = nullptr);
    bool operator==(const SplitActionEvidenceResult &) const = default;
};

// One confirmed split, remembered so that a retry of the same selection sends the same key.
class ActionEvidenceSplitAttempt {
public:
    ActionEvidenceSplitAttempt(QStringList candidateIds, const QUuid &idempotencyKey);
    const QStringList &candidateIds() const { return m_candidateIds; } // ascending
    const QUuid &idempotencyKey() const { return m_idempotencyKey; }
    // This attempt when the ids are the same set (in any order), else none.
    std::optional<ActionEvidenceSplitAttempt> reusing(QStringList candidateIds) const;
    bool operator==(const ActionEvidenceSplitAttempt &) const = default;

private:
    QStringList m_candidateIds;
    QUuid m_idempotencyKey;
};

namespace ActionEvidenceEndpoint {
// Ids are percent-encoded, one path segment each.
QString path(const QString &teamId, const QString &actionItemId);
QString splitPath(const QString &teamId, const QString &actionItemId);
// include_history, limit (clamped to 1...100), offset (at least 0), in this order.
QList<QPair<QString, QString>> query(bool includeHistory, qint64 limit, qint64 offset);
} // namespace ActionEvidenceEndpoint

namespace ActionEvidenceDisplay {
QString recordingCount(qint64 count);
QString state(const ActionEvidenceItem &item);
QString matchMethod(const ActionEvidenceItem &item);
// "MMM d, yyyy" in English, in the device's time zone; "Unknown date" when unreadable.
QString date(const ActionEvidenceItem &item);
} // namespace ActionEvidenceDisplay

namespace ActionEvidenceRules {

bool isSelectable(const ActionEvidenceItem &item);
QSet<QString> preserveSelection(const QSet<QString> &selected,
                                const QList<ActionEvidenceItem> &items);
std::optional<QString> disabledReason(bool canSplit, qint64 activeCount, qint64 selectedCount);
// The text of the earliest linked selected item (ties by candidate id).
std::optional<QString> proposedText(const QList<ActionEvidenceItem> &items,
                                    const QSet<QString> &selected);
bool isStale(const std::optional<QString> &code);
ActionEvidencePage appending(const ActionEvidencePage &page, const ActionEvidencePage &next);

// Replaces the elements with the ids of `source` and `created` in place, or appends them.
template <typename T, typename Id>
QList<T> applyingSplit(QList<T> list, const T &source, const T &created, Id id)
{
    for (const T *item : {&source, &created}) {
        const auto key = id(*item);
        bool replaced = false;
        for (T &element : list) {
            if (id(element) == key) {
                element = *item;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            list.append(*item);
    }
    return list;
}

} // namespace ActionEvidenceRules
