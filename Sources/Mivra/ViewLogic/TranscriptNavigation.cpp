#include "ViewLogic/TranscriptNavigation.h"

#include <cmath>

namespace TranscriptNavigationLogic {

std::optional<qsizetype> nearestTimestampIndex(const QList<std::optional<double>> &timestamps,
                                               double target)
{
    if (!std::isfinite(target))
        return std::nullopt;
    std::optional<qsizetype> best;
    double bestDistance = 0;
    for (qsizetype i = 0; i < timestamps.size(); ++i) {
        const auto &t = timestamps[i];
        if (!t || !std::isfinite(*t))
            continue;
        const double distance = std::abs(*t - target);
        if (!best || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

bool isNearBottom(double contentOffsetY, double viewportHeight, double contentHeight,
                  double threshold)
{
    return contentHeight - (contentOffsetY + viewportHeight) <= threshold;
}

bool updatedFollowState(bool currentlyFollowing, bool isNearBottom, bool userIsScrolling)
{
    return isNearBottom || (currentlyFollowing && !userIsScrolling);
}

} // namespace TranscriptNavigationLogic
