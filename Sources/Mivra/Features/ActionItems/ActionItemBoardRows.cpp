#include "ActionItemBoardRows.h"

#include "UI/Kit/Logic/TextHelpers.h"

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;
namespace Rules = ActionItemsRules;

int ActionItemBoardRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_order.size());
}

QVariant ActionItemBoardRows::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &entry = entryAt(index.row());
    static const Group noGroup;
    const Group &group = entry.group ? *entry.group : noGroup;
    static const ActionItem noItem;
    const ActionItem &item = entry.item ? *entry.item : noItem;
    switch (role) {
    case KindRole:
        return int(entry.kind);
    case GroupIdRole:
        return entry.groupId;
    case CardTopRole:
        return entry.cardTop;
    case CardBottomRole:
        return entry.cardBottom;
    case TitleRole:
        return Kit::rowText(group.title);
    case DateLabelRole:
        return group.dateLabel;
    case UriIdRole:
        return group.uriId;
    case AccessLevelRole:
        return group.accessLevel;
    case AvatarLabelRole:
        return Kit::rowText(group.avatarLabel);
    case AvatarUrlRole:
        return group.avatarUrl;
    case SpeakersRole:
        return QVariant::fromValue(group.stack().speakers);
    case HiddenSpeakersRole:
        return group.stack().hiddenCount;
    case SpeakerNamesRole:
        return group.stack().names;
    case CountLabelRole:
        return group.countLabel;
    case CollapsedRole:
        return group.collapsed;
    case SectionLabelRole:
        return entry.kind == Kind::SectionHeader ? entry.label : QString();
    case TopPaddingRole:
        return entry.topPadding;
    case ItemIdRole:
        return item.id;
    case TextRole:
        return Kit::rowText(item.text);
    case StatusRole:
        return item.status;
    case CompletedRole:
        return item.status == "completed"_L1;
    case DismissedRole:
        return item.status == "dismissed"_L1;
    case TimeLabelRole:
        return entry.item ? Rules::timestampLabel(item).value_or(QString()) : QString();
    case TextMarkupRole:
        return Kit::rowText(item.text).toHtmlEscaped();
    case TimeMarkupRole:
        // One piece: the range never breaks inside. Rich text ignores "nowrap", and a line may
        // break after a hyphen even before a no-break space, so a word joiner follows each.
        return entry.item ? Rules::timestampLabel(item)
                                .value_or(QString())
                                .toHtmlEscaped()
                                .replace(u' ', u"&nbsp;"_s)
                                .replace(u'-', u"-\u2060"_s)
                          : QString();
    case AssigneeNameRole:
        return Kit::rowText(item.assigneeName().value_or(u"Unassigned"_s));
    case AssigneeAccentRole:
        return item.assigneeName().has_value();
    case InitialsRole:
        return entry.item ? Rules::assigneeInitials(item) : QString();
    case PictureUrlRole:
        return item.assigneeContact ? item.assigneeContact->pictureUrl.value_or(QString())
                                    : QString();
    case DividerRole:
        return entry.divider;
    case IndentedRole:
        return entry.indented;
    case NewTaskMeetingRole:
        return entry.kind == Kind::NewTask ? entry.label : QString();
    default:
        return {};
    }
}

QHash<int, QByteArray> ActionItemBoardRows::roleNames() const
{
    return {{KindRole, "kind"},
            {GroupIdRole, "groupId"},
            {CardTopRole, "cardTop"},
            {CardBottomRole, "cardBottom"},
            {TitleRole, "title"},
            {DateLabelRole, "dateLabel"},
            {UriIdRole, "uriId"},
            {AccessLevelRole, "accessLevel"},
            {AvatarLabelRole, "avatarLabel"},
            {AvatarUrlRole, "avatarUrl"},
            {SpeakersRole, "speakers"},
            {HiddenSpeakersRole, "hiddenSpeakers"},
            {SpeakerNamesRole, "speakerNames"},
            {CountLabelRole, "countLabel"},
            {CollapsedRole, "collapsed"},
            {SectionLabelRole, "sectionLabel"},
            {TopPaddingRole, "topPadding"},
            {ItemIdRole, "itemId"},
            {TextRole, "text"},
            {StatusRole, "status"},
            {CompletedRole, "completed"},
            {DismissedRole, "dismissed"},
            {TimeLabelRole, "timeLabel"},
            {TextMarkupRole, "textMarkup"},
            {TimeMarkupRole, "timeMarkup"},
            {AssigneeNameRole, "assigneeName"},
            {AssigneeAccentRole, "assigneeAccent"},
            {InitialsRole, "initials"},
            {PictureUrlRole, "pictureUrl"},
            {DividerRole, "divider"},
            {IndentedRole, "indented"},
            {NewTaskMeetingRole, "newTaskMeeting"}};
}

