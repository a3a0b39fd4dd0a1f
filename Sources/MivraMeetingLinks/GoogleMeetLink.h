#pragma once

// One canonical identity text for every written form of a Google Meet room reference (a bare room
// code, a link with or without scheme, lookup and nickname paths, short links), so that two
// references to the same room compare equal as plain texts.

#include <QString>
#include <optional>

namespace GoogleMeetLink {

// The meeting host and its short-link host, always compared in lower case.
inline constexpr auto meetingHost = "meet.google.com";
inline constexpr auto shortLinkHost = "g.co";

// Three runs of lower-case letters joined by hyphens; ten letters become 3-4-3. Not trimmed.
std::optional<QString> normalizedRoomCode(const QString &text);
// "meet.google.com/abc-defg-hij", "meet.google.com/lookup/<name>" or "meet.google.com/meet/<nick>".
std::optional<QString> normalizedIdentity(const QString &link);
// True when the text, read as a link, is on the meeting host or the short-link host.
bool usesGoogleMeetHost(const QString &link);

} // namespace GoogleMeetLink
