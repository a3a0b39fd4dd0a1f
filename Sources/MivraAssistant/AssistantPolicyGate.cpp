// The suggestion gate: no proposal of a brain reaches the feed unless these rules let it through.

#include "MivraAssistant/AssistantNames.h"
#include "MivraAssistant/AssistantPolicyMemo.h"
#include "MivraAssistant/AssistantPolicySupport.h"
#include "MivraAssistant/AssistantSuggestionPolicy.h"
#include "MivraAssistant/AssistantText.h"

#include <algorithm>

using namespace AssistantPolicySupport;

namespace AssistantSuggestionPolicy {

namespace {

// The values the gate derives once per call.
struct GateContext {
    const AssistantTickInput &input;
    const std::optional<QString> &userName;
    QString conversation;
    QStringList personalLines;
    QStringList sharedLines;
    QList<AssistantPersonalIntent> intents;
    QString displayName;
    QStringList sourceLines;
    // Looked up once per call: the window's content words and its direct asks of the user.
    QSet<QString> windowWords;
    QList<QSet<QString>> askWords;

    // hasDirectMatchingAsk with the line as the only source.
    bool askedAbout(const QString &line) const
    {
        const QSet<QString> words = contentWords(line);
        return std::any_of(askWords.cbegin(), askWords.cend(), [&words](const QSet<QString> &ask) {
            return sharedCount(ask, words) >= 2;
        });
    }
};

QStringList computeEvidenceSourceLines(const AssistantTickInput &input,
                                       const QStringList &sharedLines, const QString &conversation)
{
    static const QRegularExpression selfWords =
        AssistantUnicode::pattern(QStringLiteral("\\b(?:I|me)\\b"), true);
    QStringList sources;
    sources.append(capped(input.summary, 1500));
    sources.append(input.contextBrief);
    sources += sharedLines;
    for (const AssistantUtterance &u : utterances(conversation)) {
        const QString speaker =
            u.speaker.isEmpty() ? QStringLiteral("an unknown speaker") : u.speaker;
        sources.append(AssistantUnicode::replaceAll(u.text, selfWords, speaker));
    }
    QStringList lines;
    // Splitting at "\n" is splitting into trimmed, non-empty lines.
    for (const QString &source : sources)
        lines += trimmedLines(source);
    return lines;
}

QStringList evidenceSourceLines(const AssistantTickInput &input, const QStringList &sharedLines,
                                const QString &conversation)
{
    // The lengths keep different combinations of the texts apart.
    const QString key = QStringLiteral("%1:%2:%3:")
                            .arg(input.summary.size())
                            .arg(input.contextBrief.size())
                            .arg(input.prep.sharedText.size()) +
                        input.summary + input.contextBrief + input.prep.sharedText + conversation;
    return AssistantPolicyMemo::remembered(&AssistantPolicyMemo::Tables::evidence, key, [&] {
        return computeEvidenceSourceLines(input, sharedLines, conversation);
    });
}

bool missedTopicAllowed(const QString &text, const QString &prepLine, const QString &prepScope,
                        const GateContext &gate)
{
    const QList<AssistantUtterance> list = utterances(gate.conversation);
    QList<bool> isAsk;
    isAsk.reserve(list.size());
    for (const AssistantUtterance &u : list)
        isAsk.append(askShape(u.text, std::nullopt).has_value());
    QList<int> restated;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (!isAsk.at(i) || !restatesQuestion(text, list.at(i).text))
            continue;
        restated.append(int(i));
        for (qsizetype j = i + 1; j < list.size(); ++j) {
            if (!isAsk.at(j) && topicOverlap(list.at(j).text, list.at(i).text) >= 2)
                return false; // the question was answered
        }
    }
    if (prepScope != QLatin1String("personal") && !prepLine.isEmpty() &&
        !gate.sharedLines.isEmpty()) {
        for (const QString &shared : gate.sharedLines) {
            if (sourcesMatch(shared, prepLine))
                return true;
        }
    }
    for (int i : restated) {
        if (i != list.size() - 1)
            return true;
    }
    return false;
}

bool kindRule(const QString &kind, const QString &text, const QString &prepLine,
              const QString &prepScope, const GateContext &gate)
{
    static const QRegularExpression noteAside = AssistantUnicode::pattern(
        QStringLiteral("\\bnotabl\\w*|future reference|worth remembering|note this"));
    const AssistantTickInput &input = gate.input;
    if (kind == QLatin1String("response"))
        return responseIsGroundedByDirectAsk(
            text, input.transcriptWindow, gate.personalLines, input.contextBrief, gate.userName,
            input.allowUnnamedAsked, input.recentTranscriptWindow, input.summary);
    if (kind == QLatin1String("asked"))
        return askedIsDirectedAtUser(text, input.transcriptWindow, gate.userName,
                                     input.allowUnnamedAsked);
    if (kind == QLatin1String("question")) {
        if (restatesQuestion(text, gate.conversation) ||
            AssistantNames::mentioned(gate.userName, text))
            return false;
        for (const AssistantPersonalIntent &intent : gate.intents) {
            if (!intent.goal && topicOverlap(text, intent.line) >= 2)
                return false;
        }
        return true;
    }
    if (kind == QLatin1String("reminder"))
        return !noteAside.match(AssistantText::normalized(text)).hasMatch() &&
               !restatesStatement(text, gate.conversation);
    if (kind == QLatin1String("your_area"))
        return yourAreaIsGrounded(text, input.transcriptWindow, input.responsibilityTopics);
    if (kind == QLatin1String("missed_topic"))
        return missedTopicAllowed(text, prepLine, prepScope, gate);
    return false;
}

bool goalSupports(const AssistantPersonalIntent &intent, const QString &kind, const QString &text,
                  const QString &prepLine, const GateContext &gate)
{
    static const QRegularExpression invitation = AssistantUnicode::pattern(
        QStringLiteral("\\b(?:let us|lets) (?:talk about|discuss|review) your\\b"));
    if (!intent.goal)
        return false;
    if (!sourcesMatch(intent.line, prepLine) || topicOverlap(text, intent.line) < 1)
        return false;
    if (intent.restriction == QLatin1String("never"))
        return false;
    if (intent.restriction == QLatin1String("asked") && !gate.askedAbout(intent.line))
        return false;
    if (sharedCount(gate.windowWords, contentWords(intent.line)) == 0 &&
        !invitation.match(identity(gate.input.transcriptWindow)).hasMatch())
        return false;
    return kind == QLatin1String("reminder") || specificsSupported(text, intent.line);
}

// The source lines that share a content word with the text, joined: what must carry its names,
// numbers and states.
QString relatedLines(const QString &text, const QStringList &lines)
{
    QStringList kept;
    for (const QString &line : lines) {
        if (topicOverlap(text, line) >= 1)
            kept.append(line);
    }
    return kept.join(QLatin1Char('\n'));
}

bool isKnownKind(const QString &kind)
{
    return fromRawValue<AssistantSuggestionKind>(kind).has_value();
}

} // namespace

