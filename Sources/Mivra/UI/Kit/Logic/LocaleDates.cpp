#include "LocaleDates.h"

#include <QRegularExpression>
#include <memory>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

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
    return abbreviatedDate(at.date(), true, locale) + u", "_s + shortTime(at.time(), locale);
}

QString shortTime(const QTime &time, const QLocale &locale)
{
    static const QRegularExpression seconds(u"[:.]?s+"_s);
    const QString format = locale.timeFormat(QLocale::ShortFormat).remove(seconds);
    return locale.toString(time, format);
}

QString weekdayTime(const QDateTime &at, const QLocale &locale)
{
    return locale.toString(at.date(), u"ddd"_s) + u' ' + shortTime(at.time(), locale);
}

QString weekdayDateTime(const QDateTime &at, bool withYear, const QLocale &locale)
{
    return locale.toString(at.date(), u"ddd"_s) + u", "_s +
           abbreviatedDate(at.date(), withYear, locale) + u", "_s + shortTime(at.time(), locale);
}

QString dateTimeFromSkeleton(const QDateTime &at, const QString &skeleton, const QLocale &locale)
{
    if (!at.isValid())
        return {};
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale(locale.name().toLatin1().constData());
    const std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale, status));
    if (U_FAILURE(status))
        return locale.toString(at, QLocale::ShortFormat);
    const icu::UnicodeString pattern = generator->getBestPattern(
        icu::UnicodeString(reinterpret_cast<const UChar *>(skeleton.utf16()), int(skeleton.size())),
        status);
    icu::SimpleDateFormat format(pattern, icuLocale, status);
    if (U_FAILURE(status))
        return locale.toString(at, QLocale::ShortFormat);
    // The wall clock of `at` read as UTC and written in UTC: the fields come out as `at` shows
    // them, whatever its zone.
    format.adoptTimeZone(icu::TimeZone::getGMT()->clone());
    const QDateTime wall(at.date(), at.time(), Qt::UTC);
    icu::UnicodeString text;
    format.format(UDate(wall.toMSecsSinceEpoch()), text);
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

QString languageName(const QString &code, const QLocale &locale)
{
    const QLocale language(code);
    if (code.isEmpty() || language.language() == QLocale::C ||
        language.language() == QLocale::AnyLanguage)
        return {};
    // Qt names a language only in English or in itself; ICU names it in the user's language.
    icu::UnicodeString display;
    const QByteArray codeName = code.toLatin1().replace('-', '_');
    const QByteArray localeName = locale.name().toLatin1();
    icu::Locale(codeName.constData())
        .getDisplayLanguage(icu::Locale(localeName.constData()), display);
    QString name(reinterpret_cast<const QChar *>(display.getBuffer()), display.length());
    if (name.isEmpty() || name.compare(code, Qt::CaseInsensitive) == 0 ||
        name.compare(QString::fromLatin1(codeName), Qt::CaseInsensitive) == 0)
        name = QLocale::languageToString(language.language());
    // Word by word: the first letter upper case, the rest lower case ("isiZulu" → "Isizulu"),
    // cased by the user's locale; a word runs between white space.
    QString capitalised;
    capitalised.reserve(name.size());
    qsizetype at = 0;
    while (at < name.size()) {
        qsizetype end = at;
        while (end < name.size() && !name.at(end).isSpace())
            ++end;
        if (end == at) {
            capitalised += name.at(at++);
            continue;
        }
        // The first letter whole, also where it takes two UTF-16 units.
        const qsizetype first =
            end - at > 1 && name.at(at).isHighSurrogate() && name.at(at + 1).isLowSurrogate() ? 2
                                                                                              : 1;
        capitalised += locale.toUpper(name.mid(at, first));
        capitalised += locale.toLower(name.mid(at + first, end - at - first));
        at = end;
    }
    return capitalised;
}

} // namespace Kit
