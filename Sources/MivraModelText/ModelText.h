#pragma once

// The small text rules the service's records and the views share: characters as a reader counts
// them, the three trims, names, a person's initials, natural order and speaker tokens in service
// text. Qt Core only.

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace ModelText {

// Characters are user-perceived characters (extended grapheme clusters): an accented letter, an
// emoji sequence or a flag counts once, and no cut ever falls inside one. Limits the service
// counts in UTF-16 units or bytes are not these.

// The number of characters.
qsizetype characterCount(QStringView text);
// Where characters start, as UTF-16 offsets, then the text's size: `characterCount + 1` entries.
QList<qsizetype> characterBoundaries(QStringView text);
// Where the character holding UTF-16 offset `position` starts (0 before the text, its size past
// it): a text cut there by a unit limit never ends inside a character.
qsizetype characterStart(QStringView text, qsizetype position);
// Where a text is cut to keep at most `units` UTF-16 units: the start of the character holding
// offset `units`, so no character is split. A first character longer than that leaves nothing (0).
qsizetype unitCut(QStringView text, qsizetype units);
// Whether a text holds a word: a letter, digit, punctuation or symbol that is drawn. White space,
// format characters (zero-width spaces and joiners, the byte order mark, soft hyphens, direction
// marks), marks on their own and the blank fillers are none.
bool hasWords(QStringView text);
// The first line with words, trimmed of white space (empty when there is none). A line ends at
// every break a text layout honours: LF, CR, VT, FF, NEL, U+2028 and U+2029.
QStringView firstFilledLine(QStringView text);
// The most UTF-16 units one character of service text keeps (see shortCharacters).
inline constexpr qsizetype kCharacterUnits = 32;
// The text with every character at most `units` UTF-16 units long: a longer one (a letter under
// thousands of marks) keeps its base and its first marks up to that, the rest of its marks are
// dropped, and a surrogate pair is never split. Laying out one such character costs far more than
// its units; capped, what a text costs follows its units. Other characters stay as they are.
QString shortCharacters(const QString &text, qsizetype units = kCharacterUnits);
// The first `count` characters (the whole text when it has no more; none for 0 or less).
QString firstCharacters(const QString &text, qsizetype count);
// The text without its first `count` characters.
QString dropFirstCharacters(const QString &text, qsizetype count);
// At most `limit` characters: a longer text keeps its first `limit` - 1 and ends in "…" (U+2026);
// with a limit of 1 or less, the plain first `limit` characters.
QString truncated(const QString &text, qsizetype limit);
// A service text cut where it is kept: `text` becomes `truncated(text, limit)`, never looked at
// when it has no more UTF-16 units than that; whether it was cut.
bool shorten(QString &text, qsizetype limit);
bool shorten(std::optional<QString> &text, qsizetype limit);
// A service list cut where it is kept: its first `limit` entries, and only their room; whether it
// was cut.
template <typename T> bool shortenList(QList<T> &list, qsizetype limit)
{
    if (list.size() <= limit)
        return false;
    list.resize(limit);
    list.squeeze();
    return true;
}
template <typename T> bool shortenList(std::optional<QList<T>> &list, qsizetype limit)
{
    return list && shortenList(*list, limit);
}
// The first character upper-cased (full upper-casing: it may grow), the rest unchanged.
QString capitalizedFirst(const QString &text);

// The three trims, each from both ends only:
// - spaces and tabs: U+0020 and U+0009, nothing else;
// - horizontal white space: tab and every space separator (no-break, thin, ideographic…), never a
//   line break;
// - white space and line breaks: QString::trimmed().
bool isHorizontalSpace(QChar c);
QString trimSpacesAndTabs(const QString &text);
QString trimHorizontal(const QString &text);

// The first and last name present, joined by one blank, untouched ("" when both absent).
QString joinNames(const std::optional<QString> &first, const std::optional<QString> &last);
// Each name trimmed, empty ones dropped, joined by one blank.
QString joinTrimmedNames(const std::optional<QString> &first, const std::optional<QString> &last);
// The first character of a text, or an empty text: what every avatar, chip and row takes as a
// name's letter.
QString firstGrapheme(const QString &text);
// The one- or two-letter text of a person's avatar; null strings stand for absent texts.
QString initialsFor(const QString &firstName, const QString &lastName, const QString &email);
// A speaker's initials from the name they speak under: the first characters of its first two
// words (any white space parts words, an ideographic or no-break space too), else its first; "S"
// for no name.
QString speakerInitials(const QString &name);
// File-browser order: letter case ignored, digit runs compared by value ("2" before "10").
int naturalCompare(QStringView a, QStringView b);
// Replaces each "{{speaker: Name}}" token in service text by the trimmed name.
QString resolveSpeakerTokens(const QString &text);
} // namespace ModelText
