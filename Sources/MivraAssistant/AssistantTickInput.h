#pragma once

// Everything a brain is given for one tick, and the reducer that shrinks it when the on-device
// model's context window overflows.

#include "MivraAssistant/AssistantPrepContext.h"
#include "MivraAssistant/AssistantTypes.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

struct AssistantTickInput {
    // The non-empty ones of the personal and the shared text, joined with "\n".
    QString prepNotes;
    AssistantPrepContext prep;
    QString summary;
    QString transcriptWindow;
    // At most its newest 1000 UTF-16 units.
    QString recentTranscriptWindow;
    QHash<QString, AssistantToolEvidence> cloudToolEvidence;
    QSet<QString> serverJudgedTexts;
    QStringList priorSuggestionTexts;
    QString contextBrief;
    QString themeInstruction;
    bool allowUnnamedAsked = false;
    QStringList responsibilityTopics;
    QStringList openTeamTasks;
    AssistantKindSet allowedKinds;

    AssistantTickInput() = default;
    AssistantTickInput(const AssistantPrepContext &prep, const QString &summary,
                       const QString &transcriptWindow, const QStringList &priorSuggestionTexts,
                       const QString &contextBrief, const QString &themeInstruction,
                       bool allowUnnamedAsked, const QStringList &responsibilityTopics,
                       const QStringList &openTeamTasks, const AssistantKindSet &allowedKinds,
                       const QString &recentTranscriptWindow,
                       const QHash<QString, AssistantToolEvidence> &cloudToolEvidence,
                       const QSet<QString> &serverJudgedTexts);
    // The unscoped form: the notes count as shared agenda, personal notes unavailable.
    static AssistantTickInput
    unscoped(const QString &prepNotes, const QString &summary, const QString &transcriptWindow,
             const QStringList &priorSuggestionTexts, const QString &contextBrief,
             const QString &themeInstruction, bool allowUnnamedAsked,
             const QStringList &responsibilityTopics, const QStringList &openTeamTasks,
             const AssistantKindSet &allowedKinds, const QString &recentTranscriptWindow,
             const QHash<QString, AssistantToolEvidence> &cloudToolEvidence,
             const QSet<QString> &serverJudgedTexts);

    friend bool operator==(const AssistantTickInput &, const AssistantTickInput &) = default;
};

namespace AssistantInputReducer {
// A smaller copy for retry 1 (no background, shorter recent window) or 2 (everything cut); none
// for any other attempt.
std::optional<AssistantTickInput> reduced(const AssistantTickInput &input, int attempt);
} // namespace AssistantInputReducer
