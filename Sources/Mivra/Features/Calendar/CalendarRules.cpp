/*
 * Pure functions that turn dates and calendar events into what a calendar shows: date windows,
 * grids of days, titles, time labels, filter keys, icons and colours. They keep no state beyond
 * constant tables, and a rule that depends on the present moment is handed `now`. Date arithmetic
 * runs on local days with Monday as the first day of the week, so the windows and the day grids
 * agree. visibleWindow gives the period a mode covers and requestWindow widens it. An event is
 * sorted by sourceKey, appKey and statusKey, whose strings have to match the keys in the option
 * tables.
 */
#include "CalendarRules.h"

#include "Look/Tokens.h"
#include "MivraMeetingSettings/MeetingListLogic.h"
#include "MivraModelText/ModelText.h"
#include "UI/Kit/Logic/Links.h"
#include "UI/Kit/Logic/SummaryLogic.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace CalendarRules {

namespace {

QColor rgb(QRgb value)
{
    return QColor::fromRgb(value);
}

QString clock(const FlexibleDate &date)
{
    // The 24-hour pattern is fixed, whatever the locale.
    return date.date().toLocalTime().toString(u"HH:mm"_s);
}

QString format(const QDate &date, const QString &pattern)
{
    // Month and weekday names come from the default locale, while the order of the parts is fixed
    // by the caller's pattern.
    return QLocale().toString(date, pattern);
}

} // namespace

QString rawValue(DisplayMode mode)
{
    switch (mode) {
    case DisplayMode::month:
        return u"month"_s;
    case DisplayMode::week:
        return u"week"_s;
    case DisplayMode::day:
        return u"day"_s;
    }
    return {};
}

std::optional<DisplayMode> displayModeFromRawValue(const QString &raw)
{
    for (DisplayMode mode : allDisplayModes()) {
        if (rawValue(mode) == raw)
            return mode;
    }
    return std::nullopt;
}

QList<DisplayMode> allDisplayModes()
{
    return {DisplayMode::month, DisplayMode::week, DisplayMode::day};
}

QString label(DisplayMode mode)
{
    QString text = rawValue(mode);
    // Indexing needs a non-empty string, so a new mode must get its text in rawValue before it is
    // labelled.
    text[0] = text[0].toUpper();
    return text;
}

QDateTime startOfWeek(const QDateTime &date)
{
    const QDateTime local = date.toLocalTime();
    // dayOfWeek runs from 1 for Monday to 7 for Sunday: a Wednesday goes back 2 days, a Sunday 6.
    const QDate monday = local.date().addDays(1 - local.date().dayOfWeek());
    return monday.startOfDay();
}

// The end is the start of the day after the last one covered. Day mode gets its whole week, so
// stepping within a week leaves the window unchanged. For May 2024 the month window runs from
// Monday 29 April to Monday 3 June, because the weeks holding the 1st and the 31st are taken
// whole.
Window visibleWindow(DisplayMode mode, const QDateTime &current)
{
    if (mode != DisplayMode::month) {
        const QDateTime start = startOfWeek(current);
        // Seven calendar days, not 168 hours: a week with a clock change is an hour shorter or
        // longer and must still end at a day's start.
        return {start, start.date().addDays(7).startOfDay()};
    }
    const QDate day = current.toLocalTime().date();
    const QDate first(day.year(), day.month(), 1);
    const QDate last = first.addMonths(1).addDays(-1);
    const QDateTime start = startOfWeek(first.startOfDay());
    const QDateTime end = startOfWeek(last.startOfDay()).date().addDays(7).startOfDay();
    return {start, end};
}

// Both ends move by whole local days: 29 April to 3 June becomes 15 April to 17 June.
Window requestWindow(const Window &visible)
{
    return {visible.start.toLocalTime().date().addDays(-14).startOfDay(),
            visible.end.toLocalTime().date().addDays(14).startOfDay()};
}

