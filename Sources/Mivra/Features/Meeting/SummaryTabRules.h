#pragma once

// What the meeting page's summary tab and its notes bar show, decided without a window: which
// blocks of the summary tab appear, the placeholder's wording, the hand-edited action items'
// original texts, an action item's look, and the notes' save status and scope options.

#include "API/Models/ActionItem.h"
#include "API/Models/LiveSummary.h"
#include "API/Models/ReviewStatus.h"
#include "MeetingDetail/MeetingDetailModel.h"
#include "MivraMeetingSettings/NotesScope.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace SummaryTabRules {

using FinalSummaryState = MeetingDetailModel::FinalSummaryState;

// What the model holds that decides the blocks below the recordings.
struct SummaryState {
    bool refreshing = false; // a summary in another style is being made
    FinalSummaryState finalState = FinalSummaryState::Idle;
    bool hasOverview = false;
    bool hasSections = false;
    bool hasActionItems = false;
};

struct Blocks {
    bool topPlaceholder = false;
    bool overview = false;
    bool actionItems = false;
    bool sections = false;
    bool bottomPlaceholder = false;
    friend bool operator==(const Blocks &, const Blocks &) = default;
};

Blocks blocks(const SummaryState &state);

struct Placeholder {
    QString title;
    QString message;
    // A spinner instead of the icon.
    bool busy = false;
    // "triangle-alert" or "sparkles" (unused while busy).
    QString icon;
};

// The first rule that matches: the refresh, the final summary's state, then the meeting status.
Placeholder placeholder(bool refreshing, FinalSummaryState finalState, ReviewStatus status);

// The assistant's findings above the notes: only over the user's own notes, never the shared
// ones everybody edits, and only while the meeting has findings.
bool findingsAboveNotes(NotesScope scope, qsizetype findings);

// For each action item whose summary bullet says it was edited by hand: the bullet's text (the
// wording before the edit, empty when the bullet has none). A later bullet with the same item
// wins.
QHash<QString, QString> editedOriginalTexts(const std::optional<LiveSummaryContent> &summary);

// How an action item's row looks and whether its check box acts: "completed" (and "complete",
// which older answers write and the toggle also reads as done), "dismissed", else open.
enum class ActionLook { Open, Completed, Dismissed };
ActionLook actionLook(const QString &status);

} // namespace SummaryTabRules
