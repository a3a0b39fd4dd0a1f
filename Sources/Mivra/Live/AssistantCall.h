#pragma once

// What every part of the call's assistant reads of the call it runs for: the service and the
// signed-in user, the meeting, its live transcript and live notes, the people expected and heard,
// the clock, the timings and the session's generation. `MeetingAssistantModel` owns the one value
// and fills it when a session starts; the parts read it (only the checks add the names they
// hear). A stop or a new session advances `session`: work begun in an older one applies nothing.

#include "API/APIClient.h"
#include "Auth/AuthManager.h"
#include "LiveFeeds/LiveSummaryModel.h"
#include "LiveFeeds/LiveTranscriptModel.h"
#include "MivraAssistant/AssistantContextRecords.h"

#include <QDateTime>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>

#include "Preferences/UserDefaults.h"

struct AssistantTimings {
    int stepMs = 2000;
    int bubbleMs = 5000;
    int pauseSeconds = 60;
    int askTickMs = 500;
    int spokenAnswerCloseMs = 60000;
    int failureCloseMs = 20000;
    // From attaching the microphone to starting the recogniser without the meeting's details.
    int voiceStartMs = 5000;
    // Between attempts to save the status section while preparing.
    int statusRetryMs = 500;
};

class AssistantCall {
public:
    AssistantCall();
    AssistantCall(const AssistantCall &) = delete;
    AssistantCall &operator=(const AssistantCall &) = delete;

    QPointer<APIClient> api;
    QPointer<AuthManager> auth;
    // Where preferences are read and kept (the standard user defaults when unset).
    QPointer<UserDefaults> defaults;
    QString reviewUriId;
    QPointer<LiveTranscriptModel> transcription;
    QPointer<LiveSummaryModel> summary;
    std::optional<QString> userName;
    // The people expected, and the speaker names heard in the live transcript (generic
    // "Speaker 2" labels left out).
    QStringList attendees;
    QSet<QString> observedNames;
    AssistantMeetingDescriptor meeting;
    AssistantTimings timings;
    std::function<QDateTime()> now;
    // How a line's speaker code reads as a name (by default the live transcript's name for it,
    // else the code itself), and who spoke at a moment for lines without a code (none by default).
    std::function<QString(const QString &)> speakerName;
    std::function<std::optional<QString>(std::optional<double>)> speakerAt;
    quint64 session = 0;

    UserDefaults &preferences() const;
    std::optional<QString> teamId() const;
    // The expected and heard people, sorted, each once.
    QStringList peopleNames() const;
    std::optional<QString> speakerOf(const TranscriptSegment &segment) const;
    // The live notes as the plain text the brain is given (at most 1,500 characters).
    QString summaryText() const;
    static QString renderSummary(const std::optional<LiveSummaryContent> &content);
};
