/*
 * Builds a feed item from the record and hands out its speaker fields, so both places follow one
 * rule; a variant without a `Review` counts as an empty record.
 */
#include "SpeakerStackLogic.h"

#include "FeedListModel.h"

QVariantMap SpeakerStackLogic::stackOf(const QVariant &review) const
{
    const FeedItem item =
        FeedItem::from(review.canConvert<Review>() ? review.value<Review>() : Review());
    return {{QStringLiteral("speakers"), QVariant::fromValue(item.speakers)},
            {QStringLiteral("hiddenCount"), item.hiddenSpeakers},
            {QStringLiteral("names"), item.speakerNames}};
}

QColor SpeakerStackLogic::fallbackColor(int index) const
{
    return HomeRules::fallbackSpeakerColor(index);
}
