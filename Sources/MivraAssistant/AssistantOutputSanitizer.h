#pragma once

// The last filter between a brain's raw answer and the suggestion feed: re-checks every proposal,
// covered line and promise against the tick's own transcript and prep notes, rewrites a few texts
// and orders the survivors. It only drops, reorders and prefixes.

#include "MivraAssistant/AssistantTypes.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace AssistantOutputSanitizer {

// Words of four or more characters of an already normalized text.
QSet<QString> significantWords(const QString &normalizedText);

const QStringList &metaQuestionMarkers();

// Normalized speaker labels of a window text.
QSet<QString> transcriptSpeakerLabels(const QString &window);

AssistantTickOutput enforcingShape(const AssistantTickOutput &output,
                                   const QString &transcriptWindow,
                                   const std::optional<QString> &userName, bool allowUnnamedAsked,
                                   const QStringList &responsibilityTopics,
                                   const AssistantKindSet &allowedKinds,
                                   const QStringList &personalPrepLines,
                                   const QStringList &sharedPrepLines, const QString &contextBrief,
                                   const QString &recentTranscriptWindow, const QString &summary,
                                   const QHash<QString, AssistantToolEvidence> &cloudToolEvidence,
                                   const QSet<QString> &serverJudgedTexts);

AssistantTickOutput strippingContractEchoes(const AssistantTickOutput &output,
                                            const QStringList &phrases);

// Kind rank ordering, stable within a rank (exposed for tests).
QList<AssistantTickOutput::Suggestion>
rankedSuggestions(const QList<AssistantTickOutput::Suggestion> &suggestions);

} // namespace AssistantOutputSanitizer
