/*
 * Serves the calendar's rows to QML and decides how a new list reaches the views. In each model,
 * replace compares lengths first: an equal length keeps the rows and announces changed data, while
 * another length resets the model. The day and agenda models compare old and new rows and announce
 * just those that differ; the member and filter models announce the whole range through
 * replacedInPlace. New rows are stored before dataChanged goes out, because a view may call data()
 * from within that signal.
 */
#include "CalendarLists.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// A list of the same length changes in place (views keep their delegates): true when it did.
template <typename Model, typename Item>
bool replacedInPlace(Model *model, QList<Item> &rows, QList<Item> &next)
{
    // On false both lists are untouched, so the caller can still move `next` in during its reset.
    if (rows.size() != next.size())
        return false;
    rows = std::move(next);
    // An empty list has no last row to name: the size minus one would be -1. Without a role list,
    // dataChanged stands for all roles.
    if (!rows.isEmpty())
        emit model->dataChanged(model->index(0), model->index(int(rows.size()) - 1));
    return true;
}

} // namespace

int CalendarDayListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_days.size());
}

QVariant CalendarDayListModel::data(const QModelIndex &index, int role) const
{
    // Guards the list access below: an invalid index, a row past the end or an index with a parent
    // gives an empty QVariant.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CalendarDay &d = m_days[index.row()];
    switch (role) {
    case DateRole:
        return d.date;
    case DayNumberRole:
        return d.date.day();
    case WeekdayRole:
        return QLocale().toString(d.date, u"ddd"_s).toUpper();
    case InMonthRole:
        return d.inMonth;
    case IsTodayRole:
        return d.isToday;
    case SelectedRole:
        return d.selected;
    case HasRecordingRole:
        return d.hasRecording;
    case EntryCountRole:
        return d.entryCount;
    case EntriesRole:
        return QVariant::fromValue(d.entries);
    case MoreTextRole:
        // The 3 matches the number of entries the month grid keeps per day. Five meetings give "+2
        // more"; three or fewer give an empty text.
        return d.entryCount > 3 ? u"+%1 more"_s.arg(d.entryCount - 3) : QString();
    }
    return {};
}

QHash<int, QByteArray> CalendarDayListModel::roleNames() const
{
    return {{DateRole, "date"},
            {DayNumberRole, "dayNumber"},
            {WeekdayRole, "weekday"},
            {InMonthRole, "inMonth"},
            {IsTodayRole, "isToday"},
            {SelectedRole, "selected"},
            {HasRecordingRole, "hasRecording"},
            {EntryCountRole, "entryCount"},
            {EntriesRole, "entries"},
            {MoreTextRole, "moreText"}};
}

void CalendarDayListModel::replace(QList<CalendarDay> days)
{
    // Days of the same dates tell only what changed, so a day keeps its chips when its meetings
    // are the same (a click that moves the selection changes two days' flag and nothing else).
    if (days.size() == m_days.size()) {
        // After the swap `days` holds the old rows for comparison, and m_days already answers
        // data() with the new ones.
        std::swap(m_days, days);
        for (qsizetype row = 0; row < m_days.size(); ++row) {
            const CalendarDay &was = days[row];
            const CalendarDay &is = m_days[row];
            QList<int> roles;
            // The day number and weekday are computed from the date in data(), so they have to be
            // announced with it.
            if (was.date != is.date)
                roles << DateRole << DayNumberRole << WeekdayRole;
            if (was.inMonth != is.inMonth)
                roles << InMonthRole;
            if (was.isToday != is.isToday)
                roles << IsTodayRole;
            if (was.selected != is.selected)
                roles << SelectedRole;
            if (was.hasRecording != is.hasRecording)
                roles << HasRecordingRole;
            // The "more" text is derived from the count, so both roles change together.
            if (was.entryCount != is.entryCount)
                roles << EntryCountRole << MoreTextRole;
            // Compares the cards field by field through CalendarEntryView's equality, so one
            // changed label is enough to announce the day's entries.
            if (was.entries != is.entries)
                roles << EntriesRole;
            if (!roles.isEmpty())
                emit dataChanged(index(int(row)), index(int(row)), roles);
        }
        return;
    }
    // Another number of days, as when a list is first filled, drops the views' delegates.
    beginResetModel();
    m_days = std::move(days);
    endResetModel();
}

int CalendarEntryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant CalendarEntryListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CalendarEntryView &e = m_entries[index.row()];
    if (role == EntryRole)
        return QVariant::fromValue(e);
    if (role == IdRole)
        return e.id;
    return {};
}

QHash<int, QByteArray> CalendarEntryListModel::roleNames() const
{
    return {{EntryRole, "entry"}, {IdRole, "entryId"}};
}

void CalendarEntryListModel::replace(QList<CalendarEntryView> entries)
{
    // Taken before the swap or move below, after which the old length can no longer be read from
    // m_entries.
    const bool counted = entries.size() != m_entries.size();
    // The same number of meetings: only the rows that differ change.
    if (!counted) {
        std::swap(m_entries, entries);
        // After the swap `entries` holds the previous rows; a row that equals its predecessor
        // sends no signal and its delegate stays as it is.
        for (qsizetype row = 0; row < m_entries.size(); ++row) {
            if (!(m_entries[row] == entries[row]))
                emit dataChanged(index(int(row)), index(int(row)));
        }
        return;
    }
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
    // Sent after the reset has ended, so a listener that reads the count or the rows finds the new
    // list in place.
    if (counted)
        emit countChanged();
}

int CalendarMemberListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_chips.size());
}

QVariant CalendarMemberListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CalendarMemberChip &c = m_chips[index.row()];
    switch (role) {
    case UserIdRole:
        return c.userId;
    case NameRole:
        return c.name;
    case InitialsRole:
        return c.initials;
    case PictureUrlRole:
        return c.pictureUrl;
    case ColorRole:
        return c.color;
    case SelectedRole:
        return c.selected;
    }
    return {};
}

QHash<int, QByteArray> CalendarMemberListModel::roleNames() const
{
    return {{UserIdRole, "userId"},         {NameRole, "name"},   {InitialsRole, "initials"},
            {PictureUrlRole, "pictureUrl"}, {ColorRole, "color"}, {SelectedRole, "selected"}};
}

void CalendarMemberListModel::replace(QList<CalendarMemberChip> chips)
{
    // Rows are not compared here: with an equal length the whole range is announced, even when the
    // chips are the same.
    if (replacedInPlace(this, m_chips, chips))
        return;
    beginResetModel();
    m_chips = std::move(chips);
    endResetModel();
}

int CalendarFilterListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_chips.size());
}

QVariant CalendarFilterListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CalendarFilterChip &c = m_chips[index.row()];
    switch (role) {
    case KeyRole:
        return c.key;
    case LabelRole:
        return c.label;
    case IconNameRole:
        return c.iconName;
    case ColorRole:
        return c.color;
    case ActiveRole:
        return c.active;
    }
    return {};
}

QHash<int, QByteArray> CalendarFilterListModel::roleNames() const
{
    return {{KeyRole, "key"},
            {LabelRole, "label"},
            {IconNameRole, "iconName"},
            {ColorRole, "color"},
            {ActiveRole, "active"}};
}

void CalendarFilterListModel::replace(QList<CalendarFilterChip> chips)
{
    // Has to be read first, since replacedInPlace moves the new chips into m_chips when the
    // lengths match. In that case the count is unchanged and no countChanged is due.
    const bool counted = chips.size() != m_chips.size();
    if (replacedInPlace(this, m_chips, chips))
        return;
    beginResetModel();
    m_chips = std::move(chips);
    endResetModel();
    if (counted)
        emit countChanged();
}
