#pragma once

// The shared vocabulary of the in-call assistant: suggestion kinds, the brain preference,
// suggestion items, the raw output of a tick and server-verified tool facts.

#include "MivraAssistant/AssistantEnum.h"
#include "MivraAssistant/AssistantPrepContext.h"

#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

enum class AssistantSuggestionKind {
    Response,
    Question,
    MissedTopic,
    Reminder,
    Asked,
    YourArea,
    Answer,
};
QString rawValue(AssistantSuggestionKind kind);
template <> const QList<AssistantSuggestionKind> &allCases<AssistantSuggestionKind>();
inline size_t qHash(AssistantSuggestionKind kind, size_t seed = 0)
{
    return ::qHash(static_cast<int>(kind), seed);
}
using AssistantKindSet = QSet<AssistantSuggestionKind>;

enum class AssistantBrainPreference { Cloud, Apple };
QString rawValue(AssistantBrainPreference preference);
QString label(AssistantBrainPreference preference);
template <> const QList<AssistantBrainPreference> &allCases<AssistantBrainPreference>();
namespace AssistantBrainPreferences {
constexpr AssistantBrainPreference defaultValue = AssistantBrainPreference::Cloud;
// "apple" exactly gives the on-device brain; anything else (or nothing) the cloud.
AssistantBrainPreference resolve(const std::optional<QString> &stored);
} // namespace AssistantBrainPreferences

// One transcript segment, given as the source of a suggestion.
struct AssistantSourceSegment {
    std::optional<QString> speaker;
    QString text;
    std::optional<double> startSeconds;

    friend bool operator==(const AssistantSourceSegment &,
                           const AssistantSourceSegment &) = default;
};

// One card of the feed.
struct AssistantSuggestionItem {
    QUuid id;
    AssistantSuggestionKind kind = AssistantSuggestionKind::Question;
    QString text;
    std::optional<QString> relatedPrepLine;
    std::optional<AssistantPrepScope> relatedPrepScope;
    std::optional<AssistantSourceSegment> source;
    QDateTime createdAt;

    friend bool operator==(const AssistantSuggestionItem &,
                           const AssistantSuggestionItem &) = default;
};

// The raw result of one tick, before the sanitizer and the feed have filtered it.
struct AssistantTickOutput {
    struct Suggestion {
        QString kind;
        QString text;
        QString relatedPrepLine;
        QString relatedPrepScope;
        QString importance;

        friend bool operator==(const Suggestion &, const Suggestion &) = default;
    };
    // The unscoped form of a proposal (no scope).
    struct UnscopedSuggestion {
        QString kind;
        QString text;
        QString relatedPrepLine;
        QString importance;
    };

    QList<Suggestion> suggestions;
    QStringList coveredPrepLines;
    QStringList coveredPersonalLines;
    QStringList coveredSharedLines;
    QStringList newCommitments;

    // The constructor both brains use: coveredPrepLines is the union of the two lists.
    static AssistantTickOutput scoped(const QList<Suggestion> &suggestions,
                                      const QStringList &coveredPersonalLines,
                                      const QStringList &coveredSharedLines,
                                      const QStringList &newCommitments);
    // Unscoped coverage counts as shared agenda.
    static AssistantTickOutput unscoped(const QList<UnscopedSuggestion> &suggestions,
                                        const QStringList &coveredPrepLines,
                                        const QStringList &newCommitments);

    friend bool operator==(const AssistantTickOutput &, const AssistantTickOutput &) = default;
};

// A fact the service verified with a tool for one cloud suggestion.
struct AssistantToolEvidence {
    QString kind;
    QString request;
    bool verified = false;

    // All three keys are required with their JSON types; anything else is a decoding error (none).
    static std::optional<AssistantToolEvidence> fromJson(const QJsonValue &value);

    friend bool operator==(const AssistantToolEvidence &, const AssistantToolEvidence &) = default;
};
