#pragma once

// A point in time the service sends either as milliseconds since 1970 (a JSON number, possibly
// negative or fractional) or as ISO-8601 text with or without fractional seconds.

#include <QDateTime>
#include <QJsonValue>
#include <optional>

struct FlexibleDate {
    // Milliseconds since 1970-01-01T00:00:00Z; a double keeps sub-millisecond precision.
    double msecsSinceEpoch = 0;

    // The instant rounded to whole milliseconds, in UTC.
    QDateTime date() const;

    // Throws DecodeError: a value that is neither number nor text gets a wrong-type error, a text
    // that is no date "Unrecognized date: " followed by the text as received.
    static FlexibleDate fromJson(const QJsonValue &value);
};

namespace Iso8601 {
// Strict internet date-time (RFC 3339): YYYY-MM-DDTHH:MM:SS[.fraction](Z|+HH:MM|-HH:MM).
// Returns milliseconds since 1970, or absent. Stateless, so safe from any thread.
std::optional<double> parseMsecs(QStringView text);

// "2025-03-04T09:30:15.250Z": UTC with three fraction digits.
QString utcWithMillis(const QDateTime &time);
// "2025-03-04T10:30:15+01:00": local zone offset, whole seconds.
QString localWithOffset(const QDateTime &time);
} // namespace Iso8601

namespace Json {
// Lenient and optional reading of a date member.
std::optional<FlexibleDate> lenientDate(const QJsonObject &o, QLatin1StringView key);
std::optional<FlexibleDate> optionalDate(const QJsonObject &o, QLatin1StringView key);
} // namespace Json
