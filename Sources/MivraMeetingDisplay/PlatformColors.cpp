/*
 * Maps a platform name or a call address to one of four fixed colours; a missing or unmatched
 * value gives gray.
 */
#include "PlatformColors.h"

namespace MeetingDisplay {

namespace {

constexpr quint32 kGoogleMeet = 0x10B981; // emerald 500
constexpr quint32 kTeams = 0x4338CA;      // indigo 700
constexpr quint32 kZoom = 0x3B82F6;       // blue 500
constexpr quint32 kOther = 0xD1D5DB;      // gray 300

} // namespace

quint32 eventPlatformColor(const std::optional<QString> &meetingPlatform)
{
    const QString p = meetingPlatform.value_or(QString()).toLower();
    if (p == u"google-meet" || p == u"meet")
        return kGoogleMeet;
    if (p == u"teams" || p == u"microsoft-teams")
        return kTeams;
    if (p == u"zoom")
        return kZoom;
    return kOther;
}

quint32 reviewPlatformColor(const std::optional<QString> &callUrl)
{
    const QString url = callUrl.value_or(QString()).toLower();
    // The search covers the whole address, so "zoom.us/j/1" without a scheme still gives blue. The
    // tests run in order and the first hit decides.
    if (url.contains(u"meet.google"))
        return kGoogleMeet;
    if (url.contains(u"teams."))
        return kTeams;
    if (url.contains(u"zoom."))
        return kZoom;
    return kOther;
}

} // namespace MeetingDisplay
