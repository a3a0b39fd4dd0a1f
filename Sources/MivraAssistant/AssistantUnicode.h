#pragma once

// Small Unicode helpers the assistant's text rules share beside the records' text rules
// (characters and trims are ModelText's): ASCII and code-point reads, compiled regular
// expressions with Unicode classes.

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace AssistantUnicode {

// True when every UTF-16 unit is below 0x80: the text rules take faster paths for such texts.
inline bool isAscii(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// The code point that starts at `i`: a surrogate pair read as one (a lone surrogate as itself).
inline char32_t codePointAt(QStringView text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    return c.unicode();
}

// A pattern compiled with Unicode classes (and the case-insensitive flag when asked).
QRegularExpression pattern(const QString &source, bool caseInsensitive = false);

// Every match of `re` replaced by `replacement` (a literal text).
QString replaceAll(const QString &text, const QRegularExpression &re, const QString &replacement);

// Splits at "\n" keeping empty pieces.
inline QStringList lines(const QString &text)
{
    return text.split(QLatin1Char('\n'));
}

} // namespace AssistantUnicode