void ActionItemBoardRows::appendTasks(std::vector<Entry> &out,
                                      const QList<const ActionItem *> &items,
                                      const QString &groupId, bool indented)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        Entry entry;
        entry.kind = Kind::Task;
        entry.groupId = groupId;
        entry.item = items.at(i);
        entry.divider = i > 0;
        entry.indented = indented;
        out.push_back(std::move(entry));
    }
}

void ActionItemBoardRows::showGroups(const QList<Rules::MeetingGroupRefs> &groups,
                                     const QSet<QString> &collapsed, const QList<ActionItem> &items,
                                     const Meetings &meetings, bool inPlace)
{
    Arrangement next;
    next.items = items;
    next.groups = std::make_unique<std::vector<Group>>();
    next.groups->reserve(groups.size());
    std::vector<Entry> &out = next.entries;
    out.reserve(items.size() + 4 * groups.size());
    for (const Rules::MeetingGroupRefs &entry : groups) {
        const Rules::MeetingGroup &g = entry.group;
        const bool folded = collapsed.contains(g.id);
        next.groups->push_back({g.id, g.title, g.dateLabel.value_or(QString()),
                                g.uriId.value_or(QString()), g.accessLevel.value_or(QString()),
                                g.avatarLabel, g.avatarUrl.value_or(QString()),
                                Rules::taskCount(entry.refs.size()), folded, meetings});
        Entry header;
        header.kind = Kind::GroupHeader;
        header.groupId = g.id;
        header.group = &next.groups->back();
        header.cardTop = true;
        header.cardBottom = folded;
        out.push_back(std::move(header));
        if (folded)
            continue;
        const Rules::SectionRefs parts = Rules::sectionRefs(entry.refs);
        appendTasks(out, parts.open, g.id, true);
        const std::pair<const QList<const ActionItem *> *, QString> subsections[] = {
            {&parts.completed, u" Completed"_s}, {&parts.dismissed, u" Dismissed"_s}};
        bool above = !parts.open.isEmpty();
        int number = 0;
        for (const auto &[list, suffix] : subsections) {
            ++number;
            if (list->isEmpty())
                continue;
            Entry section;
            section.kind = Kind::SectionHeader;
            section.section = number;
            section.groupId = g.id;
            section.indented = true;
            section.topPadding = above ? 20 : 0;
            section.label = QString::number(list->size()) + suffix;
            out.push_back(std::move(section));
            appendTasks(out, *list, g.id, true);
            above = true;
        }
        Entry newTask;
        newTask.kind = Kind::NewTask;
        newTask.groupId = g.id;
        newTask.indented = true;
        newTask.cardBottom = true;
        newTask.label = g.id == QLatin1String(Rules::noMeetingGroup) ? QString() : g.id;
        out.push_back(std::move(newTask));
    }
    apply(std::move(next), inPlace);
}

void ActionItemBoardRows::showFlat(const QList<const ActionItem *> &visible,
                                   const QList<ActionItem> &items, bool inPlace)
{
    Arrangement next;
    next.items = items;
    std::vector<Entry> &out = next.entries;
    out.reserve(visible.size() + 1);
    appendTasks(out, visible, QString(), false);
    if (!out.empty())
        out.front().cardTop = true;
    Entry newTask;
    newTask.kind = Kind::NewTask;
    newTask.cardTop = out.empty();
    newTask.cardBottom = true;
    newTask.divider = !out.empty();
    out.push_back(std::move(newTask));
    apply(std::move(next), inPlace);
}

bool ActionItemBoardRows::Entry::sameEntry(const Entry &other) const
{
    if (kind != other.kind)
        return false;
    if (kind == Kind::Task)
        return item->id == other.item->id;
    return section == other.section && groupId == other.groupId;
}

