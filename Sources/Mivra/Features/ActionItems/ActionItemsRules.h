#pragma once

// The action items board's rules, pure and without Qt Quick: the board order, the filters and
// their option lists and labels, the meeting groups and their sections, the row texts, the
// editor's choices and request bodies, and the evidence cards' texts.

#include "API/Models/ActionItem.h"
#include "API/Models/Review.h"
#include "API/Models/Workspace.h"
#include "UI/Kit/Logic/AvatarStack.h"
#include "UI/Kit/Logic/TextHelpers.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace ActionItemsRules {

// ---- Order

// "open" 0, "completed" 1, "dismissed" 2, any other status 0.
int statusRank(const QString &status);
// Status rank, then sort order (none counts as 0); stable.
QList<ActionItem> sorted(QList<ActionItem> items);

// ---- Filters

// The id of the item's embedded meeting when it has one, else its reviewId; none without either.
std::optional<QString> meetingIdOf(const ActionItem &item);

// A filter that holds no value is off. Every test is exact, case-sensitive equality.
struct Filters {
    std::optional<QString> meeting;
    std::optional<QString> assignee; // an assignee key
    std::optional<QString> owner;    // a requester name
    std::optional<QString> status;
    bool operator==(const Filters &) const = default;
};
bool passes(const ActionItem &item, const Filters &filters);
QList<ActionItem> filtered(const QList<ActionItem> &items, const Filters &filters);
// The same, pointing into `items` instead of copying them.
QList<const ActionItem *> filteredRefs(const QList<ActionItem> &items, const Filters &filters);

// ---- Option lists (from every loaded item, whatever the filters)

struct MeetingOption {
    QString id;
    QString title;
    bool operator==(const MeetingOption &) const = default;
};
struct AssigneeOption {
    QString key;
    QString label;
    bool operator==(const AssigneeOption &) const = default;
};
struct StatusOption {
    QString value;
    QString label;
};
// One per meeting id, titled by its first item ("Untitled meeting" without a title there).
QList<MeetingOption> meetingOptions(const QList<ActionItem> &items);
// One per assignee key, labelled by its first item ("Unassigned" without a name).
QList<AssigneeOption> assigneeOptions(const QList<ActionItem> &items);
// One per requester name.
QStringList ownerOptions(const QList<ActionItem> &items);
// Open, Completed, Dismissed.
QList<StatusOption> statusOptions();

// The triggers' labels.
QString meetingFilterLabel(const std::optional<QString> &filter,
                           const QList<MeetingOption> &options);
QString assigneeFilterLabel(const std::optional<QString> &filter,
                            const QList<AssigneeOption> &options);
QString ownerFilterLabel(const std::optional<QString> &filter);
QString statusFilterLabel(const std::optional<QString> &filter);

// Where a dropdown 320 wide opens under a trigger starting at `triggerX` in a screen `width`
// wide: at the trigger, pulled left to stay 8 from the right edge, never less than 8 from the left.
double dropdownX(double width, double triggerX);

// ---- Groups and sections

inline constexpr auto noMeetingGroup = "no-meeting";

struct MeetingGroup {
    QString id;
    QString title;
    std::optional<QString> dateLabel;
    std::optional<QDateTime> sortDate; // none sorts after every dated group
    std::optional<QString> uriId;
    std::optional<QString> avatarUrl;
    QString avatarLabel;
    std::optional<QString> accessLevel;
    QList<ActionItem> items;
};
// One group per meeting of the visible items, newest meeting first; undated ones last, in the
// order their first items appear.
QList<MeetingGroup> groups(const QList<ActionItem> &visible);
// The same groups over items in place: each group's `items` stay empty and `refs` point into
// what `visible` points to. `dateLabels`, when given, keeps the date labels made so far (by the
// date's milliseconds), so a regrouping formats only the dates it has not seen.
struct MeetingGroupRefs {
    MeetingGroup group;
    QList<const ActionItem *> refs;
};
QList<MeetingGroupRefs> groupRefs(const QList<const ActionItem *> &visible,
                                  QHash<qint64, QString> *dateLabels = nullptr);
// "EEE, MMM d, yyyy · h:mm a" in English, in the local time zone.
QString groupDateLabel(const QDateTime &date);
// "1 Task", "3 Tasks".
QString taskCount(qsizetype count);
// A meeting card's avatars: the meeting's speakers as the kit's stack takes them (the meetings
// list's look): the shown avatars, how many hide behind the counter, and every name joined
// with ", ".
struct SpeakerStack {
    QList<Kit::StackAvatar> speakers;
    int hiddenCount = 0;
    QString names;
    bool operator==(const SpeakerStack &) const = default;
};
// The meeting's speakers; one "Speaker" placeholder when none is known.
std::optional<SpeakerStack> speakerStack(const Review &review);
// The meeting as the board holds it: its id and what its speaker stack is made from, nothing else.
Review speakersOnly(const Review &review);

struct Sections {
    QList<ActionItem> open; // neither "completed" nor "dismissed"
    QList<ActionItem> completed;
    QList<ActionItem> dismissed;
};
Sections sections(const QList<ActionItem> &items);
struct SectionRefs {
    QList<const ActionItem *> open;
    QList<const ActionItem *> completed;
    QList<const ActionItem *> dismissed;
};
SectionRefs sectionRefs(const QList<const ActionItem *> &items);

