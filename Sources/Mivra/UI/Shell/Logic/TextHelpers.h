#pragma once

#include <QString>

// Text helpers shared by every screen that shows recording times or service-written text.
namespace TextHelpers {

// Clock text of a number of seconds: "m:ss" below an hour, else "h:mm:ss" (hours unbounded).
// Negative values follow truncating arithmetic field by field.
QString formatDuration(qint64 seconds);

// Replaces the service's "{{speaker: Name}}" placeholders by the trimmed name.
QString resolveSpeakerTokens(const QString &text);

} // namespace TextHelpers
