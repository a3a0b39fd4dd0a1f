#include "LocaleDates.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace Kit {

namespace {

// The locale's long date format turned into an abbreviated one.
QString abbreviatedFormat(const QLocale &locale, bool withYear)
{
    QString format = locale.dateFormat(QLocale::LongFormat);
    // The weekday goes, with the separators that tie it to the rest.
    static const QRegularExpression weekday(u"[\\s,]*\\bd{3,4}\\b[\\s,]*|d{3,4}"_s);
    format.replace(weekday, u" "_s);
    format.replace(u"MMMM"_s, u"MMM"_s);
    if (!withYear) {
        // The year with its separators: at the end ("MMM d, yyyy", "d 'de' MMM 'de' yyyy"), at
        // the start ("yyyy年M月d日") or in between.
        static const QRegularExpression atEnd(u"(\\s*'[^']*')?[\\s,./-]*y+[^dM]*$"_s);
        static const QRegularExpression atStart(u"^y+[^dM']*"_s);
        static const QRegularExpression between(u"y+[\\s,./-]*"_s);
        if (format.contains(atEnd))
            format.remove(atEnd);
        else if (format.contains(atStart))
            format.remove(atStart);
        else
            format.remove(between);
    }
    return format.trimmed();
}

} // namespace

QString abbreviatedDate(const QDate &date, bool withYear, const QLocale &locale)
{
    return locale.toString(date, abbreviatedFormat(locale, withYear));
}

QString abbreviatedDateTime(const QDateTime &at, const QLocale &locale)
{
    static const QRegularExpression seconds(u"[:.]?s+"_s);
    const QString time = locale.timeFormat(QLocale::ShortFormat).remove(seconds);
    return abbreviatedDate(at.date(), true, locale) + u", "_s + locale.toString(at.time(), time);
}

} // namespace Kit
