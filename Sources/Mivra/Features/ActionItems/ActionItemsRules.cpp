/*
 * Turns action items and meetings into what the board and its editor show, and the editor's input
 * into what is sent. For the board, items are ordered by `sorted`, narrowed by `passes`, gathered
 * by meeting in `groupRefs` and split by status in `sectionRefs`. For the editor, `prefill` fills
 * the fields from an item, `saveFields` tidies them, `createBody` or `editBody` makes the request,
 * and `sentItem` makes the item as it was sent. Nothing here keeps board state: callers own the
 * lists, and the `Refs` variants return pointers into them, valid only while those lists stay
 * alive and unchanged.
 */
#include "ActionItemsRules.h"

#include "API/Models/JsonWriter.h"
#include "Look/Colors.h"
#include "MivraModelText/ModelText.h"
#include "Transcript/MeetingTime.h"
#include "UI/Kit/Logic/AvatarStack.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

namespace ActionItemsRules {

namespace {

// An absent text and an empty one count alike wherever this guards a title, label, e-mail or
// stamp.
bool nonEmpty(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

// A stable sort by a case-insensitive comparison of each entry's text in the user's language.
template <typename T, typename Text> void sortByText(QList<T> &list, Text text)
{
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Texts that differ only in case compare equal and keep the order their items had, so an
    // option list does not shuffle between two builds from the same items.
    std::stable_sort(list.begin(), list.end(), [&](const T &a, const T &b) {
        return collator.compare(text(a), text(b)) < 0;
    });
}

// The meeting's call time wins, then the meeting's creation, then the item's own creation. An item
// without any of them leaves its group undated, and `groupRefs` puts such groups last.
std::optional<QDateTime> groupDate(const ActionItem &first)
{
    const std::optional<ActionItemMeetingRef> &review = first.review;
    if (review && review->callAt)
        return review->callAt->date();
    if (review && review->createdAt)
        return review->createdAt->date();
    if (first.createdAt)
        return first.createdAt->date();
    return std::nullopt;
}

// A stamp the clock gives no text for is shown as it came instead of being dropped.
QString stampText(const QString &stamp)
{
    return MeetingTime::clock(MeetingTime::seconds(stamp)).value_or(stamp);
}

} // namespace

// An unknown status ranks with the open ones, the same choice `sections` and `sectionRefs` make.
// Keep the three in step, or an item would be sorted in one place and shown in another.
int statusRank(const QString &status)
{
    if (status == "completed"_L1)
        return 1;
    if (status == "dismissed"_L1)
        return 2;
    return 0;
}

// Orders by status rank, then by `sortOrder`, where a missing order counts as 0; ties keep their
// incoming order. Example: open 5, completed 1, open 2 becomes open 2, open 5, completed 1.
QList<ActionItem> sorted(QList<ActionItem> items)
{
    // The keys are sorted, not the items: an item is large, and each status change sorts the
    // whole board again. Then each item is placed once.
    struct Key {
        int rank;
        qint64 order;
        // The item's position in the incoming list, by which it is fetched after the keys are
        // sorted.
        qsizetype at;
    };
    std::vector<Key> keys;
    keys.reserve(size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        keys.push_back({statusRank(items.at(i).status), items.at(i).sortOrder.value_or(0), i});
    const auto before = [](const Key &a, const Key &b) {
        return a.rank != b.rank ? a.rank < b.rank : a.order < b.order;
    };
    // Equal neighbours pass this test too, so the early return gives exactly what the stable sort
    // would, without building a second list.
    if (std::is_sorted(keys.cbegin(), keys.cend(), before))
        return items;
    std::stable_sort(keys.begin(), keys.end(), before);
    // Items shared with another list are copied, never detached whole first.
    const bool own = items.isDetached();
    QList<ActionItem> out;
    out.reserve(items.size());
    // Each position occurs in `keys` once, so an item that was moved from is not read again.
    for (const Key &key : keys)
        out.append(own ? std::move(items[key.at]) : items.at(key.at));
    return out;
}

// The embedded meeting's id wins over the item's plain `reviewId`. Filters, options, groups and
// the editor all ask here, so they agree on which meeting an item belongs to.
std::optional<QString> meetingIdOf(const ActionItem &item)
{
    if (item.review && item.review->id)
        return item.review->id;
    return item.reviewId;
}

// Filters that are set must all match; one that is unset lets every item through.
bool passes(const ActionItem &item, const Filters &filters)
{
    // Two optionals are compared, so an item without a meeting fails a set meeting filter.
    if (filters.meeting && meetingIdOf(item) != filters.meeting)
        return false;
    if (filters.assignee && item.assigneeKey() != *filters.assignee)
        return false;
    if (filters.owner && item.ownerName() != *filters.owner)
        return false;
    if (filters.status && item.status != *filters.status)
        return false;
    return true;
}

QList<ActionItem> filtered(const QList<ActionItem> &items, const Filters &filters)
{
    QList<ActionItem> out;
    out.reserve(items.size());
    for (const ActionItem &item : items)
        if (passes(item, filters))
            out.append(item);
    return out;
}

// Like `filtered`, but without copying items. The pointers go stale as soon as `items` is changed,
// detached or destroyed.
QList<const ActionItem *> filteredRefs(const QList<ActionItem> &items, const Filters &filters)
{
    QList<const ActionItem *> out;
    out.reserve(items.size());
    for (const ActionItem &item : items)
        if (passes(item, filters))
            out.append(&item);
    return out;
}

// One option per meeting id; items without a meeting add none. The first item of a meeting decides
// its title: if that one has no title, the option reads "Untitled meeting" even when a later item
// of the same meeting has one.
QList<MeetingOption> meetingOptions(const QList<ActionItem> &items)
{
    QList<MeetingOption> out;
    QSet<QString> seen;
    for (const ActionItem &item : items) {
        const std::optional<QString> id = meetingIdOf(item);
        if (!id || seen.contains(*id))
            continue;
        seen.insert(*id);
        const bool titled = item.review && nonEmpty(item.review->title);
        out.append({*id, titled ? *item.review->title : u"Untitled meeting"_s});
    }
    sortByText(out, [](const MeetingOption &o) { return o.title; });
    return out;
}

// Options are told apart by key, not by label, so two assignees with the same name but different
// keys get an entry each. The label comes from the first item with that key.
QList<AssigneeOption> assigneeOptions(const QList<ActionItem> &items)
{
    QList<AssigneeOption> out;
    QSet<QString> seen;
    for (const ActionItem &item : items) {
        const QString key = item.assigneeKey();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        out.append({key, item.assigneeName().value_or(u"Unassigned"_s)});
    }
    sortByText(out, [](const AssigneeOption &o) { return o.label; });
    return out;
}

// The name is both the label and the filter's value, so owners who share a name share one option
// and are filtered together.
QStringList ownerOptions(const QList<ActionItem> &items)
{
    QStringList out;
    QSet<QString> seen;
    for (const ActionItem &item : items) {
        const QString name = item.ownerName();
        if (seen.contains(name))
            continue;
        seen.insert(name);
        out.append(name);
    }
    sortByText(out, [](const QString &name) { return name; });
    return out;
}

// The values are compared exactly with an item's status in `passes`; only the labels are free to
// change.
QList<StatusOption> statusOptions()
{
    return {
        {u"open"_s, u"Open"_s}, {u"completed"_s, u"Completed"_s}, {u"dismissed"_s, u"Dismissed"_s}};
}

// When no filter is set, or no option has its id any more, the trigger shows its plain name.
QString meetingFilterLabel(const std::optional<QString> &filter,
                           const QList<MeetingOption> &options)
{
    if (filter)
        for (const MeetingOption &option : options)
            if (option.id == *filter)
                return option.title;
    return u"Meeting"_s;
}

QString assigneeFilterLabel(const std::optional<QString> &filter,
                            const QList<AssigneeOption> &options)
{
    if (filter)
        for (const AssigneeOption &option : options)
            if (option.key == *filter)
                return option.label;
    return u"Assignee"_s;
}

// The filter's value is already the name to show, so no option list is needed.
QString ownerFilterLabel(const std::optional<QString> &filter)
{
    return filter ? *filter : u"Requested by"_s;
}

QString statusFilterLabel(const std::optional<QString> &filter)
{
    if (filter)
        for (const StatusOption &option : statusOptions())
            if (option.value == *filter)
                return option.label;
    return u"Status"_s;
}

// Starts at the trigger unless that leaves less than 328 to its right. With width 1000, a trigger
// at 100 gives 100 and one at 900 gives 672. With width 300 the limit would be -28, so it is
// raised to 8; a trigger further left than the limit still keeps its own position.
double dropdownX(double width, double triggerX)
{
    return std::min(std::max(width - 320 - 8, 8.0), triggerX);
}

// Groups arise in the order their first item appears and are then sorted by date; the items inside
// a group keep the order of `visible`. `dateLabels` may be null; when given, it collects labels
// for reuse by later calls.
QList<MeetingGroupRefs> groupRefs(const QList<const ActionItem *> &visible,
                                  QHash<qint64, QString> *dateLabels)
{
    QList<MeetingGroupRefs> out;
    // Maps a group's key to its position in `out`. Positions stay right while `out` grows, where
    // pointers to its entries might not.
    QHash<QString, qsizetype> at;
    const QString noMeeting = QString::fromLatin1(noMeetingGroup);
    for (const ActionItem *item : visible) {
        const std::optional<QString> id = meetingIdOf(*item);
        // Items without a meeting all share the one group under the `noMeetingGroup` key.
        const QString &key = id ? *id : noMeeting;
        auto it = at.constFind(key);
        if (it == at.cend()) {
            it = at.insert(key, out.size());
            out.append(MeetingGroupRefs());
            out.last().group.id = key;
        }
        out[*it].refs.append(item);
    }
    for (MeetingGroupRefs &entry : out) {
        MeetingGroup &group = entry.group;
        // A group is made only when an item is about to be added, so `refs` has a first entry.
        // That item speaks for the whole group: title, date, access level and avatar come from it.
        // As only visible items are given, another filter may let another item speak.
        const ActionItem &first = *entry.refs.constFirst();
        const std::optional<ActionItemMeetingRef> &review = first.review;
        if (group.id == noMeeting)
            group.title = u"No linked meeting"_s;
        else
            group.title =
                review && nonEmpty(review->title) ? *review->title : u"Untitled meeting"_s;
        group.sortDate = groupDate(first);
        if (group.sortDate) {
            if (dateLabels) {
                // Keyed by the instant in milliseconds, so groups with the same time share one
                // label and a repeated layout formats only the dates it has not met.
                const qint64 key = group.sortDate->toMSecsSinceEpoch();
                auto label = dateLabels->constFind(key);
                if (label == dateLabels->cend())
                    label = dateLabels->insert(key, groupDateLabel(*group.sortDate));
                group.dateLabel = *label;
            } else {
                group.dateLabel = groupDateLabel(*group.sortDate);
            }
        }
        if (review) {
            group.uriId = review->uriId;
            group.accessLevel = review->accessLevel;
            if (review->user)
                group.avatarUrl = review->user->pictureUrl;
        }
        // "Unknown" is treated as no name: the avatar then takes its label from the item's owner.
        const QString ownerName = review && review->user ? review->user->displayName() : QString();
        group.avatarLabel =
            review && review->user && ownerName != "Unknown"_L1 ? ownerName : first.ownerName();
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const MeetingGroupRefs &a, const MeetingGroupRefs &b) {
                         const std::optional<QDateTime> &da = a.group.sortDate;
                         const std::optional<QDateTime> &db = b.group.sortDate;
                         // Dated groups go before undated ones, and two undated ones count as
                         // equal. Returning false for that pair keeps the order consistent, which
                         // the sort requires, and leaves them in order of appearance.
                         if (!da || !db)
                             return da.has_value() && !db.has_value();
                         return *da > *db;
                     });
    return out;
}

// The same groups with items of their own: the pointers are needed only inside this call, so the
// result does not depend on `visible` afterwards.
QList<MeetingGroup> groups(const QList<ActionItem> &visible)
{
    QList<const ActionItem *> refs;
    refs.reserve(visible.size());
    for (const ActionItem &item : visible)
        refs.append(&item);
    QList<MeetingGroup> out;
    for (MeetingGroupRefs &entry : groupRefs(refs)) {
        MeetingGroup group = std::move(entry.group);
        group.items.reserve(entry.refs.size());
        for (const ActionItem *item : std::as_const(entry.refs))
            group.items.append(*item);
        out.append(std::move(group));
    }
    return out;
}

// The wording is US English whatever the user's language, while the time is shown in the local
// time zone.
QString groupDateLabel(const QDateTime &date)
{
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(date.toLocalTime(), u"ddd, MMM d, yyyy \u00B7 h:mm AP"_s);
}

// The result holds a value for every meeting, as the placeholder below keeps the list of people
// from being empty.
std::optional<SpeakerStack> speakerStack(const Review &review)
{
    QList<Kit::StackPerson> people;
    for (const ReviewSpeakerIdentity &identity : review.speakerIdentities())
        people.push_back({identity.id(), identity.name.value_or(u"Speaker"_s), identity.color,
                          identity.pictureUrl.value_or(QString()), std::nullopt});
    // A meeting nobody is known to have spoken in shows the one "Speaker" placeholder.
    if (people.isEmpty())
        people.push_back({u"unknown"_s, u"Speaker"_s, {}, {}, {}});
    const Kit::AvatarStack stack = Kit::avatarStack(people, Kit::meetingsSpeakerStyle());
    return SpeakerStack{stack.shown, stack.hiddenCount, stack.names.join(u", "_s)};
}

// A reduced meeting that carries only the sources of its speakers. A new source of speakers in
// `Review` has to be copied here as well, or cards made from the reduced meeting would miss those
// people.
Review speakersOnly(const Review &review)
{
    Review kept;
    kept.id = review.id;
    kept.transcriptSpeakers = review.transcriptSpeakers;
    kept.attendees = review.attendees;
    kept.owner = review.owner;
    // Captures without a user are left out and the rest keep nothing but the user, so positions
    // and counts here do not match those of the full meeting.
    for (const ReviewCapture &capture : review.captures) {
        if (capture.user) {
            ReviewCapture user;
            user.user = capture.user;
            kept.captures.append(std::move(user));
        }
    }
    return kept;
}

// Only exactly 1 takes the singular: "0 Tasks", "1 Task", "2 Tasks".
QString taskCount(qsizetype count)
{
    return QString::number(count) + (count == 1 ? u" Task"_s : u" Tasks"_s);
}

// Splits by status without reordering. A status that is neither completed nor dismissed lands in
// `open`, so no item disappears from the board.
SectionRefs sectionRefs(const QList<const ActionItem *> &items)
{
    SectionRefs out;
    for (const ActionItem *item : items) {
        if (item->status == "completed"_L1)
            out.completed.append(item);
        else if (item->status == "dismissed"_L1)
            out.dismissed.append(item);
        else
            out.open.append(item);
    }
    return out;
}

// The copying twin of `sectionRefs`; a change to the status tests belongs in both.
Sections sections(const QList<ActionItem> &items)
{
    Sections out;
    for (const ActionItem &item : items) {
        if (item.status == "completed"_L1)
            out.completed.append(item);
        else if (item.status == "dismissed"_L1)
            out.dismissed.append(item);
        else
            out.open.append(item);
    }
    return out;
}

// A dismissed item becomes completed here, not open, since only "completed" toggles back.
QString toggledStatus(const QString &status)
{
    return status == "completed"_L1 ? u"open"_s : u"completed"_s;
}

// Restoring leads to "open" whatever came before: completed, then dismissed, then restored ends as
// open.
QString dismissToggledStatus(const QString &status)
{
    return status == "dismissed"_L1 ? u"open"_s : u"dismissed"_s;
}

// Without a start there is no label, even if an end is known; with a start alone, the label is
// just that time.
std::optional<QString> timestampLabel(const ActionItem &item)
{
    if (!nonEmpty(item.tsStart))
        return std::nullopt;
    // A time that is no number (past the largest double) makes the span unreliable: it shows no
    // times. The clock shows a negative time as the start and holds one past 64 bits at its end.
    const auto notFinite = [](const std::optional<QString> &stamp) {
        // A stamp that yields no number at all is not caught here; it goes on to `stampText`.
        const std::optional<double> t = MeetingTime::seconds(stamp);
        return t && !std::isfinite(*t);
    };
    if (notFinite(item.tsStart) || (nonEmpty(item.tsEnd) && notFinite(item.tsEnd)))
        return std::nullopt;
    QString label = stampText(*item.tsStart);
    if (nonEmpty(item.tsEnd))
        label += u" - "_s + stampText(*item.tsEnd);
    return label;
}

// Gives the first grapheme only, in upper case; an item without an assignee name shows "U", from
// "Unassigned".
QString assigneeInitials(const ActionItem &item)
{
    const QString name = item.assigneeName().value_or(u"Unassigned"_s);
    return Look::firstGrapheme(name).toUpper();
}

// These texts are also what `assigneeModeFromRawValue` matches against, so rewording one changes
// what is accepted there.
QString rawValue(AssigneeMode mode)
{
    switch (mode) {
    case AssigneeMode::Member:
        return u"Team member"_s;
    case AssigneeMode::Contact:
        return u"Contact"_s;
    case AssigneeMode::Label:
        return u"Label"_s;
    case AssigneeMode::Unassigned:
        break;
    }
    return u"Unassigned"_s;
}

// Matches the exact text, case included. A new mode must be added to this list too, or its own
// text would give no mode.
std::optional<AssigneeMode> assigneeModeFromRawValue(const QString &text)
{
    for (AssigneeMode mode : {AssigneeMode::Unassigned, AssigneeMode::Member, AssigneeMode::Contact,
                              AssigneeMode::Label})
        if (rawValue(mode) == text)
            return mode;
    return std::nullopt;
}

SelectedContact selectedContact(const TeamContact &contact)
{
    return {contact.id, contact.resolvedName(), contact.email, contact.userId};
}

// Returns whether text or description was shortened, so the caller knows the item must be read
// whole before editing. Dropping the evidence does not count as a cut.
bool cutForBoard(ActionItem &item)
{
    // Read by no view of the board or the editor (the editor's evidence reads pages of its own).
    item.evidence = {};
    bool cut = false;
    if (item.text.size() > heldTextUnits) {
        // Cut by units, not characters: the row's own cut looks no further.
        item.text.truncate(heldTextUnits);
        // Truncating alone keeps the long text's memory reserved; squeezing gives it back.
        item.text.squeeze();
        cut = true;
    }
    if (item.description && item.description->size() > heldTextUnits) {
        // A long description is removed entirely, after which the item looks as if it had none.
        // Only the return value tells the difference, and saving from such an item would treat the
        // description as absent.
        item.description.reset();
        cut = true;
    }
    return cut;
}

// A contact with an id wins over a label, and a contact without an id is passed over. `Member` is
// not chosen here: a linked contact opens as `Contact` even when it carries a user id.
EditorPrefill prefill(const ActionItem &item)
{
    EditorPrefill out;
    out.title = item.text;
    out.description = item.description.value_or(QString());
    out.reviewId = meetingIdOf(item);
    if (item.assigneeContact && item.assigneeContact->id) {
        const ActionItemContact &c = *item.assigneeContact;
        out.mode = AssigneeMode::Contact;
        // The name falls back from display name to e-mail to the word "Contact".
        out.contact =
            SelectedContact{*c.id, c.displayName ? *c.displayName : c.email.value_or(u"Contact"_s),
                            c.email, c.userId};
    } else if (nonEmpty(item.assigneeLabel)) {
        out.mode = AssigneeMode::Label;
        out.label = *item.assigneeLabel;
    }
    return out;
}

QList<MeetingChoice> meetingChoices(const QList<Review> &reviews, const ActionItem *edited)
{
    QList<MeetingChoice> out;
    out.reserve(reviews.size() + 1);
    QSet<QString> listed;
    for (const Review &review : reviews) {
        if (listed.contains(review.id))
            continue; // a meeting the service lists twice is offered once
        listed.insert(review.id);
        const QString title = review.title.value_or(QString()).trimmed();
        out.append({review.id, title.isEmpty() ? u"Untitled meeting"_s : title});
    }
    // The edited item's meeting may not be among the meetings given. It is then put first, so the
    // editor can show the present link and keep it; the extra place reserved above is for this
    // entry.
    const std::optional<QString> linked = edited ? meetingIdOf(*edited) : std::nullopt;
    if (linked && std::none_of(out.cbegin(), out.cend(),
                               [&](const MeetingChoice &c) { return c.id == *linked; })) {
        const QString title =
            edited->review ? edited->review->title.value_or(QString()).trimmed() : QString();
        out.prepend({*linked, title.isEmpty() ? u"Untitled meeting"_s : title});
    }
    return out;
}

// Every contact is tried by user id before one is tried by e-mail. If the first contact shares the
// member's e-mail and the second carries the member's id, the second is returned.
std::optional<TeamContact> contactForMember(const TeamMemberUser &member,
                                            const QList<TeamContact> &contacts)
{
    for (const TeamContact &contact : contacts)
        if (contact.userId && *contact.userId == member.id)
            return contact;
    // Without this check, a member with an empty e-mail would match a contact whose e-mail is
    // empty too.
    if (!nonEmpty(member.email))
        return std::nullopt;
    const QString email = member.email->toLower();
    for (const TeamContact &contact : contacts)
        if (contact.email && contact.email->toLower() == email)
            return contact;
    return std::nullopt;
}

// Trims just as `saveFields` does, so a title accepted here is not empty once it is sent.
bool canSave(const QString &title)
{
    return !ModelText::trimSpacesAndTabs(title).isEmpty();
}

// The mode decides which assignee field is filled, so a contact or label left over from another
// mode is not sent. If neither is filled, the item is unassigned.
SaveFields saveFields(const QString &title, const QString &description,
                      const std::optional<QString> &reviewId, AssigneeMode mode,
                      const std::optional<QString> &contactId, const QString &label)
{
    SaveFields out;
    out.text = ModelText::trimSpacesAndTabs(title);
    // The description loses all surrounding white space, line breaks included; a blank one counts
    // as absent.
    const QString trimmedDescription = description.trimmed();
    if (!trimmedDescription.isEmpty())
        out.description = trimmedDescription;
    if (mode == AssigneeMode::Member || mode == AssigneeMode::Contact)
        out.assigneeContactId = contactId;
    if (mode == AssigneeMode::Label && !ModelText::trimSpacesAndTabs(label).isEmpty())
        out.assigneeLabel = ModelText::trimSpacesAndTabs(label);
    out.reviewId = reviewId;
    return out;
}

// Writes the fields as they are and checks nothing; an empty title must have been stopped by
// `canSave` before.
QByteArray createBody(const SaveFields &fields)
{
    JsonWriter body;
    body.beginObject()
        .optional("reviewId", fields.reviewId)
        .member("text", fields.text)
        .optional("description", fields.description);
    body.optional("assigneeContactId", fields.assigneeContactId)
        .optional("assigneeLabel", fields.assigneeLabel)
        .endObject();
    return body.bytes();
}

ActionItemEdit editBody(const ActionItem &original, const SaveFields &fields)
{
    // A value is passed on even if it did not change. An absent one is marked cleared only if the
    // original had something to clear, else the field stays at its default. Example: switching
    // from the label "Ann" to a contact sets the contact and clears the label.
    auto field = [](const std::optional<QString> &now, bool had) -> ActionItemEdit::Field {
        if (now)
            return ActionItemEdit::Field(now);
        return had ? ActionItemEdit::cleared() : ActionItemEdit::Field();
    };
    ActionItemEdit edit;
    edit.text = fields.text;
    edit.description = field(fields.description, nonEmpty(original.description));
    edit.assigneeContactId =
        field(fields.assigneeContactId, original.assigneeContact && original.assigneeContact->id);
    edit.assigneeLabel = field(fields.assigneeLabel, nonEmpty(original.assigneeLabel));
    edit.reviewId = field(fields.reviewId, meetingIdOf(original).has_value());
    return edit;
}

// Builds the item from what was sent. What the editor does not touch, such as status and order,
// comes from the original; a new item starts from defaults.
ActionItem sentItem(const std::optional<ActionItem> &original, const QString &id,
                    const SaveFields &fields, const std::optional<SelectedContact> &contact,
                    const std::optional<QString> &meetingTitle)
{
    ActionItem item = original.value_or(ActionItem());
    item.id = id;
    item.text = fields.text;
    item.description = fields.description;
    item.assigneeLabel = fields.assigneeLabel;
    // An unchanged contact keeps all its known details instead of being rebuilt from the few the
    // editor holds.
    const bool sameContact = item.assigneeContact && item.assigneeContact->id &&
                             item.assigneeContact->id == fields.assigneeContactId;
    if (!fields.assigneeContactId) {
        item.assigneeContact.reset();
    } else if (!sameContact) {
        ActionItemContact sent;
        sent.id = fields.assigneeContactId;
        // The chosen contact's details are used only if its id is the one sent; otherwise just the
        // id is kept, so no wrong name is shown.
        if (contact && contact->id == *fields.assigneeContactId) {
            sent.displayName = contact->name;
            sent.email = contact->email;
            sent.userId = contact->userId;
        }
        item.assigneeContact = sent;
    }
    // A changed link replaces the id and the embedded meeting together, because `meetingIdOf`
    // reads the embedded one first and would still give the old meeting. The new reference knows
    // only id and title, so `groupDate` falls back to the item's own creation date.
    if (meetingIdOf(item) != fields.reviewId) {
        item.reviewId = fields.reviewId;
        item.review.reset();
        if (fields.reviewId) {
            ActionItemMeetingRef meeting;
            meeting.id = fields.reviewId;
            meeting.title = meetingTitle;
            item.review = meeting;
        }
    }
    return item;
}

QString evidenceClock(double seconds)
{
    qint64 whole = 0;
    // Negative, infinite and non-number input stays at 0. The cap lies just under the largest
    // 64-bit integer, as converting a larger double is undefined.
    if (std::isfinite(seconds) && seconds > 0)
        whole = seconds >= 9.2e18 ? qint64(9.2e18) : qint64(std::floor(seconds));
    return QString::asprintf("%lld:%02lld", whole / 60, whole % 60);
}

// Each readable piece multiplies the total so far by 60: "1:02:03" gives 1, 62, 3723. Empty or
// unreadable pieces are skipped without that step, so "1::03" gives 63; with no readable piece the
// result is 0.
double stampToSeconds(const QString &stamp)
{
    double total = 0;
    for (const QString &piece : stamp.split(u':', Qt::SkipEmptyParts)) {
        bool ok = false;
        const double value = piece.toDouble(&ok);
        if (ok && std::isfinite(value))
            total = total * 60 + value;
    }
    return total;
}

QString recordingLabel(const ActionEvidenceItem &item)
{
    return item.recordingId ? u"Recording "_s + ModelText::firstCharacters(*item.recordingId, 8)
                            : u"Meeting evidence"_s;
}

QString sourceLine(const ActionEvidenceItem &item)
{
    return recordingLabel(item) + u" \u00B7 "_s + ActionEvidenceDisplay::date(item);
}

// The match method is always the first chip. Polarity gets a chip, in its raw text, only when it
// is not "positive".
QStringList evidenceChips(const ActionEvidenceItem &item)
{
    QStringList chips{ActionEvidenceDisplay::matchMethod(item)};
    if (item.assigneeKey)
        chips.append(u"Assignee: "_s + *item.assigneeKey);
    if (item.deadlineText)
        chips.append(u"Due: "_s + *item.deadlineText);
    if (item.polarity != "positive"_L1)
        chips.append(item.polarity);
    return chips;
}

// Held at 0 when more is selected than the total says: 3 active and 5 selected leaves 0, not -2.
qint64 remainingAfterSplit(qint64 activeTotal, qint64 selected)
{
    return std::max<qint64>(0, activeTotal - selected);
}

} // namespace ActionItemsRules
