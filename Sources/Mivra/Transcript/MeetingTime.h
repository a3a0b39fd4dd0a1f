#pragma once

// The service's transcript timestamps ("01:02:03") as seconds, seconds as a clock text, and a
// minutes-and-seconds stamp far beyond the recording's length read again as seconds with a
// fraction. Pure.

#include <QString>
#include <optional>

namespace MeetingTime {

// One to three numeric fields split at ":" (empty and non-numeric pieces dropped); none else.
std::optional<double> seconds(const std::optional<QString> &text);
// "mm:ss" below an hour, "h:mm:ss" from an hour on; none for an absent or non-finite value.
std::optional<QString> clock(std::optional<double> seconds);
// Like seconds(), but a two-field stamp more than two minutes past `durationHint` that reads as a
// number "m.s" within it is taken as that number ("83:45" in a ten-minute meeting is 83.45 s).
std::optional<double> healedSeconds(const std::optional<QString> &text,
                                    std::optional<double> durationHint);

} // namespace MeetingTime
