/*
 * Parses a search query into a speaker part and a text part, and finds the text part in transcript
 * text. Query and text pass through the same folding, which strips marks and spells certain Latin
 * letters in base letters. Folding can change the length, so foldText() records a source range for
 * each folded unit and matchRanges() uses these to report places in the original text. Folding
 * keeps case; parse() lowercases the query and the pattern ignores case.
 */
#include "Transcript/TranscriptSearch.h"

#include "MivraModelText/ModelText.h"
#include "Transcript/TranscriptGroups.h"

#include <QHash>
#include <QStringList>
#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace {

// Letters that lose nothing to canonical decomposition, spelled in base letters; case kept.
const QHash<char16_t, QString> &baseLatin()
{
    // Holds both cases of a letter because folding keeps case. A value may be two letters long, so
    // folded text can be longer than its source.
    static const QHash<char16_t, QString> table{
        {u'\u0142', u"l"_s},  {u'\u0141', u"L"_s},  {u'\u00F8', u"o"_s},  {u'\u00D8', u"O"_s},
        {u'\u0111', u"d"_s},  {u'\u0110', u"D"_s},  {u'\u00F0', u"d"_s},  {u'\u00D0', u"D"_s},
        {u'\u00FE', u"th"_s}, {u'\u00DE', u"Th"_s}, {u'\u00DF', u"ss"_s}, {u'\u1E9E', u"SS"_s},
        {u'\u00E6', u"ae"_s}, {u'\u00C6', u"AE"_s}, {u'\u0153', u"oe"_s}, {u'\u0152', u"OE"_s},
        {u'\u0131', u"i"_s},  {u'\u0127', u"h"_s},  {u'\u0126', u"H"_s},  {u'\u0167', u"t"_s},
        {u'\u0166', u"T"_s},  {u'\u014B', u"n"_s},  {u'\u014A', u"N"_s},  {u'\u0138', u"k"_s},
        {u'\u017F', u"s"_s},  {u'\u0259', u"e"_s},  {u'\u018F', u"E"_s},  {u'\u0140', u"l"_s},
        {u'\u013F', u"L"_s}};
    return table;
}

bool isMark(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

// One user-perceived character folded.
QString foldCharacter(QStringView character)
{
    // Splits a letter from its marks, so that é becomes e plus an accent and the loop below can
    // drop the accent.
    const QString decomposed = character.toString().normalized(QString::NormalizationForm_D);
    QString stripped;
    stripped.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size();) {
        char32_t c = decomposed[i].unicode();
        qsizetype width = 1;
        // A surrogate pair is joined first: the category belongs to the whole code point, not to
        // either half.
        if (QChar::isHighSurrogate(c) && i + 1 < decomposed.size() &&
            decomposed[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(decomposed[i], decomposed[i + 1]);
            width = 2;
        }
        if (!isMark(c))
            stripped += QStringView(decomposed).mid(i, width);
        i += width;
    }
    // A character made only of marks would vanish; it is kept as it was, so it still has a place
    // in the folded text.
    if (stripped.isEmpty())
        stripped = character.toString();
    const QHash<char16_t, QString> &table = baseLatin();
    QString out;
    out.reserve(stripped.size());
    // Runs after the marks are gone, so combined cases work too: ǿ loses its accent, becomes ø and
    // then o. Going unit by unit is fine, as no surrogate is a key of the table.
    for (QChar c : std::as_const(stripped)) {
        const auto replacement = table.constFind(c.unicode());
        if (replacement != table.cend())
            out += *replacement;
        else
            out += c;
    }
    return out;
}

// Folds `text`; fills `ranges` (one per folded unit) when given.
QString fold(const QString &text, QList<TextRange> *ranges)
{
    const qsizetype n = text.size();
    const char16_t *data = reinterpret_cast<const char16_t *>(text.constData());
    qsizetype plain = 0;
    while (plain < n && data[plain] < 0x80)
        ++plain;
    if (plain == n) { // nothing folds in plain ASCII
        if (ranges) {
            // Plain text folds to itself, so each unit maps to its own place with length 1.
            ranges->resize(n);
            for (qsizetype i = 0; i < n; ++i)
                (*ranges)[i] = {i, 1};
        }
        return text;
    }
    QString out;
    out.reserve(n);
    if (ranges)
        ranges->reserve(n);
    std::optional<QTextBoundaryFinder> graphemes;
    for (qsizetype i = 0; i < n;) {
        const char16_t c = data[i];
        // Combining marks start at U+0300, so an ASCII character followed by anything lower stands
        // alone and needs no boundary search. An e followed by U+0301 fails this test and is
        // folded together with its accent.
        if (c < 0x80 && (i + 1 == n || data[i + 1] < 0x300)) {
            out += QChar(c);
            if (ranges)
                ranges->append({i, 1});
            ++i;
            continue;
        }
        // Created at the first character that needs it, then reused for the rest of the text.
        if (!graphemes)
            graphemes.emplace(QTextBoundaryFinder::Grapheme, text);
        graphemes->setPosition(i);
        qsizetype end = graphemes->toNextBoundary();
        // The finder returns -1 when it has no further boundary; taking the rest of the text keeps
        // the loop moving forward.
        if (end <= i)
            end = n;
        const QString folded = foldCharacter(QStringView(text).mid(i, end - i));
        out += folded;
        // Each folded unit gets the range of the whole source character: æ at 3 gives two units,
        // both {3, 1}, while e plus a separate accent at 0 gives one unit, {0, 2}.
        if (ranges)
            for (qsizetype k = 0; k < folded.size(); ++k)
                ranges->append({i, end - i});
        i = end;
    }
    return out;
}

// Each character of the query literally, any run of punctuation allowed between two of them.
std::optional<QRegularExpression> patternFor(const QString &folded)
{
    QStringList pieces;
    for (qsizetype i = 0; i < folded.size();) {
        // Surrogate pairs stay in one piece, or the punctuation gap would be put between their
        // halves.
        const qsizetype width =
            folded[i].isHighSurrogate() && i + 1 < folded.size() && folded[i + 1].isLowSurrogate()
                ? 2
                : 1;
        pieces.append(QRegularExpression::escape(folded.mid(i, width)));
        i += width;
    }
    // The gap lets "dont" find "don't"; punctuation typed in the query stays literal, so "don't"
    // does not find "dont". Unicode properties are needed for \w to include letters beyond ASCII,
    // which the gap would otherwise skip as if they were punctuation.
    QRegularExpression regex(pieces.join(uR"([^\w\s]*)"_s),
                             QRegularExpression::CaseInsensitiveOption |
                                 QRegularExpression::UseUnicodePropertiesOption);
    if (!regex.isValid())
        return std::nullopt;
    regex.optimize();
    return regex;
}

} // namespace