const Rules::SpeakerStack &ActionItemBoardRows::Group::stack() const
{
    if (!made) {
        const Review *review = nullptr;
        if (meetings) {
            const auto found = meetings->constFind(id);
            if (found != meetings->cend())
                review = &found.value();
        }
        made = review ? Rules::speakerStack(*review).value_or(Rules::SpeakerStack())
                      : Rules::SpeakerStack();
    }
    return *made;
}

bool ActionItemBoardRows::Group::sameLook(const Group &other) const
{
    if (id != other.id || title != other.title || dateLabel != other.dateLabel ||
        uriId != other.uriId || accessLevel != other.accessLevel ||
        avatarLabel != other.avatarLabel || avatarUrl != other.avatarUrl ||
        countLabel != other.countLabel || collapsed != other.collapsed)
        return false;
    if (!made)
        return true;
    if (meetings == other.meetings) {
        if (!other.made)
            other.made = made;
        return true;
    }
    return *made == other.stack();
}

bool ActionItemBoardRows::Entry::sameLook(const Entry &other) const
{
    if (groupId != other.groupId || cardTop != other.cardTop || cardBottom != other.cardBottom ||
        divider != other.divider || indented != other.indented || topPadding != other.topPadding ||
        label != other.label)
        return false;
    if (kind == Kind::GroupHeader && !group->sameLook(*other.group))
        return false;
    if (kind != Kind::Task || item == other.item)
        return true;
    const ActionItem &a = *item, &b = *other.item;
    const auto picture = [](const ActionItem &i) {
        return i.assigneeContact ? i.assigneeContact->pictureUrl : std::nullopt;
    };
    return a.text == b.text && a.status == b.status && a.tsStart == b.tsStart &&
           a.tsEnd == b.tsEnd && a.assigneeName() == b.assigneeName() && picture(a) == picture(b);
}

namespace {

// An entry's identity: its kind and section, and its card's or its item's id.
struct EntryKey {
    int tag = 0;
    QString id;
    bool operator==(const EntryKey &) const = default;
};

size_t qHash(const EntryKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.tag, key.id);
}

// The longest run of `values` that rises, by index (patience sorting).
std::vector<bool> risingRun(const std::vector<int> &values)
{
    std::vector<int> tails; // index of the smallest tail of each length
    std::vector<int> previous(values.size(), -1);
    for (int i = 0; i < int(values.size()); ++i) {
        const auto at =
            std::lower_bound(tails.begin(), tails.end(), values[i],
                             [&](int index, int value) { return values[index] < value; });
        if (at != tails.begin())
            previous[i] = *(at - 1);
        if (at == tails.end())
            tails.push_back(i);
        else
            *at = i;
    }
    std::vector<bool> in(values.size(), false);
    for (int i = tails.empty() ? -1 : tails.back(); i >= 0; i = previous[i])
        in[i] = true;
    return in;
}

// Each row that changes place is moved on its own, found by a walk over the rows: a status
// change moves one. Past this many a reset costs less.
constexpr int kMostMoves = 8;

} // namespace

