#pragma once

// The rows of the Today page's lists, one type a list; each property is a role of its list (a
// `RowList`). Texts are what a row shows: the service's texts come cut to a row's length.

#include "TodayRules.h"
#include "UI/Kit/Logic/AvatarStack.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// What an agenda row says of its event's recording, as QML compares it (`AgendaState.Off`).
namespace AgendaState {
Q_NAMESPACE
QML_ELEMENT
enum Value { Ready, Off, Bot };
Q_ENUM_NS(Value)
} // namespace AgendaState

// The colour of a need's icon and whether its button is a chip (`NeedTone.Warn`).
namespace NeedTone {
Q_NAMESPACE
QML_ELEMENT
enum Value { Warn, Info, Ok };
Q_ENUM_NS(Value)
} // namespace NeedTone

// A meeting's dot in the week strip: recorded, the notetaker booked, neither (`WeekDot.On`).
namespace WeekDot {
Q_NAMESPACE
QML_ELEMENT
enum Value { Recorded, On, Off };
Q_ENUM_NS(Value)
} // namespace WeekDot

// An event of the agenda: when, what, its recording and the state of its actions.
struct AgendaEventRow {
    Q_GADGET
    Q_PROPERTY(QString eventId MEMBER eventId)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString timeText MEMBER timeText)
    Q_PROPERTY(QString subText MEMBER subText)
    Q_PROPERTY(bool isNext MEMBER isNext)
    Q_PROPERTY(bool isPast MEMBER isPast)
    Q_PROPERTY(QString platform MEMBER platform)
    Q_PROPERTY(bool recurring MEMBER recurring)
    Q_PROPERTY(AgendaState::Value statusKind MEMBER statusKind)
    Q_PROPERTY(QString statusText MEMBER statusText)
    Q_PROPERTY(bool notetaker MEMBER notetaker)
    Q_PROPERTY(bool hasMeeting MEMBER hasMeeting)
    Q_PROPERTY(bool confirming MEMBER confirming)
    // A notetaker request of any event runs: "Record with bot" rests (one runs at a time).
    Q_PROPERTY(bool recordHeld MEMBER recordHeld)
public:
    QString eventId;
    QString title;
    QString timeText;
    QString subText;
    bool isNext = false;
    bool isPast = false;
    QString platform;
    bool recurring = false;
    AgendaState::Value statusKind = AgendaState::Bot;
    QString statusText;
    bool notetaker = false;
    bool hasMeeting = false;
    bool confirming = false;
    bool recordHeld = false;
    const QString &key() const { return eventId; }
    bool operator==(const AgendaEventRow &) const = default;
};

// Something that needs the user; its button's action stays with the model (`actOnNeed`).
struct NeedRowData {
    Q_GADGET
    Q_PROPERTY(QString needId MEMBER needId)
    Q_PROPERTY(NeedTone::Value tone MEMBER tone)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString lead MEMBER lead)
    Q_PROPERTY(QString rest MEMBER rest)
    // The lead in bold and the rest, both escaped.
    Q_PROPERTY(QString html MEMBER html)
    Q_PROPERTY(QString actionTitle MEMBER actionTitle)
    // Its button rests: a notetaker request runs (this need's, then titled so, or another's).
    Q_PROPERTY(bool busy MEMBER busy)
public:
    QString needId;
    NeedTone::Value tone = NeedTone::Info;
    QString icon;
    QString lead;
    QString rest;
    QString html;
    QString actionTitle;
    bool busy = false;
    TodayRules::NeedAction action = TodayRules::NeedAction::Open;
    QString targetId;
    const QString &key() const { return needId; }
    bool operator==(const NeedRowData &) const = default;
};

// A day of the week strip; `dots` holds a `WeekDot` per meeting.
struct WeekDayRow {
    Q_GADGET
    Q_PROPERTY(QString date MEMBER date)
    Q_PROPERTY(QString weekday MEMBER weekday)
    Q_PROPERTY(int dayNumber MEMBER dayNumber)
    Q_PROPERTY(bool isToday MEMBER isToday)
    Q_PROPERTY(bool isPast MEMBER isPast)
    Q_PROPERTY(QList<int> dots MEMBER dots)
public:
    QString date; // ISO
    QString weekday;
    int dayNumber = 0;
    bool isToday = false;
    bool isPast = false;
    QList<int> dots;
    const QString &key() const { return date; }
    bool operator==(const WeekDayRow &) const = default;
};

// A meeting the notetaker is in now; `statusWire` is the meeting's status as the service names it.
struct LiveBotRow {
    Q_GADGET
    Q_PROPERTY(QString reviewId MEMBER reviewId)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(bool isPrivate MEMBER isPrivate)
    Q_PROPERTY(QString sinceText MEMBER sinceText)
    Q_PROPERTY(bool inCall MEMBER inCall)
    Q_PROPERTY(QString statusWire MEMBER statusWire)
public:
    QString reviewId;
    QString title;
    bool isPrivate = false;
    QString sinceText;
    bool inCall = false;
    QString statusWire;
    const QString &key() const { return reviewId; }
    bool operator==(const LiveBotRow &) const = default;
};

// A meeting whose summary is being made.
struct ProcessingRowData {
    Q_GADGET
    Q_PROPERTY(QString reviewId MEMBER reviewId)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(bool isPrivate MEMBER isPrivate)
    Q_PROPERTY(QString statusLabel MEMBER statusLabel)
public:
    QString reviewId;
    QString title;
    bool isPrivate = false;
    QString statusLabel;
    const QString &key() const { return reviewId; }
    bool operator==(const ProcessingRowData &) const = default;
};

// A finished meeting with its speakers as the kit's stack takes them.
struct RecentMeetingRow {
    Q_GADGET
    Q_PROPERTY(QString reviewId MEMBER reviewId)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString dateText MEMBER dateText)
    Q_PROPERTY(QString accessLevel MEMBER accessLevel)
    Q_PROPERTY(QString recordedBy MEMBER recordedBy)
    Q_PROPERTY(QString preview MEMBER preview)
    Q_PROPERTY(QList<Kit::StackAvatar> speakers MEMBER speakers)
    Q_PROPERTY(int hiddenCount MEMBER hiddenCount)
    Q_PROPERTY(QString hiddenNames MEMBER hiddenNames)
    Q_PROPERTY(QString names MEMBER names)
public:
    QString reviewId;
    QString title;
    QString dateText;
    QString accessLevel;
    QString recordedBy;
    QString preview;
    QList<Kit::StackAvatar> speakers;
    int hiddenCount = 0;
    QString hiddenNames;
    QString names;
    const QString &key() const { return reviewId; }
    bool operator==(const RecentMeetingRow &) const = default;
};
