// Text forms of the suggestion policy: identity form, word list, overlap, the ask grammar and the
// extractors of numbers, calendar words, names, claim tokens and clauses.

#include "MivraAssistant/AssistantNames.h"
#include "MivraAssistant/AssistantPolicyMemo.h"
#include "MivraAssistant/AssistantPolicySupport.h"
#include "MivraAssistant/AssistantSuggestionPolicy.h"
#include "MivraModelText/ModelText.h"

#include <algorithm>

using namespace AssistantPolicySupport;

namespace AssistantSuggestionPolicy {

static QString computeIdentity(const QString &text)
{
    if (const auto form = asciiIdentity(text))
        return *form;
    QString lower = text.toLower();
    lower.remove(QLatin1Char('\''));
    lower.remove(QChar(0x2019));
    return joinedLetterDigitRuns(lower);
}

QString identity(const QString &text)
{
    return AssistantPolicyMemo::remembered(&AssistantPolicyMemo::Tables::identity, text,
                                           [&] { return computeIdentity(text); });
}

static QStringList computeWordList(const QString &text)
{
    QStringList runs;
    if (asciiLowerRuns(text, u'&', u'&', runs))
        return runs;
    QString lower = text.toLower();
    lower.remove(QLatin1Char('&'));
    return letterDigitRuns(lower);
}

QStringList wordList(const QString &text)
{
    return AssistantPolicyMemo::remembered(&AssistantPolicyMemo::Tables::wordList, text,
                                           [&] { return computeWordList(text); });
}

QSet<QString> wordSet(const QString &text)
{
    const QStringList words = wordList(text);
    return QSet<QString>(words.cbegin(), words.cend());
}

int topicOverlap(const QString &a, const QString &b)
{
    return sharedCount(contentWords(a), contentWords(b));
}

QString withoutUserVocative(const QString &text, const std::optional<QString> &userName)
{
    const QString t = identity(text);
    QStringList parts;
    for (const QString &part : wordList(userName.value_or(QString()))) {
        if (chars(part) > 2)
            parts.append(part);
    }
    if (parts.isEmpty() || t.isEmpty())
        return t;
    // Only the first words matter: up to one per name part. The identity form has single blanks.
    QList<qsizetype> ends;
    for (qsizetype at = 0; ends.size() < parts.size();) {
        const qsizetype space = t.indexOf(QLatin1Char(' '), at);
        ends.append(space < 0 ? t.size() : space);
        if (space < 0)
            break;
        at = space + 1;
    }
    auto word = [&t, &ends](qsizetype i) {
        const qsizetype start = i == 0 ? 0 : ends.at(i - 1) + 1;
        return t.mid(start, ends.at(i) - start);
    };
    if (ends.size() == parts.size()) {
        bool all = true;
        for (qsizetype i = 0; i < parts.size() && all; ++i)
            all = AssistantNames::matches(word(i), parts.at(i));
        if (all)
            return t.mid(qMin(t.size(), ends.last() + 1));
    }
    const QString first = word(0);
    for (const QString &part : parts) {
        if (AssistantNames::matches(first, part))
            return ModelText::trimHorizontal(t.mid(first.size()));
    }
    for (const QString &part : parts) {
        if (t == part)
            return {};
        if (t.startsWith(part + QLatin1Char(' ')))
            return t.mid(part.size() + 1);
    }
    return t;
}

static std::optional<AskShape> computeAskShape(const QString &text,
                                               const std::optional<QString> &userName)
{
    static const QRegularExpression requestPattern = AssistantUnicode::pattern(QStringLiteral(
        "^(?:please )?(?:send|share|tell|provide|confirm|explain|review|show|walk us "
        "through|catch us up)\\b"));
    const QString s = withoutUserVocative(text, userName);
    const qsizetype space = s.indexOf(QLatin1Char(' '));
    const QString first = space < 0 ? s : s.left(space);
    const bool starter = interrogativeStarters().contains(first);
    if (text.contains(QLatin1Char('?')) || starter)
        return AskShape::question(starter ? first : QString());
    if (requestPattern.match(s).hasMatch())
        return AskShape::request();
    return std::nullopt;
}

std::optional<AskShape> askShape(const QString &text, const std::optional<QString> &userName)
{
    return AssistantPolicyMemo::remembered(&AssistantPolicyMemo::Tables::askShape,
                                           AssistantPolicyMemo::pairKey(text, userName),
                                           [&] { return computeAskShape(text, userName); });
}

QString stem(const QString &word)
{
    const qsizetype n = chars(word);
    if (n > 4 && word.endsWith(QLatin1Char('s')))
        return word.chopped(1);
    if (n > 5) {
        if (word.endsWith(QLatin1String("ing")))
            return word.chopped(3);
        if (word.endsWith(QLatin1String("ed")))
            return word.chopped(2);
    }
    return word;
}

QList<QStringList> captures(const QString &text, const QString &pattern)
{
    const QRegularExpression &re = cachedPattern(pattern);
    QList<QStringList> result;
    if (!re.isValid())
        return result;
    const int groups = re.captureCount();
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        QStringList ranges;
        for (int i = 0; i <= groups; ++i)
            ranges.append(m.captured(i));
        result.append(ranges);
    }
    return result;
}

