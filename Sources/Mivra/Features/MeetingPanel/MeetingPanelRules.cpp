#include "Features/MeetingPanel/MeetingPanelRules.h"

#include "Look/Colors.h"
#include "MivraMeetingSettings/MeetingLanguages.h"
#include "MivraMeetingSettings/MeetingMerge.h"
#include "UI/Kit/Logic/Links.h"
#include "UI/Kit/Logic/LocaleDates.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace MeetingPanelRules {

namespace {
bool present(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}
} // namespace

QList<Attendee> invitedFrom(const QList<CalendarEventAttendee> &attendees)
{
    QList<Attendee> people;
    for (const CalendarEventAttendee &a : attendees)
        people.append({a.displayName, a.email,
                       a.organizer.value_or(false) ? std::optional(u"Host"_s) : std::nullopt});
    return people;
}

QList<Attendee> attendedFrom(const QList<ReviewTranscriptSpeaker> &speakers)
{
    QList<Attendee> people;
    for (const ReviewTranscriptSpeaker &s : speakers)
        people.append({s.name, s.email, std::nullopt});
    return people;
}

QString primaryLine(const Attendee &person)
{
    if (person.name)
        return *person.name;
    if (person.email)
        return *person.email;
    return u"Unknown"_s;
}

QString secondaryLine(const Attendee &person)
{
    if (person.name && person.email && *person.name != *person.email) {
        QString line = *person.email;
        if (person.note)
            line += u" · "_s + *person.note;
        return line;
    }
    return person.note.value_or(QString());
}

QString initials(const Attendee &person)
{
    return Look::initialsFor(person.name.value_or(QString()), QString(),
                             person.email.value_or(QString()));
}

QList<Column> participantColumns(const QList<Attendee> &invited, const QList<Attendee> &attended,
                                 const std::optional<Attendee> &host)
{
    QList<Column> columns;
    if (!invited.isEmpty() || !attended.isEmpty()) {
        if (!invited.isEmpty())
            columns.append({u"Invited · %1"_s.arg(invited.size()), invited});
        if (!attended.isEmpty())
            columns.append({u"Attended · %1"_s.arg(attended.size()), attended});
    } else if (host) {
        columns.append({u"Host"_s, {*host}});
    }
    return columns;
}

QString meetingLinkLabel(const QString &link)
{
    const QString lower = link.toLower();
    if (lower.contains(u"meet.google.com"))
        return u"Open in Google Meet"_s;
    if (lower.contains(u"teams.microsoft.com") || lower.contains(u"teams.live.com"))
        return u"Open in Microsoft Teams"_s;
    if (lower.contains(u"zoom.us"))
        return u"Open in Zoom"_s;
    return u"Open meeting link"_s;
}

QString openableLink(const std::optional<QString> &link)
{
    if (!link)
        return QString();
    const QUrl url(link->trimmed(), QUrl::StrictMode);
    return Kit::isWebLink(url) ? url.toString(QUrl::FullyEncoded) : QString();
}

QString dateText(const std::optional<QDateTime> &date, const QLocale &locale)
{
    if (!date || !date->isValid())
        return u"No date"_s;
    return Kit::weekdayDateTime(date->toLocalTime(), true, locale);
}

QString headerMeta(const QString &organizer, const std::optional<QDateTime> &date,
                   const QLocale &locale)
{
    QStringList parts;
    if (!organizer.isEmpty())
        parts << organizer;
    if (date && date->isValid())
        parts << Kit::weekdayDateTime(date->toLocalTime(), false, locale);
    return parts.join(u" · "_s);
}

bool canCancel(ReviewStatus status)
{
    return status == ReviewStatus::scheduled || status == ReviewStatus::joining ||
           status == ReviewStatus::waitingRoom || status == ReviewStatus::inCall;
}

bool canChangeStyle(ReviewStatus status)
{
    switch (status) {
    case ReviewStatus::recorded:
    case ReviewStatus::transcribing:
    case ReviewStatus::transcribed:
    case ReviewStatus::analyzing:
    case ReviewStatus::failed:
        return false;
    default:
        return true;
    }
}

bool canRestore(const ReviewDetail &detail, const QDateTime &now)
{
    if (detail.status != ReviewStatus::deleted || !detail.callUrl)
        return false;
    const std::optional<QDateTime> date = detail.date();
    return date && date->isValid() && *date > now.addSecs(-14400);
}

int countedRecordings(const ReviewDetail &detail)
{
    int count = 0;
    for (const ReviewRecording &recording : detail.recordings)
        count += recording.status != u"discarded" ? 1 : 0;
    return count;
}

std::optional<QString> linkBlockedReason(const ReviewDetail *detail)
{
    if (!detail)
        return u"Meeting settings are unavailable."_s;
    return MeetingMergeEligibility::disabledReason(rawValue(detail->status), detail->canEdit,
                                                   countedRecordings(*detail) > 0);
}

ActionRow notesRow(ReviewStatus status)
{
    if (status == ReviewStatus::ready)
        return {true, u"Notes & summary"_s, u"Notes, transcript and summary for this meeting."_s,
                false, true};
    if (status == ReviewStatus::deleted)
        return {true, u"Meeting page"_s, u"Available when recording is on."_s, false, false};
    return {true, u"Meeting page"_s, u"Add notes and context before the call starts."_s, false,
            true};
}

ActionRow recordRow(ReviewStatus status, bool restorable, bool busy)
{
    const QString title = u"Record this meeting"_s;
    if (canCancel(status))
        return {true, title, u"The notetaker joins and records automatically."_s, true, !busy};
    if (status == ReviewStatus::deleted) {
        if (restorable)
            return {true, title,
                    u"Recording is off. Turn it back on and the notetaker will join."_s, false,
                    !busy};
        return {true, title, u"This meeting already ended and cannot be recorded anymore."_s, false,
                false};
    }
    return {};
}

ActionRow eventRecordRow(bool hasLink, bool isPast, bool busy)
{
    const QString title = u"Record this meeting"_s;
    if (!hasLink)
        return {true, title, u"The notetaker needs a video link to join this meeting."_s, false,
                false};
    if (isPast)
        return {true, title, u"This meeting already ended and cannot be recorded anymore."_s, false,
                false};
    return {true, title, u"The notetaker joins and records automatically."_s, false, !busy};
}

ActionRow recordLocallyRow(bool busy)
{
    return {true, u"Record locally"_s,
            u"Capture this call's audio on this computer, without the bot."_s, false, !busy};
}

bool eventIsPast(const CalendarEvent &event, const QDateTime &now)
{
    if (event.end)
        return event.end->date() < now;
    if (event.start)
        return event.start->date() < now;
    return false;
}

QString teamLanguageLabel(const std::optional<QString> &teamLanguage)
{
    return MeetingLanguages::label(present(teamLanguage) ? *teamLanguage : u"en"_s);
}

QString languageLabel(const QString &language, const std::optional<QString> &teamLanguage)
{
    if (language == u"team-default")
        return u"Team default (%1)"_s.arg(teamLanguageLabel(teamLanguage));
    for (const MeetingLanguages::Language &row : MeetingLanguages::all()) {
        if (row.code == language)
            return row.label;
    }
    return language.toUpper();
}

QString styleLabel(const QString &style)
{
    for (const MeetingSummaryStyles::Option &row : MeetingSummaryStyles::all()) {
        if (row.value == style)
            return row.label;
    }
    return u"General Summary"_s;
}

QString visibilityOptionText(MeetingVisibility visibility)
{
    return label(visibility) + u" — "_s + caption(visibility);
}

} // namespace MeetingPanelRules
