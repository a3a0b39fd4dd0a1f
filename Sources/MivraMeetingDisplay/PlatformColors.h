#pragma once

// The colour that marks a call's platform (Google Meet, Teams, Zoom, any other) in lists and
// calendars, as 0xRRGGBB: the kit's emerald 500, indigo 700, blue 500 and gray 300.

#include <QString>
#include <QtGlobal>
#include <optional>

namespace MeetingDisplay {

// From a calendar event's platform name ("google-meet", "meet", "teams", "microsoft-teams",
// "zoom"; any letter case).
quint32 eventPlatformColor(const std::optional<QString> &meetingPlatform);
// From a meeting's call address (its host part as written: "meet.google", "teams.", "zoom.").
quint32 reviewPlatformColor(const std::optional<QString> &callUrl);

} // namespace MeetingDisplay
