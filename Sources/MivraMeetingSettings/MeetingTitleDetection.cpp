/*
 * Classifies a window as a live call from its title and the identity of the application owning it.
 * The title is trimmed, then the Zoom, Slack and Teams apps are settled by their own rules, whose
 * matches need no microphone. Other windows go through title rules from most to least specific,
 * and each match there requires the microphone. The first rule that applies decides, so the order
 * of checks is part of the result. Platform names convert both ways through one switch.
 */
#include "MivraMeetingSettings/MeetingTitleDetection.h"

#include "MivraMeetingLinks/GoogleMeetLink.h"

#include <QRegularExpression>

namespace {

QRegularExpression pattern(const QString &text, bool caseInsensitive = false)
{
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (caseInsensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(text, options);
}

// "Meet - <code>" as a window title; the code is captured for the room link.
std::optional<QString> roomLink(const QString &title)
{
    // A code followed by another letter, digit, underscore or hyphen is refused, so "Meet -
    // abc-defg-hij" gives "abc-defg-hij" but "Meet - abc-defg-hij-2" gives nothing.
    static const QRegularExpression meetRoomTitle = pattern(
        QString::fromUtf8("^Meet\\s[-–—]\\s((?:[a-z]+-[a-z]+-[a-z]+|[a-z]{10})(?![a-z0-9_-]))"),
        true);
    const QRegularExpressionMatch match = meetRoomTitle.match(title);
    if (!match.hasMatch() || match.capturedStart(1) < 0)
        return std::nullopt;
    // The pattern checks only the shape; GoogleMeetLink has the last word, and its normalized code
    // is what goes into the link.
    const auto code = GoogleMeetLink::normalizedRoomCode(match.captured(1));
    if (!code)
        return std::nullopt;
    return QStringLiteral("https://") + QLatin1String(GoogleMeetLink::meetingHost) +
           QLatin1Char('/') + *code;
}

MeetingTitleMatch found(MeetingTitlePlatform platform, bool requiresMicrophone,
                        std::optional<QString> link = std::nullopt)
{
    return MeetingTitleMatch{platform, std::move(link), requiresMicrophone};
}

} // namespace

// The header's qHash and the parser below both work on these strings, so each platform needs its
// own.
QString rawValue(MeetingTitlePlatform platform)
{
    switch (platform) {
    case MeetingTitlePlatform::googleMeet:
        return QStringLiteral("Google Meet");
    case MeetingTitlePlatform::teams:
        return QStringLiteral("Microsoft Teams");
    case MeetingTitlePlatform::zoom:
        return QStringLiteral("Zoom");
    case MeetingTitlePlatform::slack:
        return QStringLiteral("Slack");
    }
    return QString();
}

std::optional<MeetingTitlePlatform> meetingTitlePlatformFromRawValue(const QString &raw)
{
    // A platform missing from this list can't be parsed back, even if rawValue names it.
    for (auto platform : {MeetingTitlePlatform::googleMeet, MeetingTitlePlatform::teams,
                          MeetingTitlePlatform::zoom, MeetingTitlePlatform::slack}) {
        if (rawValue(platform) == raw)
            return platform;
    }
    return std::nullopt;
}

namespace MeetingTitleDetection {

const QStringList &browserBundlePrefixes()
{
    static const QStringList prefixes = {
        QStringLiteral("com.google.Chrome"),     QStringLiteral("com.apple.Safari"),
        QStringLiteral("com.microsoft.edgemac"), QStringLiteral("org.mozilla.firefox"),
        QStringLiteral("com.brave.Browser"),     QStringLiteral("company.thebrowser"),
        QStringLiteral("com.vivaldi.Vivaldi"),   QStringLiteral("com.operasoftware.Opera"),
        QStringLiteral("app.zen-browser"),       QStringLiteral("org.chromium.Chromium"),
        QStringLiteral("net.waterfox.waterfox"), QStringLiteral("org.mozilla.librewolf"),
    };
    return prefixes;
}

bool isKnownBrowser(const QString &bundleId)
{
    for (const QString &prefix : browserBundlePrefixes()) {
        // A prefix match also accepts longer identifiers, such as "com.google.Chrome.beta"; an
        // empty identifier matches none.
        if (bundleId.startsWith(prefix))
            return true;
    }
    return false;
}

std::optional<MeetingTitleMatch> classify(const QString &title, const QString &bundleId,
                                          const QString &ownerName,
                                          const std::optional<QString> &ownBundleId)
{
    static const QRegularExpression googleMeetSuffix =
        pattern(QString::fromUtf8("\\s[-–—]\\sGoogle Meet$"));
    static const QRegularExpression meetTab = pattern(QString::fromUtf8("^Meet\\s[-–—]\\s"));

    const QString t = title.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QString lowered = t.toLower();

    // The call apps' own windows are judged by their own rules only.
    if (bundleId == QLatin1String("us.zoom.xos") || ownerName == QLatin1String(zoomOwnerName)) {
        // Case matters here, unlike in the Slack and Teams rules, which test the lowercased title.
        if (t.contains(QLatin1String("Zoom Meeting")) ||
            t.contains(QLatin1String("Zoom Webinar")) || t.contains(QLatin1String("zoom share")))
            return found(MeetingTitlePlatform::zoom, false);
        // Returning here keeps the title rules below from matching this app's other windows.
        return std::nullopt;
    }
    if (bundleId.startsWith(QLatin1String("com.tinyspeck.slackmacgap")) ||
        ownerName == QLatin1String("Slack")) {
        if (lowered.contains(QLatin1String("huddle")))
            return found(MeetingTitlePlatform::slack, false);
        return std::nullopt;
    }
    if (bundleId.startsWith(QLatin1String("com.microsoft.teams"))) {
        if (lowered.contains(QLatin1String("meeting")) || lowered.contains(QLatin1String("call")) ||
            lowered.contains(QLatin1String("| microsoft teams")))
            return found(MeetingTitlePlatform::teams, false);
        return std::nullopt;
    }
    // Our own windows may show meeting titles, so they must be dropped before the title rules.
    if (ownBundleId && bundleId == *ownBundleId)
        return std::nullopt;

    // Runs before the suffix rule because only this one yields a link: "Meet - abc-defg-hij -
    // Google Meet" satisfies both.
    if (auto link = roomLink(t))
        return found(MeetingTitlePlatform::googleMeet, true, std::move(link));
    if (googleMeetSuffix.match(t).hasMatch())
        return found(MeetingTitlePlatform::googleMeet, true);
    if (t.contains(QLatin1String("| Microsoft Teams")))
        return found(MeetingTitlePlatform::teams, true);
    // The remaining patterns are loose enough to fit ordinary documents, so they count only in a
    // browser.
    if (!isKnownBrowser(bundleId))
        return std::nullopt;
    // Catches tabs named after the meeting, such as "Meet - Weekly sync", where no room code can
    // be read.
    if (meetTab.match(t).hasMatch())
        return found(MeetingTitlePlatform::googleMeet, true);
    if (t.contains(QLatin1String("Zoom Meeting")))
        return found(MeetingTitlePlatform::zoom, true);
    return std::nullopt;
}

} // namespace MeetingTitleDetection