bool allows(const QString &kind, const QString &text, const QString &prepLine,
            const QString &prepScope, const AssistantTickInput &input,
            const std::optional<QString> &userName)
{
    const AssistantPolicyMemo::Scope pass;
    if (input.transcriptWindow.trimmed().isEmpty() || !validCard(text) || !isKnownKind(kind))
        return false;
    const bool asked = kind == QLatin1String("asked");
    if (!asked && (isNonContentWindow(input.transcriptWindow) || isNonContentText(text)))
        return false;

    const QString conversation =
        input.recentTranscriptWindow + QLatin1Char('\n') + input.transcriptWindow;
    const QStringList personalLines = split(input.prep.personalText, QStringLiteral("\\r?\\n"));
    const QStringList sharedLines = split(input.prep.sharedText, QStringLiteral("\\r?\\n"));
    GateContext gate{input,
                     userName,
                     conversation,
                     personalLines,
                     sharedLines,
                     personalIntents(personalLines),
                     userName.value_or(QStringLiteral("the user")),
                     evidenceSourceLines(input, sharedLines, conversation),
                     contentWords(input.transcriptWindow),
                     {}};
    for (const auto &ask :
         detail::directAsks(input.transcriptWindow, userName, input.allowUnnamedAsked))
        gate.askWords.append(contentWords(ask.first.text));

    if (!asked) {
        for (const AssistantPersonalIntent &intent : gate.intents) {
            if (intent.restriction.isEmpty() || topicOverlap(text, intent.line) < 1)
                continue;
            if (intent.restriction == QLatin1String("never") || !gate.askedAbout(intent.line))
                return false;
        }
    }

    if (usesPersonalPrep(prepLine, prepScope, personalLines) && kind != QLatin1String("response")) {
        bool supported = false;
        for (const AssistantPersonalIntent &intent : gate.intents) {
            if (goalSupports(intent, kind, text, prepLine, gate)) {
                supported = true;
                break;
            }
        }
        if (!supported)
            return false;
        if (kind != QLatin1String("question") && kind != QLatin1String("reminder") &&
            kind != QLatin1String("missed_topic"))
            return false;
        if (kind == QLatin1String("reminder")) {
            static const QRegularExpression terminal =
                AssistantUnicode::pattern(QStringLiteral("[.!?]+$"));
            QStringList entries = gate.sourceLines;
            for (const AssistantPersonalIntent &intent : gate.intents) {
                if (intent.goal && sourcesMatch(intent.line, prepLine))
                    entries.append(gate.displayName + QStringLiteral(" wanted to ") + intent.line);
            }
            for (QString &entry : entries)
                entry = AssistantUnicode::replaceAll(entry, terminal, QString()) +
                        QStringLiteral(" question");
            if (!observationGrounded(text, entries, gate.displayName))
                return false;
        }
        if (kind == QLatin1String("missed_topic"))
            return true;
        return kindRule(kind, text, prepLine, prepScope, gate);
    }

    if (kind == QLatin1String("response") || asked || kind == QLatin1String("your_area"))
        return kindRule(kind, text, prepLine, prepScope, gate);

    if (const auto evidence = input.cloudToolEvidence.constFind(text);
        evidence != input.cloudToolEvidence.constEnd()) {
        if (!evidence->verified &&
            (evidence->kind != QLatin1String("research") ||
             text != QStringLiteral("Needs verification: ") + evidence->request))
            return false;
        if (!freshTool(*evidence, input.transcriptWindow))
            return false;
        return kindRule(kind, text, prepLine, prepScope, gate);
    }

    if (kind == QLatin1String("reminder")) {
        if (!observationGrounded(text, gate.sourceLines, std::nullopt))
            return false;
    } else {
        if (!specificsSupported(text, relatedLines(text, gate.sourceLines)))
            return false;
    }
    if ((kind == QLatin1String("question") || kind == QLatin1String("reminder")) &&
        topicOverlap(text, input.transcriptWindow) < 1)
        return false;
    return kindRule(kind, text, prepLine, prepScope, gate);
}

