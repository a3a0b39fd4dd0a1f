// Text utilities of the suggestion policy: tail cap, card shape, word sets, content words,
// sentences, utterances, the recent window and small-talk detection.

#include "MivraAssistant/AssistantPolicyMemo.h"
#include "MivraAssistant/AssistantPolicySupport.h"
#include "MivraAssistant/AssistantSuggestionPolicy.h"
#include "MivraModelText/ModelText.h"

using namespace AssistantPolicySupport;

namespace AssistantSuggestionPolicy {

namespace {

QSet<QString> wordSet(std::initializer_list<const char *> words)
{
    QSet<QString> set;
    for (const char *w : words)
        set.insert(QString::fromLatin1(w));
    return set;
}

} // namespace

const QSet<QString> &ignoredWords()
{
    static const QSet<QString> words =
        wordSet({"a",      "an",      "and",   "any",       "are",   "as",     "asked",    "at",
                 "be",     "been",    "being", "but",       "by",    "can",    "could",    "did",
                 "detail", "do",      "does",  "for",       "from",  "future", "good",     "had",
                 "has",    "have",    "here",  "how",       "in",    "is",     "it",       "its",
                 "just",   "may",     "might", "notable",   "note",  "now",    "of",       "okay",
                 "on",     "only",    "or",    "reference", "right", "should", "specific", "such",
                 "that",   "the",     "their", "them",      "then",  "there",  "these",    "they",
                 "this",   "those",   "to",    "was",       "were",  "what",   "when",     "where",
                 "which",  "whether", "who",   "why",       "will",  "with",   "would",    "your",
                 "youre"});
    return words;
}

const QSet<QString> &interrogativeStarters()
{
    static const QSet<QString> words =
        wordSet({"what", "when", "why", "how", "who", "where", "which", "whether", "should",
                 "could", "would", "will", "did", "do", "does", "is", "are", "can"});
    return words;
}

const QSet<QString> &grammar()
{
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const QString &w :
             QStringLiteral("a an the is are am was were be been being has have had do does did on "
                            "of about that this still now yet too my your")
                 .split(QLatin1Char(' ')))
            set.insert(w);
        return set;
    }();
    return words;
}

QString capped(const QString &text, int limit)
{
    if (limit <= 0)
        return {};
    if (text.size() <= limit)
        return text;
    const QList<qsizetype> bounds = ModelText::characterBoundaries(text);
    // Walk back whole characters while the tail still fits.
    qsizetype start = text.size();
    for (qsizetype i = bounds.size() - 2; i >= 0; --i) {
        if (text.size() - bounds.at(i) > limit)
            break;
        start = bounds.at(i);
    }
    return text.mid(start);
}

static QSet<QString> computeContentWords(const QString &text)
{
    QSet<QString> result;
    for (const QString &word : wordList(text)) {
        if (chars(word) <= 3 && word != QLatin1String("ae") && word != QLatin1String("age"))
            continue;
        if (ignoredWords().contains(word))
            continue;
        result.insert(stem(word));
    }
    return result;
}

QSet<QString> contentWords(const QString &text)
{
    return AssistantPolicyMemo::remembered(&AssistantPolicyMemo::Tables::contentWords, text,
                                           [&] { return computeContentWords(text); });
}

// Texts a fixed split pattern cannot match without: when a text holds none of them, splitting
// it only splits at line breaks.
bool cannotMatch(const QString &text, const QString &pattern)
{
    static const QHash<QString, QStringList> required{
        {QStringLiteral("\\n"), {}},
        {QStringLiteral("\\r?\\n"), {}},
        {QStringLiteral(";|,\\s+but\\s+(?=you\\b)"), {";", ","}}};
    const auto it = required.constFind(pattern);
    if (it == required.constEnd())
        return false;
    for (const QString &needle : *it) {
        if (text.contains(needle))
            return false;
    }
    return true;
}

const QString &clausePattern()
{
    static const QString pattern = QStringLiteral("\\n|[,;]|\\s+(?:and|but|while|whereas)\\s+");
    return pattern;
}

const QString &sentencePattern()
{
    static const QString pattern = QStringLiteral("([.!?][\"'\u201D\u2019\\])]*)\\s+");
    return pattern;
}

