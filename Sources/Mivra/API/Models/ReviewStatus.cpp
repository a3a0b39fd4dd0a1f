#include "API/Models/ReviewStatus.h"

#include <array>

namespace ReviewStatuses {

namespace {
// Badge texts, in the order of the status values.
constexpr std::array<const char16_t *, 12> labels{
    u"Scheduled",   u"Joining",   u"Waiting room", u"In call", u"Recorded", u"Transcribing",
    u"Transcribed", u"Analyzing", u"Ready",        u"Failed",  u"Deleted",  u"Unknown",
};
} // namespace

QString rawValue(ReviewStatus status)
{
    return ::rawValue(status);
}

QString label(ReviewStatus status)
{
    return QString::fromUtf16(labels[size_t(status)]);
}

std::optional<ReviewStatus> fromRawValue(QStringView raw)
{
    return botMeetingStatusFromRawValue(raw.toString());
}

std::optional<ReviewStatus> fromJson(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return fromRawValue(value.toString()).value_or(ReviewStatus::unknown);
}

} // namespace ReviewStatuses
