#pragma once

// The transcript pane's rules, free of any view: the highlights taken from the summary, the
// speaker chips the search field offers for an "@" word (or for plain text naming a speaker) and
// the query a chip writes, and when playback may move the list. Pure.

#include "API/Models/LiveSummary.h"
#include "Transcript/TranscriptGroups.h"

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

namespace TranscriptPaneRules {

// ---- Highlights

enum class HighlightKind { Topic, Question, Action };

struct Highlight {
    QString id; // "topic-0", "question-2", "action-1" ...
    HighlightKind kind = HighlightKind::Topic;
    std::optional<double> start;      // seconds
    std::optional<QString> timestamp; // the summary's own text
    QString text;
    friend bool operator==(const Highlight &, const Highlight &) = default;
};

// "Topic", "Key Question", "Action Item".
QString categoryText(HighlightKind kind);
// The badge's text, fill and border colours.
struct BadgeColors {
    QColor text, background, border;
};
BadgeColors badgeColors(HighlightKind kind);

// Topics, key questions and action bullets (metadata kind exactly "action") of the summary, each
// numbered in its own count, without empty texts, by start (untimed last; ties keep topics,
// questions, actions in summary order).
QList<Highlight> highlights(const std::optional<LiveSummaryContent> &summary);

// ---- Speaker mentions in the search field

struct SpeakerChip {
    QString name;
    QColor color;
    friend bool operator==(const SpeakerChip &, const SpeakerChip &) = default;
};

struct MentionContext {
    QString fragment; // lower-cased, folded; may be empty
    bool replaceWholeQuery = false;
    friend bool operator==(const MentionContext &, const MentionContext &) = default;
};

// Lower-cased and folded the way the search compares speaker names.
QString foldedLower(const QString &text);
// Every speaker name of the transcript once (exact text), in order of first appearance, with the
// colour of its first block.
QList<SpeakerChip> seenSpeakers(const TranscriptGroups &groups);
// The folded fragment of the "@" word being typed: none when the query ends with a space or its
// last word does not start with "@".
std::optional<QString> activeMention(const QString &query);
// What the chips complete: the "@" word being typed; else plain text (no "@") that some speaker's
// name contains, which a chip would replace whole; else none.
std::optional<MentionContext> mentionContext(const QString &query,
                                             const QList<SpeakerChip> &speakers);
// The first five speakers whose folded name contains the fragment.
QList<SpeakerChip> chipsFor(const MentionContext &context, const QList<SpeakerChip> &speakers);
// The query after choosing a speaker: the name as "@" words (single spaces), replacing the whole
// query or only its last word, followed by one space.
QString completeSpeaker(const QString &query, const QString &name, bool replaceWholeQuery);

// ---- Playback follow

struct FollowState {
    bool playing = false;
    bool trackPopoverOpen = false;
    bool transcriptTab = true;
    QString query;
};
// Whether the list scrolls to the block playback entered.
bool shouldFollow(const FollowState &state, const QString &groupId);

} // namespace TranscriptPaneRules
