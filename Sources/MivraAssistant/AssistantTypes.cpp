/*
 * Maps the assistant's enums to fixed strings and lists, and builds tick outputs and tool evidence
 * from looser input. The raw strings and resolve form a round trip for the brain preference, so a
 * stored raw value reads back as the same case. The two output factories fill the same structure:
 * one keeps personal and shared coverage apart and derives the union, the other files all coverage
 * under shared. Evidence is accepted whole or not at all.
 */
#include "MivraAssistant/AssistantTypes.h"

#include <QJsonObject>

QString rawValue(AssistantSuggestionKind kind)
{
    switch (kind) {
    case AssistantSuggestionKind::Response:
        return QStringLiteral("response");
    case AssistantSuggestionKind::Question:
        return QStringLiteral("question");
    case AssistantSuggestionKind::MissedTopic:
        return QStringLiteral("missed_topic");
    case AssistantSuggestionKind::Reminder:
        return QStringLiteral("reminder");
    case AssistantSuggestionKind::Asked:
        return QStringLiteral("asked");
    case AssistantSuggestionKind::YourArea:
        return QStringLiteral("your_area");
    case AssistantSuggestionKind::Answer:
        return QStringLiteral("answer");
    }
    // Reached only for a value outside the enumerators, which gives a null string. A new kind
    // needs a case in the switch above and also an entry in allCases below.
    return {};
}

// The list is kept by hand, so a kind left out here compiles but is missed by code that iterates
// over the cases. It is built once, on first use, and the returned reference stays valid until the
// program ends.
template <> const QList<AssistantSuggestionKind> &allCases<AssistantSuggestionKind>()
{
    static const QList<AssistantSuggestionKind> cases{
        AssistantSuggestionKind::Response,    AssistantSuggestionKind::Question,
        AssistantSuggestionKind::MissedTopic, AssistantSuggestionKind::Reminder,
        AssistantSuggestionKind::Asked,       AssistantSuggestionKind::YourArea,
        AssistantSuggestionKind::Answer};
    return cases;
}

QString rawValue(AssistantBrainPreference preference)
{
    return preference == AssistantBrainPreference::Apple ? QStringLiteral("apple")
                                                         : QStringLiteral("cloud");
}

QString label(AssistantBrainPreference preference)
{
    // The on-device model is what stands in for the platform's own model here.
    return preference == AssistantBrainPreference::Apple ? QStringLiteral("On-device model")
                                                         : QStringLiteral("Cloud");
}

template <> const QList<AssistantBrainPreference> &allCases<AssistantBrainPreference>()
{
    // Cloud comes first here, matching the default value; callers that iterate see this order.
    static const QList<AssistantBrainPreference> cases{AssistantBrainPreference::Cloud,
                                                       AssistantBrainPreference::Apple};
    return cases;
}

AssistantBrainPreference AssistantBrainPreferences::resolve(const std::optional<QString> &stored)
{
    // The comparison is exact, so "Apple" or " apple" falls through to the cloud just as an absent
    // value does.
    if (stored && *stored == QLatin1String("apple"))
        return AssistantBrainPreference::Apple;
    return AssistantBrainPreference::Cloud;
}

AssistantTickOutput AssistantTickOutput::scoped(const QList<Suggestion> &suggestions,
                                                const QStringList &coveredPersonalLines,
                                                const QStringList &coveredSharedLines,
                                                const QStringList &newCommitments)
{
    AssistantTickOutput output;
    output.suggestions = suggestions;
    output.coveredPersonalLines = coveredPersonalLines;
    output.coveredSharedLines = coveredSharedLines;
    output.newCommitments = newCommitments;
    // The union keeps first-seen order with personal lines ahead: personal A, B and shared B, C
    // give A, B, C. Duplicates are dropped only in the union; the two separate lists are stored as
    // they came.
    QSet<QString> seen;
    for (const QStringList *list : {&coveredPersonalLines, &coveredSharedLines}) {
        for (const QString &line : *list) {
            if (!seen.contains(line)) {
                seen.insert(line);
                output.coveredPrepLines.append(line);
            }
        }
    }
    return output;
}

AssistantTickOutput AssistantTickOutput::unscoped(const QList<UnscopedSuggestion> &suggestions,
                                                  const QStringList &coveredPrepLines,
                                                  const QStringList &newCommitments)
{
    AssistantTickOutput output;
    // The fields are filled by position and all are strings, so the empty scope must stay in
    // fourth place; without it the importance would silently land in the scope field.
    for (const UnscopedSuggestion &s : suggestions)
        output.suggestions.append({s.kind, s.text, s.relatedPrepLine, QString(), s.importance});
    // The lines go in unchanged, without the duplicate removal that scoped does, and the personal
    // list stays empty.
    output.coveredPrepLines = coveredPrepLines;
    output.coveredSharedLines = coveredPrepLines;
    output.newCommitments = newCommitments;
    return output;
}

std::optional<AssistantToolEvidence> AssistantToolEvidence::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    // A missing key reads as an undefined value, which fails the type checks below, so absence and
    // a wrong type end alike. A "verified" of 1 is a number and is rejected, while false is valid
    // and still yields evidence; extra keys are ignored.
    const QJsonValue kind = object.value(QLatin1String("kind"));
    const QJsonValue request = object.value(QLatin1String("request"));
    const QJsonValue verified = object.value(QLatin1String("verified"));
    if (!kind.isString() || !request.isString() || !verified.isBool())
        return std::nullopt;
    return AssistantToolEvidence{kind.toString(), request.toString(), verified.toBool()};
}
