/*
 * Decides from a few optional facts which calendar events count as meetings, which are still ahead
 * or belong to today, and whether a booked bot is shown. The functions keep no state and take the
 * current time as an argument.
 */
#include "MivraMeetingSettings/MeetingListLogic.h"

#include <QSet>

namespace MeetingListLogic {

bool isMeeting(std::optional<bool> allDay, bool hasMeetingLink, bool hasOtherAttendees)
{
    // An unknown all-day flag counts as not all-day.
    return allDay != true && (hasMeetingLink || hasOtherAttendees);
}

bool isRemaining(const std::optional<QDateTime> &start, const std::optional<QDateTime> &end,
                 const QDateTime &now)
{
    if (!start)
        return false;
    // Without an end the start stands in for it. An event ending exactly at `now` is over.
    return end.value_or(*start) > now;
}

bool isTodayMeeting(const std::optional<QDateTime> &start, const QDateTime &now,
                    const QTimeZone &zone)
{
    if (!start)
        return false;
    // The day is compared only for a future start; one from an earlier day passes too.
    return *start <= now || start->toTimeZone(zone).date() == now.toTimeZone(zone).date();
}

} // namespace MeetingListLogic

namespace CalendarEventPresentation {

namespace {
const QSet<QString> &activeReviewStatuses()
{
    // Lower-case texts, because the lookup lowers the status first.
    static const QSet<QString> statuses = {QStringLiteral("scheduled"), QStringLiteral("joining"),
                                           QStringLiteral("waiting_room"),
                                           QStringLiteral("in_call")};
    return statuses;
}

bool isCancelled(const std::optional<QString> &status)
{
    return status && status->toLower() == QLatin1String("cancelled");
}
} // namespace

bool isListed(const std::optional<QString> &eventStatus)
{
    return !isCancelled(eventStatus);
}

bool hasReview(bool hasReviewUri, const std::optional<QString> &reviewStatus)
{
    // A missing status still counts as a review.
    return hasReviewUri && reviewStatus != QStringLiteral("deleted");
}

bool showsBotScheduled(const std::optional<QString> &eventStatus, std::optional<bool> confirmed,
                       const std::optional<QString> &reviewStatus)
{
    // An unknown confirmation counts as unconfirmed.
    if (isCancelled(eventStatus) || confirmed != true)
        return false;
    // With no review yet, the confirmation alone is enough; a status such as "ready" hides the
    // bot.
    return !reviewStatus || activeReviewStatuses().contains(reviewStatus->toLower());
}

} // namespace CalendarEventPresentation
