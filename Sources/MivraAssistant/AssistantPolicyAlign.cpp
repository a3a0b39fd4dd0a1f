// Claim alignment: whether one claim and one source clause say the same thing, statement by
// statement, with the same verb and direction.

#include "MivraAssistant/AssistantPolicyMemo.h"
#include "MivraAssistant/AssistantPolicySupport.h"
#include "MivraAssistant/AssistantSuggestionPolicy.h"
#include "MivraAssistant/AssistantUnicode.h"
#include "MivraModelText/ModelText.h"

using namespace AssistantPolicySupport;

namespace AssistantSuggestionPolicy {

namespace {

// A run of tokens that belongs to one name or pronoun. The anchor is also the first entry of
// words; it is unset only for an opening run that starts with some other token.
struct Region {
    std::optional<QString> anchor;
    QStringList words;
};

// By code point: a decimal digit outside the basic plane starts a number too.
bool startsWithDigit(const QString &token)
{
    return !token.isEmpty() && QChar::isDigit(AssistantUnicode::codePointAt(token, 0));
}

// These words end the phrase that belongs to a number, see quantityPhrase.
bool isConnector(const QString &token)
{
    static const QSet<QString> words{"for", "to",  "from", "by", "with", "in",
                                     "at",  "per", "and",  "or", "but"};
    return words.contains(token);
}

// Spelled without apostrophes, as the tokens are. predicate steps over these words and the modals
// to reach the verb.
bool isNegation(const QString &token)
{
    static const QSet<QString> words{"not",     "never", "no",     "nobody", "cannot", "cant",
                                     "without", "hasnt", "havent", "isnt",   "arent",  "dont",
                                     "doesnt",  "didnt", "wont",   "wouldnt"};
    return words.contains(token);
}

bool isModal(const QString &token)
{
    static const QSet<QString> words{"will", "would", "can",    "could", "may",    "might",
                                     "must", "shall", "should", "just",  "already"};
    return words.contains(token);
}

// The words that show which way something goes; directionsAgree compares each with the word after
// it.
bool isDirection(const QString &token)
{
    return token == QLatin1String("to") || token == QLatin1String("from") ||
           token == QLatin1String("by");
}

// Takes the token at i and what follows up to the next number or connector: from "20 new seats for
// sales" at 0 it returns "20 new seats". The index must be valid.
QStringList quantityPhrase(const QStringList &tokens, qsizetype i)
{
    qsizetype end = i + 1;
    while (end < tokens.size() && !startsWithDigit(tokens.at(end)) && !isConnector(tokens.at(end)))
        ++end;
    return tokens.mid(i, end - i);
}

// An ordinary token needs a same-root partner anywhere in the list. A number must be equal and
// also bring its phrase, so "20 seats" is not found in "20 days".
bool found(const QStringList &claim, qsizetype i, const QStringList &list)
{
    const QString &token = claim.at(i);
    if (!startsWithDigit(token)) {
        for (const QString &other : list) {
            if (sameRoot(token, other))
                return true;
        }
        return false;
    }
    const QStringList phrase = quantityPhrase(claim, i);
    for (qsizetype k = 0; k < list.size(); ++k) {
        if (list.at(k) != token)
            continue;
        const QStringList sourcePhrase = quantityPhrase(list, k);
        // The source may say more about the number than the claim does, but not less.
        if (sourcePhrase.size() < phrase.size())
            continue;
        bool all = true;
        for (qsizetype p = 0; p < phrase.size() && all; ++p)
            all = sameRoot(phrase.at(p), sourcePhrase.at(p));
        if (all)
            return true;
    }
    return false;
}

// Works one way: the source may hold more than the claim. Order is ignored and one source token
// may serve several claim tokens, which is why the region tests follow in aligns.
bool supports(const QStringList &claim, const QStringList &source)
{
    if (source.isEmpty())
        return false;
    for (qsizetype i = 0; i < claim.size(); ++i) {
        if (!found(claim, i, source))
            return false;
    }
    return true;
}

QStringList roleNames(const QString &text)
{
    QStringList list = names(text);
    const auto shape = askShape(text, std::nullopt);
    if (shape && shape->isRequest()) {
        const QStringList words = wordList(text);
        // The first word of a request belongs to the ask; left in the list, it would become an
        // anchor and split the text in the wrong place.
        if (!words.isEmpty())
            list.removeAll(words.first());
    }
    return list;
}

// With the anchors "we" and "they", the tokens "yesterday we shipped they tested" give three
// regions: "yesterday", "we shipped" and "they tested". No tokens give no regions.
QList<Region> regions(const QStringList &tokens, const QSet<QString> &anchors)
{
    QList<Region> result;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString &token = tokens.at(i);
        // The first token opens a region even when it is no anchor, so last() below has an element
        // and no region is without words.
        if (i == 0 || anchors.contains(token)) {
            Region region;
            if (anchors.contains(token))
                region.anchor = token;
            result.append(region);
        }
        result.last().words.append(token);
    }
    return result;
}

// Treats the token at from as the subject and returns the first later one that is neither negation
// nor modal: "we will not ship" gives "ship".
std::optional<QString> predicate(const QStringList &tokens, qsizetype from = 0)
{
    if (tokens.size() - from < 2)
        return std::nullopt;
    for (qsizetype i = from + 1; i < tokens.size(); ++i) {
        const QString &token = tokens.at(i);
        if (!isNegation(token) && !isModal(token))
            return token;
    }
    return std::nullopt;
}

// Two missing predicates agree, but one missing predicate does not agree with a present one.
bool predicatesAgree(const std::optional<QString> &a, const std::optional<QString> &b)
{
    if (!a && !b)
        return true;
    return a && b && sameRoot(*a, *b);
}

// Each direction word of the claim must stand in the source before a same-root word. "to sales
// from support" fails against "from sales to support", although the words are the same.
bool directionsAgree(const QStringList &claim, const QStringList &source)
{
    for (qsizetype j = 0; j < claim.size(); ++j) {
        if (!isDirection(claim.at(j)))
            continue;
        // A direction word at the end has no target to compare, so the claim is refused.
        if (j + 1 >= claim.size())
            return false;
        bool matched = false;
        for (qsizetype k = 0; k + 1 < source.size() && !matched; ++k)
            matched = source.at(k) == claim.at(j) && sameRoot(claim.at(j + 1), source.at(k + 1));
        if (!matched)
            return false;
    }
    return true;
}

// Compares an opening run without an anchor with the source's own opening run; a source that
// begins with an anchor cannot match.
bool matchesUnanchored(const Region &claim, const QList<Region> &source)
{
    if (source.isEmpty() || source.first().anchor || source.first().words.isEmpty())
        return false;
    const QStringList &words = source.first().words;
    const auto claimPredicate = predicate(claim.words);
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (!sameRoot(words.at(i), claim.words.first()))
            continue;
        if (!predicatesAgree(claimPredicate, predicate(words, i)))
            continue;
        // Only the first such position is tried.
        qsizetype position = i;
        // The claim's tokens must come in order, but gaps are allowed: "launch moved friday" fits
        // "launch moved back to friday" at positions 0, 1 and 4.
        for (const QString &token : claim.words) {
            while (position < words.size() && !sameRoot(words.at(position), token))
                ++position;
            if (position >= words.size())
                return false;
            ++position;
        }
        return true;
    }
    return false;
}

} // namespace

