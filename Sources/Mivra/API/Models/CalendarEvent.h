#pragma once

// A calendar entry of a workspace member as the service syncs it, who may see the meeting recorded
// from it, and the calendar part of the full meeting record.

#include "API/Models/FlexibleDate.h"
#include "MivraAssistant/AssistantContextRecords.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

struct CalendarEventAttendee {
    std::optional<QString> id;
    std::optional<QString> email;
    std::optional<QString> displayName;
    std::optional<QString> responseStatus;
    std::optional<bool> organizer;
    std::optional<bool> isSelf;

    // Every field lenient: only a value that is not an object fails.
    static CalendarEventAttendee fromJson(const QJsonValue &value);
};

struct CalendarEventUser {
    QString id;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<QString> email;
    std::optional<QString> pictureUrl;

    QString displayName() const;
    static CalendarEventUser fromJson(const QJsonValue &value);
};

struct CalendarEvent {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString displayTitle READ displayTitle CONSTANT)
    Q_PROPERTY(QString platformLabel READ platformLabel CONSTANT)
    Q_PROPERTY(QStringList participantRoster READ participantRoster CONSTANT)
    Q_PROPERTY(bool isRecurring MEMBER isRecurring CONSTANT)
public:
    using Attendee = CalendarEventAttendee;
    using EventUser = CalendarEventUser;

    QString id;
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<QString> location;
    std::optional<FlexibleDate> start;
    std::optional<FlexibleDate> end;
    std::optional<bool> allDay;
    std::optional<QString> hangoutLink;
    std::optional<QString> meetingPlatform;
    std::optional<QString> conferenceSolution;
    std::optional<QString> status;
    std::optional<QString> source;
    std::optional<bool> confirmed;
    std::optional<QString> reviewId;
    std::optional<QString> reviewUriId;
    std::optional<QString> reviewStatus;
    std::optional<QString> reviewAccessLevel;
    std::optional<QString> meetingKey;
    bool isRecurring = false;
    std::optional<FlexibleDate> resyncAt;
    std::optional<EventUser> user;
    std::optional<QList<Attendee>> attendees;

    // Trimmed title, or "Untitled event".
    QString displayTitle() const;
    // Distinct participant names: attendees (not the owner's own entry), then the owner.
    QStringList participantRoster() const;
    // "Google Meet", "Teams", "Zoom", "Meeting link" or "No link".
    QString platformLabel() const;

    static CalendarEvent fromJson(const QJsonValue &value);
};

// Every field strictly optional: any wrong type fails the record.
struct EventVisibility {
    std::optional<QString> accessLevel;
    std::optional<QStringList> viewerUserIds;
    std::optional<QString> teamId;
    static EventVisibility fromJson(const QJsonValue &value);
};

// The meeting's calendar event inside the full meeting record.
struct ReviewCalendarInfo {
    std::optional<AssistantCalendarRole> role;
    QList<CalendarEventAttendee> attendees;
    static ReviewCalendarInfo fromJson(const QJsonValue &value);
};