QDateTime onDay(const QDate &day, const QTime &time)
{
    const QDateTime exact(day, time);
    if (exact.isValid() || !day.isValid())
        return exact;
    // The time doesn't exist on this day because the clocks skip it, so the elapsed time is
    // counted from the day's start. With a jump from 02:00 to 03:00, 02:30 becomes 03:30. An
    // invalid day has no start to count from and was returned above.
    return day.startOfDay().addMSecs(time.msecsSinceStartOfDay());
}

// Keeps the local time of day while the date moves. Month steps can't always be undone: 31 January
// 2024 plus one gives 29 February, and minus one from there gives 29 January.
QDateTime moveDate(DisplayMode mode, const QDateTime &current, int step)
{
    const QDateTime local = current.toLocalTime();
    switch (mode) {
    case DisplayMode::month:
        // QDate::addMonths clamps the day to the target month's last day.
        return onDay(local.date().addMonths(step), local.time());
    case DisplayMode::week:
        return onDay(local.date().addDays(7 * step), local.time());
    case DisplayMode::day:
        return onDay(local.date().addDays(step), local.time());
    }
    return current;
}

// Rows are full Monday to Sunday weeks, with days of the neighbouring months filling the ends, so
// they cover the same days as the month's visibleWindow. The number of rows varies: February 2021
// needs 4, May 2024 needs 5.
QList<QList<QDate>> monthWeeks(const QDate &current)
{
    const QDate first(current.year(), current.month(), 1);
    const QDate last = first.addMonths(1).addDays(-1);
    QDate cursor = first.addDays(1 - first.dayOfWeek());
    const QDate end = last.addDays(7 - last.dayOfWeek());
    QList<QList<QDate>> weeks;
    while (cursor <= end) {
        QList<QDate> week;
        for (int i = 0; i < 7; ++i)
            week.append(cursor.addDays(i));
        weeks.append(week);
        cursor = cursor.addDays(7);
    }
    return weeks;
}

QList<QDate> weekDays(const QDate &current)
{
    const QDate monday = current.addDays(1 - current.dayOfWeek());
    QList<QDate> days;
    for (int i = 0; i < 7; ++i)
        days.append(monday.addDays(i));
    return days;
}

QString navigationTitle(DisplayMode mode, const QDateTime &current)
{
    const QDate day = current.toLocalTime().date();
    switch (mode) {
    case DisplayMode::month:
        return format(day, u"MMMM yyyy"_s);
    case DisplayMode::week: {
        const QDate start = startOfWeek(current).date();
        const QDate end = start.addDays(6);
        // Within one month the name is written once, as in "June 3 - 9, 2024"; otherwise both are,
        // as in "April 29 - May 5, 2024". The year shown is the end's.
        const bool sameMonth = start.month() == end.month() && start.year() == end.year();
        return format(start, u"MMMM d"_s) + u" - "_s +
               format(end, sameMonth ? u"d, yyyy"_s : u"MMMM d, yyyy"_s);
    }
    case DisplayMode::day:
        return format(day, u"dddd, MMMM d, yyyy"_s);
    }
    return {};
}

QString headerSubtitle(int meetings, int recordingOn)
{
    return u"%1 %2 shown · %3 recording on"_s.arg(meetings)
        .arg(meetings == 1 ? u"meeting"_s : u"meetings"_s)
        .arg(recordingOn);
}

QString agendaTitle(const QDate &day)
{
    return u"Agenda for "_s + format(day, u"dddd, MMMM d"_s);
}

QString scheduledCount(int count)
{
    return u"%1 scheduled event%2"_s.arg(count).arg(count == 1 ? QString() : u"s"_s);
}

QStringList weekdayLabels()
{
    return {u"Mon"_s, u"Tue"_s, u"Wed"_s, u"Thu"_s, u"Fri"_s, u"Sat"_s, u"Sun"_s};
}

QString shortWeekday(const QDate &day)
{
    return format(day, u"ddd"_s).toUpper();
}

QString moreLabel(int entryCount)
{
    // The first three entries are not counted: 3 give no label, 5 give "+2 more".
    return entryCount > 3 ? u"+%1 more"_s.arg(entryCount - 3) : QString();
}

