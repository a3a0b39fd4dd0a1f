#include "ActionItemBoardRows.h"

using namespace Qt::StringLiterals;
namespace Rules = ActionItemsRules;

int ActionItemBoardRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant ActionItemBoardRows::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &entry = m_entries.at(index.row());
    static const Group noGroup;
    const Group &group = entry.group >= 0 ? m_groups.at(entry.group) : noGroup;
    static const ActionItem noItem;
    const ActionItem &item = entry.item >= 0 ? m_items.at(entry.item) : noItem;
    switch (role) {
    case KindRole:
        return int(entry.kind);
    case GroupIdRole:
        return group.id;
    case CardTopRole:
        return entry.cardTop;
    case CardBottomRole:
        return entry.cardBottom;
    case TitleRole:
        return group.title;
    case DateLabelRole:
        return group.dateLabel;
    case UriIdRole:
        return group.uriId;
    case AccessLevelRole:
        return group.accessLevel;
    case AvatarLabelRole:
        return group.avatarLabel;
    case AvatarUrlRole:
        return group.avatarUrl;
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
        return item.text;
    case StatusRole:
        return item.status;
    case CompletedRole:
        return item.status == "completed"_L1;
    case DismissedRole:
        return item.status == "dismissed"_L1;
    case TimeLabelRole:
        return entry.item >= 0 ? Rules::timestampLabel(item).value_or(QString()) : QString();
    case AssigneeNameRole:
        return item.assigneeName().value_or(u"Unassigned"_s);
    case AssigneeAccentRole:
        return item.assigneeName().has_value();
    case InitialsRole:
        return entry.item >= 0 ? Rules::assigneeInitials(item) : QString();
    case PictureUrlRole:
        return item.assigneeContact ? item.assigneeContact->pictureUrl.value_or(QString())
                                    : QString();
    case DividerRole:
        return entry.divider;
    case IndentedRole:
        return entry.indented;
    case BusyRole:
        return entry.item >= 0 && m_busy.contains(item.id);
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
            {AssigneeNameRole, "assigneeName"},
            {AssigneeAccentRole, "assigneeAccent"},
            {InitialsRole, "initials"},
            {PictureUrlRole, "pictureUrl"},
            {DividerRole, "divider"},
            {IndentedRole, "indented"},
            {BusyRole, "busy"},
            {NewTaskMeetingRole, "newTaskMeeting"}};
}

void ActionItemBoardRows::appendTasks(const QList<ActionItem> &items, int group, bool indented)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        Entry entry;
        entry.kind = Kind::Task;
        entry.group = group;
        entry.item = int(m_nextItems.size());
        entry.divider = i > 0;
        entry.indented = indented;
        m_nextItems.append(items.at(i));
        m_next.append(entry);
    }
}

void ActionItemBoardRows::showGroups(const QList<Rules::MeetingGroup> &groups,
                                     const QSet<QString> &collapsed)
{
    m_next.clear();
    m_nextItems.clear();
    QList<Group> cards;
    cards.reserve(groups.size());
    for (const Rules::MeetingGroup &g : groups) {
        const int at = int(cards.size());
        const bool folded = collapsed.contains(g.id);
        cards.append({g.id, g.title, g.dateLabel.value_or(QString()), g.uriId.value_or(QString()),
                      g.accessLevel.value_or(QString()), g.avatarLabel,
                      g.avatarUrl.value_or(QString()), Rules::taskCount(g.items.size()), folded});
        Entry header;
        header.kind = Kind::GroupHeader;
        header.group = at;
        header.cardTop = true;
        header.cardBottom = folded;
        m_next.append(header);
        if (folded)
            continue;
        const Rules::Sections parts = Rules::sections(g.items);
        appendTasks(parts.open, at, true);
        const std::pair<const QList<ActionItem> *, QString> subsections[] = {
            {&parts.completed, u" Completed"_s}, {&parts.dismissed, u" Dismissed"_s}};
        bool above = !parts.open.isEmpty();
        for (const auto &[list, suffix] : subsections) {
            if (list->isEmpty())
                continue;
            Entry section;
            section.kind = Kind::SectionHeader;
            section.group = at;
            section.indented = true;
            section.topPadding = above ? 20 : 0;
            section.label = QString::number(list->size()) + suffix;
            m_next.append(section);
            appendTasks(*list, at, true);
            above = true;
        }
        Entry newTask;
        newTask.kind = Kind::NewTask;
        newTask.group = at;
        newTask.indented = true;
        newTask.cardBottom = true;
        newTask.label = g.id == QLatin1String(Rules::noMeetingGroup) ? QString() : g.id;
        m_next.append(newTask);
    }
    replace(std::move(m_next), std::move(cards), std::move(m_nextItems));
}

void ActionItemBoardRows::showFlat(const QList<ActionItem> &items)
{
    m_next.clear();
    m_nextItems.clear();
    appendTasks(items, -1, false);
    if (!m_next.isEmpty())
        m_next.first().cardTop = true;
    Entry newTask;
    newTask.kind = Kind::NewTask;
    newTask.cardTop = m_next.isEmpty();
    newTask.cardBottom = true;
    newTask.divider = !m_next.isEmpty();
    m_next.append(newTask);
    replace(std::move(m_next), {}, std::move(m_nextItems));
}

void ActionItemBoardRows::replace(QList<Entry> entries, QList<Group> groups,
                                  QList<ActionItem> items)
{
    const bool sized = entries.size() != m_entries.size();
    beginResetModel();
    m_entries = std::move(entries);
    m_groups = std::move(groups);
    m_items = std::move(items);
    endResetModel();
    m_next.clear();
    m_nextItems.clear();
    if (sized)
        Q_EMIT countChanged();
}

void ActionItemBoardRows::setBusy(const QString &id, bool busy)
{
    if (busy == m_busy.contains(id))
        return;
    if (busy)
        m_busy.insert(id);
    else
        m_busy.remove(id);
    if (const int row = rowOf(id); row >= 0)
        Q_EMIT dataChanged(index(row), index(row), {BusyRole});
}

int ActionItemBoardRows::rowOf(const QString &itemId) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Entry &entry = m_entries.at(i);
        if (entry.item >= 0 && m_items.at(entry.item).id == itemId)
            return int(i);
    }
    return -1;
}
