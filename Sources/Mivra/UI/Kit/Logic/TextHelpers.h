#pragma once

#include <QString>
#include <optional>

namespace Kit {

// Seconds as a clock: "m:ss" below one hour, else "h:mm:ss" (hours unbounded). Negative values
// follow truncating arithmetic field by field.
QString formatDuration(qint64 seconds);

// Replaces the speaker placeholders the service puts into generated text ("{{speaker: Host}}")
// by the trimmed names.
QString resolveSpeakerTokens(const QString &text);

// A talk time as "2m 05s" (no hours), fraction dropped.
QString durationLabel(double seconds);

// A number rounded half away from zero, as a decimal integer text; empty when not finite or out
// of the 64-bit range.
QString roundedInteger(double value);

} // namespace Kit
