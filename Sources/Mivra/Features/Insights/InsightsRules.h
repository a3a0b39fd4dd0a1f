#pragma once

// The rules behind the meeting page's insights: which summary topics a tracker marks, the time
// links of questions and topics, the chips of a topic-tracker strip and how tapping steps through
// them, what a pinned finding offers, and the track-phrase card's phrase, suggestions, request
// and placement. Pure: the models over them hold the state.

#include "API/Models/AssistantRecords.h"
#include "API/Models/Speakers.h"
#include "API/Models/TopicTrackers.h"
#include "API/Models/Workspace.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

namespace InsightsRules {

// ---- Sidebar

// A topic's or a tracker's name as compared: trimmed of whitespace and line breaks, lower-cased.
QString topicKey(const QString &name);
// Hits per normalized tracker name over the workspace's hits, then the user's (a hit in both
// lists counts twice).
QHash<QString, int> trackedTopicCounts(const TopicHits &hits);

// A clickable time of a question or topic: hidden for an absent or empty text; the label is the
// clock text of the seconds read (healed against the recording's length), or the raw text when it
// does not read; the seconds are none then.
struct TimeLink {
    bool shown = false;
    QString label;
    std::optional<double> seconds;
};
TimeLink timeLink(const std::optional<QString> &text, std::optional<double> durationHint);
// The plain end of a topic's time range: the clock text, or the raw text when it does not read.
QString rangeEnd(const QString &end, std::optional<double> durationHint);
// "Asked by Ana" for a present, non-empty name; empty otherwise.
QString personLine(const QString &prefix, const std::optional<QString> &name);
// Whether a speaker gets a card: not when every figure is there and zero (a speaker of a recording
// in which nobody spoke); a speaker known only by name, without figures, keeps its card.
bool showsSpeaker(const SpeakerStat &speaker);

// ---- Topic tracker strip

struct Chip {
    QString id;
    QString name; // the name of the tracker's first hit
    QList<TopicHit> hits;
};
// One chip per tracker, in the order each first occurs; its hits keep their order.
QList<Chip> chips(const QList<TopicHit> &hits);
// "CRM (3)".
QString chipLabel(const Chip &chip);
// The index a tap on `chip` moves to: the next hit (wrapping) when it is the active chip, else
// its first.
int tappedCursor(const std::optional<QString> &activeId, int cursor, const Chip &chip);
// The current match's text: “quote”, then " — " and the speaker when one is given.
QString matchText(const TopicHit &hit);
// A hit's start in seconds (not rounded); none without a start.
std::optional<double> hitSeconds(const TopicHit &hit);

// ---- Findings banner

// "Your area" or "Reminder" (any other kind reads as a reminder).
QString findingKindLabel(const QString &kind);
// "03:05 · Ben" / "03:05"; empty without a start time (a speaker alone is not shown).
QString findingSourceLine(const AssistantFinding &finding);
// What the row's button does: nothing, open the sheet, or classify first.
enum class FindingAction { None, OpenSheet, Classify };
FindingAction findingAction(const AssistantFinding &finding);
// "Create" needs some text besides whitespace and line breaks.
bool canCreateActionItem(const QString &text);

// ---- Track-phrase card

// The longest phrase the card opens with, in user-perceived characters (grapheme clusters).
constexpr int maxPhraseLength = 120;
// How many suggestions the card shows.
constexpr int shownSuggestions = 6;
// The phrase a selection opens the card with: trimmed of whitespace and line breaks, cut to its
// first 120 characters (a character is never split); none when nothing is left.
std::optional<QString> openingPhrase(const QString &selection);
// "Add topic" needs a phrase besides spaces and tabs.
bool canAddTopic(const QString &phrase);
// Whether the signed-in member administers the active workspace.
bool isAdmin(const QList<Team> &teams, const std::optional<QString> &activeTeamId);
// The workspace's trackers the card offers, in the service's order: workspace trackers only to an
// administrator, and only names containing the typed name (ignoring case) once one is typed.
QList<TopicTracker> pickableTrackers(const QList<TopicTracker> &trackers, const QString &name,
                                     bool admin);

struct TrackRequest {
    QString name;
    QString scope;
    QString phrase;
};
// The body sent for "Add topic": the phrase and the name trimmed of spaces and tabs, the phrase
// standing in for an empty name, the scope as it is; none without a phrase.
std::optional<TrackRequest> trackRequest(const QString &phrase, const QString &name,
                                         const QString &scope);

// The size the card is placed with before it was first measured.
inline QSizeF defaultPopoverSize()
{
    return {320, 260};
}
// The card's top-left corner in a pane of `container` size: 8 below the selection, left edges
// aligned, flipped above it when there is no room below, and kept 8 from the pane's edges.
QPointF popoverOrigin(const QRectF &anchor, const QSizeF &popover, const QSizeF &container);

} // namespace InsightsRules
