/*
 * Keeps the cards of the in-call feed together with the prep and commitment lines that can be
 * ticked off. Each model output passes through accept, which filters proposals against everything
 * shown before, places new cards at the front, records promises and then marks lines as covered.
 * Lines are matched by normalized text rather than by position, so marks and holds outlast a
 * reload. The memory of seen texts outlives the cards: dismissing or resolving one does not let
 * the same text back in. Restoring earlier items before the first accept lets that memory take
 * effect.
 */
#include "MivraAssistant/AssistantFeed.h"

#include "MivraAssistant/AssistantOutputSanitizer.h"
#include "MivraAssistant/AssistantPolicyMemo.h"
#include "MivraAssistant/AssistantPolicySupport.h"
#include "MivraAssistant/AssistantSuggestionPolicy.h"
#include "MivraAssistant/AssistantText.h"
#include "MivraModelText/ModelText.h"

#include <cmath>

using namespace AssistantPolicySupport;
using AssistantOutputSanitizer::significantWords;
namespace Policy = AssistantSuggestionPolicy;

namespace {

qint64 wholeSeconds(double seconds)
{
    // Outside the 64-bit range or not a number: read as the start of the recording.
    if (!std::isfinite(seconds) || std::fabs(seconds) >= 9.2e18)
        return 0;
    // The fraction is cut off, so 59.9 gives 59. The guard above matters because converting a
    // double outside the range of the integer type is undefined; 9.2e18 lies just below 2^63.
    return static_cast<qint64>(seconds);
}

QString clockLabel(qint64 seconds)
{
    // Minutes do not roll over into hours: 65 seconds give "1:05" and 3725 give "62:05".
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QStringList AssistantFeed::lines(const QString &text)
{
    QStringList result;
    for (const QString &piece : splitLines(text)) {
        const QString trimmed = ModelText::trimHorizontal(piece);
        if (!trimmed.isEmpty())
            result.append(trimmed);
    }
    return result;
}

// Compares whole keys, so the caller must pass text that is already normalized. A longer sentence
// that merely contains one of these words is not a placeholder.
bool AssistantFeed::isPlaceholder(const QString &key)
{
    static const QSet<QString> keys{"none",
                                    "na",
                                    "nothing",
                                    "null",
                                    "empty",
                                    "no commitments",
                                    "no new commitments",
                                    "no suggestions",
                                    "not applicable"};
    return keys.contains(key);
}

// Builds the new list from the text and carries over the marks of lines whose normalized form is
// unchanged. If the old list held a line twice, one covered copy is enough. A reworded line starts
// uncovered.
QList<AssistantCoverageLine> AssistantFeed::reloaded(const QList<AssistantCoverageLine> &old,
                                                     const QString &text)
{
    QHash<QString, bool> marks;
    for (const AssistantCoverageLine &entry : old) {
        const QString n = AssistantText::normalized(entry.line);
        marks[n] = marks.value(n, false) || entry.covered;
    }
    QList<AssistantCoverageLine> result;
    for (const QString &line : lines(text))
        result.append({line, marks.value(AssistantText::normalized(line), false)});
    return result;
}

void AssistantFeed::setPrep(const QString &personal, const QString &shared)
{
    m_personalPrepLines = reloaded(m_personalPrepLines, personal);
    setPrepLines(shared);
}

void AssistantFeed::setPrepLines(const QString &shared)
{
    m_prepLines = reloaded(m_prepLines, shared);
}

// Sets the mark by hand on each line with this normalized text. Unchecking also puts the text on
// hold, so that a later accept does not tick it again; checking lifts the hold.
void AssistantFeed::setCovered(AssistantPrepScope scope, const QString &line, bool covered)
{
    const QString n = AssistantText::normalized(line);
    const bool shared = scope == AssistantPrepScope::Shared;
    QList<AssistantCoverageLine> &list = shared ? m_prepLines : m_personalPrepLines;
    for (AssistantCoverageLine &entry : list) {
        if (AssistantText::normalized(entry.line) == n)
            entry.covered = covered;
    }
    QSet<QString> &held = shared ? m_heldSharedUnchecks : m_heldPersonalUnchecks;
    if (covered)
        held.remove(n);
    else
        held.insert(n);
}

// A key covers a line if it is equal or shares at least two significant words. One shared word is
// too weak, and a line without significant words can match only exactly.
bool AssistantFeed::matchesCoverage(const QString &normalizedLine, const QSet<QString> &keys)
{
    if (keys.contains(normalizedLine))
        return true;
    const QSet<QString> words = significantWords(normalizedLine);
    if (words.isEmpty())
        return false;
    for (const QString &key : keys) {
        if (sharedCount(significantWords(key), words) >= 2)
            return true;
    }
    return false;
}

std::optional<AssistantSourceSegment>
AssistantFeed::bestSource(const QString &key, const QList<AssistantSourceSegment> &segments)
{
    const QSet<QString> words = significantWords(key);
    // Starting at 1 means a source needs at least two shared words. Only a higher score replaces
    // the best, so the earliest wins a tie: scores of 1, 2, 2 pick the second segment.
    int bestScore = 1;
    const AssistantSourceSegment *best = nullptr;
    for (const AssistantSourceSegment &segment : segments) {
        const int score =
            sharedCount(words, significantWords(AssistantText::normalized(segment.text)));
        if (score > bestScore) {
            bestScore = score;
            best = &segment;
        }
    }
    if (!best)
        return std::nullopt;
    return AssistantSourceSegment{best->speaker, ModelText::truncated(best->text, 140),
                                  best->startSeconds};
}

// Removal counts a card as unread when its index is below m_unreadCount, so an unread card has to
// enter at the front and raise the count in the same step.
void AssistantFeed::insertFront(const AssistantSuggestionItem &item, bool unread)
{
    m_suggestions.prepend(item);
    if (unread)
        ++m_unreadCount;
}

// Works in a fixed order: cards, then new commitments, then coverage. A commitment added by this
// output can therefore be covered by the same output. Returns only the cards that were added,
// newest first.
QList<AssistantSuggestionItem>
AssistantFeed::accept(const AssistantTickOutput &output,
                      const QList<AssistantSourceSegment> &sourceSegments, const QDateTime &now)
{
    // The object needs a name to live until accept returns; a temporary would be destroyed at the
    // end of this statement.
    const AssistantPolicyMemo::Scope pass;
    QList<AssistantSuggestionItem> added;
    for (const AssistantTickOutput::Suggestion &proposal : output.suggestions) {
        // The kind must match its raw value exactly, while the importance is accepted in any
        // letter case.
        const auto kind = fromRawValue<AssistantSuggestionKind>(proposal.kind);
        if (!kind || proposal.importance.toLower() != QLatin1String("high") ||
            !Policy::validCard(proposal.text))
            continue;
        const QString key = Policy::identity(proposal.text);
        // Keys are stored as cards are added, so this also stops a repeat within one output.
        if (key.isEmpty() || isPlaceholder(key) || m_seenTexts.contains(key))
            continue;
        bool repeated = false;
        // Catches rewordings that the exact key misses. The list also holds texts of cards since
        // dismissed or resolved.
        for (const QString &prior : m_priorSuggestionTexts) {
            if (Policy::equivalent(proposal.text, prior)) {
                repeated = true;
                break;
            }
        }
        if (repeated)
            continue;

        qsizetype target = -1;
        const bool isQuestion = *kind == AssistantSuggestionKind::Question;
        const bool isReminder = *kind == AssistantSuggestionKind::Reminder;
        if (isQuestion || isReminder) {
            const QSet<QString> words = Policy::contentWords(proposal.text);
            for (qsizetype i = 0; i < m_suggestions.size(); ++i) {
                const AssistantSuggestionItem &card = m_suggestions.at(i);
                // A question may take the place of a card of another kind, a reminder only that of
                // an earlier reminder. Other kinds replace nothing. The first card from the front
                // sharing two content words is taken.
                const bool candidate =
                    (isQuestion && card.kind != AssistantSuggestionKind::Question) ||
                    (isReminder && card.kind == AssistantSuggestionKind::Reminder);
                if (candidate && sharedCount(words, Policy::contentWords(card.text)) >= 2) {
                    target = i;
                    break;
                }
            }
        }

        const QString rel = ModelText::trimHorizontal(proposal.relatedPrepLine);
        std::optional<AssistantPrepScope> scope =
            fromRawValue<AssistantPrepScope>(proposal.relatedPrepScope);
        std::optional<QString> relatedLine;
        QString prepKey;
        if (!rel.isEmpty()) {
            const QString n = AssistantText::normalized(rel);
            auto hasLine = [&n](const QList<AssistantCoverageLine> &list) {
                for (const AssistantCoverageLine &entry : list) {
                    if (AssistantText::normalized(entry.line) == n)
                        return true;
                }
                return false;
            };
            // A stated scope is kept only if that list really holds the line. With no valid scope
            // stated, only the shared list is tried. The card keeps the line's text even when the
            // scope stays empty.
            if (scope) {
                const bool shared = *scope == AssistantPrepScope::Shared;
                if (!hasLine(shared ? m_prepLines : m_personalPrepLines))
                    scope.reset();
            } else if (hasLine(m_prepLines)) {
                scope = AssistantPrepScope::Shared;
            }
            relatedLine = rel;
            // Allows one card per kind and prep line: a second proposal of the same kind for the
            // line is skipped, while one of another kind can still pass.
            prepKey = proposal.kind + QLatin1Char('|') + n;
            if (m_seenPrepLineKinds.contains(prepKey))
                continue;
        }

        // If no segment fits, the card inherits the source of the one it replaces. This has to be
        // read before that card is removed below.
        std::optional<AssistantSourceSegment> source = bestSource(key, sourceSegments);
        if (!source && target >= 0)
            source = m_suggestions.at(target).source;

        const AssistantSuggestionItem card{
            QUuid::createUuid(), *kind, proposal.text, relatedLine, scope, source, now};
        if (target >= 0) {
            // The old card gives up its unread place before insertFront claims a new one. With
            // three unread, replacing index 1 goes to two and back to three; replacing index 4
            // ends at four.
            if (target < m_unreadCount)
                --m_unreadCount;
            m_suggestions.removeAt(target);
        }
        insertFront(card, true);
        added.prepend(card);
        m_seenTexts.insert(key);
        m_priorSuggestionTexts.append(proposal.text);
        if (!prepKey.isEmpty())
            m_seenPrepLineKinds.insert(prepKey);
    }

    QSet<QString> existing;
    // A promise that repeats a shared prep line or a known commitment is not added again.
    for (const auto *list : {&m_prepLines, &m_commitmentLines}) {
        for (const AssistantCoverageLine &entry : *list)
            existing.insert(AssistantText::normalized(entry.line));
    }
    for (const QString &entry : output.newCommitments) {
        const QString t = ModelText::trimHorizontal(entry);
        const QString n = AssistantText::normalized(t);
        if (t.isEmpty() || n.isEmpty() || isPlaceholder(n) || existing.contains(n))
            continue;
        existing.insert(n);
        m_commitmentLines.append({t, false});
        // The time stored here is what resurfaceStaleCommitments measures the age from.
        m_commitmentMeta.insert(n, {now, false});
    }

    auto keysOf = [](const QStringList &list) {
        QSet<QString> keys;
        for (const QString &line : list)
            keys.insert(AssistantText::normalized(line));
        return keys;
    };
    // Only ever sets marks, never clears them. Lines on hold after a manual uncheck are passed
    // over; commitments have no such holds, hence the null pointer.
    auto cover = [](QList<AssistantCoverageLine> &list, const QSet<QString> &keys,
                    const QSet<QString> *held) {
        for (AssistantCoverageLine &entry : list) {
            if (entry.covered)
                continue;
            const QString n = AssistantText::normalized(entry.line);
            if ((!held || !held->contains(n)) && matchesCoverage(n, keys))
                entry.covered = true;
        }
    };
    if (!output.coveredPersonalLines.isEmpty())
        cover(m_personalPrepLines, keysOf(output.coveredPersonalLines), &m_heldPersonalUnchecks);
    // Shared coverage reaches the shared prep lines and the commitments. Personal coverage touches
    // the personal lines alone.
    if (!output.coveredSharedLines.isEmpty()) {
        const QSet<QString> keys = keysOf(output.coveredSharedLines);
        cover(m_prepLines, keys, &m_heldSharedUnchecks);
        cover(m_commitmentLines, keys, nullptr);
    }
    return added;
}

// Brings back cards, resolved texts and promises, and fills the same memory that accept checks.
// Cards are appended in the given order and leave the unread count alone.
void AssistantFeed::restore(const QList<AssistantOpenItem> &openItems,
                            const QStringList &resolvedTexts, const QStringList &openPromises,
                            const QDateTime &now)
{
    for (const AssistantOpenItem &item : openItems) {
        const QString lower = item.text.toLower();
        const bool remember = lower.startsWith(QLatin1String("remember: "));
        // The prefix "remember: " is ten characters long and is removed, so the key is built from
        // the bare text. The other prefixes pick a kind below but stay in the card.
        const QString body = remember ? ModelText::dropFirstCharacters(item.text, 10) : item.text;
        const QString key = Policy::identity(body);
        if (key.isEmpty() || isPlaceholder(key) || m_seenTexts.contains(key))
            continue;
        AssistantSuggestionKind kind = AssistantSuggestionKind::Question;
        if (remember || lower.startsWith(QLatin1String("promised")))
            kind = AssistantSuggestionKind::Reminder;
        else if (lower.startsWith(QLatin1String("unanswered:")))
            kind = AssistantSuggestionKind::MissedTopic;
        else if (lower.startsWith(QLatin1String("asked of you:")))
            kind = AssistantSuggestionKind::Asked;
        std::optional<AssistantSourceSegment> source;
        // Either detail is enough for a source; its quoted text stays empty.
        if (item.speaker || item.startSeconds)
            source = AssistantSourceSegment{item.speaker, QString(), item.startSeconds};
        m_suggestions.append({QUuid::createUuid(), kind, body, std::nullopt, std::nullopt, source,
                              QDateTime::currentDateTimeUtc()});
        m_seenTexts.insert(key);
        m_priorSuggestionTexts.append(body);
    }
    // Resolved texts get no card. They are remembered so that accept does not propose them again.
    for (const QString &resolved : resolvedTexts) {
        m_resolvedTexts.append(resolved);
        m_seenTexts.insert(Policy::identity(resolved));
        m_priorSuggestionTexts.append(resolved);
    }
    for (const QString &promise : openPromises) {
        const QString n = AssistantText::normalized(promise);
        if (n.isEmpty() || isPlaceholder(n))
            continue;
        bool known = false;
        for (const AssistantCoverageLine &entry : m_commitmentLines)
            known = known || AssistantText::normalized(entry.line) == n;
        if (known)
            continue;
        m_commitmentLines.append({promise, false});
        // The age counts from the restore, so an old promise gets the full waiting time again
        // before it resurfaces.
        m_commitmentMeta.insert(n, {now, false});
    }
}

std::optional<AssistantSuggestionItem>
AssistantFeed::addBookmark(const QList<AssistantSourceSegment> &segments, double atSeconds)
{
    const QString label = clockLabel(wholeSeconds(atSeconds));
    const AssistantSourceSegment *anchor = nullptr;
    for (const AssistantSourceSegment &segment : segments) {
        // The last segment in list order that starts at or before the mark wins: starts of 10, 40
        // and 70 with a mark at 65 give the one at 40. A missing start counts as 0.
        if (segment.startSeconds.value_or(0) <= atSeconds)
            anchor = &segment;
    }
    // If every segment starts after the mark, the last one serves as the anchor.
    if (!anchor && !segments.isEmpty())
        anchor = &segments.last();
    const QString text = anchor
                             ? QStringLiteral("Bookmarked ") + label + QStringLiteral(": \u201C") +
                                   ModelText::truncated(anchor->text, 80) + QStringLiteral("\u201D")
                             : QStringLiteral("Bookmarked at ") + label;
    const QString key = Policy::identity(text);
    if (m_seenTexts.contains(key))
        return std::nullopt;
    // Spacing is measured between anchor starts where known, so two marks within one long segment
    // count as the same moment.
    const double time = anchor && anchor->startSeconds ? *anchor->startSeconds : atSeconds;
    for (const AssistantSuggestionItem &card : m_suggestions) {
        if (card.kind != AssistantSuggestionKind::Reminder ||
            !card.text.startsWith(QLatin1String("Bookmarked")))
            continue;
        const double start =
            card.source && card.source->startSeconds ? *card.source->startSeconds : -1000;
        // Starts of 15 and 40 are 25 seconds apart and refused; 40 and 70 are exactly 30 apart and
        // allowed.
        if (std::fabs(start - time) < 30)
            return std::nullopt;
    }
    const AssistantSourceSegment source =
        anchor ? AssistantSourceSegment{anchor->speaker, ModelText::truncated(anchor->text, 140),
                                        anchor->startSeconds.value_or(atSeconds)}
               : AssistantSourceSegment{std::nullopt, QString(), atSeconds};
    const AssistantSuggestionItem card{QUuid::createUuid(),
                                       AssistantSuggestionKind::Reminder,
                                       text,
                                       std::nullopt,
                                       std::nullopt,
                                       source,
                                       QDateTime::currentDateTimeUtc()};
    insertFront(card, false);
    m_seenTexts.insert(key);
    return card;
}

// Does not check for repeats, so asking the same question again gives another card. The question
// is stored in the slot that accept uses for the related prep line.
AssistantSuggestionItem
AssistantFeed::addAnswer(const QString &question, const QString &answer, const QStringList &sources,
                         const std::optional<AssistantSourceSegment> &source, const QDateTime &now)
{
    const QString q = ModelText::truncated(question.trimmed(), 200);
    const QString a = ModelText::truncated(answer.trimmed(), 700);
    // Names at most three sources. The suffix is added after the answer was cut, so it comes on
    // top of the 700 characters.
    const QString suffix = sources.isEmpty() ? QString()
                                             : QStringLiteral(" (") +
                                                   sources.mid(0, 3).join(QStringLiteral(", ")) +
                                                   QLatin1Char(')');
    const AssistantSuggestionItem card{QUuid::createUuid(),
                                       AssistantSuggestionKind::Answer,
                                       a + suffix,
                                       q,
                                       std::nullopt,
                                       source,
                                       now};
    insertFront(card, true);
    m_seenTexts.insert(Policy::identity(card.text));
    return card;
}

// Turns each commitment that is still uncovered after the given number of seconds into a reminder,
// once only. The flag in its metadata is what stops a second reminder, even if the first was
// dismissed.
QList<AssistantSuggestionItem> AssistantFeed::resurfaceStaleCommitments(const QDateTime &now,
                                                                        double after)
{
    QList<AssistantSuggestionItem> result;
    for (const AssistantCoverageLine &entry : m_commitmentLines) {
        if (entry.covered)
            continue;
        // The metadata is keyed by normalized text, as accept and restore store it. A line without
        // an entry has no known age and is skipped.
        const auto meta = m_commitmentMeta.find(AssistantText::normalized(entry.line));
        if (meta == m_commitmentMeta.end() || meta->resurfaced)
            continue;
        const double age = meta->addedAt.msecsTo(now) / 1000.0;
        if (age < after)
            continue;
        meta->resurfaced = true;
        // Whole minutes, but at least one: an age of 150 seconds reads as 2 and 45 seconds as 1.
        const qint64 minutes = qMax<qint64>(1, static_cast<qint64>(age / 60));
        // Passing the line as the related one lets resolve tick the commitment when this reminder
        // is resolved.
        const AssistantSuggestionItem card{
            QUuid::createUuid(),
            AssistantSuggestionKind::Reminder,
            QStringLiteral("Promised %1 min ago, still open: ").arg(minutes) + entry.line,
            entry.line,
            std::nullopt,
            std::nullopt,
            QDateTime::currentDateTimeUtc()};
        insertFront(card, true);
        result.prepend(card);
        m_seenTexts.insert(Policy::identity(card.text));
    }
    return result;
}

// Removes the card but keeps its text in the seen memory, so the same proposal does not return. An
// unknown id changes nothing.
void AssistantFeed::dismiss(const QUuid &id)
{
    for (qsizetype i = 0; i < m_suggestions.size(); ++i) {
        if (m_suggestions.at(i).id != id)
            continue;
        if (i < m_unreadCount)
            --m_unreadCount;
        m_suggestions.removeAt(i);
        return;
    }
}

void AssistantFeed::removeKinds(const AssistantKindSet &kinds)
{
    if (kinds.isEmpty())
        return;
    // The ids are gathered first because dismiss alters m_suggestions, which must not happen while
    // a loop walks over it. Going through dismiss also keeps the unread count right.
    QList<QUuid> ids;
    for (const AssistantSuggestionItem &card : m_suggestions) {
        if (kinds.contains(card.kind))
            ids.append(card.id);
    }
    for (const QUuid &id : ids)
        dismiss(id);
}

void AssistantFeed::resolve(const QUuid &id)
{
    for (const AssistantSuggestionItem &card : m_suggestions) {
        if (card.id != id)
            continue;
        // The copy is needed because dismiss removes the element that card refers to. For the same
        // reason the loop must end with the return below and not advance.
        const AssistantSuggestionItem copy = card;
        dismiss(id);
        m_resolvedTexts.append(copy.text);
        if (copy.relatedPrepLine) {
            const QString n = AssistantText::normalized(*copy.relatedPrepLine);
            // Resolving ticks matching shared prep lines and commitments; personal lines keep
            // their marks.
            for (auto *list : {&m_prepLines, &m_commitmentLines}) {
                for (AssistantCoverageLine &entry : *list) {
                    if (AssistantText::normalized(entry.line) == n)
                        entry.covered = true;
                }
            }
        }
        return;
    }
}
