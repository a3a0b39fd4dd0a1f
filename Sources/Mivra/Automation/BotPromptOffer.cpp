/*
 * Holds one pending offer as a review with two callbacks. Both buttons and the time-out end it
 * through dismiss(), which clears the state before a callback runs.
 */
#include "BotPromptOffer.h"

#include <QPointer>
#include <QTimer>

BotPromptOffer::BotPromptOffer(QObject *parent) : QObject(parent) {}

BotPromptOffer::~BotPromptOffer() = default;

void BotPromptOffer::show(const Review &review, Action onAccept, Action onDismiss)
{
    m_review = review;
    m_onAccept = std::move(onAccept);
    m_onDismiss = std::move(onDismiss);
    const quint64 id = ++m_showId;
    // An offer shown as id 1 and replaced by id 2 leaves its timer running; that timer arrives
    // with 1 and is ignored.
    QTimer::singleShot(m_timeoutMs, this, [this, id] { timedOut(id); });
    Q_EMIT changed();
}

void BotPromptOffer::dismiss()
{
    if (!m_review)
        return;
    ++m_showId; // the pending time-out is about an offer that is gone
    m_review.reset();
    m_onAccept = {};
    m_onDismiss = {};
    Q_EMIT changed();
}

void BotPromptOffer::accept()
{
    if (!m_review)
        return;
    // Copied first because dismiss() empties the member; the callback then runs with nothing
    // pending and may call show() itself.
    const Action onAccept = m_onAccept;
    dismiss();
    if (onAccept)
        onAccept();
}

void BotPromptOffer::decline()
{
    if (!m_review)
        return;
    const Action onDismiss = m_onDismiss;
    dismiss();
    if (onDismiss)
        onDismiss();
}

void BotPromptOffer::timedOut(quint64 showId)
{
    if (showId == m_showId && m_review)
        decline();
}

std::optional<QString> BotPromptOffer::promptedReviewId() const
{
    return m_review ? std::optional<QString>(m_review->id) : std::nullopt;
}
