/*
 * Measures, cuts, trims, joins and compares text in characters as a reader sees them (grapheme
 * clusters), while offsets stay in UTF-16 units. Counting and cutting rest on two private helpers:
 * a quick test for text where one unit is one character, and a search for the offset where a given
 * character ends, which falls back to Qt's boundary finder. The truncating, capitalizing and
 * initials functions build on that offset. Speaker tokens, natural ordering and the search for a
 * visible line work on their own. The functions keep no changing state between calls.
 */
#include "MivraModelText/ModelText.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace ModelText {

namespace {

// One character per UTF-16 unit: every unit below U+0300 (nothing there joins the unit before it:
// combining marks, joiners, prepended and spacing marks, jamo and surrogates all lie above) and no
// CR LF pair.
bool isSimple(QStringView text)
{
    const QChar *p = text.data();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = p[i].unicode();
        if (u >= 0x300)
            return false;
        if (u == u'\r' && i + 1 < n && p[i + 1].unicode() == u'\n')
            return false;
    }
    return true;
}

// The offset where character `count` ends (the text's size when it has no more).
qsizetype endOfCharacters(QStringView text, qsizetype count)
{
    if (count <= 0)
        return 0;
    if (isSimple(text))
        return std::min(count, text.size());
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype seen = 0;
    qsizetype next = 0;
    while ((next = finder.toNextBoundary()) != -1) {
        if (next > 0 && ++seen == count)
            return next;
    }
    return text.size();
}

} // namespace

qsizetype characterCount(QStringView text)
{
    if (isSimple(text))
        return text.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

// Gives one more offset than there are characters, starting with 0 and ending with the text's
// size; empty text gives just 0. Callers pair neighbouring offsets and rely on the first being 0.
QList<qsizetype> characterBoundaries(QStringView text)
{
    QList<qsizetype> result;
    if (isSimple(text)) {
        result.reserve(text.size() + 1);
        for (qsizetype i = 0; i <= text.size(); ++i)
            result.append(i);
        return result;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    result.append(0);
    qsizetype next = 0;
    while ((next = finder.toNextBoundary()) != -1) {
        if (next > 0)
            result.append(next);
    }
    if (result.last() != text.size())
        result.append(text.size());
    return result;
}

// Finds the last boundary at or before `position`. With boundaries 0, 1, 3 and 4, position 2 gives
// 1 and position 3 stays 3.
qsizetype characterStart(QStringView text, qsizetype position)
{
    if (position <= 0)
        return 0;
    if (position >= text.size())
        return text.size();
    // A few units past the position decide whether the character there goes on (a joiner, a
    // mark, a skin tone, the second half of a flag); nothing before it needs more than the text.
    const QList<qsizetype> bounds = characterBoundaries(text.left(position + 16));
    // Stepping back is valid because the first bound, 0, is below `position` here, so the search
    // cannot return the beginning.
    return *(std::upper_bound(bounds.cbegin(), bounds.cend(), position) - 1);
}

// Gives the longest prefix of at most `units` units that splits no character. It can be 0: a flag
// of four units does not fit into three.
qsizetype unitCut(QStringView text, qsizetype units)
{
    if (units <= 0)
        return 0;
    if (units >= text.size())
        return text.size();
    return characterStart(text, units);
}

// True as soon as one visible code point is found, so punctuation such as "..." is enough. Spaces,
// controls, format characters and marks on their own do not count.
bool hasWords(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        // A surrogate pair is joined so that the category is that of the real code point; the
        // increment inside skips its second half. A lone surrogate falls through to the default
        // below and does not count.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text.at(++i).unicode());
        switch (c) {
        // Letters and a symbol that are drawn as nothing: the Hangul fillers, the blank braille
        // pattern.
        case 0x115F:
        case 0x1160:
        case 0x2800:
        case 0x3164:
        case 0xFFA0:
            continue;
        default:
            break;
        }
        switch (QChar::category(c)) {
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other:
        case QChar::Number_DecimalDigit:
        case QChar::Number_Letter:
        case QChar::Number_Other:
        case QChar::Punctuation_Connector:
        case QChar::Punctuation_Dash:
        case QChar::Punctuation_Open:
        case QChar::Punctuation_Close:
        case QChar::Punctuation_InitialQuote:
        case QChar::Punctuation_FinalQuote:
        case QChar::Punctuation_Other:
        case QChar::Symbol_Math:
        case QChar::Symbol_Currency:
        case QChar::Symbol_Modifier:
        case QChar::Symbol_Other:
            return true;
        default:
            break;
        }
    }
    return false;
}

// The result is a view into `text` and is valid only as long as the caller's characters are. It is
// empty when no line has visible content.
QStringView firstFilledLine(QStringView text)
{
    const auto isBreak = [](QChar c) {
        switch (c.unicode()) {
        case u'\n':
        case u'\r':
        case 0x0B:
        case 0x0C:
        case 0x85:
        case 0x2028:
        case 0x2029:
            return true;
        default:
            return false;
        }
    };
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && !isBreak(text.at(end)))
            ++end;
        const QStringView line = text.sliced(start, end - start).trimmed();
        if (hasWords(line))
            return line;
        // A CR LF pair needs no special case: the LF after the CR ends an empty line, which is
        // passed over.
        start = end + 1;
    }
    return {};
}

