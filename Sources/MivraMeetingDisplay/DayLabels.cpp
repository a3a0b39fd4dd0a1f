/*
 * Picks a heading for a day by comparing it with the local date of `now`, from the closest case to
 * the most general.
 */
#include "DayLabels.h"

#include <QLocale>

namespace MeetingDisplay {

QString dayLabel(const QDate &day, const QDateTime &now)
{
    if (!day.isValid())
        return QStringLiteral("Earlier");
    const QLocale locale;
    const QDate today = now.toLocalTime().date();
    if (day == today)
        return QStringLiteral("Today, ") + locale.toString(day, QStringLiteral("MMM d"));
    // Tested before the year, so on January 1 the day before reads "Yesterday, Dec 31" without its
    // year.
    if (day == today.addDays(-1))
        return QStringLiteral("Yesterday, ") + locale.toString(day, QStringLiteral("MMM d"));
    if (day.year() == today.year())
        return locale.toString(day, QStringLiteral("ddd, MMM d"));
    return locale.toString(day, QStringLiteral("MMM d, yyyy"));
}

} // namespace MeetingDisplay
