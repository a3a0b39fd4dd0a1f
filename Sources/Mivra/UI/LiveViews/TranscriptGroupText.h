#pragma once

// The text rules of the live transcript's speaker groups: how long a line is, the clock of a
// group, which groups a search keeps, and where a search highlights.

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace TranscriptGroupText {

// The most characters one group holds before a line of the same speaker starts a new one.
constexpr int maxGroupLength = 320;

// User-perceived characters (an accented letter or an emoji counts once).
int lineLength(const QString &text);
// "mm:ss" of the whole seconds of `start`, minutes not wrapped into hours; none without a finite
// start.
std::optional<QString> clock(std::optional<double> start);
// Whether a text is kept by a search (already trimmed): case-insensitive in the user's language,
// accents count (however they are written).
bool matches(const QString &text, const QString &query);
// The ranges (start, length) of `text` a search highlights: left to right, not overlapping,
// ignoring case and accents.
QList<QPair<int, int>> highlightRanges(const QString &text, const QString &query);
// The text as escaped rich text with the ranges marked in the given colours.
QString highlightedHtml(const QString &text, const QString &query, const QString &background,
                        const QString &foreground);

} // namespace TranscriptGroupText