// Limits the length of single characters, not of the text. With `units` 8, a letter carrying 50
// combining marks keeps the letter and its first 7 marks.
QString shortCharacters(const QString &text, qsizetype units)
{
    // Two units are the least that can hold a code point outside the basic plane.
    units = std::max<qsizetype>(units, 2);
    // A character past `units` is a base of at most two units followed by a run of units that
    // only ever extend one: marks, format characters such as the joiners, surrogates (emoji,
    // their modifiers and tags) and Hangul jamo. Text without such a run (any script written in
    // letters, ideographs or syllables) is kept after this one pass.
    const auto extends = [](QChar c) {
        const char16_t u = c.unicode();
        return c.isMark() || c.isSurrogate() || c.category() == QChar::Other_Format ||
               (u >= 0x1100 && u <= 0x11FF) || (u >= 0xA960 && u <= 0xA97F) ||
               (u >= 0xD7B0 && u <= 0xD7FF);
    };
    qsizetype run = 0;
    qsizetype longest = 0;
    for (const QChar c : text) {
        run = extends(c) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    // A base of two units plus the longest run is the upper bound for a character here, so the
    // slower boundary search can be skipped.
    if (longest + 2 <= units)
        return text;
    QString out;
    out.reserve(text.size());
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype start = 0;
    qsizetype next = 0;
    while ((next = finder.toNextBoundary()) != -1) {
        if (next <= start)
            continue;
        if (next - start <= units) {
            out += QStringView(text).sliced(start, next - start);
            start = next;
            continue;
        }
        QStringView kept = QStringView(text).sliced(start, units);
        // The cut fell between the halves of a surrogate pair, so the first half goes too.
        if (kept.back().isHighSurrogate())
            kept.chop(1);
        // What is kept must stay one character beside what follows (a cut after a joiner would
        // join the next one to it): the code points that would join it are dropped.
        const QStringView after =
            QStringView(text).sliced(next, std::min<qsizetype>(text.size() - next, 2 * units));
        while (kept.size() > 1) {
            const QString joined = kept.toString() + after.toString();
            // The boundary has to be tested with the following text attached, because the end of
            // `kept` on its own would count as one. The last character has nothing after it to
            // join.
            QTextBoundaryFinder check(QTextBoundaryFinder::Grapheme, joined);
            check.setPosition(kept.size());
            if (after.isEmpty() || check.isAtBoundary())
                break;
            // Two units go when the last one is a low surrogate, so that its high half is not left
            // behind.
            kept.chop(kept.size() > 1 && kept.back().isLowSurrogate() ? 2 : 1);
        }
        out += kept;
        start = next;
    }
    return out;
}

QString firstCharacters(const QString &text, qsizetype count)
{
    return text.left(endOfCharacters(text, count));
}

// Cuts at the same offset as firstCharacters, so for equal arguments the two results together give
// the original text.
QString dropFirstCharacters(const QString &text, qsizetype count)
{
    return text.mid(endOfCharacters(text, count));
}

// The ellipsis counts towards the limit: with limit 5, "abcde" stays whole and "abcdef" becomes
// "abcd…". A limit of 1 or less has no room for it and gives a plain prefix.
QString truncated(const QString &text, qsizetype limit)
{
    if (limit <= 1)
        return firstCharacters(text, limit);
    const qsizetype keep = endOfCharacters(text, limit - 1);
    // At most one character after the first `limit` - 1: the text fits.
    if (keep + endOfCharacters(QStringView(text).mid(keep), 1) == text.size())
        return text;
    return text.left(keep) + QChar(0x2026);
}

// Returns true only when `text` was changed.
bool shorten(QString &text, qsizetype limit)
{
    if (text.size() <= limit) // fewer code units than the limit: fewer characters too
        return false;
    QString cut = truncated(text, limit);
    // Equal size means nothing was cut: a real cut is either a shorter prefix or swaps at least
    // two characters for one unit. Ten letters with a combining accent each take 20 units, yet fit
    // a limit of 10.
    if (cut.size() == text.size())
        return false;
    text = std::move(cut);
    return true;
}

bool shorten(std::optional<QString> &text, qsizetype limit)
{
    return text && shorten(*text, limit);
}

// Only the first character changes, but the text can grow: a leading "ß" becomes "SS".
QString capitalizedFirst(const QString &text)
{
    const qsizetype end = endOfCharacters(text, 1);
    return text.left(end).toUpper() + text.mid(end);
}

bool isHorizontalSpace(QChar c)
{
    // Tab is tested by itself because Unicode files it under controls. The no-break space counts
    // as a space here; line breaks do not.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// Leaves no-break and other Unicode spaces in place, unlike trimHorizontal.
QString trimSpacesAndTabs(const QString &text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && (text.at(begin) == u' ' || text.at(begin) == u'\t'))
        ++begin;
    while (end > begin && (text.at(end - 1) == u' ' || text.at(end - 1) == u'\t'))
        --end;
    return begin == 0 && end == text.size() ? text : text.mid(begin, end - begin);
}

QString trimHorizontal(const QString &text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && isHorizontalSpace(text.at(begin)))
        ++begin;
    while (end > begin && isHorizontalSpace(text.at(end - 1)))
        --end;
    return begin == 0 && end == text.size() ? text : text.mid(begin, end - begin);
}

