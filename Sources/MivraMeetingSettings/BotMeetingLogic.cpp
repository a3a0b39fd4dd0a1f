/*
 * Finds which bot meeting, if any, belongs to a detected call, and chooses the texts and overlay
 * rules for a meeting's status. match() narrows the candidates to those that are live or scheduled
 * near `now`, then goes from strong to weak evidence: call address, title, sole remaining
 * candidate. Each step needs exactly one hit, so an ambiguous call is left unmatched. Addresses
 * and titles are normalised on both sides before they are compared. Nothing is stored between
 * calls, and the time is always passed in.
 */
#include "MivraMeetingSettings/BotMeetingLogic.h"

#include "MivraMeetingLinks/GoogleMeetLink.h"

#include <QUrl>
#include <cstdlib>

namespace {

struct StatusName {
    BotMeetingStatus status;
    const char *raw;
    const char *label;
};

// One table serves the raw text, the label and the way back from raw text. A status without a row
// would read as "unknown" and could not be parsed back.
constexpr StatusName statusNames[] = {
    {BotMeetingStatus::scheduled, "scheduled", "Scheduled"},
    {BotMeetingStatus::joining, "joining", "Joining"},
    {BotMeetingStatus::waitingRoom, "waiting_room", "Waiting room"},
    {BotMeetingStatus::inCall, "in_call", "In call"},
    {BotMeetingStatus::recorded, "recorded", "Recorded"},
    {BotMeetingStatus::transcribing, "transcribing", "Transcribing"},
    {BotMeetingStatus::transcribed, "transcribed", "Transcribed"},
    {BotMeetingStatus::analyzing, "analyzing", "Analyzing"},
    {BotMeetingStatus::ready, "ready", "Ready"},
    {BotMeetingStatus::failed, "failed", "Failed"},
    {BotMeetingStatus::deleted, "deleted", "Deleted"},
    {BotMeetingStatus::unknown, "unknown", "Unknown"},
};

// A scheduled meeting counts as live within six hours of its start, before or after.
constexpr qint64 liveWindowMs = 21600 * 1000;

bool withinWindow(const std::optional<QDateTime> &at, const QDateTime &now)
{
    // The limit is inclusive: for a start at 10:00, 16:00 still counts and one millisecond later
    // does not. A missing time is outside the window.
    return at && std::llabs(now.msecsTo(*at)) <= liveWindowMs;
}

} // namespace

QString rawValue(BotMeetingStatus status)
{
    for (const auto &name : statusNames) {
        if (name.status == status)
            return QString::fromLatin1(name.raw);
    }
    return QStringLiteral("unknown");
}

QString statusLabel(BotMeetingStatus status)
{
    for (const auto &name : statusNames) {
        if (name.status == status)
            return QString::fromLatin1(name.label);
    }
    return QStringLiteral("Unknown");
}

std::optional<BotMeetingStatus> botMeetingStatusFromRawValue(const QString &raw)
{
    for (const auto &name : statusNames) {
        // The comparison is exact, including letter case. Unlisted text gives no value, while the
        // text "unknown" gives the status `unknown`.
        if (raw == QLatin1String(name.raw))
            return name.status;
    }
    return std::nullopt;
}