QString iconName(PlatformMark mark)
{
    switch (mark) {
    case PlatformMark::googleCalendar:
        return u"brand:google-calendar"_s;
    case PlatformMark::outlook:
    case PlatformMark::teams:
        return u"brand:microsoft"_s;
    case PlatformMark::googleMeet:
        return u"brand:google-meet"_s;
    case PlatformMark::zoom:
        return u"brand:zoom"_s;
    case PlatformMark::mivra:
        return u"sparkles"_s;
    case PlatformMark::other:
        return u"video"_s;
    }
    return {};
}

// Each event gets exactly one of the four keys in sourceOptions. Case is ignored, and a missing or
// unknown source counts as google.
QString sourceKey(const CalendarEvent &event)
{
    if (!event.source)
        return u"google"_s;
    const QString s = event.source->toLower();
    if (s == u"microsoft"_s || s == u"platform"_s || s == u"zoom"_s)
        return s;
    return u"google"_s;
}

std::optional<QString> appKey(const CalendarEvent &event)
{
    if (!event.hangoutLink && !event.meetingPlatform)
        return std::nullopt;
    const QString label = event.platformLabel();
    // The generic label is renamed to the key appOptions uses for its "Other" choice; other labels
    // pass through unchanged.
    return label == u"Meeting link"_s ? u"Video call"_s : label;
}

QString statusKey(const CalendarEvent &event)
{
    return event.confirmed.value_or(false) ? u"scheduled"_s : u"unscheduled"_s;
}

// The end decides when there is one, otherwise the start. An event with neither is never past, and
// one ending exactly at `now` isn't past yet.
bool isPast(const CalendarEvent &event, const QDateTime &now)
{
    if (event.end)
        return event.end->date() < now;
    if (event.start)
        return event.start->date() < now;
    return false;
}

bool recordingOn(const CalendarEvent &event)
{
    // A missing confirmation counts as no, while a missing review status doesn't turn recording
    // off. statusKey looks at the confirmation alone.
    return event.confirmed.value_or(false) && event.reviewStatus != u"deleted"_s;
}

bool hasReview(const CalendarEvent &event)
{
    return CalendarEventPresentation::hasReview(event.reviewUriId.has_value(), event.reviewStatus);
}

bool isOrganizerCopy(const CalendarEvent &event)
{
    if (!event.attendees)
        return false;
    for (const CalendarEvent::Attendee &a : *event.attendees) {
        // Both flags must be set on the same attendee; an absent flag counts as unset.
        if (a.organizer.value_or(false) && a.isSelf.value_or(false))
            return true;
    }
    return false;
}

StatusStyle statusStyle(const CalendarEvent &event)
{
    const Kit::Summary::StatusLook look =
        Kit::Summary::eventStatusBadge(event.reviewStatus, event.confirmed.value_or(false));
    return {look.text, look.color, look.background};
}

QString primaryTimeLabel(const CalendarEvent &event)
{
    if (event.allDay.value_or(false))
        return u"All day"_s;
    if (!event.start)
        return u"TBD"_s;
    return clock(*event.start);
}

std::optional<QString> secondaryTimeLabel(const CalendarEvent &event)
{
    if (event.allDay.value_or(false) || !event.end)
        return std::nullopt;
    return clock(*event.end);
}

// All day wins over any times. Without a start the end is dropped too, whereas secondaryTimeLabel
// still gives it.
QString timeRangeLabel(const CalendarEvent &event)
{
    if (event.allDay.value_or(false))
        return u"All day"_s;
    if (!event.start)
        return u"Time TBD"_s;
    if (!event.end)
        return clock(*event.start);
    return clock(*event.start) + u" - "_s + clock(*event.end);
}

QColor accentColor(const CalendarEvent &event)
{
    using namespace Look::Palette;
    if (const std::optional<QString> app = appKey(event)) {
        if (*app == u"Google Meet"_s)
            return rgb(emerald500);
        if (*app == u"Teams"_s)
            return rgb(indigo700);
        if (*app == u"Zoom"_s)
            return rgb(blue500);
        if (*app == u"Video call"_s)
            return rgb(gray500);
    }
    // Reached when the event has no app key or one not listed above; the confirmation then picks
    // the colour.
    return event.confirmed.value_or(false) ? rgb(Look::Pelto::blue) : rgb(gray400);
}