// Names are joined as they stand, so an empty but present first name still brings its space: ""
// and "Lee" give " Lee". joinTrimmedNames drops blank parts and gives "Lee".
QString joinNames(const std::optional<QString> &first, const std::optional<QString> &last)
{
    if (first && last)
        return *first + u' ' + *last;
    if (first)
        return *first;
    return last.value_or(QString());
}

QString joinTrimmedNames(const std::optional<QString> &first, const std::optional<QString> &last)
{
    QStringList parts;
    for (const auto &name : {first, last}) {
        if (name) {
            const QString t = name->trimmed();
            if (!t.isEmpty())
                parts.append(t);
        }
    }
    return parts.join(u' ');
}

QString firstGrapheme(const QString &text)
{
    return firstCharacters(text, 1);
}

// One name is enough: "Ana" with an empty last name gives "A". The email is used only when both
// names are empty, and "?" when it is empty as well.
QString initialsFor(const QString &firstName, const QString &lastName, const QString &email)
{
    const QString initials = (firstGrapheme(firstName) + firstGrapheme(lastName)).toUpper();
    if (!initials.isEmpty())
        return initials;
    if (!email.isEmpty())
        return firstGrapheme(email).toUpper();
    return QStringLiteral("?");
}

QString speakerInitials(const QString &name)
{
    // The Unicode option lets the pattern split at a no-break space too.
    static const QRegularExpression space(QStringLiteral("\\s+"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    const QStringList words = name.split(space, Qt::SkipEmptyParts);
    // Only the first two words count: "Ana de Souza" gives "AD" and "Speaker 12" gives "S1".
    if (words.size() >= 2)
        return (firstGrapheme(words.at(0)) + firstGrapheme(words.at(1))).toUpper();
    if (name.isEmpty())
        return QStringLiteral("S");
    return firstGrapheme(name).toUpper();
}

// Compares runs of digits by value and the text between them by locale, ignoring case: "file9"
// comes before "file10". A result of 0 does not mean identical strings, as "a07" and "a7" are
// equal here.
int naturalCompare(QStringView a, QStringView b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            // Compare by value without overflow: strip leading zeros, then length, then digits.
            QStringView da = a.mid(i, ei - i), db = b.mid(j, ej - j);
            while (da.size() > 1 && da.front() == u'0')
                da = da.mid(1);
            while (db.size() > 1 && db.front() == u'0')
                db = db.mid(1);
            // Without leading zeros the longer number is the larger one, so digits need comparing
            // only at equal length.
            if (da.size() != db.size())
                return da.size() < db.size() ? -1 : 1;
            if (const int c = da.compare(db); c != 0)
                return c < 0 ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        // At least one side is not at a digit here, so one run is non-empty and each pass moves
        // forward. The other run may be empty.
        qsizetype ei = i, ej = j;
        while (ei < a.size() && !a[ei].isDigit())
            ++ei;
        while (ej < b.size() && !b[ej].isDigit())
            ++ej;
        const int c = QString::localeAwareCompare(a.mid(i, ei - i).toString().toLower(),
                                                  b.mid(j, ej - j).toString().toLower());
        if (c != 0)
            return c < 0 ? -1 : 1;
        i = ei;
        j = ej;
    }
    // The shared part is equal, so the string with something left sorts later: "v2" comes before
    // "v2b".
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

// Replaces each speaker token by the name inside it: "{{speaker: Ana}} spoke" becomes "Ana spoke".
// The keyword is matched in lower case only, and text that does not fit the pattern is kept.
QString resolveSpeakerTokens(const QString &text)
{
    if (!text.contains(u"{{"_s))
        return text;
    static const QRegularExpression pattern(uR"(\{\{\s*speaker\s*:\s*([^{}]+?)\s*\}\})"_s,
                                            QRegularExpression::UseUnicodePropertiesOption);
    QString out;
    qsizetype last = 0;
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        // Trimming matters for "{{speaker: }}": the pattern must capture something and takes the
        // space, which leaves nothing in the output.
        out += m.captured(1).trimmed();
        last = m.capturedEnd();
    }
    // A match ends past offset 0, so 0 means that there was none.
    if (last == 0)
        return text;
    out += QStringView(text).mid(last);
    return out;
}

} // namespace ModelText
