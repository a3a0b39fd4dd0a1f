#pragma once

// Dates as the user's locale writes them: its own order, separators and month names, with the
// month abbreviated and no weekday ("Mar 5" and "Mar 5, 2025" in American English, "5. März"
// and "5. März 2025" in German), and the locale's short time beside them.

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace Kit {

// The abbreviated month and the day, and the year when `withYear` is set.
QString abbreviatedDate(const QDate &date, bool withYear, const QLocale &locale = QLocale());
// The abbreviated date with its year and the short time (no seconds), in the time's own zone
// (the caller turns a service time into local time).
QString abbreviatedDateTime(const QDateTime &at, const QLocale &locale = QLocale());

} // namespace Kit
