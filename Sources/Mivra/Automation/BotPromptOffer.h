#pragma once

// The offer to watch a notetaker meeting live: at most one at a time, for one meeting, with what
// accepting and declining it mean (the automation's callbacks). The card that shows it lives with
// the overlay and only reads this and forwards its two buttons. An offer nobody answers is
// withdrawn after 30 s and counts as declined; each offer has its own id, so the time-out of an
// offer already answered or replaced does nothing (an accepted offer is never counted as
// declined). Main thread only.

#include "API/Models/Review.h"

#include <QObject>
#include <algorithm>
#include <functional>
#include <optional>

class QTimer;

class BotPromptOffer : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void()>;
    static constexpr int timeoutMs = 30000;

    explicit BotPromptOffer(QObject *parent = nullptr);
    ~BotPromptOffer() override;

    // Replaces any offer with one for `review`.
    void show(const Review &review, Action onAccept, Action onDismiss);
    // Withdraws the offer without running its actions; harmless with none.
    void dismiss();
    // The card's buttons: the offer goes first, then the caller's action runs.
    void accept();
    void decline();

    bool isShown() const { return m_review.has_value(); }
    // The meeting offered; absent while nothing is offered.
    std::optional<QString> promptedReviewId() const;
    const std::optional<Review> &review() const { return m_review; }
    // Raised by every new offer (the card places itself afresh for each).
    quint64 showId() const { return m_showId; }

    // For tests: how long an unanswered offer stays, never longer than its real time.
    void setTimeoutMs(int ms) { m_timeoutMs = std::clamp(ms, 0, int(timeoutMs)); }

Q_SIGNALS:
    void changed();

private:
    void timedOut(quint64 showId);

    std::optional<Review> m_review;
    Action m_onAccept;
    Action m_onDismiss;
    quint64 m_showId = 0;
    int m_timeoutMs = timeoutMs;
};