QStringList detail::tokenCores(const QString &claim)
{
    // A claim token can only be found when the source's identity form holds its core: the token
    // itself when short, else the token without its first and last character (same-root partners
    // differ by at most one of those, and every source token is a prefix of a source word).
    // Characters, not UTF-16 units: a first or last letter outside the basic plane is two units.
    QStringList cores;
    for (const QString &token : claimTokens(claim)) {
        // Numbers stay whole because found accepts them only when equal, and short tokens because
        // sameRoot does too.
        if (chars(token) < 4 || startsWithDigit(token)) {
            cores.append(token);
            continue;
        }
        // The second boundary ends the first character and the last but one starts the last
        // character, so "budget" becomes "udge".
        const QList<qsizetype> bounds = ModelText::characterBoundaries(token);
        const qsizetype from = bounds.at(1);
        cores.append(token.mid(from, bounds.at(bounds.size() - 2) - from));
    }
    return cores;
}

bool sameRoot(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    const qsizetype la = chars(a);
    const qsizetype lb = chars(b);
    // Below four characters only equality counts, since one letter more or less would join
    // unrelated short words.
    if (qMin(la, lb) < 4)
        return false;
    if (a == b + QLatin1Char('e') || b == a + QLatin1Char('e'))
        return true;
    // With lengths one apart, the longer token must be the shorter with one extra character in
    // front.
    if (qAbs(la - lb) == 1)
        return a.endsWith(b) || b.endsWith(a);
    return false;
}

// Cheap refusals come first, then the comparison region by region. A claim with fewer than two
// tokens never aligns.
bool aligns(const QString &claim, const QString &source)
{
    const QStringList c = claimTokens(claim);
    if (c.size() < 2)
        return false;
    const QString sourceForm = identity(source);
    // A missing core already rules out support, so the source need not be split into tokens.
    for (const QString &core : detail::tokenCores(claim)) {
        if (!sourceForm.contains(core))
            return false;
    }
    const QStringList s = claimTokens(source);
    if (!supports(c, s))
        return false;
    QSet<QString> anchors;
    // Names from both texts serve as anchors, in stemmed form to meet the tokens. A name that only
    // the source holds still splits it, so the claim cannot borrow a verb said of someone else.
    for (const QString &word : roleNames(claim) + roleNames(source))
        anchors.insert(stem(word));
    for (const char *pronoun :
         {"i", "me", "we", "us", "you", "he", "him", "she", "her", "they", "them"})
        anchors.insert(QString::fromLatin1(pronoun));
    const QList<Region> sourceRegions = regions(s, anchors);
    const QList<Region> claimRegions = regions(c, anchors);
    // Anchored regions must be matched in source order, and a source region serves once. "we ship
    // they test" fails against "they test we ship": "we" takes the second region and leaves none
    // for "they".
    qsizetype cursor = 0;
    for (const Region &region : claimRegions) {
        if (!region.anchor) {
            if (!matchesUnanchored(region, sourceRegions))
                return false;
            continue;
        }
        const auto claimPredicate = predicate(region.words);
        bool matched = false;
        for (qsizetype q = cursor; q < sourceRegions.size(); ++q) {
            const Region &candidate = sourceRegions.at(q);
            // Anchor, words, predicate and directions must agree within the same source region; a
            // match pieced together from two regions does not count.
            if (candidate.anchor != region.anchor || !supports(region.words, candidate.words) ||
                !predicatesAgree(claimPredicate, predicate(candidate.words)) ||
                !directionsAgree(region.words, candidate.words))
                continue;
            cursor = q + 1;
            matched = true;
            break;
        }
        if (!matched)
            return false;
    }
    return true;
}

} // namespace AssistantSuggestionPolicy
