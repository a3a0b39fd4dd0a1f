#pragma once

// Background material of the in-call assistant: how far back to look, the user's calendar role,
// and past action items and summaries as the context selection reads them.

#include "MivraAssistant/AssistantEnum.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

enum class AssistantContextLevel { ThisMeeting, Related, Everything };
QString rawValue(AssistantContextLevel level);
QString label(AssistantContextLevel level);
template <> const QList<AssistantContextLevel> &allCases<AssistantContextLevel>();

enum class AssistantCalendarRole { Organizer, Attendee };
QString rawValue(AssistantCalendarRole role);
template <> const QList<AssistantCalendarRole> &allCases<AssistantCalendarRole>();
// A JSON string holding the raw value; anything else is a decoding error (none).
std::optional<AssistantCalendarRole> calendarRoleFromJson(const QJsonValue &value);

struct AssistantActionItemCandidate {
    QString text;
    std::optional<QString> meetingTitle;
    std::optional<QString> assigneeName;
    std::optional<QString> assigneeEmail;
    std::optional<QString> ownerName;
    std::optional<QString> ownerEmail;
    std::optional<QString> meetingLinkKey;
    std::optional<QDateTime> callAt;
    QString status;

    friend bool operator==(const AssistantActionItemCandidate &,
                           const AssistantActionItemCandidate &) = default;
};

struct AssistantSummaryCandidate {
    std::optional<QString> title;
    std::optional<QDateTime> callAt;
    QStringList overviewLines;
    std::optional<QString> meetingLinkKey;
    QStringList attendeeNames;
    QString uriId;

    friend bool operator==(const AssistantSummaryCandidate &,
                           const AssistantSummaryCandidate &) = default;
};

// Identity of the current meeting, against which candidates are matched.
struct AssistantMeetingDescriptor {
    std::optional<QString> uriId;
    std::optional<QString> meetingLinkKey;
    QStringList attendeeNames;
    QStringList attendeeEmails;

    friend bool operator==(const AssistantMeetingDescriptor &,
                           const AssistantMeetingDescriptor &) = default;
};
