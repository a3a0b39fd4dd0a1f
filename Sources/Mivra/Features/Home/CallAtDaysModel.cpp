/*
 * Lays out a calendar grid for one month and keeps its marks current. show() fixes the first day
 * of the grid, and the rest is worked out from it: a row is that day plus the row number, so no
 * list of days is kept. While that first day is unset, before the first show() or for an invalid
 * month, the list is empty.
 */
#include "CallAtDaysModel.h"

#include <QLocale>

void CallAtDaysModel::show(QDate month, QDate chosen, QDate today)
{
    if (month != m_month) {
        beginResetModel();
        m_month = month;
        m_chosen = chosen;
        m_today = today;
        const int firstWeekday = int(QLocale().firstDayOfWeek());
        // Adding 7 keeps the remainder from going negative: with weeks starting on Sunday (7) and
        // a month starting on Wednesday (3), (3 - 7 + 7) % 7 goes 3 days back.
        m_start = month.isValid() ? month.addDays(-((month.dayOfWeek() - firstWeekday + 7) % 7))
                                  : QDate();
        endResetModel();
        return;
    }
    const QDate before[] = {m_chosen, m_today};
    m_chosen = chosen;
    m_today = today;
    for (const QDate day : {before[0], before[1], chosen, today}) {
        const qint64 row = m_start.isValid() && day.isValid() ? m_start.daysTo(day) : -1;
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(int(row)), index(int(row)), {TodayRole, ChosenRole});
    }
}

QDate CallAtDaysModel::dateAt(int row) const
{
    return row >= 0 && row < rowCount() ? m_start.addDays(row) : QDate();
}

int CallAtDaysModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_start.isValid() ? 0 : kDays;
}

QVariant CallAtDaysModel::data(const QModelIndex &index, int role) const
{
    const QDate day = dateAt(index.row());
    if (!index.isValid() || !day.isValid())
        return {};
    switch (role) {
    case DayRole:
        return day.day();
    case InMonthRole:
        return day.month() == m_month.month() && day.year() == m_month.year();
    case TodayRole:
        return day == m_today;
    case ChosenRole:
        return day == m_chosen;
    default:
        return {};
    }
}

QHash<int, QByteArray> CallAtDaysModel::roleNames() const
{
    return {
        {DayRole, "day"}, {InMonthRole, "inMonth"}, {TodayRole, "today"}, {ChosenRole, "chosen"}};
}