// The status the checkbox sets ("open" for a completed item, else "completed"), and the one the
// dismiss button sets ("open" for a dismissed item, else "dismissed").
QString toggledStatus(const QString &status);
QString dismissToggledStatus(const QString &status);

// ---- What the board holds

// The most UTF-16 units of an item's text the board holds: what its row shows and the units past
// it that decide where the row's cut falls, so the row reads the same as from the whole text.
inline constexpr qsizetype heldTextUnits = Kit::rowTextLimit + 16;
// The item as the board holds it: a text longer than that cut to it, a description longer than
// it (the board shows none) left out, and without its evidence summary (nothing reads it). True
// when the text or the description was cut: the editor then reads the item whole.
bool cutForBoard(ActionItem &item);

// ---- Row texts

// "mm:ss" or "h:mm:ss" of the start, " - " and the end when there is one; a stamp that does not
// read stays as stored; none without a start, and none when a time is no finite number.
std::optional<QString> timestampLabel(const ActionItem &item);
// The first character of the assignee name (or "Unassigned"), upper-cased.
QString assigneeInitials(const ActionItem &item);

// ---- The editor

enum class AssigneeMode { Unassigned, Member, Contact, Label };
QString rawValue(AssigneeMode mode); // "Unassigned", "Team member", "Contact", "Label"
std::optional<AssigneeMode> assigneeModeFromRawValue(const QString &text);

struct SelectedContact {
    QString id;
    QString name;
    std::optional<QString> email;
    std::optional<QString> userId;
    bool operator==(const SelectedContact &) const = default;
};
SelectedContact selectedContact(const TeamContact &contact);

// What the editor starts from when it opens an existing item.
struct EditorPrefill {
    QString title;
    QString description;
    std::optional<QString> reviewId;
    AssigneeMode mode = AssigneeMode::Unassigned;
    std::optional<SelectedContact> contact;
    QString label;
};
EditorPrefill prefill(const ActionItem &item);

struct MeetingChoice {
    QString id;
    QString title;
    bool operator==(const MeetingChoice &) const = default;
};
// The meetings in the service's order, titles trimmed ("Untitled meeting" when blank). The edited
// item's own meeting comes first when it is not among them (one still to come, say), so the
// editor names the meeting the item is linked to.
QList<MeetingChoice> meetingChoices(const QList<Review> &reviews,
                                    const ActionItem *edited = nullptr);

// The contact a member stands for: the first with the member's user id; else, when the member
// has an e-mail, the first with the same e-mail (letter case aside). A member without an e-mail
// never matches a contact that merely lacks one too.
std::optional<TeamContact> contactForMember(const TeamMemberUser &member,
                                            const QList<TeamContact> &contacts);

// What a save sends, before it is written as a create or an edit body.
struct SaveFields {
    QString text;                       // trimmed of spaces and tabs
    std::optional<QString> description; // trimmed; none when empty
    std::optional<QString> assigneeContactId;
    std::optional<QString> assigneeLabel; // trimmed; none when empty
    std::optional<QString> reviewId;
    bool operator==(const SaveFields &) const = default;
};
// Whether Save may run: a title with more than spaces and tabs.
bool canSave(const QString &title);
// `contactId` is the member's resolved contact or the chosen contact by mode.
SaveFields saveFields(const QString &title, const QString &description,
                      const std::optional<QString> &reviewId, AssigneeMode mode,
                      const std::optional<QString> &contactId, const QString &label);
// POST body of a new item: absent values left out.
QByteArray createBody(const SaveFields &fields);
// The edit of an existing item: a value the item had and the save no longer has goes as null,
// so the service clears it; what was absent and stays absent is left out.
ActionItemEdit editBody(const ActionItem &original, const SaveFields &fields);
// The item as a save sent it, for when the service's copy cannot be read back: the edited item
// (none: a new one, with the id the service gave it) with the saved fields over it. `contact`
// names the assignee contact sent, `meetingTitle` the linked meeting.
ActionItem sentItem(const std::optional<ActionItem> &original, const QString &id,
                    const SaveFields &fields, const std::optional<SelectedContact> &contact,
                    const std::optional<QString> &meetingTitle);

// ---- Evidence texts

// "%d:%02d" of whole minutes and seconds (floored, 0 when negative), minutes uncapped.
QString evidenceClock(double seconds);
// The ":"-separated numbers of a stamp folded as minutes and seconds; pieces that are not
// numbers are skipped.
double stampToSeconds(const QString &stamp);
// "Recording " and the first 8 characters of the recording id, or "Meeting evidence".
QString recordingLabel(const ActionEvidenceItem &item);
// The recording label, " · ", the evidence date.
QString sourceLine(const ActionEvidenceItem &item);
// Match method; "Assignee: …"; "Due: …"; the polarity unless "positive".
QStringList evidenceChips(const ActionEvidenceItem &item);
// The remaining count the split confirmation shows, never below 0.
qint64 remainingAfterSplit(qint64 activeTotal, qint64 selected);

} // namespace ActionItemsRules