static QStringList computeDetails(const QString &text)
{
    static const QRegularExpression numbers =
        AssistantUnicode::pattern(QStringLiteral("\\b\\d+(?:[.,:/-]\\d+)*%?\\b"));
    static const QSet<QString> calendar = [] {
        QSet<QString> set;
        for (const char *w :
             {"monday",   "tuesday", "wednesday", "thursday",  "friday",  "saturday",
              "sunday",   "january", "february",  "march",     "april",   "may",
              "june",     "july",    "august",    "september", "october", "november",
              "december", "today",   "tomorrow",  "yesterday"})
            set.insert(QString::fromLatin1(w));
        return set;
    }();
    QStringList result;
    const QString lower = text.toLower();
    // By code point, as the pattern reads them: digits outside the basic plane count.
    bool hasDigit = false;
    for (qsizetype i = 0; i < lower.size() && !hasDigit; ++i)
        hasDigit = QChar::isDigit(AssistantUnicode::codePointAt(lower, i));
    if (hasDigit) {
        auto it = numbers.globalMatch(lower);
        while (it.hasNext())
            result.append(it.next().captured(0));
    }
    for (const QString &word : wordList(text)) {
        if (calendar.contains(word))
            result.append(word);
    }
    return result;
}

QStringList details(const QString &text)
{
    return AssistantPolicyMemo::remembered(&AssistantPolicyMemo::Tables::details, text,
                                           [&] { return computeDetails(text); });
}

static QStringList computeNames(const QString &text)
{
    static const QRegularExpression capitalised =
        AssistantUnicode::pattern(QStringLiteral("\\b[A-Z][\\p{L}\\p{N}]*"));
    static const QSet<QString> starters = [] {
        QSet<QString> set;
        for (const char *w :
             {"I",   "We",    "You",   "Your",   "They",  "Their", "The", "That", "This",
              "It",  "Ask",   "What",  "When",   "Where", "Which", "Who", "Why",  "How",
              "Can", "Could", "Would", "Should", "Is",    "Are",   "Do",  "Does", "Will"})
            set.insert(QString::fromLatin1(w));
        return set;
    }();
    QString cleaned = text;
    cleaned.remove(QLatin1Char('&'));
    QStringList result;
    auto it = capitalised.globalMatch(cleaned);
    while (it.hasNext()) {
        const QString word = it.next().captured(0);
        const QString lower = word.toLower();
        if (ignoredWords().contains(lower) || starters.contains(word))
            continue;
        result.append(lower);
    }
    return result;
}

QStringList names(const QString &text)
{
    return AssistantPolicyMemo::remembered(&AssistantPolicyMemo::Tables::names, text,
                                           [&] { return computeNames(text); });
}

static QSet<QString> computeSourceWords(const QString &text)
{
    QSet<QString> result;
    for (const QString &word : wordList(text)) {
        if (chars(word) < 2 || ignoredWords().contains(word))
            continue;
        result.insert(stem(word));
    }
    return result;
}

QSet<QString> sourceWords(const QString &text)
{
    return AssistantPolicyMemo::remembered(&AssistantPolicyMemo::Tables::sourceWords, text,
                                           [&] { return computeSourceWords(text); });
}

bool sourcesMatch(const QString &a, const QString &b)
{
    const QSet<QString> wb = sourceWords(b);
    const QSet<QString> wa = sourceWords(a);
    const qsizetype m = qMin(wa.size(), wb.size());
    if (m == 0)
        return false;
    const int k = sharedCount(wa, wb);
    if (m == 1)
        return k == 1;
    return k >= 2 && double(k) / double(m) >= 0.6;
}

static QStringList computeClaimTokens(const QString &text)
{
    static const QRegularExpression passive = AssistantUnicode::pattern(
        QStringLiteral("\\b(\\p{Ll}[\\p{L}\\p{N}]*)\\s+by\\s+(\\p{Lu}[\\p{L}\\p{N}]*)\\b"));
    static const QRegularExpression participle =
        AssistantUnicode::pattern(QStringLiteral("(?:ed|ing)$"));
    QString working = text;
    if (text.contains(QLatin1String("by"))) {
        auto it = passive.globalMatch(text);
        while (it.hasNext()) {
            const auto m = it.next();
            if (participle.match(m.captured(1)).hasMatch())
                continue;
            working.replace(m.captured(0), m.captured(2) + QLatin1Char(' ') + m.captured(1));
        }
    }
    QStringList tokens;
    const QString form = identity(working);
    if (form.isEmpty())
        return tokens;
    for (const QString &word : form.split(QLatin1Char(' '))) {
        if (!grammar().contains(word))
            tokens.append(stem(word));
    }
    return tokens;
}

QStringList claimTokens(const QString &text)
{
    return AssistantPolicyMemo::remembered(&AssistantPolicyMemo::Tables::claimTokens, text,
                                           [&] { return computeClaimTokens(text); });
}

static QStringList computeSourceClauses(const QString &text)
{
    static const QString clausePattern =
        QStringLiteral("\\n|[,;]|\\s+(?:and|but|while|whereas)\\s+");
    QStringList clauses;
    for (const QString &sentence : sentences(text))
        clauses += detail::splitUncached(sentence, clausePattern);
    return clauses;
}

QStringList sourceClauses(const QString &text)
{
    return AssistantPolicyMemo::remembered(&AssistantPolicyMemo::Tables::sourceClauses, text,
                                           [&] { return computeSourceClauses(text); });
}

} // namespace AssistantSuggestionPolicy
