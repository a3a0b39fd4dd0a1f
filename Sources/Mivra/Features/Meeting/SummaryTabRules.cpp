/*
 * Decides what the summary tab shows from plain values alone: the functions keep no state, so they
 * can be called in any order. `MeetingSummaryModel` gives the same refresh flag and final state to
 * `blocks` and `placeholder`; the first says where a placeholder appears, the second what it says.
 * The others pick out the original wording of edited items, map a status to a look and decide on
 * the findings above the notes.
 */
#include "SummaryTabRules.h"

using namespace Qt::StringLiterals;

namespace SummaryTabRules {

Blocks blocks(const SummaryState &s)
{
    Blocks b;
    b.topPlaceholder = s.refreshing || s.finalState != FinalSummaryState::Idle;
    if (s.refreshing)
        return b; // the previous summary is no longer the chosen style's
    b.overview = s.hasOverview;
    b.actionItems = s.hasActionItems;
    b.sections = s.hasSections;
    // Needs an idle final state, so the two placeholders never show together. Processing with an
    // overview gives the top placeholder and the overview; Idle with nothing at all gives the
    // bottom one alone.
    b.bottomPlaceholder = s.finalState == FinalSummaryState::Idle && !s.hasOverview &&
                          !s.hasSections && !s.hasActionItems;
    return b;
}

bool findingsAboveNotes(NotesScope scope, qsizetype findings)
{
    return scope == NotesScope::personal && findings > 0;
}

Placeholder placeholder(bool refreshing, FinalSummaryState finalState, ReviewStatus status)
{
    const QString failedTitle = u"This meeting failed to process"_s;
    const QString preparing = u"Preparing your notes"_s;
    // Must come first: during a refresh `blocks` hides the notes, while the two texts after this
    // one promise that the live notes are still there.
    if (refreshing)
        return {u"Regenerating summary"_s,
                u"mivra is generating a new summary using the selected format. This can take a "
                "few minutes."_s,
                true,
                {}};
    if (finalState == FinalSummaryState::Failed)
        return {failedTitle,
                u"Something went wrong while processing the recording. The live notes below are "
                "still available."_s,
                false, u"triangle-alert"_s};
    if (finalState == FinalSummaryState::Processing)
        return {preparing,
                u"mivra is generating the final summary. The live notes below remain available "
                "while it finishes."_s,
                true,
                {}};
    // Reached when neither a refresh nor the final summary's state has settled the wording.
    switch (status) {
    case ReviewStatus::recorded:
    case ReviewStatus::transcribing:
    case ReviewStatus::transcribed:
    case ReviewStatus::analyzing:
        return {preparing,
                u"mivra is transcribing and summarizing this meeting. Notes and action items will "
                "appear here in a few minutes."_s,
                false, u"sparkles"_s};
    case ReviewStatus::failed:
        return {failedTitle,
                u"Something went wrong while processing the recording. Open the meeting on the "
                "web for details."_s,
                false, u"triangle-alert"_s};
    case ReviewStatus::inCall:
        return {u"Meeting in progress"_s,
                u"mivra is recording this meeting. Live notes and the transcript appear here as "
                "the conversation develops."_s,
                false, u"sparkles"_s};
    case ReviewStatus::scheduled:
    case ReviewStatus::joining:
    case ReviewStatus::waitingRoom:
        return {u"Waiting for the meeting to start"_s,
                u"The mivra notetaker joins the call shortly. Live notes will appear here once "
                "the meeting starts."_s,
                false, u"sparkles"_s};
    // Takes in `unknown`, which the summary model passes while it has no detail model, and every
    // status not named above.
    default:
        return {u"No summary yet"_s,
                u"The summary will be generated after the meeting ends and processing "
                "finishes."_s,
                false, u"sparkles"_s};
    }
}

QHash<QString, QString> editedOriginalTexts(const std::optional<LiveSummaryContent> &summary)
{
    QHash<QString, QString> out;
    if (!summary || !summary->sections)
        return out;
    for (const LiveSummarySection &section : *summary->sections) {
        if (!section.bullets)
            continue;
        for (const LiveSummaryBullet &bullet : *section.bullets) {
            const std::optional<SummaryBulletActionItem> &item = bullet.actionItem;
            // A missing flag counts as not edited, and without an item id there is no key to store
            // under. `insert` overwrites, which is what lets a later bullet win.
            if (item && item->manuallyEdited.value_or(false) && item->id)
                out.insert(*item->id, bullet.text.value_or(QString()));
        }
    }
    return out;
}

ActionLook actionLook(const QString &status)
{
    if (MeetingDetailModel::isDone(status))
        return ActionLook::Completed;
    if (status == u"dismissed"_s)
        return ActionLook::Dismissed;
    // A status that is neither done nor exactly "dismissed" ends up here, so its check box still
    // acts.
    return ActionLook::Open;
}

} // namespace SummaryTabRules
