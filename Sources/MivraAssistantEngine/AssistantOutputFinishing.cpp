/*
 * Passes a raw tick output through the sanitizer together with the input that produced it, then
 * strips echoes of the caller's contract phrases from the shaped result. Both note texts are first
 * cut into lines, the form in which the sanitizer takes them.
 */
#include "MivraAssistantEngine/AssistantOutputFinishing.h"

#include "MivraAssistant/AssistantOutputSanitizer.h"
#include "MivraAssistant/AssistantUnicode.h"

namespace AssistantOutputFinishing {

QStringList prepLines(const QString &notes)
{
    QStringList lines;
    for (const QString &line : notes.split(QLatin1Char('\n'))) {
        // Trimming comes before the empty check, so a line holding only blanks is dropped too.
        const QString trimmed = AssistantUnicode::trimmedBlanks(line);
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    return lines;
}

AssistantTickOutput finished(const AssistantTickOutput &raw, const AssistantTickInput &input,
                             const std::optional<QString> &userName,
                             const QStringList &contractPhrases)
{
    // Several neighbouring arguments share a type: personal lines before shared lines, then brief,
    // recent window and summary. Swapping them would still compile.
    const AssistantTickOutput shaped = AssistantOutputSanitizer::enforcingShape(
        raw, input.transcriptWindow, userName, input.allowUnnamedAsked, input.responsibilityTopics,
        input.allowedKinds, prepLines(input.prep.personalText), prepLines(input.prep.sharedText),
        input.contextBrief, input.recentTranscriptWindow, input.summary, input.cloudToolEvidence,
        input.serverJudgedTexts);
    return AssistantOutputSanitizer::strippingContractEchoes(shaped, contractPhrases);
}

} // namespace AssistantOutputFinishing
