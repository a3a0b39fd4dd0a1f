#pragma once

// Text helpers shared by the meeting rules: user-perceived characters (grapheme clusters) and
// the first-letter capitalisation several labels use.

#include <QString>
#include <QStringList>

namespace MeetingText {

// The grapheme clusters of the text, in order.
QStringList graphemes(const QString &text);
// The first `count` grapheme clusters (the whole text when it has fewer).
QString leftGraphemes(const QString &text, qsizetype count);
// The first grapheme cluster upper-cased (it may grow), the rest unchanged.
QString capitalizedFirst(const QString &text);
// Exact comparison by Unicode code points of the canonically composed forms.
int compareCodePoints(const QString &a, const QString &b);

} // namespace MeetingText
