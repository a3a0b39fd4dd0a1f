#pragma once

// The service's bot-meeting status vocabulary, the rules that tie a call seen on this machine to
// one of the user's bot meetings, and what the bot action, overlay and transcript show per status.

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

enum class BotMeetingStatus {
    scheduled,
    joining,
    waitingRoom,
    inCall,
    recorded,
    transcribing,
    transcribed,
    analyzing,
    ready,
    failed,
    deleted,
    unknown,
};

QString rawValue(BotMeetingStatus status);
// Exactly the twelve raw texts; anything else gives none.
std::optional<BotMeetingStatus> botMeetingStatusFromRawValue(const QString &raw);
// The status as status badges and processing rows name it ("Waiting room").
QString statusLabel(BotMeetingStatus status);
inline size_t qHash(BotMeetingStatus status, size_t seed = 0)
{
    return qHash(rawValue(status), seed);
}

struct BotMeetingCandidate {
    QString id;
    BotMeetingStatus status = BotMeetingStatus::unknown;
    std::optional<QString> callURL;
    QString title;
    std::optional<QDateTime> occurrenceAt;
    bool operator==(const BotMeetingCandidate &) const = default;
};

struct BotMeetingMatch {
    QString id;
    BotMeetingStatus status = BotMeetingStatus::unknown;
    bool operator==(const BotMeetingMatch &) const = default;
};

struct LocalRecordingTarget {
    QString title;
    QString callURL;
    bool operator==(const LocalRecordingTarget &) const = default;
};

struct BotMeetingActionPresentation {
    QString botTitle;
    bool botActionEnabled = false;
    bool localRecordingEnabled = true;
    bool operator==(const BotMeetingActionPresentation &) const = default;
};

struct BotTranscriptEmptyState {
    QString title;
    QString message;
    bool operator==(const BotTranscriptEmptyState &) const = default;
};

namespace BotMeetingLogic {

// joining, waiting room and in call.
bool isLive(BotMeetingStatus status);

std::optional<BotMeetingMatch> match(const std::optional<QString> &detectedCallURL,
                                     const std::optional<QString> &detectedTitle,
                                     const QList<BotMeetingCandidate> &candidates,
                                     const QDateTime &now);
std::optional<LocalRecordingTarget>
localRecordingTarget(const QString &currentTitle, const QString &currentCallURL,
                     const std::optional<BotMeetingCandidate> &liveBot);

// The comparable forms used by `match`; exposed for the callers' own comparisons and tests.
std::optional<QString> normalizedCallURL(const std::optional<QString> &link);
std::optional<QString> normalizedTitle(const std::optional<QString> &title);

QString botActionTitle(BotMeetingStatus status);
BotMeetingActionPresentation actions(std::optional<BotMeetingStatus> status);
std::optional<QString> overlayStatusTitle(std::optional<BotMeetingStatus> status);
std::optional<BotTranscriptEmptyState> transcriptEmptyState(std::optional<BotMeetingStatus> status);
bool isOverlayEligible(BotMeetingStatus status);
bool keepsRemoteOverlayOpen(BotMeetingStatus status);
bool showsAsBotRecording(BotMeetingStatus status, bool hasActiveBotCapture);
bool isOverlayEligible(BotMeetingStatus status, bool hasActiveBotCapture);

} // namespace BotMeetingLogic
