/*
 * Decides what a seat is given from the meeting type and side, and derives lists of text from past
 * action items. topics() collects the user's own items; mentioned(), ranked() and remaining() take
 * such a list and pick out the topics that a window of text touches, move those to the front, or
 * drop the ones already resolved. teamTaskLines() works on the items directly, whoever they belong
 * to, and puts people who are present first. Topics are compared in normalized form but returned
 * in their own wording. No function keeps state between calls, and the current time comes in as an
 * argument.
 */
#include "MivraAssistant/AssistantSeatProfile.h"

#include "MivraAssistant/AssistantContext.h"
#include "MivraAssistant/AssistantOutputSanitizer.h"
#include "MivraAssistant/AssistantText.h"
#include "MivraAssistant/AssistantUnicode.h"
#include "MivraModelText/ModelText.h"

#include <algorithm>

const AssistantKindSet &AssistantSeatProfile::coreKinds()
{
    static const AssistantKindSet kinds{
        AssistantSuggestionKind::Response,    AssistantSuggestionKind::Question,
        AssistantSuggestionKind::MissedTopic, AssistantSuggestionKind::Reminder,
        AssistantSuggestionKind::Asked,       AssistantSuggestionKind::Answer};
    return kinds;
}

// Each case returns early for the sides that differ, and any other side falls to the last line.
// The braces follow the field order of the struct: team tasks, responsibilities, background,
// kinds, priority. Two pairings hold in every row and should survive a new one: core kinds go with
// responsibilities off, and team tasks are never on together with responsibilities.
AssistantSeatProfile AssistantSeatProfile::profile(AssistantMeetingType type, const QString &side)
{
    const AssistantKindSet all = AssistantKindPreferences::allowedKinds({});
    const AssistantKindSet &core = coreKinds();
    using P = AssistantPrepPriority;
    // The match is exact and case-sensitive, so "Host" is not "host" and gets the profile at the
    // end.
    auto is = [&side](const char *value) { return side == QLatin1String(value); };
    switch (type) {
    case AssistantMeetingType::General:
        if (is("host"))
            return {true, false, true, core, P::SharedFirst};
        break;
    case AssistantMeetingType::Sales:
        if (is("buyer"))
            return {false, true, true, all, P::Balanced};
        break;
    case AssistantMeetingType::Interview:
        // Both interview seats get the same restricted profile; the side changes only which notes
        // get the larger budget.
        return {false, false, false, core, is("interviewer") ? P::SharedFirst : P::PersonalFirst};
    case AssistantMeetingType::OneOnOne:
        if (is("manager"))
            return {false, true, true, all, P::Balanced};
        break;
    case AssistantMeetingType::Standup:
        if (is("facilitator"))
            return {true, false, false, core, P::SharedFirst};
        if (is("host"))
            return {true, false, true, core, P::SharedFirst};
        break;
    case AssistantMeetingType::Presentation:
        if (is("audience"))
            return {false, true, true, all, P::Balanced};
        break;
    case AssistantMeetingType::CustomerSuccess:
        if (is("vendor"))
            return {false, true, true, all, P::Balanced};
        break;
    case AssistantMeetingType::Negotiation:
        break;
    }
    // The profile for a negotiation, and for each side not singled out above.
    return {false, true, true, all, P::PersonalFirst};
}