// The clause pattern by hand: a comma or semicolon, or one of the joining words between runs of
// white space (line breaks split anyway).
qsizetype clauseBreak(QStringView view, qsizetype i)
{
    static const QLatin1String words[] = {QLatin1String("and"), QLatin1String("but"),
                                          QLatin1String("while"), QLatin1String("whereas")};
    const QChar c = view.at(i);
    if (c == QLatin1Char(',') || c == QLatin1Char(';'))
        return i + 1;
    if (!c.isSpace())
        return -1;
    qsizetype j = i;
    while (j < view.size() && view.at(j).isSpace())
        ++j;
    for (const QLatin1String &word : words) {
        const qsizetype after = j + word.size();
        if (after < view.size() && view.mid(j, word.size()) == word && view.at(after).isSpace()) {
            qsizetype k = after;
            while (k < view.size() && view.at(k).isSpace())
                ++k;
            return k;
        }
    }
    return -1;
}

// The sentence pattern by hand: a terminal mark, closing quotes or brackets, then white space.
qsizetype sentenceBreak(QStringView view, qsizetype i)
{
    const QChar c = view.at(i);
    if (c != QLatin1Char('.') && c != QLatin1Char('!') && c != QLatin1Char('?'))
        return -1;
    static const QString closers = QStringLiteral("\"'\u201D\u2019])");
    qsizetype j = i + 1;
    while (j < view.size() && closers.contains(view.at(j)))
        ++j;
    if (j >= view.size() || !view.at(j).isSpace())
        return -1;
    while (j < view.size() && view.at(j).isSpace())
        ++j;
    return j;
}

QStringList detail::splitUncached(const QString &text, const QString &pattern)
{
    if (cannotMatch(text, pattern))
        return trimmedLines(text);
    if (pattern == clausePattern())
        return piecesBetween(text, clauseBreak);
    if (pattern == sentencePattern())
        return piecesBetween(text, sentenceBreak);
    return trimmedLines(
        AssistantUnicode::replaceAll(text, cachedPattern(pattern), QStringLiteral("\n")));
}

QStringList split(const QString &text, const QString &pattern)
{
    return AssistantPolicyMemo::remembered(&AssistantPolicyMemo::Tables::split,
                                           AssistantPolicyMemo::pairKey(text, pattern),
                                           [&] { return detail::splitUncached(text, pattern); });
}

static QStringList computeSentences(const QString &text)
{
    static const QRegularExpression titles =
        AssistantUnicode::pattern(QStringLiteral("\\b(Dr|Mr|Mrs|Ms|Prof)\\.(?=\\s+\\p{Lu})"));
    static const QRegularExpression initials =
        AssistantUnicode::pattern(QStringLiteral("\\b(\\p{Lu})\\.(?=\\s+\\p{Lu}|\\p{Lu}\\.)"));
    const QString placeholder = QStringLiteral("\\1") + QChar(0);
    // Both protections need a title or a period right after a capital letter.
    bool capitalPeriod = false;
    for (qsizetype i = 1; i < text.size() && !capitalPeriod; ++i) {
        if (text.at(i) != QLatin1Char('.'))
            continue;
        const QStringView before = QStringView(text).left(i);
        // The character before the period, a capital outside the basic plane included.
        char32_t last = text.at(i - 1).unicode();
        if (i >= 2 && text.at(i - 1).isLowSurrogate() && text.at(i - 2).isHighSurrogate())
            last = QChar::surrogateToUcs4(text.at(i - 2), text.at(i - 1));
        capitalPeriod = QChar::isUpper(last);
        for (const char *title : {"Dr", "Mr", "Ms", "Mrs", "Prof"})
            capitalPeriod = capitalPeriod || before.endsWith(QLatin1String(title));
    }
    QString protectedText = text;
    if (capitalPeriod) {
        protectedText.replace(titles, placeholder);
        protectedText.replace(initials, placeholder);
    }
    // Remembered as sentences; the split itself need not be.
    QStringList pieces = detail::splitUncached(protectedText, sentencePattern());
    for (QString &piece : pieces)
        piece.replace(QChar(0), QLatin1Char('.'));
    return pieces;
}

QStringList sentences(const QString &text)
{
    return AssistantPolicyMemo::remembered(&AssistantPolicyMemo::Tables::sentences, text,
                                           [&] { return computeSentences(text); });
}