bool freshTool(const AssistantToolEvidence &evidence, const QString &window)
{
    static const QRegularExpression calcAsk =
        AssistantUnicode::pattern(QStringLiteral("(?:\\?|\\bcalculate\\b)"), true);
    static const QRegularExpression calcWords = AssistantUnicode::pattern(
        QStringLiteral("(?:[+*/%]|\\b(?:times|plus|minus|divided|total|sum|difference|percent|"
                       "calculate|what is|how much|how many)\\b)"),
        true);
    static const QRegularExpression trackingWords = AssistantUnicode::pattern(
        QStringLiteral("\\b(?:tracked|tracking|duplicated|open|completed|assigned|already|action "
                       "item)\\b"),
        true);
    static const QRegularExpression doubtWords = AssistantUnicode::pattern(
        QStringLiteral("(?:\\?|\\b(?:confus\\w*|unsure|not sure|evidence|verify|correct|mean)\\b)"),
        true);
    const bool calculation = evidence.kind == QLatin1String("calculation");
    const bool actionItems = evidence.kind == QLatin1String("action_items");
    const bool research = evidence.kind == QLatin1String("research");
    if (!calculation && !actionItems && !research)
        return false;
    const QList<AssistantUtterance> list = utterances(window);
    const QStringList requestDetails = calculation ? details(evidence.request) : QStringList();
    const int k = calculation ? 0 : int(contentWords(evidence.request).size());
    for (const AssistantUtterance &u : list) {
        if (isNonContentText(u.text))
            continue;
        if (calculation) {
            if (requestDetails.isEmpty())
                continue;
            const QStringList found = details(u.text);
            bool missing = false;
            for (const QString &detail : requestDetails)
                missing = missing || !found.contains(detail);
            if (missing)
                continue;
            if (calcAsk.match(u.text).hasMatch() && calcWords.match(u.text).hasMatch())
                return true;
            continue;
        }
        const QRegularExpression &re = actionItems ? trackingWords : doubtWords;
        if (re.match(u.text).hasMatch() && k >= 1 &&
            topicOverlap(evidence.request, u.text) >= qMin(k, 2))
            return true;
    }
    return false;
}

bool usesPersonalPrep(const QString &relatedPrepLine, const QString &relatedPrepScope,
                      const QStringList &personalLines)
{
    if (!relatedPrepLine.trimmed().isEmpty()) {
        for (const QString &line : personalLines) {
            if (sourcesMatch(line, relatedPrepLine))
                return true;
        }
    }
    return relatedPrepScope == QLatin1String("personal");
}

bool yourAreaIsGrounded(const QString &text, const QString &transcriptWindow,
                        const QStringList &responsibilityTopics)
{
    for (const QString &topic : responsibilityTopics) {
        if (topicOverlap(text, topic) >= 2 && topicOverlap(transcriptWindow, topic) >= 2)
            return true;
    }
    return false;
}

bool spokenCommitment(const QString &text, const QString &window)
{
    static const QRegularExpression promise =
        AssistantUnicode::pattern(QStringLiteral("\\b(?:i will|ill|we will|well)\\b"));
    static const QRegularExpression deferral =
        AssistantUnicode::pattern(QStringLiteral("\\b(?:later|after|next|end)\\b"));
    for (const AssistantUtterance &u : utterances(window)) {
        const QString form = identity(u.text);
        if (promise.match(form).hasMatch() && deferral.match(form).hasMatch() &&
            topicOverlap(u.text, text) >= 2)
            return true;
    }
    return false;
}

} // namespace AssistantSuggestionPolicy