namespace AssistantResponsibilities {

namespace {

using AssistantOutputSanitizer::significantWords;

int sharedCount(const QSet<QString> &a, const QSet<QString> &b)
{
    int count = 0;
    for (const QString &word : a)
        count += b.contains(word) ? 1 : 0;
    return count;
}

QString normalizedOptional(const std::optional<QString> &text)
{
    // A missing name and an empty one both become an empty string, so callers need only one test.
    return text ? AssistantText::normalized(*text) : QString();
}

QString lowerOptional(const std::optional<QString> &text)
{
    return text ? text->toLower() : QString();
}

} // namespace

QStringList topics(const QList<AssistantActionItemCandidate> &items,
                   const std::optional<QString> &userName, const std::optional<QString> &userEmail,
                   const QDateTime &now)
{
    QStringList tokens;
    for (const QString &piece :
         normalizedOptional(userName).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Short pieces would turn up inside many unrelated names. A user normalized to "al green"
        // is looked for by "green" alone; if no piece is long enough, only the email can match.
        if (ModelText::characterCount(piece) >= 3)
            tokens.append(piece);
    }
    const QString email = lowerOptional(userEmail);
    auto containsToken = [&tokens](const std::optional<QString> &name) {
        const QString n = normalizedOptional(name);
        if (n.isEmpty())
            return false;
        return std::any_of(tokens.cbegin(), tokens.cend(),
                           [&n](const QString &t) { return n.contains(t); });
    };
    auto emailMatches = [&email](const std::optional<QString> &other) {
        // Without the test for an empty email, a user who has none would match each item whose
        // email is present but empty.
        return other && !email.isEmpty() && other->toLower() == email;
    };
    QList<AssistantActionItemCandidate> open;
    QList<AssistantActionItemCandidate> done;
    for (const AssistantActionItemCandidate &item : items) {
        const bool mine = emailMatches(item.assigneeEmail) || containsToken(item.assigneeName) ||
                          emailMatches(item.ownerEmail) || containsToken(item.ownerName);
        if (!mine)
            continue;
        // An item whose status is neither done nor open is left out.
        if (AssistantContext::isDone(item.status))
            done.append(item);
        else if (AssistantContext::isOpen(item.status))
            open.append(item);
    }
    auto newestFirst = [&now](const AssistantActionItemCandidate &a,
                              const AssistantActionItemCandidate &b) {
        // An item without a call time counts as happening now, so it sorts ahead of past calls.
        // The stable sorts below keep the input order among equal times.
        return a.callAt.value_or(now) > b.callAt.value_or(now);
    };
    std::stable_sort(open.begin(), open.end(), newestFirst);
    std::stable_sort(done.begin(), done.end(), newestFirst);
    QStringList result;
    QSet<QString> taken;
    // Open items are walked before done ones, each newest first, so when several texts share a
    // normalized form the open or newer wording is kept. Ten topics at most are returned, and done
    // items only fill the places that open ones leave.
    for (const auto *list : {&open, &done}) {
        for (const AssistantActionItemCandidate &item : *list) {
            const QString trimmed = item.text.trimmed();
            const QString key = AssistantText::normalized(trimmed);
            if (key.isEmpty() || taken.contains(key))
                continue;
            taken.insert(key);
            result.append(trimmed);
            if (result.size() == 10)
                return result;
        }
    }
    return result;
}

QStringList mentioned(const QStringList &topics, const QString &window)
{
    const QString normalizedWindow = AssistantText::normalized(window);
    const QSet<QString> windowWords = significantWords(normalizedWindow);
    QStringList result;
    for (const QString &topic : topics) {
        const QString n = AssistantText::normalized(topic);
        // A topic of one word can never share two, so it counts only when its whole normalized
        // text occurs in the window. An empty text would be found in any window, hence the guard.
        if (sharedCount(significantWords(n), windowWords) >= 2 ||
            (!n.isEmpty() && normalizedWindow.contains(n)))
            result.append(topic);
    }
    return result;
}

QStringList ranked(const QStringList &topics, const QString &window)
{
    QSet<QString> keys;
    for (const QString &topic : mentioned(topics, window))
        keys.insert(AssistantText::normalized(topic));
    QStringList first;
    QStringList rest;
    // Both lists keep the input order and no topic is lost: with A, B, C and only C mentioned, the
    // result is C, A, B.
    for (const QString &topic : topics)
        (keys.contains(AssistantText::normalized(topic)) ? first : rest).append(topic);
    return first + rest;
}

QStringList remaining(const QStringList &topics, const QStringList &resolvedTexts)
{
    QList<QSet<QString>> resolvedWords;
    for (const QString &text : resolvedTexts)
        resolvedWords.append(significantWords(AssistantText::normalized(text)));
    QStringList result;
    for (const QString &topic : topics) {
        const QSet<QString> words = significantWords(AssistantText::normalized(topic));
        // The two shared words must come from the same resolved text; one word from each of two
        // texts does not settle a topic. A topic with fewer than two significant words therefore
        // always remains.
        const bool resolved =
            std::any_of(resolvedWords.cbegin(), resolvedWords.cend(),
                        [&words](const QSet<QString> &r) { return sharedCount(words, r) >= 2; });
        if (!resolved)
            result.append(topic);
    }
    return result;
}

QStringList teamTaskLines(const QList<AssistantActionItemCandidate> &items, int cap,
                          const QStringList &presentNames)
{
    QStringList present;
    for (const QString &name : presentNames) {
        const QString n = AssistantText::normalized(name);
        if (!n.isEmpty())
            present.append(n);
    }
    auto isPresent = [&present](const AssistantActionItemCandidate &item) {
        for (const auto *name : {&item.assigneeName, &item.ownerName}) {
            if (!*name)
                continue;
            const QString n = AssistantText::normalized(**name);
            // An empty name is "contained" in every name; it says nothing about presence.
            if (n.isEmpty())
                continue;
            for (const QString &p : present) {
                // Containment is tried both ways because either side may hold the shorter form:
                // "sam" matches "sam lee" whichever of them is the present name. A match on
                // assignee or owner is enough.
                if (n == p || n.contains(p) || p.contains(n))
                    return true;
            }
        }
        return false;
    };
    QList<AssistantActionItemCandidate> ordered;
    QList<AssistantActionItemCandidate> others;
    for (const AssistantActionItemCandidate &item : items)
        (isPresent(item) ? ordered : others).append(item);
    // The present people's items go first so that the cap cuts the others before them; within each
    // group the input order stays. Status is not looked at, so whatever is passed in can be
    // listed.
    ordered += others;
    QStringList lines;
    for (const AssistantActionItemCandidate &item : ordered) {
        // A cap of zero or less gives no lines.
        if (lines.size() >= cap)
            break;
        // The assignee wins over the owner, giving lines such as "Send the deck (Sam)".
        const QString person = item.assigneeName ? *item.assigneeName
                               : item.ownerName  ? *item.ownerName
                                                 : QStringLiteral("unassigned");
        lines.append(item.text + QStringLiteral(" (") + person + QLatin1Char(')'));
    }
    return lines;
}

} // namespace AssistantResponsibilities
