/*
 * Decides whether two names, or a name and a text, refer to the same person despite small spelling
 * differences. Names are normalized first, then compared by equality, containment and edit
 * distance, with limits that depend on the shorter name's length. mentioned applies this word by
 * word and goes through a memo, while allowUnnamedAsked uses it to find the user among the speaker
 * labels.
 */
#include "MivraAssistant/AssistantNames.h"

#include "MivraAssistant/AssistantPolicyMemo.h"
#include "MivraAssistant/AssistantText.h"
#include "MivraAssistant/AssistantUnicode.h"
#include "MivraModelText/ModelText.h"

#include <QSet>
#include <QStringList>

namespace {

// The boundaries include both ends, so n characters come from n + 1 positions and the loop stops
// one short.
QStringList characters(const QString &text)
{
    const QList<qsizetype> bounds = ModelText::characterBoundaries(text);
    QStringList result;
    result.reserve(bounds.size());
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i)
        result.append(text.mid(bounds.at(i), bounds.at(i + 1) - bounds.at(i)));
    return result;
}

// The shared rule of `matches` on two already normalized names.
bool normalizedMatch(const QString &a, const QString &b)
{
    // Needed before the containment test, because every string contains the empty one.
    if (a.isEmpty() || b.isEmpty())
        return false;
    if (a == b)
        return true;
    const qsizetype ca = ModelText::characterCount(a);
    const qsizetype cb = ModelText::characterCount(b);
    const QString &shorter = cb < ca ? b : a;
    const QString &longer = cb < ca ? a : b;
    const qsizetype m = qMin(ca, cb);
    if (m >= 4 && longer.contains(shorter))
        return true;
    // Short names match only when equal: "ann" and "anna" do not match, as one letter is too much
    // of such a name.
    if (m < 4)
        return false;
    const int d = AssistantNames::editDistance(a, b);
    // Four characters allow one edit, five or more allow two: "anna" matches "anne", and "jonas"
    // matches "tomas".
    return m < 5 ? d <= 1 : d <= 2;
}

QStringList userTokens(const std::optional<QString> &userName)
{
    QStringList tokens;
    const QString n = AssistantText::normalized(userName.value_or(QString()));
    for (const QString &piece : n.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Drops initials and short particles, so "Al Stone" is found only by "stone". A name with
        // no longer part leaves no tokens, and callers then answer false.
        if (ModelText::characterCount(piece) >= 3)
            tokens.append(piece);
    }
    return tokens;
}

} // namespace

namespace AssistantNames {

// Levenshtein distance over whole characters, keeping two rows instead of the full table. From
// "anna" to "hanna" it is 1.
int editDistance(const QString &a, const QString &b)
{
    const QStringList x = characters(a);
    const QStringList y = characters(b);
    QList<int> previous(y.size() + 1);
    QList<int> current(y.size() + 1);
    for (qsizetype j = 0; j <= y.size(); ++j)
        previous[j] = int(j);
    for (qsizetype i = 1; i <= x.size(); ++i) {
        current[0] = int(i);
        for (qsizetype j = 1; j <= y.size(); ++j) {
            const int substitution = previous[j - 1] + (x.at(i - 1) == y.at(j - 1) ? 0 : 1);
            current[j] = qMin(qMin(previous[j] + 1, current[j - 1] + 1), substitution);
        }
        // The finished row becomes previous, which is why the result is read from there, even when
        // a is empty.
        std::swap(previous, current);
    }
    return previous[y.size()];
}

bool matches(const QString &a, const QString &b)
{
    return normalizedMatch(AssistantText::normalized(a), AssistantText::normalized(b));
}

static bool computeMentioned(const std::optional<QString> &userName, const QString &text)
{
    const QStringList tokens = userTokens(userName);
    if (tokens.isEmpty())
        return false;
    const QStringList words =
        AssistantText::normalized(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &token : tokens) {
        for (const QString &word : words) {
            if (normalizedMatch(token, word))
                return true;
        }
    }
    return false;
}

bool mentioned(const std::optional<QString> &userName, const QString &text)
{
    // The key carries both the text and the name, because the answer depends on both.
    return AssistantPolicyMemo::remembered(&AssistantPolicyMemo::Tables::mentioned,
                                           AssistantPolicyMemo::pairKey(text, userName),
                                           [&] { return computeMentioned(userName, text); });
}

} // namespace AssistantNames

namespace AssistantDirection {

bool allowUnnamedAsked(const QList<AssistantSpeakerLine> &segments,
                       const std::optional<QString> &userName)
{
    const QStringList tokens = userTokens(userName);
    if (tokens.isEmpty())
        return false;
    bool userSpoke = false;
    QSet<QString> speakers;
    for (const AssistantSpeakerLine &segment : segments) {
        if (!segment.speaker)
            continue;
        const QString label = AssistantText::normalized(*segment.speaker);
        if (label.isEmpty())
            continue;
        // Labels are collected before the userSpoke shortcut, so speakers after the user still
        // count.
        speakers.insert(label);
        if (userSpoke)
            continue;
        const QStringList words = label.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &token : tokens) {
            for (const QString &word : words) {
                if (normalizedMatch(word, token))
                    userSpoke = true;
            }
            // Catches what word matching misses: the three-letter token "ann" is found inside
            // "joanne".
            if (label.contains(token))
                userSpoke = true;
        }
    }
    // With the user and at most one other label, an unnamed question can be taken as meant for the
    // user. Unlabelled segments do not count.
    return userSpoke && speakers.size() <= 2;
}

} // namespace AssistantDirection
