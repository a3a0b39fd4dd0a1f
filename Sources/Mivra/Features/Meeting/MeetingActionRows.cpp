/*
 * A flat list model of action items that reveals its rows in steps. It holds the items up to a
 * cap, but views see only the first m_built of them until showMore or showAll raises that number
 * through buildUpTo. A new list with the same ids in the same order updates the rows in place; any
 * other resets the model and starts again from the first step. Busy marks are kept by id apart
 * from the items, so they outlast a replacement.
 */
#include "MeetingActionRows.h"

#include "SummaryTabRules.h"

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

MeetingActionRows::Look lookOf(SummaryTabRules::ActionLook look)
{
    switch (look) {
    case SummaryTabRules::ActionLook::Completed:
        return MeetingActionRows::Completed;
    case SummaryTabRules::ActionLook::Dismissed:
        return MeetingActionRows::Dismissed;
    case SummaryTabRules::ActionLook::Open:
        break;
    }
    return MeetingActionRows::Open;
}

QStringList idsOf(const QList<ActionItem> &items)
{
    QStringList ids;
    for (const ActionItem &item : items)
        ids.append(item.id);
    return ids;
}

} // namespace

int MeetingActionRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_built);
}

QVariant MeetingActionRows::data(const QModelIndex &index, int role) const
{
    // The check bounds the row by rowCount, and m_built never exceeds the number of items, so the
    // lookup below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ActionItem &item = m_items.at(index.row());
    switch (role) {
    case ItemIdRole:
        return item.id;
    case TextRole:
        return item.text;
    case StatusRole:
        return item.status;
    case LookRole:
        return QVariant::fromValue(lookOf(SummaryTabRules::actionLook(item.status)));
    case AssigneeRole:
        return item.assigneeText();
    case EditedRole:
        return m_edited.contains(item.id);
    case OriginalTextRole:
        return m_edited.value(item.id);
    case BusyRole:
        return m_busy.contains(item.id);
    default:
        return {};
    }
}

QHash<int, QByteArray> MeetingActionRows::roleNames() const
{
    return {{ItemIdRole, "itemId"},
            {TextRole, "text"},
            {StatusRole, "status"},
            {LookRole, "look"},
            {AssigneeRole, "assignee"},
            {EditedRole, "edited"},
            {OriginalTextRole, "originalText"},
            {BusyRole, "busy"}};
}

void MeetingActionRows::replace(const QList<ActionItem> &items,
                                const QHash<QString, QString> &edited)
{
    const QList<ActionItem> shown = items.first(std::min<qsizetype>(items.size(), shownAtMost));
    // Items past the cap are only counted here; showAll cannot reach them.
    const int unlisted = int(items.size() - shown.size());
    if (idsOf(shown) == idsOf(m_items)) {
        // The same rows: change them in place, so the views keep their delegates.
        m_items = shown;
        m_edited = edited;
        if (m_built > 0)
            Q_EMIT dataChanged(index(0), index(int(m_built) - 1));
        // The number left out can change while the listed rows stay the same, so it is compared on
        // its own.
        if (std::exchange(m_unlisted, unlisted) != unlisted)
            Q_EMIT countChanged();
        return;
    }
    // Read before the members change, since a list with nothing more to make must still announce
    // that the earlier remainder is gone.
    const bool hadMore = more();
    beginResetModel();
    m_items = shown;
    m_edited = edited;
    m_unlisted = unlisted;
    m_built = std::min<qsizetype>(m_items.size(), builtAtFirst);
    endResetModel();
    Q_EMIT countChanged();
    // Said after every new list with rows still to make, so a view that makes them all does.
    if (more() || hadMore)
        Q_EMIT moreChanged();
}

void MeetingActionRows::showMore()
{
    buildUpTo(m_built + builtAtFirst);
}

void MeetingActionRows::showAll()
{
    buildUpTo(m_items.size());
}

void MeetingActionRows::buildUpTo(qsizetype rows)
{
    rows = std::min(rows, m_items.size());
    // Rows are never taken back here, and an insertion of no rows would give beginInsertRows a
    // last row before its first.
    if (rows <= m_built)
        return;
    beginInsertRows({}, int(m_built), int(rows) - 1);
    m_built = rows;
    endInsertRows();
    if (!more())
        Q_EMIT moreChanged();
}

const ActionItem *MeetingActionRows::item(const QString &id) const
{
    const int row = indexOf(id);
    // The pointer leads into m_items, so it must not be kept across a replace.
    return row < 0 ? nullptr : &m_items.at(row);
}

void MeetingActionRows::setBusy(const QString &id, bool busy)
{
    if (busy == m_busy.contains(id))
        return;
    if (busy)
        m_busy.insert(id);
    else
        m_busy.remove(id);
    // An item held but not yet built has no row in the views, so nothing is announced; its mark is
    // read from m_busy once the row appears.
    if (const int row = indexOf(id); row >= 0 && row < m_built)
        Q_EMIT dataChanged(index(row), index(row), {BusyRole});
}

int MeetingActionRows::indexOf(const QString &id) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (m_items.at(i).id == id)
            return int(i);
    return -1;
}
