#pragma once

// Dates, times and language names as the user's locale writes them: the one place that decides
// them. Dates keep the locale's own order, separators and month names, with the month abbreviated
// and no weekday ("Mar 5" and "Mar 5, 2025" in American English, "5. März" and "5. März 2025" in
// German); times are the locale's short time, 12 or 24 hours as it prefers ("2:05 PM", "14:05").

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
// The locale's short time: hours and minutes, no seconds, with its am/pm marker where it uses one.
QString shortTime(const QTime &time, const QLocale &locale = QLocale());
// The abbreviated weekday and the short time ("Tue 2:05 PM", "Di. 14:05"): a time within the
// coming week.
QString weekdayTime(const QDateTime &at, const QLocale &locale = QLocale());
// The abbreviated weekday, the abbreviated date and the short time ("Tue, Mar 4, 2:05 PM",
// "Di., 4. März, 14:05"), with the year when `withYear` is set ("Tue, Mar 4, 2025, 2:05 PM").
QString weekdayDateTime(const QDateTime &at, bool withYear, const QLocale &locale = QLocale());
// The fields an ICU skeleton names ("EEEMMMdjmm": abbreviated weekday and month, day, the
// locale's hour and minute) in the locale's own order, separators and words ("Tue, Mar 4, 2:05
// PM", "3月4日(火) 14:05"), at the time's own wall clock.
QString dateTimeFromSkeleton(const QDateTime &at, const QString &skeleton,
                             const QLocale &locale = QLocale());
// A language (an ISO code such as "fr" or "pt-BR") named in the locale's language, each word
// capitalised and the rest lower case ("French", "Französisch", "Isizulu"); empty for a code that
// names no language.
QString languageName(const QString &code, const QLocale &locale = QLocale());

} // namespace Kit
