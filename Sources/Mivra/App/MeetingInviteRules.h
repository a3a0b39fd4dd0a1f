#pragma once

// Which calendar event a detected call belongs to, so that inviting the notetaker confirms the
// synced event rather than sending the bot to a bare link: a time window around now, then the
// call link, else the platform and the words of the titles.

#include "API/Models/CalendarEvent.h"
#include "Contracts/DetectedMeeting.h"

#include <QDateTime>
#include <QSet>
#include <optional>

namespace MeetingInviteRules {

// Host and path, lower-cased, without slashes at either end; scheme, port, query and fragment
// dropped. A link without a host is lower-cased and trimmed of slashes as a whole.
QString normalizedMeetingURL(const QString &link);
// The event's platform, conference and link text mentions the call's platform.
bool eventMatches(const CalendarEvent &event, DetectedMeeting::Platform platform);
// Lower-cased words (letters, marks and digits) of at least 3 characters (grapheme clusters).
QSet<QString> significantWords(const QString &text);
std::optional<CalendarEvent> matchingCalendarEvent(const DetectedMeeting &meeting,
                                                   const QList<CalendarEvent> &events,
                                                   const QDateTime &now);

} // namespace MeetingInviteRules
