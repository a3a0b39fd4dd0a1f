#pragma once

// The meeting details panel's rules: who is shown in the participant columns and how, the texts of
// the action rows and when their controls work, the header, the date, the call link's label, the
// settings menus' texts. Free functions over the records; the clock
// is passed in.

#include "API/Models/CalendarEvent.h"
#include "API/Models/ReviewDetail.h"
#include "MivraMeetingSettings/MeetingSettings.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <optional>

namespace MeetingPanelRules {

// One person of a participant column.
struct Attendee {
    std::optional<QString> name;
    std::optional<QString> email;
    std::optional<QString> note; // "Host" or none
    bool operator==(const Attendee &) const = default;
};
QList<Attendee> invitedFrom(const QList<CalendarEventAttendee> &attendees);
QList<Attendee> attendedFrom(const QList<ReviewTranscriptSpeaker> &speakers);
// The name, else the e-mail, else "Unknown".
QString primaryLine(const Attendee &person);
// The e-mail (and " · " note) when name and e-mail differ; else the note; else empty.
QString secondaryLine(const Attendee &person);
QString initials(const Attendee &person);

struct Column {
    QString title; // "Invited · 3", "Attended · 2" or "Host"
    QList<Attendee> people;
    bool operator==(const Column &) const = default;
};
// Invited and attended side by side when either has people, else the host alone, else nothing.
QList<Column> participantColumns(const QList<Attendee> &invited, const QList<Attendee> &attended,
                                 const std::optional<Attendee> &host);

// "Open in Google Meet", "Open in Microsoft Teams", "Open in Zoom" or "Open meeting link".
QString meetingLinkLabel(const QString &link);
// The link as an address that may leave the program (http or https), else empty.
QString openableLink(const std::optional<QString> &link);

// The weekday, the date with its year and the time, in local time and the locale
// ("Mon, Feb 24, 2025, 9:30 AM"), or "No date".
QString dateText(const std::optional<QDateTime> &date, const QLocale &locale = QLocale());
// Organizer and date (weekday, date and time, no year) joined by " · ", each left out when
// missing.
QString headerMeta(const QString &organizer, const std::optional<QDateTime> &date,
                   const QLocale &locale = QLocale());

bool canCancel(ReviewStatus status);
bool canChangeStyle(ReviewStatus status);
// A stopped meeting with a call link whose date is less than 4 hours past (or still ahead).
bool canRestore(const ReviewDetail &detail, const QDateTime &now);
// Recordings that are not "discarded".
int countedRecordings(const ReviewDetail &detail);
// Why linking the recording elsewhere is not offered; none when it is.
std::optional<QString> linkBlockedReason(const ReviewDetail *detail);

// An action row: whether it shows, its texts and its control.
struct ActionRow {
    bool shown = false;
    QString title;
    QString caption;
    bool switchOn = false;
    bool enabled = false;
    bool operator==(const ActionRow &) const = default;
};
// The notes row: "Open" works unless the meeting was stopped.
ActionRow notesRow(ReviewStatus status);
ActionRow recordRow(ReviewStatus status, bool canRestore, bool busy);
ActionRow eventRecordRow(bool hasLink, bool isPast, bool busy);
ActionRow recordLocallyRow(bool busy);
// The event is over (its end, else its start, lies before now).
bool eventIsPast(const CalendarEvent &event, const QDateTime &now);

// The settings menus' texts.
QString teamLanguageLabel(const std::optional<QString> &teamLanguage);
// "team-default" gives "Team default (<team language>)"; a listed code its name; else the code
// in capitals.
QString languageLabel(const QString &language, const std::optional<QString> &teamLanguage);
// The style's name, or "General Summary" for a style not in the list.
QString styleLabel(const QString &style);
// "Team — Anyone in the team can view this meeting".
QString visibilityOptionText(MeetingVisibility visibility);

} // namespace MeetingPanelRules