void ActionItemBoardRows::apply(Arrangement next, bool inPlace)
{
    const auto keyOf = [](const Entry &e) {
        return EntryKey{int(e.kind) * 4 + e.section, e.kind == Kind::Task ? e.item->id : e.groupId};
    };
    const int oldCount = int(m_order.size());
    const int newCount = int(next.entries.size());
    QHash<EntryKey, int> newAt;
    newAt.reserve(newCount);
    // A key shown twice (items of one id) matches no row to one entry: such lists are laid out
    // anew, so the view's rows and these never fall out of step.
    bool repeated = false;
    for (int i = 0; i < newCount && !repeated; ++i) {
        // One look-up per entry: a key already there leaves the count as it was.
        const qsizetype before = newAt.size();
        newAt.insert(keyOf(next.entries[i]), i);
        repeated = newAt.size() == before;
    }
    // Where each shown row goes. The rows whose order holds stay where they are, the other kept
    // rows move, and the rest go; the new entries no row shows come.
    std::vector<int> target(oldCount, -1);
    std::vector<int> kept;
    std::vector<int> keptAt;
    std::vector<bool> arrives(newCount, true);
    for (int r = 0; r < oldCount; ++r) {
        target[r] = newAt.value(keyOf(entryAt(r)), -1);
        if (target[r] >= 0 && !arrives[target[r]]) {
            repeated = true;
            break;
        }
        if (target[r] >= 0) {
            keptAt.push_back(r);
            kept.push_back(target[r]);
            arrives[target[r]] = false;
        }
    }
    const std::vector<bool> rising = risingRun(kept);
    // By new index: a kept row already in order among the others.
    std::vector<bool> inOrder(newCount, false);
    std::vector<int> moving; // new indexes of kept rows that change place
    for (size_t k = 0; k < kept.size(); ++k) {
        if (rising[k])
            inOrder[kept[k]] = true;
        else
            moving.push_back(kept[k]);
    }
    std::sort(moving.begin(), moving.end());

    const auto settle = [&] {
        m_pool = std::move(next.entries);
        m_order.resize(m_pool.size());
        std::iota(m_order.begin(), m_order.end(), 0);
        m_shown.groups = std::move(next.groups);
        m_shown.items = std::move(next.items);
    };
    if (!inPlace || repeated || (kept.empty() && oldCount > 0) || int(moving.size()) > kMostMoves) {
        beginResetModel();
        settle();
        endResetModel();
        if (oldCount != newCount)
            Q_EMIT countChanged();
        return;
    }

    // The shown entries stay readable (with what they point at) until every row has turned.
    Arrangement previous = std::move(m_shown);
    std::vector<Entry> shown(m_pool.size());
    for (int r = 0; r < oldCount; ++r)
        shown[r] = std::move(m_pool[m_order[r]]);
    m_pool = std::move(shown);
    std::iota(m_order.begin(), m_order.end(), 0);
    const int firstNew = int(m_pool.size());
    for (Entry &e : next.entries)
        m_pool.push_back(e);

    // Rows that go, last first, a run at a time.
    for (int r = oldCount - 1; r >= 0;) {
        if (target[r] >= 0) {
            --r;
            continue;
        }
        int first = r;
        while (first > 0 && target[first - 1] < 0)
            --first;
        beginRemoveRows({}, first, r);
        m_order.erase(m_order.begin() + first, m_order.begin() + r + 1);
        endRemoveRows();
        r = first - 1;
    }
    // Rows that change place, in their new order: each goes right after the row in order that
    // comes before it (so the rows in order stay in order, and finally all are).
    for (const int to : moving) {
        int from = -1;
        int after = 0;
        for (int row = 0; row < int(m_order.size()); ++row) {
            const int t = target[m_order[row]];
            if (t == to)
                from = row;
            else if (inOrder[t] && t < to)
                after = row + 1;
        }
        inOrder[to] = true;
        if (after == from || after == from + 1)
            continue;
        beginMoveRows({}, from, from, {}, after);
        const int moved = m_order[from];
        m_order.erase(m_order.begin() + from);
        m_order.insert(m_order.begin() + (after > from ? after - 1 : after), moved);
        endMoveRows();
    }
    // Rows that come, a run at a time; the kept ones take their new entry, and a row that now
    // looks different says so.
    int changedFrom = -1;
    const auto flushChanged = [&](int end) {
        if (changedFrom >= 0)
            Q_EMIT dataChanged(index(changedFrom), index(end - 1));
        changedFrom = -1;
    };
    for (int i = 0; i < newCount;) {
        if (!arrives[i]) {
            const Entry &before = m_pool[m_order[i]];
            const bool same = before.sameLook(m_pool[firstNew + i]);
            m_order[i] = firstNew + i;
            if (!same && changedFrom < 0)
                changedFrom = i;
            else if (same)
                flushChanged(i);
            ++i;
            continue;
        }
        flushChanged(i);
        int last = i;
        while (last + 1 < newCount && arrives[last + 1])
            ++last;
        beginInsertRows({}, i, last);
        std::vector<int> added(last - i + 1);
        std::iota(added.begin(), added.end(), firstNew + i);
        m_order.insert(m_order.begin() + i, added.begin(), added.end());
        endInsertRows();
        i = last + 1;
    }
    flushChanged(newCount);
    // Every row the view holds was announced: settling changes no count behind its back.
    Q_ASSERT(int(m_order.size()) == newCount);
    settle();
    if (oldCount != newCount)
        Q_EMIT countChanged();
    Q_EMIT changedInPlace();
    Q_UNUSED(previous);
}

int ActionItemBoardRows::rowOf(const QString &itemId) const
{
    for (int r = 0; r < int(m_order.size()); ++r) {
        const Entry &entry = entryAt(r);
        if (entry.item && entry.item->id == itemId)
            return r;
    }
    return -1;
}
