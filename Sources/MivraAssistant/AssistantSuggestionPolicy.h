#pragma once

// The rule-based policy behind every suggestion the assistant shows: text forms, the ask grammar,
// specifics and claim alignment, equivalence, grounding, direct asks and the gate itself.

#include "MivraAssistant/AssistantTickInput.h"
#include "MivraAssistant/AssistantTypes.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// What kind of ask a text is; absent (std::nullopt) for a text that is no ask.
struct AskShape {
    enum class Type { Question, Request };
    Type type = Type::Question;
    // First word when it is an interrogative starter, else empty (questions only).
    QString starter;

    static AskShape question(const QString &starter) { return {Type::Question, starter}; }
    static AskShape request() { return {Type::Request, QString()}; }
    bool isQuestion() const { return type == Type::Question; }
    bool isRequest() const { return type == Type::Request; }
    friend bool operator==(const AskShape &, const AskShape &) = default;
};

struct AssistantUtterance {
    QString speaker;
    QString text;
    friend bool operator==(const AssistantUtterance &, const AssistantUtterance &) = default;
};

struct AssistantPersonalIntent {
    QString line;
    QString restriction; // "never", "asked" or empty
    bool goal = false;
    friend bool operator==(const AssistantPersonalIntent &,
                           const AssistantPersonalIntent &) = default;
};

namespace AssistantSuggestionPolicy {

// ---- Text utilities ----
// The newest part of `text` whose UTF-16 length is at most `limit` (whole characters only).
QString capped(const QString &text, int limit);
bool validCard(const QString &text);
bool isNonContentText(const QString &text);
bool isNonContentWindow(const QString &window);
QString recentWindow(const QList<AssistantSourceSegment> &segments);

const QSet<QString> &ignoredWords();
const QSet<QString> &interrogativeStarters();
const QSet<QString> &grammar();
QSet<QString> contentWords(const QString &text);
QStringList split(const QString &text, const QString &pattern);
QStringList sentences(const QString &text);
QList<AssistantUtterance> utterances(const QString &window);

// ---- Identity form, word list, overlap and ask shape ----
QString identity(const QString &text);
QStringList wordList(const QString &text);
QSet<QString> wordSet(const QString &text);
int topicOverlap(const QString &a, const QString &b);
std::optional<AskShape> askShape(const QString &text, const std::optional<QString> &userName);
QString withoutUserVocative(const QString &text, const std::optional<QString> &userName);

// ---- Specifics and clause extraction ----
QString stem(const QString &word);
QList<QStringList> captures(const QString &text, const QString &pattern);
QStringList details(const QString &text);
QStringList names(const QString &text);
QSet<QString> sourceWords(const QString &text);
bool sourcesMatch(const QString &a, const QString &b);
QStringList claimTokens(const QString &text);
QStringList sourceClauses(const QString &text);

// ---- Claim alignment ----
bool aligns(const QString &claim, const QString &source);
bool sameRoot(const QString &a, const QString &b);

// ---- Equivalence ----
bool equivalent(const QString &a, const QString &b);

// ---- Grounding ----
bool specificsSupported(const QString &claim, const QString &source);
bool grounded(const QString &claim, const QStringList &sources);
bool observationGrounded(const QString &text, const QStringList &sources,
                         const std::optional<QString> &userName);

// ---- Direct asks and restatements ----
bool hasDirectMatchingAsk(const QString &transcriptWindow, const QStringList &sources,
                          const std::optional<QString> &userName, bool allowUnnamedAsk);
bool askedIsDirectedAtUser(const QString &text, const QString &transcriptWindow,
                           const std::optional<QString> &userName, bool allowUnnamedAsked);
bool responseIsGroundedByDirectAsk(const QString &text, const QString &transcriptWindow,
                                   const QStringList &personalLines, const QString &contextBrief,
                                   const std::optional<QString> &userName, bool allowUnnamedAsk,
                                   const QString &recentTranscriptWindow, const QString &summary);
QList<AssistantPersonalIntent> personalIntents(const QStringList &lines);
bool restatesQuestion(const QString &text, const QString &window);
bool restatesStatement(const QString &text, const QString &window);

// ---- The gate ----
bool allows(const QString &kind, const QString &text, const QString &prepLine,
            const QString &prepScope, const AssistantTickInput &input,
            const std::optional<QString> &userName);
bool freshTool(const AssistantToolEvidence &evidence, const QString &window);
bool usesPersonalPrep(const QString &relatedPrepLine, const QString &relatedPrepScope,
                      const QStringList &personalLines);
bool yourAreaIsGrounded(const QString &text, const QString &transcriptWindow,
                        const QStringList &responsibilityTopics);
bool spokenCommitment(const QString &text, const QString &window);

} // namespace AssistantSuggestionPolicy
