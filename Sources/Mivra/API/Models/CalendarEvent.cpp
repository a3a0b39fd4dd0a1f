/*
 * Decodes calendar events, their owner and attendees, and derives the texts shown for them. Events
 * are read mostly with the lenient readers, with the id as the required field, while visibility is
 * read with the strict optional ones. The display methods work from the decoded fields on each
 * call and store nothing, so they follow any later change to the record. The roster combines the
 * attendees with the owner's display name.
 */
#include "API/Models/CalendarEvent.h"

#include "API/Models/JsonDecode.h"
#include "API/Models/Person.h"

#include <QSet>

using namespace Qt::Literals::StringLiterals;

// No field is required, so even {} gives an attendee; participantRoster() later passes over one
// with neither a name nor an e-mail.
CalendarEventAttendee CalendarEventAttendee::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "attendee");
    CalendarEventAttendee a;
    a.id = Json::lenientString(o, "id"_L1);
    a.email = Json::lenientString(o, "email"_L1);
    a.displayName = Json::lenientString(o, "displayName"_L1);
    a.responseStatus = Json::lenientString(o, "responseStatus"_L1);
    a.organizer = Json::lenientBool(o, "organizer"_L1);
    a.isSelf = Json::lenientBool(o, "isSelf"_L1);
    return a;
}

QString CalendarEventUser::displayName() const
{
    const QString joined = ModelText::joinNames(firstName, lastName);
    if (!joined.isEmpty())
        return joined;
    // "Unknown" stands in only when the e-mail is unset; an e-mail that is set but empty is
    // returned as it is.
    return email.value_or(u"Unknown"_s);
}

CalendarEventUser CalendarEventUser::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "calendar owner");
    CalendarEventUser u;
    u.id = Json::requiredString(o, "id"_L1);
    u.firstName = Json::lenientString(o, "firstName"_L1);
    u.lastName = Json::lenientString(o, "lastName"_L1);
    u.email = Json::lenientString(o, "email"_L1);
    u.pictureUrl = Json::lenientString(o, "pictureUrl"_L1);
    return u;
}

// The id is the one key read as required here, since the other readers are lenient. The owner, if
// given, is decoded by a function that needs an id of its own.
CalendarEvent CalendarEvent::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "CalendarEvent");
    CalendarEvent e;
    e.id = Json::requiredString(o, "id"_L1);
    e.title = Json::lenientString(o, "title"_L1);
    e.description = Json::lenientString(o, "description"_L1);
    e.location = Json::lenientString(o, "location"_L1);
    e.start = Json::lenientDate(o, "start"_L1);
    e.end = Json::lenientDate(o, "end"_L1);
    e.allDay = Json::lenientBool(o, "allDay"_L1);
    e.hangoutLink = Json::lenientString(o, "hangoutLink"_L1);
    e.meetingPlatform = Json::lenientString(o, "meetingPlatform"_L1);
    e.conferenceSolution = Json::lenientString(o, "conferenceSolution"_L1);
    e.status = Json::lenientString(o, "status"_L1);
    e.source = Json::lenientString(o, "source"_L1);
    e.confirmed = Json::lenientBool(o, "confirmed"_L1);
    e.reviewId = Json::lenientString(o, "reviewId"_L1);
    e.reviewUriId = Json::lenientString(o, "reviewUriId"_L1);
    e.reviewStatus = Json::lenientString(o, "reviewStatus"_L1);
    e.reviewAccessLevel = Json::lenientString(o, "reviewAccessLevel"_L1);
    e.meetingKey = Json::lenientString(o, "meetingKey"_L1);
    // Stored as a plain bool, so a missing flag reads as not recurring, unlike allDay and
    // confirmed, which keep the unset state.
    e.isRecurring = Json::lenientBool(o, "isRecurring"_L1).value_or(false);
    e.resyncAt = Json::lenientDate(o, "resyncAt"_L1);
    e.user = Json::lenientRecord(o, "user"_L1, &CalendarEventUser::fromJson);
    e.attendees = Json::lenientList(o, "attendees"_L1, &CalendarEventAttendee::fromJson);
    return e;
}

