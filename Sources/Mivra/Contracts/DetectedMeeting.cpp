#include "Contracts/DetectedMeeting.h"

QString DetectedMeeting::rawValue(Platform platform)
{
    switch (platform) {
    case Platform::googleMeet:
        return QStringLiteral("Google Meet");
    case Platform::teams:
        return QStringLiteral("Microsoft Teams");
    case Platform::zoom:
        return QStringLiteral("Zoom");
    case Platform::slack:
        return QStringLiteral("Slack");
    }
    return {};
}

std::optional<DetectedMeeting::Platform> DetectedMeeting::platformFromRawValue(const QString &raw)
{
    for (Platform p : {Platform::googleMeet, Platform::teams, Platform::zoom, Platform::slack})
        if (rawValue(p) == raw)
            return p;
    return std::nullopt;
}
