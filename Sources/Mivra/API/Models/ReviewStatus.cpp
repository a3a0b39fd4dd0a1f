#include "API/Models/ReviewStatus.h"

#include <array>

namespace ReviewStatuses {

namespace {
struct Entry {
    ReviewStatus status;
    const char16_t *raw;
    const char16_t *label;
};
constexpr std::array<Entry, 12> table{{
    {ReviewStatus::scheduled, u"scheduled", u"Scheduled"},
    {ReviewStatus::joining, u"joining", u"Joining"},
    {ReviewStatus::waitingRoom, u"waiting_room", u"Waiting room"},
    {ReviewStatus::inCall, u"in_call", u"In call"},
    {ReviewStatus::recorded, u"recorded", u"Recorded"},
    {ReviewStatus::transcribing, u"transcribing", u"Transcribing"},
    {ReviewStatus::transcribed, u"transcribed", u"Transcribed"},
    {ReviewStatus::analyzing, u"analyzing", u"Analyzing"},
    {ReviewStatus::ready, u"ready", u"Ready"},
    {ReviewStatus::failed, u"failed", u"Failed"},
    {ReviewStatus::deleted, u"deleted", u"Deleted"},
    {ReviewStatus::unknown, u"unknown", u"Unknown"},
}};
} // namespace

QString rawValue(ReviewStatus status)
{
    return QString::fromUtf16(table[size_t(status)].raw);
}

QString label(ReviewStatus status)
{
    return QString::fromUtf16(table[size_t(status)].label);
}

std::optional<ReviewStatus> fromRawValue(QStringView raw)
{
    for (const Entry &e : table) {
        if (raw == QStringView(e.raw))
            return e.status;
    }
    return std::nullopt;
}

std::optional<ReviewStatus> fromJson(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return fromRawValue(value.toString()).value_or(ReviewStatus::unknown);
}

} // namespace ReviewStatuses
