#pragma once

// Jumping a transcript list to a time, and following its bottom while it grows.

#include <QList>
#include <QUuid>
#include <optional>

// A one-shot request to scroll to `seconds`; every request is new, even for the same time, and
// the list clears it by id after scrolling so a newer request is not lost.
struct TranscriptNavigationRequest {
    QUuid id;
    double seconds = 0;

    explicit TranscriptNavigationRequest(double seconds) : id(QUuid::createUuid()), seconds(seconds)
    {
    }
    friend bool operator==(const TranscriptNavigationRequest &,
                           const TranscriptNavigationRequest &) = default;
};

namespace TranscriptNavigationLogic {

constexpr double followThreshold = 40;

// The index of the usable timestamp nearest to the target (the first of equally near ones); none
// for a non-finite target or when no timestamp is usable.
std::optional<qsizetype> nearestTimestampIndex(const QList<std::optional<double>> &timestamps,
                                               double target);
bool isNearBottom(double contentOffsetY, double viewportHeight, double contentHeight,
                  double threshold = followThreshold);
// A following list stops when the user scrolls away and follows again at the bottom.
bool updatedFollowState(bool currentlyFollowing, bool isNearBottom, bool userIsScrolling);

} // namespace TranscriptNavigationLogic
