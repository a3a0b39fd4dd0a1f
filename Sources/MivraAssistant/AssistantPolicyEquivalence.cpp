// Whether two suggestion texts say the same thing: stricter than word overlap, since a different
// question, number, person, negation or completion state makes them different advice.

#include "MivraAssistant/AssistantPolicySupport.h"
#include "MivraAssistant/AssistantSuggestionPolicy.h"

#include <algorithm>

using namespace AssistantPolicySupport;

namespace AssistantSuggestionPolicy {

namespace {

std::optional<QString> action(const QString &text)
{
    for (const QString &word : wordList(text)) {
        if (!ignoredWords().contains(word))
            return word;
    }
    return std::nullopt;
}

QString stateKey(const QString &text, const QString &identityForm)
{
    static const QRegularExpression completions = AssistantUnicode::pattern(QStringLiteral(
        "\\b(?:approved|completed|finished|signed|shipped|resolved|accepted|cancelled|"
        "rejected)\\b"));
    static const QRegularExpression blocked = AssistantUnicode::pattern(
        QStringLiteral("\\b(?:awaiting|waiting|pending|block(?:s|ed|ing)?)\\b"), true);
    const bool negated = negationPattern().match(identityForm).hasMatch();
    QStringList found;
    auto it = completions.globalMatch(text.toLower());
    while (it.hasNext())
        found.append(it.next().captured(0));
    std::sort(found.begin(), found.end());
    const bool isBlocked = blocked.match(text).hasMatch();
    return QLatin1String(negated ? "true" : "false") + QLatin1Char(':') +
           found.join(QLatin1Char(' ')) + QLatin1Char(':') +
           QLatin1String(isBlocked ? "true" : "false");
}

QString head(const QString &text)
{
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    return comma < 0 ? text : text.left(comma);
}

bool wordMatch(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    if (chars(a) < 5 || chars(b) < 5)
        return false;
    return a.startsWith(b) || b.startsWith(a);
}

QStringList sharedInOrder(const QStringList &from, const QStringList &other)
{
    QStringList result;
    for (const QString &name : from) {
        if (other.contains(name))
            result.append(name);
    }
    return result;
}

// The last step: enough of the content words match.
bool contentWordsAgree(const QString &a, const QString &b)
{
    const QSet<QString> A = contentWords(a);
    const QSet<QString> B = contentWords(b);
    const qsizetype m = qMin(A.size(), B.size());
    const qsizetype M = qMax(A.size(), B.size());
    if (m == 0)
        return false;
    int s = 0;
    for (const QString &word : A) {
        for (const QString &other : B) {
            if (wordMatch(word, other)) {
                ++s;
                break;
            }
        }
    }
    if (m <= 2)
        return s == m;
    return double(s) / double(m) >= 0.75 && double(s) / double(M) >= 0.6;
}

} // namespace

bool equivalent(const QString &a, const QString &b)
{
    const QString ia = identity(a);
    const QString ib = identity(b);
    if (ia == ib)
        return true;

    const auto sa = askShape(a, std::nullopt);
    const auto sb = askShape(b, std::nullopt);
    if (bool(sa) != bool(sb))
        return false;
    // Unless the long-ask step can still say yes, every later step can only say no before the
    // content words decide; trying the cheap content-word test first gives the same answer.
    const bool longAsks = sa && sb && chars(ia) >= 25 && chars(ib) >= 25;
    if (!longAsks && !contentWordsAgree(a, b))
        return false;
    if (sa && sb && sa->isQuestion() && sb->isQuestion()) {
        const QString &x = sa->starter;
        const QString &y = sb->starter;
        if (!x.isEmpty() && !y.isEmpty() && x != y) {
            static const QSet<QString> whatWhich{"what", "which"};
            static const QSet<QString> wh{"what", "which", "who", "where", "when", "why", "how"};
            if (!(whatWhich.contains(x) && whatWhich.contains(y)) &&
                (wh.contains(x) || wh.contains(y)))
                return false;
        }
        if (x == QLatin1String("who") && y == QLatin1String("who") && action(a) != action(b))
            return false;
    }

    QStringList da = details(a);
    QStringList db = details(b);
    std::sort(da.begin(), da.end());
    std::sort(db.begin(), db.end());
    if (da != db)
        return false;

    const QStringList na = names(a);
    const QStringList nb = names(b);
    if (!na.isEmpty() || !nb.isEmpty()) {
        const QSet<QString> wa = wordSet(a);
        const QSet<QString> wb = wordSet(b);
        for (const QString &name : na) {
            if (!wb.contains(name))
                return false;
        }
        for (const QString &name : nb) {
            if (!wa.contains(name))
                return false;
        }
        if (sharedInOrder(na, nb) != sharedInOrder(nb, na))
            return false;
    }

    if (!sa && !sb && stateKey(a, ia) != stateKey(b, ib))
        return false;

    if (sa && sb && chars(ia) >= 25 && chars(ib) >= 25) {
        if (ia.contains(ib) || ib.contains(ia))
            return true;
        const QString ha = head(a);
        if (chars(ha) >= 25 && ha == head(b))
            return true;
    }

    return contentWordsAgree(a, b);
}

} // namespace AssistantSuggestionPolicy
