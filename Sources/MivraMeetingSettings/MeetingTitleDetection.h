#pragma once

// What one window title, with the identity of the application that owns it, says about a live
// call: the platform and, for Google Meet, the room link. App identities are the cross-platform
// bundle identifiers; the window-list layer maps Linux window classes onto them.

#include <QString>
#include <QStringList>
#include <optional>

enum class MeetingTitlePlatform { googleMeet, teams, zoom, slack };

QString rawValue(MeetingTitlePlatform platform);
std::optional<MeetingTitlePlatform> meetingTitlePlatformFromRawValue(const QString &raw);
inline size_t qHash(MeetingTitlePlatform platform, size_t seed = 0)
{
    return qHash(rawValue(platform), seed);
}

struct MeetingTitleMatch {
    MeetingTitlePlatform platform = MeetingTitlePlatform::googleMeet;
    std::optional<QString> callUrl;
    // Generic title rules only hold while a meeting app uses the microphone.
    bool requiresMicrophone = false;
    bool operator==(const MeetingTitleMatch &) const = default;
};

namespace MeetingTitleDetection {

// Bundle-identifier prefixes of web browsers, tried in this order.
const QStringList &browserBundlePrefixes();
// The owner name the Zoom desktop application's windows report.
inline constexpr auto zoomOwnerName = "zoom.us";

bool isKnownBrowser(const QString &bundleId);
std::optional<MeetingTitleMatch> classify(const QString &title, const QString &bundleId,
                                          const QString &ownerName,
                                          const std::optional<QString> &ownBundleId);

} // namespace MeetingTitleDetection
