/*
 * Assembles the input of one assistant tick and makes smaller versions of it for later attempts.
 * Both unscoped and the reducer go through the main constructor, so the joined notes are rebuilt
 * from the prep context and the recent window is capped each time. The reducer returns a new input
 * and leaves the one it was given unchanged.
 */
#include "MivraAssistant/AssistantTickInput.h"

#include "MivraAssistant/AssistantSuggestionPolicy.h"
#include "MivraAssistant/AssistantText.h"

namespace {

// Personal text comes first, and an empty part adds no stray newline; two empty parts give an
// empty string.
QString joinedPrepNotes(const AssistantPrepContext &prep)
{
    QStringList parts;
    if (!prep.personalText.isEmpty())
        parts.append(prep.personalText);
    if (!prep.sharedText.isEmpty())
        parts.append(prep.sharedText);
    return parts.join(QLatin1Char('\n'));
}

} // namespace

// Inside the initialisers the bare names mean the parameters, not the members, so
// joinedPrepNotes(prep) does not depend on the order in which members are declared. The recent
// window keeps its newest part, at most 1000 UTF-16 units.
AssistantTickInput::AssistantTickInput(
    const AssistantPrepContext &prep, const QString &summary, const QString &transcriptWindow,
    const QStringList &priorSuggestionTexts, const QString &contextBrief,
    const QString &themeInstruction, bool allowUnnamedAsked,
    const QStringList &responsibilityTopics, const QStringList &openTeamTasks,
    const AssistantKindSet &allowedKinds, const QString &recentTranscriptWindow,
    const QHash<QString, AssistantToolEvidence> &cloudToolEvidence,
    const QSet<QString> &serverJudgedTexts)
    : prepNotes(joinedPrepNotes(prep)), prep(prep), summary(summary),
      transcriptWindow(transcriptWindow),
      recentTranscriptWindow(AssistantSuggestionPolicy::capped(recentTranscriptWindow, 1000)),
      cloudToolEvidence(cloudToolEvidence), serverJudgedTexts(serverJudgedTexts),
      priorSuggestionTexts(priorSuggestionTexts), contextBrief(contextBrief),
      themeInstruction(themeInstruction), allowUnnamedAsked(allowUnnamedAsked),
      responsibilityTopics(responsibilityTopics), openTeamTasks(openTeamTasks),
      allowedKinds(allowedKinds)
{
}

AssistantTickInput AssistantTickInput::unscoped(
    const QString &prepNotes, const QString &summary, const QString &transcriptWindow,
    const QStringList &priorSuggestionTexts, const QString &contextBrief,
    const QString &themeInstruction, bool allowUnnamedAsked,
    const QStringList &responsibilityTopics, const QStringList &openTeamTasks,
    const AssistantKindSet &allowedKinds, const QString &recentTranscriptWindow,
    const QHash<QString, AssistantToolEvidence> &cloudToolEvidence,
    const QSet<QString> &serverJudgedTexts)
{
    // Notes without a personal and shared split fill one text of the context and leave the other
    // empty. Keeping them in the context matters because the reducer rebuilds its inputs from
    // there.
    const AssistantPrepContext prep{QString(), prepNotes, false,
                                    AssistantPrepPriority::SharedFirst};
    AssistantTickInput input(prep, summary, transcriptWindow, priorSuggestionTexts, contextBrief,
                             themeInstruction, allowUnnamedAsked, responsibilityTopics,
                             openTeamTasks, allowedKinds, recentTranscriptWindow, cloudToolEvidence,
                             serverJudgedTexts);
    // Keeps the notes just as passed in, whatever the constructor joined.
    input.prepNotes = prepNotes;
    return input;
}

std::optional<AssistantTickInput> AssistantInputReducer::reduced(const AssistantTickInput &input,
                                                                 int attempt)
{
    // The first reduction drops the context brief and the server-judged texts and holds the recent
    // window to its newest 500 units; notes, summary and transcript stay whole.
    if (attempt == 1) {
        return AssistantTickInput(
            input.prep, input.summary, input.transcriptWindow, input.priorSuggestionTexts,
            QString(), input.themeInstruction, input.allowUnnamedAsked, input.responsibilityTopics,
            input.openTeamTasks, input.allowedKinds,
            AssistantSuggestionPolicy::capped(input.recentTranscriptWindow, 500),
            input.cloudToolEvidence, {});
    }
    if (attempt == 2) {
        // Works on a copy, so the context's other settings carry over. Each text is cut to 250
        // characters, which holds the joined notes to 501 with the newline.
        AssistantPrepContext prep = input.prep;
        prep.personalText = AssistantText::capped(prep.personalText, 250);
        prep.sharedText = AssistantText::capped(prep.sharedText, 250);
        // The second reduction also empties the recent window and keeps the first four prior
        // suggestions; a shorter list passes whole.
        return AssistantTickInput(prep, AssistantText::capped(input.summary, 750),
                                  AssistantText::capped(input.transcriptWindow, 1500),
                                  input.priorSuggestionTexts.mid(0, 4), QString(),
                                  input.themeInstruction, input.allowUnnamedAsked,
                                  input.responsibilityTopics, input.openTeamTasks,
                                  input.allowedKinds, QString(), input.cloudToolEvidence, {});
    }
    // Any attempt other than 1 or 2, zero included, has no reduced form, so a caller must handle
    // the empty result.
    return std::nullopt;
}
