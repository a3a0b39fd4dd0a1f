#pragma once

// The server brain's tick exchange, the findings the live assistant stores on a meeting, the
// start-of-call briefing and the suggested-question chips.

#include "API/Models/JsonWriter.h"
#include "MivraAssistant/AssistantTypes.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct AssistantTickRequest {
    QString contextBrief;
    QStringList responsibilityTopics;
    QStringList openTeamTasks;
    bool allowUnnamedAsked = false;
    QStringList disabledKinds;

    // Every kind not allowed, in declaration order; none when the allowed set is empty.
    static QStringList disabledKindsFor(const AssistantKindSet &allowedKinds);
    // Every key always written, in this order.
    QByteArray toJson() const;
};

struct AssistantTickResponseSuggestion {
    std::optional<QString> kind;
    std::optional<QString> text;
    std::optional<QString> relatedPrepLine;
    std::optional<QString> relatedPrepScope;
    std::optional<QString> importance;
    std::optional<AssistantToolEvidence> toolEvidence;
    std::optional<bool> judged;
    static AssistantTickResponseSuggestion fromJson(const QJsonValue &value);
};

struct AssistantTickResponseSegment {
    std::optional<QString> speaker;
    std::optional<QString> text;
    std::optional<double> startMs;
    static AssistantTickResponseSegment fromJson(const QJsonValue &value);
};

// How much of a tick's answer is kept: the assistant shows a few cards a step, and every kept entry
// is weighed on the window's thread against the call's prep and transcript.
namespace AssistantTickLimits {
inline constexpr qsizetype suggestions = 20; // the first ones
inline constexpr qsizetype lines = 200;      // of each covered and promised list, the first ones
inline constexpr qsizetype segments = 500;   // of the transcript judged, the latest ones
} // namespace AssistantTickLimits

// Every field optional and strict; the lists cut to `AssistantTickLimits` as they are read.
struct AssistantTickResponse {
    using Suggestion = AssistantTickResponseSuggestion;
    using Segment = AssistantTickResponseSegment;

    std::optional<QList<Suggestion>> suggestions;
    std::optional<QStringList> coveredPrepLines;
    std::optional<QStringList> coveredPersonalLines;
    std::optional<QStringList> coveredSharedLines;
    std::optional<QStringList> newCommitments;
    std::optional<QString> transcriptWindow;
    std::optional<QString> recentTranscriptWindow;
    std::optional<QString> summary;
    std::optional<QList<Segment>> segments;
    std::optional<QString> cursor;
    std::optional<bool> catchingUp;

    static AssistantTickResponse fromJson(const QJsonValue &value);
};

struct AssistantFinding {
    QString id;
    QString kind;
    QString text;
    std::optional<double> sourceStartSeconds;
    std::optional<double> sourceEndSeconds;
    std::optional<QString> sourceSpeaker;
    std::optional<bool> actionable;
    std::optional<QString> actionItemId;
    QString status;

    static AssistantFinding fromJson(const QJsonValue &value);
    friend bool operator==(const AssistantFinding &, const AssistantFinding &) = default;
};
size_t qHash(const AssistantFinding &v, size_t seed = 0);

struct AssistantFindingDraft {
    QString kind;
    QString text;
    std::optional<double> sourceStartSeconds;
    std::optional<double> sourceEndSeconds;
    std::optional<QString> sourceSpeaker;

    void write(JsonWriter &w) const;
    QByteArray toJson() const;
    // The upsert body {"findings": [...]}.
    static QByteArray bodyJson(const QList<AssistantFindingDraft> &findings);
};

struct AssistantBriefingRequest {
    QString previousContext;
    QByteArray toJson() const;
};

struct AssistantBriefingItem {
    QString title;
    QString details;
    std::optional<QString> sourceLine;
    std::optional<QString> sourceScope;
    std::optional<QString> sourcePrepLine;
    static AssistantBriefingItem fromJson(const QJsonValue &value);
};

struct AssistantBriefingResponse {
    using Item = AssistantBriefingItem;
    std::optional<QString> understanding;
    std::optional<QList<Item>> personalTalkingPoints;
    std::optional<QList<Item>> sharedAgendaItems;
    std::optional<bool> usesSharedFallback;
    std::optional<bool> personalAvailable;
    std::optional<QString> summary;
    std::optional<QList<Item>> talkingPoints;
    static AssistantBriefingResponse fromJson(const QJsonValue &value);
};

struct AssistantContextChip {
    QString label;
    QString question;
    static AssistantContextChip fromJson(const QJsonValue &value);
    friend bool operator==(const AssistantContextChip &, const AssistantContextChip &) = default;
};
size_t qHash(const AssistantContextChip &v, size_t seed = 0);
