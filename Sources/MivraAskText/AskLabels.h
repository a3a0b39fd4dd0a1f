#pragma once

// The small texts of Ask: the assistant's tool names as progress and done lines, the service's
// date texts read as instants, the fixed English day formats, and shortened labels. Qt Core only.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace AskText {

// The running line of a tool ("Searching your meetings…"); none for an unknown name.
std::optional<QString> toolStatusLabel(const QString &tool);
// The done line of a tool; an unknown name with its underscores as spaces.
QString toolDoneLabel(const QString &tool);
// The line a pending answer shows before any text: the last step's running line, else the
// status, else "Thinking…" (no steps) or "Looking it up…".
QString timelineLine(const QStringList &steps, const QString &status);
// The done lines of `steps` joined with " · ".
QString doneLine(const QStringList &steps);

// An internet date-time with or without fractions, else the day of a text that starts with
// "yyyy-MM-dd" (local midnight); none for anything else.
std::optional<QDateTime> parseISODate(const QString &text);
// "Mar 5" and "Mar 5, 09:05" in fixed English, in local time.
QString shortDay(const QDateTime &when);
QString shortDayTime(const QDateTime &when);
// Internet date-time in UTC, with and without milliseconds.
QString isoWithFraction(const QDateTime &when);
QString isoPlain(const QDateTime &when);

// At most `limit` user-perceived characters: a longer text keeps its first `limit - 1`, trimmed
// of spaces and tabs, then "…". Never splits a character.
QString shortened(const QString &text, int limit);

// What the service names on one line of a view (a tool, a label, a title, a failure): its first
// line with words, trimmed, at most `characters` characters and, whatever one character holds (a
// letter may carry any number of marks), at most four times as many UTF-16 units, cut with "…"
// between whole characters (a first character longer than that leaves "…" alone).
QString lineCut(const QString &text, qsizetype characters);
// A text of several lines the service sends: at most `characters` characters and four times as
// many UTF-16 units, cut with "…" as above.
QString textCut(const QString &text, qsizetype characters);

} // namespace AskText
