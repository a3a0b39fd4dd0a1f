#pragma once

// Which calendar events the lists show and whether they show a booked notetaker bot.

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <optional>

namespace MeetingListLogic {

bool isMeeting(std::optional<bool> allDay, bool hasMeetingLink, bool hasOtherAttendees);
bool isRemaining(const std::optional<QDateTime> &start, const std::optional<QDateTime> &end,
                 const QDateTime &now);
// Started already, or starts on the same calendar day as `now` in `zone`.
bool isTodayMeeting(const std::optional<QDateTime> &start, const QDateTime &now,
                    const QTimeZone &zone = QTimeZone::systemTimeZone());

} // namespace MeetingListLogic

namespace CalendarEventPresentation {

bool isListed(const std::optional<QString> &eventStatus);
// The event links a meeting that still counts: it has a review address and the review is not
// deleted.
bool hasReview(bool hasReviewUri, const std::optional<QString> &reviewStatus);
bool showsBotScheduled(const std::optional<QString> &eventStatus, std::optional<bool> confirmed,
                       const std::optional<QString> &reviewStatus);

} // namespace CalendarEventPresentation
