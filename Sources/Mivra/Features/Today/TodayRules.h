#pragma once

// The Today page's rules, free of views and of the service: which events and meetings each
// section lists and in which order, the week strip and its sentence, what needs the user, the
// agenda row's texts and buttons, the header's recap and the time texts. Every rule that reads
// the clock takes a `TodayClock` (the instant, the time zone days are counted in and the locale
// that decides the first day of the week and the weekday names), so tests pin all three.

#include "API/Models/ActionItem.h"
#include "API/Models/CalendarEvent.h"
#include "API/Models/Review.h"
#include "UI/Kit/Logic/AvatarStack.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <optional>

namespace TodayRules {

struct TodayClock {
    QDateTime now;
    QTimeZone zone = QTimeZone::systemTimeZone();
    QLocale locale;

    QDateTime local(const QDateTime &instant) const { return instant.toTimeZone(zone); }
    QDate today() const { return local(now).date(); }
    static TodayClock system()
    {
        return {QDateTime::currentDateTime(), QTimeZone::systemTimeZone(), QLocale()};
    }
};

// ---- The week

// Midnight of the first day of the week holding `instant` (the locale's first weekday).
QDateTime startOfWeek(const QDateTime &instant, const TodayClock &clock);
struct Window {
    QDateTime start;
    QDateTime end;
};
// This week and the next: 14 calendar days from the week's start (same wall-clock time).
Window calendarWindow(const TodayClock &clock);

// ---- Lists

std::optional<QDateTime> startOf(const CalendarEvent &event);
std::optional<QDateTime> endOf(const CalendarEvent &event);
// Listed (not cancelled), not all-day, with a link (even empty) or another attendee.
bool isMeetingEvent(const CalendarEvent &event);
// Meetings not over yet, earliest first (no start: never listed).
QList<CalendarEvent> upcoming(const QList<CalendarEvent> &events, const TodayClock &clock);
// Of those, the ones that started already or start today.
QList<CalendarEvent> todaysMeetings(const QList<CalendarEvent> &events, const TodayClock &clock);
std::optional<CalendarEvent> nextMeeting(const QList<CalendarEvent> &events,
                                         const TodayClock &clock);
// The most notetaker rows the now section shows: far more calls than a person is in at once, and
// each row is built whole, so a service listing thousands builds no more than these.
inline constexpr qsizetype mostLiveBots = 20;
// Bot meetings with a bot capture recording and a joining/waiting/in-call status, latest call
// first (no call time: last), each meeting once, at most `mostLiveBots` of them.
QList<Review> liveBots(const QList<Review> &reviews);
// Meetings being processed (recorded, transcribing, transcribed, analyzing) and meetings whose
// summary is ready, latest first (no date: last).
QList<Review> processing(const QList<Review> &reviews);
QList<Review> recent(const QList<Review> &reviews);
// The first `most` of a list above and how many it holds: only what is shown is copied.
struct FirstOf {
    QList<Review> shown;
    qsizetype total = 0;
};
FirstOf processing(const QList<Review> &reviews, qsizetype most);
FirstOf recent(const QList<Review> &reviews, qsizetype most);
QList<ActionItem> openActionItems(const QList<ActionItem> &items);
// The rows of the now section's processing meetings and of the recent summaries.
inline constexpr qsizetype mostProcessing = 4;
inline constexpr qsizetype mostRecent = 6;

// ---- What a load keeps

// Between loads the page keeps of each list the service sent only what its sections read, so a
// service listing ten thousand meetings with long texts costs what a few rows do.
// A meeting list, each id once (as first listed): the latest `mostRecent` finished and
// `mostProcessing` processing meetings whole (the rows that show them), every other one cut to
// what the counts, a processing row and the speakers' need read: id, title, access, dates,
// status and its speakers still to name. A list the sections read after `before` (the processing
// list after the finished one, as kept) also keeps whole the meetings the rows show of both
// together, where an id `before` lists counts as listed there: a copy listed in both with
// another date (one list kept from an earlier load) ranks the others differently.
QList<Review> keptMeetings(QList<Review> reviews, const QList<Review> &before = {});
// The notetaker's live meetings: those its rows show (`liveBots`), each id once as first listed.
QList<Review> keptLiveBots(QList<Review> reviews);
// The action items the needs count (open, with a creation time), cut to what they read: status,
// creation time and assignee.
QList<ActionItem> keptItems(const QList<ActionItem> &items);
// How many of a meeting's speakers still have a made-up name ("Speaker 2").
int unnamedSpeakers(const Review &review);

// ---- Week strip and summary

enum class Dot { Recorded, On, Off };
Dot dotFor(const CalendarEvent &event, const QDateTime &now);
struct WeekDay {
    QDate date;
    bool isToday = false;
    bool isPast = false;
    QList<Dot> dots;
};
QList<WeekDay> weekDays(const QList<CalendarEvent> &events, const TodayClock &clock);
struct WeekSummary {
    int left = 0;
    int recorded = 0;
};
WeekSummary weekSummary(const QList<CalendarEvent> &events, const TodayClock &clock);
// "2 meetings left" and " this week · 1 recorded so far".
QString weekLeftText(int left);
QString weekRecordedText(int recorded);

// ---- Needs you

enum class Tone { Warn, Info, Ok };
enum class NeedAction { Record, Open, ActionItems };
struct Need {
    QString id;
    Tone tone = Tone::Info;
    QString icon;
    QString lead;
    QString rest;
    QString actionTitle;
    NeedAction action = NeedAction::Open;
    QString targetId; // the event's id (record) or the meeting's id (open)
};
// At most four: two events without recording, generic speakers to name, fresh summaries, this
// week's open action items of the user (or nobody's); `userEmail` empty: every open item.
QList<Need> needs(const QList<CalendarEvent> &events, const QList<Review> &reviews,
                  const QList<ActionItem> &items, const QString &userEmail,
                  const TodayClock &clock);

// ---- Agenda

struct AgendaEntry {
    CalendarEvent event;
    bool isNext = false;
    bool showsDay = false;
};
// How many of today's meetings the agenda lists: a day is a few screens of rows at most, and a
// calendar that holds more (a broken service's thousands) is told as a count.
inline constexpr int agendaTodayLimit = 50;
struct Agenda {
    QList<AgendaEntry> entries;
    // Today's meetings past the limit, left out.
    int moreToday = 0;
};
// Today's meetings, then up to three later ones. A day past the limit lists its first meetings
// and counts the rest; the later ones are then left out, as the day is not told in full.
Agenda agenda(const QList<CalendarEvent> &events, const TodayClock &clock);
// "1 more meeting today", "12 more meetings today".
QString agendaMoreText(int more);
bool isPast(const CalendarEvent &event, const QDateTime &now);
// A link (even empty), not past, and no bot booked yet.
bool notetakerPossible(const CalendarEvent &event, const QDateTime &now);
enum class AgendaStatus { SummaryReady, NotRecording, BotJoins };
AgendaStatus agendaStatus(const CalendarEvent &event);
// "Summary ready", "Not recording" or "Bot joins at 9:58 AM".
QString agendaStatusText(const CalendarEvent &event, const TodayClock &clock);

// ---- Texts

// "h:mm a" in the clock's zone and locale; none: "-".
QString timeLabel(const std::optional<QDateTime> &instant, const TodayClock &clock);
// The same, empty for none (agenda rows).
QString timeText(const std::optional<QDateTime> &instant, const TodayClock &clock);
// Short weekday ("Wed"); none: empty.
QString dayLabel(const std::optional<QDateTime> &instant, const TodayClock &clock);
// "Mar 12, 2:30 PM"; none: "No date".
QString dateLine(const std::optional<QDateTime> &instant, const TodayClock &clock);
// "Wednesday, Mar 12".
QString longDate(const TodayClock &clock);
// "starting now", "in 5m", "in 1h 1m", "tomorrow", "in 3d".
QString countdown(const QDateTime &target, const QDateTime &now);
// "Next: 10:00 AM  ·  1 processing  ·  2 summaries".
QString headerRecap(const std::optional<CalendarEvent> &next, int processing, int recent,
                    const TodayClock &clock);

// ---- The recording card

// The attached meeting's title (when not blank), else the recorder's title, else "Untitled
// meeting".
QString recordingTitle(const QString &attachedMeetingTitle, const QString &title);
// "12:34 — remark" or "Moment marked at 12:34".
QString markText(const QString &elapsedText, const QString &remark);

// ---- Speakers

QList<Kit::StackPerson> speakerPeople(const Review &review);
Kit::AvatarStack speakerStack(const Review &review);

} // namespace TodayRules
