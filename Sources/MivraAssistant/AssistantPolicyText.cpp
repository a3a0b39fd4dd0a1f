// Text utilities of the suggestion policy: tail cap, card shape, word sets, content words,
// sentences, utterances, the recent window and small-talk detection.

#include "MivraAssistant/AssistantPolicyMemo.h"
#include "MivraAssistant/AssistantPolicySupport.h"
#include "MivraAssistant/AssistantSuggestionPolicy.h"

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
    const QList<qsizetype> bounds = AssistantUnicode::characterBoundaries(text);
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

static QStringList computeSplit(const QString &text, const QString &pattern)
{
    // Splitting at line breaks needs no pattern: every line break ends a piece anyway.
    if (pattern == QLatin1String("\\n") || pattern == QLatin1String("\\r?\\n")) {
        QStringList result;
        for (const QString &piece : splitLines(text)) {
            const QString trimmed = piece.trimmed();
            if (!trimmed.isEmpty())
                result.append(trimmed);
        }
        return result;
    }
    const QString replaced =
        AssistantUnicode::replaceAll(text, cachedPattern(pattern), QStringLiteral("\n"));
    QStringList result;
    for (const QString &piece : splitLines(replaced)) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            result.append(trimmed);
    }
    return result;
}

QStringList split(const QString &text, const QString &pattern)
{
    return AssistantPolicyMemo::remembered(&AssistantPolicyMemo::Tables::split,
                                           AssistantPolicyMemo::pairKey(text, pattern),
                                           [&] { return computeSplit(text, pattern); });
}

static QStringList computeSentences(const QString &text)
{
    static const QRegularExpression titles =
        AssistantUnicode::pattern(QStringLiteral("\\b(Dr|Mr|Mrs|Ms|Prof)\\.(?=\\s+\\p{Lu})"));
    static const QRegularExpression initials =
        AssistantUnicode::pattern(QStringLiteral("\\b(\\p{Lu})\\.(?=\\s+\\p{Lu}|\\p{Lu}\\.)"));
    const QString placeholder = QStringLiteral("\\1") + QChar(0);
    QString protectedText = text;
    if (protectedText.contains(QLatin1Char('.'))) {
        protectedText.replace(titles, placeholder);
        protectedText.replace(initials, placeholder);
    }
    QStringList pieces = split(protectedText, QStringLiteral("([.!?][\"'\u201D\u2019\\])]*)\\s+"));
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
    for (const QString &raw : splitLines(window)) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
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
            const QString labelPart = AssistantUnicode::leftCharacters(label, limit);
            const int rest = qMax<int>(0, limit - int(labelPart.size()));
            taken.prepend(labelPart + capped(segment.text, rest));
        }
        break;
    }
    return taken.join(QLatin1Char('\n'));
}

} // namespace AssistantSuggestionPolicy