PlatformMark platformIcon(const CalendarEvent &event)
{
    if (!event.hangoutLink && !event.meetingPlatform)
        return PlatformMark::other;
    const QString label = event.platformLabel();
    if (label == u"Google Meet"_s)
        return PlatformMark::googleMeet;
    if (label == u"Teams"_s)
        return PlatformMark::teams;
    if (label == u"Zoom"_s)
        return PlatformMark::zoom;
    return PlatformMark::other;
}

std::optional<QString> joinUrl(const CalendarEvent &event)
{
    // The link must pass the web link test, yet the text is returned as it was received, not as
    // QUrl would rewrite it.
    if (!event.hangoutLink || !Kit::isWebLink(QUrl(*event.hangoutLink)))
        return std::nullopt;
    return event.hangoutLink;
}

bool showsRecord(const CalendarEvent &event, bool groupRecordingOn, const QDateTime &now)
{
    // A known meeting platform without a link is not enough.
    return event.hangoutLink.has_value() && !groupRecordingOn && !isPast(event, now);
}

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. The first field is the key sourceKey returns, the second the text shown.
const QList<FilterOption> &sourceOptions()
{
    static const QList<FilterOption> options{
        {u"google"_s, u"Google"_s, PlatformMark::googleCalendar, rgb(Look::Pelto::blue)},
        {u"microsoft"_s, u"Outlook"_s, PlatformMark::outlook, rgb(Look::Pelto::blue)},
        {u"platform"_s, u"mivra"_s, PlatformMark::mivra, rgb(Look::Pelto::blue)},
        {u"zoom"_s, u"Zoom"_s, PlatformMark::zoom, rgb(Look::Pelto::blue)},
    };
    return options;
}

const QList<FilterOption> &appOptions()
{
    static const QList<FilterOption> options{
        {u"Google Meet"_s, u"Google Meet"_s, PlatformMark::googleMeet, rgb(Look::Pelto::blue)},
        {u"Teams"_s, u"Teams"_s, PlatformMark::teams, rgb(Look::Pelto::blue)},
        {u"Zoom"_s, u"Zoom"_s, PlatformMark::zoom, rgb(Look::Pelto::blue)},
        {u"Video call"_s, u"Other"_s, PlatformMark::other, rgb(Look::Pelto::blue)},
    };
    return options;
}

const QList<FilterOption> &statusOptions()
{
    // These choices carry no platform mark, hence the empty third field.
    static const QList<FilterOption> options{
        {u"scheduled"_s, u"Recording on"_s, std::nullopt, rgb(Look::Pelto::blue)},
        {u"unscheduled"_s, u"Not recording"_s, std::nullopt, rgb(Look::Palette::gray500)},
    };
    return options;
}

QColor memberColor(qsizetype teamIndex)
{
    static const QRgb colors[] = {Look::Pelto::blue,        Look::Palette::emerald500,
                                  Look::Palette::violet500, Look::Palette::amber500,
                                  Look::Palette::cyan700,   Look::Palette::red500};
    // A negative index takes the first colour and later ones wrap round: 6 gives blue again, 7
    // emerald. The divisor must equal the number of colours in the array.
    return rgb(colors[std::max<qsizetype>(teamIndex, 0) % 6]);
}

QString memberNames(const QList<CalendarEvent::EventUser> &members)
{
    QStringList names;
    for (const CalendarEvent::EventUser &m : members) {
        // With one name missing, the joining space is left at an edge and trimmed away. With both
        // missing nothing remains, and the member is skipped so that no empty item lands between
        // commas.
        const QString name = ModelText::trimSpacesAndTabs(m.firstName.value_or(QString()) + u' ' +
                                                          m.lastName.value_or(QString()));
        if (!name.isEmpty())
            names.append(name);
    }
    return names.join(u", "_s);
}

} // namespace CalendarRules
