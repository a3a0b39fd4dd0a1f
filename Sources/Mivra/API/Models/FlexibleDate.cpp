/*
 * Dates from the service end up as milliseconds since 1970 in a double. Numbers are taken as they
 * stand, while text goes through Iso8601::parseMsecs, which checks the layout, counts days with
 * daysFromCivil and subtracts the zone offset. On bad input fromJson and optionalDate throw, and
 * lenientDate gives absent. The two formatters turn a QDateTime back into text.
 */
#include "API/Models/FlexibleDate.h"

#include "API/Models/JsonDecode.h"

#include <cmath>

QDateTime FlexibleDate::date() const
{
    // llround takes halves away from zero, so 1.5 becomes 2 and -1.5 becomes -2.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(msecsSinceEpoch)), Qt::UTC);
}

FlexibleDate FlexibleDate::fromJson(const QJsonValue &value)
{
    if (value.isDouble())
        return FlexibleDate{value.toDouble()};
    if (!value.isString())
        Json::fail(QStringLiteral("date: expected a number or a string"));
    const QString text = value.toString();
    if (const auto ms = Iso8601::parseMsecs(text))
        return FlexibleDate{*ms};
    Json::fail(QStringLiteral("Unrecognized date: ") + text);
}

namespace Iso8601 {

static int digits(QStringView s, qsizetype at, int count)
{
    // The caller must make sure that at + count stays inside s. A character other than ASCII 0 to
    // 9 gives -1, which the range checks in parseMsecs then refuse.
    int v = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = s[at + i];
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
static qint64 daysFromCivil(qint64 y, unsigned m, unsigned d)
{
    // January and February count as the end of the previous year, which puts the leap day last.
    // For 1970-01-01 y becomes 1969, era 4, yoe 369, doy 306 and doe 135080, so the result is
    // 584388 + 135080 - 719468 = 0.
    y -= m <= 2;
    // Subtracting 399 makes the division round down for negative years: y = -1 gives era -1, not
    // 0.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + qint64(doe) - 719468;
}

std::optional<double> parseMsecs(QStringView s)
{
    // Fixed part: "YYYY-MM-DDTHH:MM:SS" is 19 characters.
    if (s.size() < 20)
        return std::nullopt;
    if (s[4] != u'-' || s[7] != u'-' || s[10] != u'T' || s[13] != u':' || s[16] != u':')
        return std::nullopt;
    const int year = digits(s, 0, 4), month = digits(s, 5, 2), day = digits(s, 8, 2);
    const int hour = digits(s, 11, 2), minute = digits(s, 14, 2), second = digits(s, 17, 2);
    // The month must be checked before it indexes monthDays. Second 60 is let through and carries
    // over, so 23:59:60 equals 00:00:00 of the next day.
    if (year < 0 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 60)
        return std::nullopt;
    static constexpr int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > monthDays[month - 1] + (month == 2 && leap))
        return std::nullopt;
    qsizetype at = 19;
    double fraction = 0;
    if (s[at] == u'.') {
        ++at;
        // Each digit weighs a tenth of the one before: ".25" adds 0.2 and 0.05, later 250 ms.
        double scale = 0.1;
        const qsizetype start = at;
        while (at < s.size() && s[at] >= u'0' && s[at] <= u'9') {
            fraction += (s[at].unicode() - u'0') * scale;
            scale /= 10;
            ++at;
        }
        if (at == start)
            return std::nullopt;
    }
    if (at >= s.size())
        return std::nullopt;
    int offsetMinutes = 0;
    if (s[at] == u'Z') {
        ++at;
    } else if (s[at] == u'+' || s[at] == u'-') {
        // Exactly six characters must remain, so "+0100" is refused and the reads up to at + 5
        // stay in range.
        if (s.size() - at != 6 || s[at + 3] != u':')
            return std::nullopt;
        const int oh = digits(s, at + 1, 2), om = digits(s, at + 4, 2);
        if (oh < 0 || oh > 23 || om < 0 || om > 59)
            return std::nullopt;
        offsetMinutes = (oh * 60 + om) * (s[at] == u'-' ? -1 : 1);
        at += 6;
    } else {
        return std::nullopt;
    }
    if (at != s.size())
        return std::nullopt;
    const qint64 days = daysFromCivil(year, unsigned(month), unsigned(day));
    // Subtracting the offset gives UTC: 10:30:15+01:00 becomes 09:30:15.
    const qint64 seconds =
        days * 86400 + hour * 3600 + minute * 60 + second - qint64(offsetMinutes) * 60;
    return double(seconds) * 1000.0 + fraction * 1000.0;
}

QString utcWithMillis(const QDateTime &time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")) + u'Z';
}

QString localWithOffset(const QDateTime &time)
{
    const QDateTime local = time.toLocalTime();
    const int offset = local.offsetFromUtc();
    // The sign is printed from offset itself, because -1800 seconds has zero whole hours and must
    // still give "-00:30".
    const int abs = std::abs(offset) / 60;
    return local.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) +
           QString::asprintf("%c%02d:%02d", offset < 0 ? '-' : '+', abs / 60, abs % 60);
}

} // namespace Iso8601

namespace Json {

std::optional<FlexibleDate> lenientDate(const QJsonObject &o, QLatin1StringView key)
{
    const QJsonValue v = o.value(key);
    if (v.isDouble())
        return FlexibleDate{v.toDouble()};
    if (!v.isString())
        return std::nullopt;
    if (const auto ms = Iso8601::parseMsecs(v.toString()))
        return FlexibleDate{*ms};
    return std::nullopt;
}

std::optional<FlexibleDate> optionalDate(const QJsonObject &o, QLatin1StringView key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    return FlexibleDate::fromJson(v);
}

} // namespace Json
