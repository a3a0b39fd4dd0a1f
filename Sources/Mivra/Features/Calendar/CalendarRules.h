#pragma once

// The calendar page's rules without I/O: the display modes, the week that starts on Monday, the
// window a mode shows and the wider one it loads, moving through time, the month grid, the
// header texts, and how one calendar event presents itself (source and app keys, past, status
// style, time labels, accent colour, platform mark) and filters. Days are local days; everything
// that depends on the clock takes `now`, so tests pin it.

#include "API/Models/CalendarEvent.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace CalendarRules {

enum class DisplayMode { month, week, day };
QString rawValue(DisplayMode mode);
std::optional<DisplayMode> displayModeFromRawValue(const QString &raw);
QList<DisplayMode> allDisplayModes();
QString label(DisplayMode mode); // "Month", "Week", "Day"

struct Window {
    QDateTime start;
    QDateTime end; // excluded
    bool contains(const Window &other) const { return start <= other.start && end >= other.end; }
    bool operator==(const Window &) const = default;
};

// 00:00 (local) on the Monday of the date's week.
QDateTime startOfWeek(const QDateTime &date);
// Week and day: the Monday-to-Monday week of `current`; month: every whole week touching the
// month of `current`.
Window visibleWindow(DisplayMode mode, const QDateTime &current);
// The visible window widened by 14 days on each side: what a load asks for.
Window requestWindow(const Window &visible);
// `day` at the wall-clock `time` (local); a time the clock skips that day (a change to summer
// time) moves on by the skipped stretch, as the clock itself does.
QDateTime onDay(const QDate &day, const QTime &time);
// One step (signed) of the mode's unit: a month (the day clamped to the month's end), a week or
// a day, keeping the time of day.
QDateTime moveDate(DisplayMode mode, const QDateTime &current, int step);
// The month grid of `current`'s month: whole Monday-to-Sunday weeks, 4 to 6 of them.
QList<QList<QDate>> monthWeeks(const QDate &current);
// The seven days of `current`'s week, Monday first.
QList<QDate> weekDays(const QDate &current);

QString navigationTitle(DisplayMode mode, const QDateTime &current);
// "4 meetings shown · 2 recording on".
QString headerSubtitle(int meetings, int recordingOn);
// "Agenda for Monday, March 3" and "3 scheduled events".
QString agendaTitle(const QDate &day);
QString scheduledCount(int count);
// "Mon" ... "Sun", fixed.
QStringList weekdayLabels();
QString shortWeekday(const QDate &day); // "MON"
// "+2 more" for the entries past the first three of a month cell; empty for three or fewer.
QString moreLabel(int entryCount);

// ---- One event

enum class PlatformMark { googleCalendar, outlook, mivra, googleMeet, teams, zoom, other };
// The icon name a mark draws ("brand:<logo>" for a logo, a line icon's name otherwise).
QString iconName(PlatformMark mark);

// "google", "microsoft", "platform" or "zoom".
QString sourceKey(const CalendarEvent &event);
// The platform label ("Meeting link" read as "Video call") when the event has a link or a
// platform; absent otherwise.
std::optional<QString> appKey(const CalendarEvent &event);
// "scheduled" when the notetaker is asked to record, else "unscheduled".
QString statusKey(const CalendarEvent &event);
bool isPast(const CalendarEvent &event, const QDateTime &now);
// Recording is asked for and the meeting is not cancelled.
bool recordingOn(const CalendarEvent &event);
bool hasReview(const CalendarEvent &event);
// The calendar's owner organises the meeting.
bool isOrganizerCopy(const CalendarEvent &event);

struct StatusStyle {
    QString label;
    QColor foreground;
    QColor background;
};
StatusStyle statusStyle(const CalendarEvent &event);

QString primaryTimeLabel(const CalendarEvent &event);
std::optional<QString> secondaryTimeLabel(const CalendarEvent &event);
QString timeRangeLabel(const CalendarEvent &event);
QColor accentColor(const CalendarEvent &event);
PlatformMark platformIcon(const CalendarEvent &event);
// The link "Join" opens: a web link only.
std::optional<QString> joinUrl(const CalendarEvent &event);
// "Record" shows for an event with a link that is not recording and not over.
bool showsRecord(const CalendarEvent &event, bool groupRecordingOn, const QDateTime &now);

// ---- Filters and members

struct FilterOption {
    QString key;
    QString label;
    std::optional<PlatformMark> icon;
    QColor color;
};
const QList<FilterOption> &sourceOptions();
const QList<FilterOption> &appOptions();
const QList<FilterOption> &statusOptions();

// The six member colours, used in turn by a member's place in the team (the 7th shares the 1st's).
QColor memberColor(qsizetype teamIndex);

// Every member's name for a stack's tooltip: "first last" trimmed, empty ones left out, ", ".
QString memberNames(const QList<CalendarEvent::EventUser> &members);

} // namespace CalendarRules
