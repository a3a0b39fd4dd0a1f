/*
 * Forwards status conversions to the shared bot meeting functions and adds a JSON reader.
 */
#include "API/Models/ReviewStatus.h"

namespace ReviewStatuses {

QString rawValue(ReviewStatus status)
{
    // The leading :: is needed; without it this function would call itself.
    return ::rawValue(status);
}

QString label(ReviewStatus status)
{
    return statusLabel(status);
}

std::optional<ReviewStatus> fromRawValue(QStringView raw)
{
    return botMeetingStatusFromRawValue(raw.toString());
}

std::optional<ReviewStatus> fromJson(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    // Unfamiliar text becomes unknown, while a non-string gives nothing.
    return fromRawValue(value.toString()).value_or(ReviewStatus::unknown);
}

} // namespace ReviewStatuses