namespace BotMeetingLogic {

bool isLive(BotMeetingStatus status)
{
    // `scheduled` is not live here; match() admits it separately, and only within the time window.
    return status == BotMeetingStatus::joining || status == BotMeetingStatus::waitingRoom ||
           status == BotMeetingStatus::inCall;
}

std::optional<QString> normalizedCallURL(const std::optional<QString> &link)
{
    if (!link)
        return std::nullopt;
    const QString trimmed = link->trimmed();
    if (auto identity = GoogleMeetLink::normalizedIdentity(trimmed))
        return identity;
    // A Meet link without a room identity stops here. Under the general rule below it would turn
    // into a host and path that looks like a comparable address.
    if (trimmed.isEmpty() || GoogleMeetLink::usesGoogleMeetHost(trimmed))
        return std::nullopt;
    // No scheme is added here, so "zoom.us/j/1" parses as a path without a host and gives nothing.
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString host = url.host(QUrl::FullyDecoded).toLower();
    if (host.isEmpty())
        return std::nullopt;
    QString path = url.path(QUrl::FullyDecoded);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return host + path;
}

std::optional<QString> normalizedTitle(const std::optional<QString> &title)
{
    static const QString suffix = QStringLiteral(" - Google Meet");
    if (!title)
        return std::nullopt;
    QString trimmed = title->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // "Weekly Sync - Google Meet" and "weekly sync" both end as "weekly sync", so a window title
    // can equal a calendar title.
    if (trimmed.toLower().endsWith(suffix.toLower())) {
        trimmed.chop(suffix.size());
        trimmed = trimmed.trimmed();
    }
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed.toLower();
}

std::optional<BotMeetingMatch> match(const std::optional<QString> &detectedCallURL,
                                     const std::optional<QString> &detectedTitle,
                                     const QList<BotMeetingCandidate> &candidates,
                                     const QDateTime &now)
{
    QList<BotMeetingCandidate> live;
    for (const auto &candidate : candidates) {
        if (isLive(candidate.status) || (candidate.status == BotMeetingStatus::scheduled &&
                                         withinWindow(candidate.occurrenceAt, now)))
            live.append(candidate);
    }
    const auto toMatch = [](const BotMeetingCandidate &c) {
        return BotMeetingMatch{c.id, c.status};
    };

    // A usable address settles the matter: with no hit, or with several, the title is not
    // consulted, so a call cannot be tied by its title to a meeting with another address.
    if (const auto detected = normalizedCallURL(detectedCallURL)) {
        // Points into `live`, which must not change until toMatch() has copied the id and status.
        const BotMeetingCandidate *found = nullptr;
        int count = 0;
        for (const auto &candidate : live) {
            // A candidate without a usable address gives an empty optional, which cannot equal the
            // filled `detected`.
            if (normalizedCallURL(candidate.callURL) == detected) {
                found = &candidate;
                ++count;
            }
        }
        if (count == 1)
            return toMatch(*found);
        return std::nullopt;
    }

    if (detectedCallURL && GoogleMeetLink::usesGoogleMeetHost(*detectedCallURL))
        return std::nullopt;
    if (const auto title = normalizedTitle(detectedTitle)) {
        const BotMeetingCandidate *found = nullptr;
        int count = 0;
        for (const auto &candidate : live) {
            // A title is weaker evidence, so even a candidate already in call must have a start
            // time within the window.
            if (withinWindow(candidate.occurrenceAt, now) &&
                normalizedTitle(candidate.title) == title) {
                found = &candidate;
                ++count;
            }
        }
        if (count == 1)
            return toMatch(*found);
    }
    // Also reached when a title was detected but matched nothing: a single remaining candidate is
    // then still taken.
    if (live.size() == 1)
        return toMatch(live.first());
    return std::nullopt;
}

std::optional<LocalRecordingTarget>
localRecordingTarget(const QString &currentTitle, const QString &currentCallURL,
                     const std::optional<BotMeetingCandidate> &liveBot)
{
    // A title or link that is already there wins; the bot's details are offered only when both are
    // blank.
    if (!currentTitle.trimmed().isEmpty() || !currentCallURL.trimmed().isEmpty())
        return std::nullopt;
    if (!liveBot || !isLive(liveBot->status) || !liveBot->callURL)
        return std::nullopt;
    const QString link = liveBot->callURL->trimmed();
    // Used only as a test. The link itself is returned, because the normalised form has lost its
    // scheme and query.
    if (!normalizedCallURL(link))
        return std::nullopt;
    return LocalRecordingTarget{liveBot->title, link};
}

QString botActionTitle(BotMeetingStatus status)
{
    switch (status) {
    case BotMeetingStatus::scheduled:
        return QStringLiteral("Bot already invited");
    case BotMeetingStatus::joining:
        return QStringLiteral("Bot is joining");
    case BotMeetingStatus::waitingRoom:
        return QStringLiteral("Bot is waiting");
    case BotMeetingStatus::inCall:
        return QStringLiteral("Bot is recording");
    // Statuses after the call, such as `recorded` or `failed`, also land here and get the
    // invitation text.
    default:
        return QStringLiteral("Invite Notetaker");
    }
}

BotMeetingActionPresentation actions(std::optional<BotMeetingStatus> status)
{
    // The bot can be invited only while no bot meeting belongs to the call.
    if (!status)
        return {QStringLiteral("Invite Notetaker"), true, true};
    // For a finished meeting the text equals the one for no meeting; only the first flag, false
    // here, tells them apart.
    return {botActionTitle(*status), false, true};
}

std::optional<QString> overlayStatusTitle(std::optional<BotMeetingStatus> status)
{
    if (!status)
        return std::nullopt;
    switch (*status) {
    case BotMeetingStatus::joining:
        return QStringLiteral("Joining");
    case BotMeetingStatus::waitingRoom:
        return QStringLiteral("Waiting room");
    case BotMeetingStatus::inCall:
        return QStringLiteral("In call");
    default:
        return std::nullopt;
    }
}

std::optional<BotTranscriptEmptyState> transcriptEmptyState(std::optional<BotMeetingStatus> status)
{
    // An empty optional compares unequal to each status, so it needs no check of its own and ends
    // in the last return.
    if (status == BotMeetingStatus::joining)
        return BotTranscriptEmptyState{QStringLiteral("Bot is joining"),
                                       QStringLiteral("The bot is joining the meeting.")};
    if (status == BotMeetingStatus::waitingRoom)
        return BotTranscriptEmptyState{QStringLiteral("Waiting for admission"),
                                       QStringLiteral("The bot is waiting to be admitted.")};
    return std::nullopt;
}

bool isOverlayEligible(BotMeetingStatus status)
{
    return isLive(status);
}

bool keepsRemoteOverlayOpen(BotMeetingStatus status)
{
    // Uses the overload that looks at the status alone, so the overlay stays open even without an
    // active bot capture.
    return isOverlayEligible(status);
}

bool showsAsBotRecording(BotMeetingStatus status, bool hasActiveBotCapture)
{
    return isLive(status) && hasActiveBotCapture;
}

// Stricter than the overload with one argument: a live status is not enough without an active
// capture, so leaving out the second argument changes the rule.
bool isOverlayEligible(BotMeetingStatus status, bool hasActiveBotCapture)
{
    return showsAsBotRecording(status, hasActiveBotCapture);
}

} // namespace BotMeetingLogic