QString CalendarEvent::displayTitle() const
{
    // Trimmed first, so a title made only of spaces also gets the placeholder.
    const QString t = title.value_or(QString()).trimmed();
    return t.isEmpty() ? u"Untitled event"_s : t;
}

// Lists the other attendees in their given order and then the owner, each name once.
QStringList CalendarEvent::participantRoster() const
{
    QStringList result;
    QSet<QString> seen;
    const auto add = [&](const QString &value) {
        const QString t = value.trimmed();
        if (t.isEmpty())
            return;
        // Compared without case but stored as first seen: "Sam" followed by "SAM " leaves just
        // "Sam".
        const QString key = t.toLower();
        if (seen.contains(key))
            return;
        seen.insert(key);
        result.append(t);
    };
    for (const Attendee &a : attendees.value_or(QList<Attendee>())) {
        // An unset flag counts as somebody else, so that attendee is kept.
        if (a.isSelf.value_or(false))
            continue;
        if (a.displayName && !a.displayName->trimmed().isEmpty()) {
            add(*a.displayName);
            continue;
        }
        if (a.email) {
            // Uses the part before the @ as the name: "sam@host" gives "sam". Empty pieces are
            // skipped, so the list can be empty and first() needs the check below.
            const QStringList pieces = a.email->split(u'@', Qt::SkipEmptyParts);
            if (!pieces.isEmpty())
                add(pieces.first());
        }
    }
    // Added last and through the same filter, so an owner already listed under that name is not
    // repeated. An owner with no name and no e-mail appears as "Unknown".
    if (user)
        add(user->displayName());
    return result;
}

QString CalendarEvent::platformLabel() const
{
    // The stated platform wins over the link. A value not recognised here does not end the search;
    // it falls through to the link tests.
    if (meetingPlatform) {
        const QString p = meetingPlatform->toLower();
        if (p == u"google-meet"_s || p == u"google_meet"_s || p == u"meet"_s)
            return u"Google Meet"_s;
        if (p == u"teams"_s || p == u"microsoft-teams"_s)
            return u"Teams"_s;
        if (p == u"zoom"_s)
            return u"Zoom"_s;
    }
    const QString link = hangoutLink.value_or(QString()).toLower();
    if (link.contains(u"teams.microsoft"_s) || link.contains(u"teams.live"_s))
        return u"Teams"_s;
    // The dot matters: it matches a host name such as "zoom.example" but not a word like "zoomed"
    // elsewhere in the link.
    if (link.contains(u"zoom."_s))
        return u"Zoom"_s;
    if (link.contains(u"meet.google"_s))
        return u"Google Meet"_s;
    // Reached when neither the platform nor the link was recognised, so the label says only
    // whether a link was set.
    return hangoutLink ? u"Meeting link"_s : u"No link"_s;
}

// Uses the strict optional readers, unlike the event itself: a field may be missing, but a wrong
// type is not passed over.
EventVisibility EventVisibility::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "EventVisibility");
    EventVisibility v;
    v.accessLevel = Json::optionalString(o, "accessLevel"_L1);
    v.viewerUserIds = Json::optionalStringList(o, "viewerUserIds"_L1);
    v.teamId = Json::optionalString(o, "teamId"_L1);
    return v;
}

ReviewCalendarInfo ReviewCalendarInfo::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "calendar information");
    ReviewCalendarInfo info;
    // QJsonObject::value gives an undefined value for a missing key, so calendarRoleFromJson also
    // receives that case.
    info.role = calendarRoleFromJson(o.value("role"_L1));
    // Unset attendees become an empty list here, so callers can loop directly; CalendarEvent keeps
    // the two cases apart.
    info.attendees = Json::lenientList(o, "attendees"_L1, &CalendarEventAttendee::fromJson)
                         .value_or(QList<CalendarEventAttendee>());
    return info;
}
