#pragma once

// Internal helpers of the suggestion policy's source files.

#include "MivraAssistant/AssistantUnicode.h"

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace AssistantPolicySupport {

// Runs of letters and digits (\p{L}, \p{N}) of a text, in order.
QStringList letterDigitRuns(const QString &text);
// Lowercased runs of an ASCII text, `skipA` and `skipB` removed without splitting a run; false
// (and nothing trustworthy in `runs`) when the text has other non-ASCII characters.
bool asciiLowerRuns(const QString &text, char16_t skipA, char16_t skipB, QStringList &runs);
// The identity form of an ASCII text (apostrophes dropped, runs lowercased and joined with
// single blanks); none when the text has other non-ASCII characters.
std::optional<QString> asciiIdentity(const QString &text);
// The same runs joined with single blanks.
QString joinedLetterDigitRuns(const QString &text);
// A compiled, cached pattern (Unicode classes; case-insensitive when asked).
const QRegularExpression &cachedPattern(const QString &source, bool caseInsensitive = false);
bool contains(const QString &text, const QRegularExpression &re);
// Negating words as whole words, spelt without apostrophes ("dont", "isnt"): a negation
// present on one side only makes two texts say different things.
const QRegularExpression &negationPattern();
// Splits at every Unicode line break, keeping empty pieces.
QStringList splitLines(const QString &text);
// The same pieces trimmed of white space, empty ones dropped.
QStringList trimmedLines(const QString &text);

// A Unicode line break (LF, VT, FF, CR, NEL, LS, PS).
inline bool isLineBreak(char16_t u)
{
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// Splits a text into trimmed, non-empty pieces at line breaks and wherever `breakAt` reports a
// separator starting at a position (returning where the separator ends, or -1 for none).
template <typename BreakAt> QStringList piecesBetween(const QString &text, BreakAt breakAt)
{
    QStringList pieces;
    const QStringView view(text);
    qsizetype start = 0;
    auto take = [&](qsizetype end) {
        const QStringView piece = view.mid(start, end - start).trimmed();
        if (!piece.isEmpty())
            pieces.append(piece.toString());
    };
    qsizetype i = 0;
    while (i < view.size()) {
        const char16_t u = view.at(i).unicode();
        if (isLineBreak(u)) {
            take(i);
            start = ++i;
            continue;
        }
        const qsizetype end = breakAt(view, i);
        if (end >= 0) {
            take(i);
            start = i = end;
            continue;
        }
        ++i;
    }
    take(view.size());
    return pieces;
}

int sharedCount(const QSet<QString> &a, const QSet<QString> &b);
qsizetype chars(const QString &text);

} // namespace AssistantPolicySupport
