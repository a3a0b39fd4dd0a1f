#include "Transcript/MeetingTime.h"

#include "ViewLogic/ServiceTime.h"

#include <algorithm>
#include <cmath>

namespace MeetingTime {

std::optional<double> seconds(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return ServiceTime::seconds(*text);
}

std::optional<QString> clock(std::optional<double> seconds)
{
    if (!seconds || !std::isfinite(*seconds))
        return std::nullopt;
    // Whole seconds toward zero; a time before the start reads as the start, values beyond 64
    // bits are held at its end.
    constexpr double limit = 9.2e18;
    const qint64 t = qint64(std::clamp(std::trunc(*seconds), 0.0, limit));
    if (t < 3600)
        return QString::asprintf("%02lld:%02lld", t / 60, t % 60);
    return QString::asprintf("%lld:%02lld:%02lld", t / 3600, (t % 3600) / 60, t % 60);
}

std::optional<double> healedSeconds(const std::optional<QString> &text,
                                    std::optional<double> durationHint)
{
    if (!text)
        return std::nullopt;
    return ServiceTime::healedSeconds(*text, durationHint);
}

} // namespace MeetingTime