static QList<AssistantUtterance> computeUtterances(const QString &window)
{
    QList<AssistantUtterance> result;
    static const QString separator = QStringLiteral(" - ");
    for (const QString &line : trimmedLines(window)) {
        const qsizetype at = line.indexOf(separator);
        if (at < 0)
            result.append({QString(), line});
        else
            result.append({line.left(at), line.mid(at + separator.size())});
    }
    return result;
}

QList<AssistantUtterance> utterances(const QString &window)
{
    return AssistantPolicyMemo::remembered(&AssistantPolicyMemo::Tables::utterances, window,
                                           [&] { return computeUtterances(window); });
}

bool validCard(const QString &text)
{
    if (text.trimmed().isEmpty() || text.size() > 240)
        return false;
    return sentences(text).size() < 3;
}

bool isNonContentText(const QString &text)
{
    static const QList<QRegularExpression> patterns = [] {
        QList<QRegularExpression> list;
        for (const char *source :
             {"^(?:hi|hello|hey|good morning|good afternoon|good evening)(?: all| everyone| "
              "folks| team)?$",
              "^(?:thanks?|thank you|okay|ok|yeah|yep|right|great|cool|perfect|nice|awesome|"
              "sounds good|no worries|all good)$",
              "^(?:bye|goodbye|see you|talk soon)(?: all| everyone)?$",
              "^(?:how are you|how is everyone|how was your (?:day|weekend|trip)|good to see "
              "you)(?: all| everyone| too)?$",
              "^(?:wait )?(?:i|we|you) (?:can|cant|cannot|could|couldnt|dont|do not) "
              "(?:see|hear) (?:you|me|everyone|anything|nothing|it|that|the screen|my "
              "screen|your screen)(?: now| again)?$",
              "^(?:i|we) (?:can )?(?:see|hear) (?:you|everyone|it|that)(?: now| again)?$",
              "^(?:my |your |the )?(?:connection|internet|wifi|camera|microphone|mic|audio|"
              "video) (?:is |keeps )?(?:bad|down|off|on|broken|lagging|frozen|cutting "
              "out|working|back)$",
              "^(?:i am |im |we are |were |you are |youre )?(?:screen sharing|sharing my "
              "screen|reconnecting|disconnected|frozen)$",
              "^(?:[\\p{L}\\p{N}]+ ){0,3}(?:can you|could you) (?:see|hear) "
              "(?:me|you|everyone|anything|nothing|it|that|the screen|my screen|your "
              "screen)(?: now| again)?$",
              "^(?:we are |were |lets |let us )?waiting for (?:him|her|them|everyone|somebody|"
              "someone|the others|.+ to join)$",
              "^(?:the )?connection (?:is )?(?:back|restored|working)$"})
            list.append(AssistantUnicode::pattern(QString::fromUtf8(source)));
        return list;
    }();
    // The identity form is exactly this comparison form.
    const QString normalizedText = identity(text);
    if (normalizedText.isEmpty())
        return false;
    for (const QRegularExpression &re : patterns) {
        if (re.match(normalizedText).hasMatch())
            return true;
    }
    return false;
}

bool isNonContentWindow(const QString &window)
{
    const QList<AssistantUtterance> list = utterances(window);
    if (list.isEmpty())
        return false;
    for (const AssistantUtterance &u : list) {
        if (!isNonContentText(u.text))
            return false;
    }
    return true;
}

QString recentWindow(const QList<AssistantSourceSegment> &segments)
{
    constexpr int limit = 1000;
    QStringList taken;
    qsizetype total = 0;
    for (qsizetype i = segments.size() - 1; i >= 0; --i) {
        const AssistantSourceSegment &segment = segments.at(i);
        const QString label =
            segment.speaker.value_or(QStringLiteral("Speaker")) + QStringLiteral(" - ");
        const QString line = label + segment.text;
        const qsizetype cost = line.size() + (taken.isEmpty() ? 0 : 1);
        if (total + cost <= limit) {
            taken.prepend(line);
            total += cost;
            continue;
        }
        if (taken.isEmpty()) {
            const QString labelPart = ModelText::firstCharacters(label, limit);
            const int rest = qMax<int>(0, limit - int(labelPart.size()));
            taken.prepend(labelPart + capped(segment.text, rest));
        }
        break;
    }
    return taken.join(QLatin1Char('\n'));
}

} // namespace AssistantSuggestionPolicy
