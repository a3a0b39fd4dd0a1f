#pragma once

// The times the service writes in summaries, transcripts and findings, read as seconds.

#include <QString>
#include <optional>

namespace ServiceTime {

// Seconds, "m:ss" or "h:mm:ss"; null for an absent or unreadable text.
std::optional<double> seconds(const QString &text);
// `seconds`, but a two-part time far beyond the meeting's length is read once more as a decimal
// (the service sometimes writes 12.3 s as "12:30").
std::optional<double> healedSeconds(const QString &text, std::optional<double> durationHint);
// A text that is wholly a decimal or exponent-form number: no white space, no group separators.
std::optional<double> strictNumber(const QString &text);

} // namespace ServiceTime
