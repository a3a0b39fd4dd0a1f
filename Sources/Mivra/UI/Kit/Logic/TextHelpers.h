#pragma once

#include <QString>
#include <optional>

namespace Kit {

// Seconds as a clock: "m:ss" below one hour, else "h:mm:ss" (hours unbounded). A negative value
// reads as "0:00".
QString formatDuration(qint64 seconds);

// The clock of the player and the recorder: "mm:ss" below one hour, else "h:mm:ss", from the
// seconds rounded to whole ones; "00:00" for a negative or non-finite value.
QString clockText(double seconds);

// Replaces the speaker placeholders the service puts into generated text ("{{speaker: Host}}")
// by the trimmed names.
QString resolveSpeakerTokens(const QString &text);

// A talk time as "2m 05s" (no hours), fraction dropped.
QString durationLabel(double seconds);

// The most UTF-16 units a list row shows of a text.
inline constexpr qsizetype rowTextLimit = 400;

// What a list row shows of a text the service sent (a title, an action item, a snippet): at most
// `limit` UTF-16 units, cut between two user-perceived characters (never inside one) with "…"
// after the cut. A row lays out what it is given; a text of a megabyte would hold the window for a
// minute. The full text belongs in the view that edits or opens it.
QString rowText(const QString &text, qsizetype limit = rowTextLimit);

// A number rounded half away from zero, as a decimal integer text; empty when not finite or out
// of the 64-bit range.
QString roundedInteger(double value);

} // namespace Kit