FoldedText TranscriptSearch::foldText(const QString &text)
{
    FoldedText out;
    out.folded = fold(text, &out.sourceRanges);
    return out;
}

QString TranscriptSearch::folded(const QString &text)
{
    return fold(text, nullptr);
}

std::optional<TranscriptSearch> TranscriptSearch::parse(const QString &query)
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QString speakerText;
    QStringList words;
    // "@anna budget @lee" gives the speaker query "anna lee" and the text "budget". A lone "@"
    // adds nothing.
    for (const QString &piece : trimmed.split(u' ', Qt::SkipEmptyParts)) {
        if (piece.startsWith(u'@')) {
            const QString name = ModelText::trimHorizontal(piece.mid(1));
            if (name.isEmpty())
                continue;
            if (!speakerText.isEmpty())
                speakerText += u' ';
            speakerText += name;
        } else {
            words.append(piece);
        }
    }
    TranscriptSearch search;
    if (!speakerText.isEmpty())
        search.m_speakerQuery = folded(speakerText.toLower());
    const QString text = folded(words.join(u' ').toLower());
    // A query with only speakers is a valid search without text; one with neither, such as "@", is
    // no search at all.
    if (text.isEmpty()) {
        if (!search.m_speakerQuery)
            return std::nullopt;
        return search;
    }
    search.m_textRegex = patternFor(text);
    // Set even if no pattern could be made: matchesFolded() then answers false, where an unset
    // flag would let every text match.
    search.m_hasText = true;
    return search;
}

bool TranscriptSearch::matchesSpeaker(const QString &displayName) const
{
    // Without a speaker query every name passes. Otherwise the joined words must appear as one
    // stretch of the name: "anna lee" does not match "Lee Anna". Both sides are lowercased because
    // contains() minds case.
    return !m_speakerQuery || folded(displayName.toLower()).contains(*m_speakerQuery);
}

bool TranscriptSearch::matchesFolded(const QString &foldedText) const
{
    if (!m_hasText)
        return true;
    // The caller folds the text first, as with folded(); the pattern is made from folded letters,
    // so an unfolded é would not match its e.
    return m_textRegex && m_textRegex->match(foldedText).hasMatch();
}

QList<TextRange> TranscriptSearch::matchRanges(const QString &text, bool firstOnly) const
{
    if (!m_hasText || !m_textRegex)
        return {};
    const FoldedText f = foldText(text);
    QList<TextRange> out;
    QRegularExpressionMatchIterator it = m_textRegex->globalMatch(f.folded);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const qsizetype lo = match.capturedStart();
        const qsizetype hi = match.capturedEnd();
        if (lo < 0 || lo >= hi || hi > f.sourceRanges.size())
            continue;
        // Maps the match back through its first and last folded units. "xæy" folds to "xaey" with
        // ranges {0,1}, {1,1}, {1,1}, {2,1}; a match on "ey" covers units 2 and 3 and yields start
        // 1, length 2 + 1 - 1 = 2, so the whole æ is included.
        const qsizetype start = f.sourceRanges[lo].start;
        const TextRange &last = f.sourceRanges[hi - 1];
        out.append({start, last.start + last.length - start});
        if (firstOnly)
            break;
    }
    return out;
}
