/*
 * Wraps the call's feed for the views: each operation changes `m_feed`, then emits the signals for
 * what may have changed. Brain answers, bookmarks, returning promises and answered questions also
 * pass through `announce`, which shows the bubble and starts its timer. `touched` tells the status
 * side that there is something to record, so it is left out where only the view changes, as in
 * `markAllRead`.
 */
#include "Live/AssistantFeedModel.h"

#include "Live/AssistantSimilarity.h"
#include "MivraAssistant/AssistantText.h"

AssistantFeedModel::AssistantFeedModel(const AssistantCall &call, QObject *parent)
    : QObject(parent), m_call(call)
{
    m_bubbleTimer.setSingleShot(true);
    connect(&m_bubbleTimer, &QTimer::timeout, this, [this] {
        m_bubble.clear();
        emit bubbleChanged();
    });
}

void AssistantFeedModel::reset()
{
    // The new feed has no distance function of its own from the old one, so it is set again here.
    // The pulse and the bubble are left alone.
    m_feed = AssistantFeed();
    // 2 for every pair without an embedding.
    m_feed.similarityDistance = &AssistantSimilarity::distance;
    emit changed();
    emit coverageChanged();
}

// Emits only `bubbleChanged`, though `pulse` is notified by `changed`; callers must emit that
// afterwards, as all here do. Starting the timer again gives a newer text its full time.
void AssistantFeedModel::announce(const QString &text)
{
    ++m_pulse;
    m_bubble = AssistantText::truncated(text, 80);
    emit bubbleChanged();
    m_bubbleTimer.start(m_call.timings.bubbleMs);
}

void AssistantFeedModel::markAllRead()
{
    m_feed.markAllRead();
    emit changed();
}

void AssistantFeedModel::bookmark(double atSeconds)
{
    QList<AssistantSourceSegment> segments;
    if (m_call.transcription)
        for (const TranscriptSegment &s : m_call.transcription->segments())
            segments.append({m_call.speakerOf(s), s.text, s.startSeconds});
    // Without a live transcript the list is empty; if the feed makes no card, nothing is
    // signalled.
    const std::optional<AssistantSuggestionItem> card = m_feed.addBookmark(segments, atSeconds);
    if (!card)
        return;
    emit touched();
    announce(card->text);
    emit changed();
}

void AssistantFeedModel::resolve(const QString &id)
{
    // Text that is no valid id parses to the null id.
    m_feed.resolve(QUuid::fromString(id));
    emit touched();
    emit changed();
    emit coverageChanged();
}

void AssistantFeedModel::dismiss(const QString &id)
{
    m_feed.dismiss(QUuid::fromString(id));
    emit touched();
    emit changed();
}

void AssistantFeedModel::setPrep(const QString &personal, const QString &shared)
{
    m_feed.setPrep(personal, shared);
    emit coverageChanged();
}

void AssistantFeedModel::setCovered(AssistantPrepScope scope, const QString &line, bool covered)
{
    m_feed.setCovered(scope, line, covered);
    emit coverageChanged();
}

void AssistantFeedModel::restore(const QList<AssistantOpenItem> &openItems,
                                 const QStringList &resolvedTexts, const QStringList &openPromises)
{
    // With nothing to bring back, the feed stays untouched and no view is refreshed.
    if (openItems.isEmpty() && resolvedTexts.isEmpty() && openPromises.isEmpty())
        return;
    m_feed.restore(openItems, resolvedTexts, openPromises, m_call.now());
    emit changed();
    emit coverageChanged();
}

void AssistantFeedModel::resurfaceStaleCommitments()
{
    // 900 seconds are the 15 minutes. Several promises may return at once, but only the first is
    // announced.
    const QList<AssistantSuggestionItem> back = m_feed.resurfaceStaleCommitments(m_call.now(), 900);
    if (back.isEmpty())
        return;
    emit touched();
    announce(back.first().text);
    emit changed();
}

QList<AssistantSuggestionItem>
AssistantFeedModel::accept(const AssistantTickOutput &output,
                           const QList<AssistantSourceSegment> &sources)
{
    const QList<AssistantSuggestionItem> accepted = m_feed.accept(output, sources, m_call.now());
    // An answer that brings no card, covered line or promise is not worth recording, yet the views
    // are still refreshed below.
    if (!accepted.isEmpty() || !output.coveredPrepLines.isEmpty() ||
        !output.coveredPersonalLines.isEmpty() || !output.coveredSharedLines.isEmpty() ||
        !output.newCommitments.isEmpty())
        emit touched();
    if (!accepted.isEmpty())
        announce(accepted.first().text);
    emit changed();
    emit coverageChanged();
    return accepted;
}

void AssistantFeedModel::addAnswer(const QString &question, const QString &answer,
                                   const QStringList &sources,
                                   const std::optional<AssistantSourceSegment> &source)
{
    const AssistantSuggestionItem item =
        m_feed.addAnswer(question, answer, sources, source, m_call.now());
    emit touched();
    announce(item.text);
    emit changed();
}
