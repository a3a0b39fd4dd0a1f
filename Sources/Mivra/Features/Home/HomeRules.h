#pragma once

// The meetings home's rules without I/O: the feed's date windows, search and day groups, the
// texts of a feed row, the speaker avatars, the upcoming list and its rows, and the recordings
// card. Everything takes `now` (and works in the local time zone) so tests can pin the clock.

#include "API/Models/CalendarEvent.h"
#include "API/Models/Review.h"
#include "UI/Kit/Logic/AvatarStack.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <optional>
#include <variant>

namespace HomeRules {

// ---- The feed

enum class MeetingDateFilter { all, today, last7Days, last30Days };
QString rawValue(MeetingDateFilter filter);
// Exactly the four raw values ("All", "Today", "Last 7 days", "Last 30 days").
std::optional<MeetingDateFilter> meetingDateFilterFromRawValue(const QString &raw);
QList<MeetingDateFilter> allMeetingDateFilters();
// Whether the window keeps a meeting of `date` (none: undated, kept only by `all`).
bool includes(MeetingDateFilter filter, const std::optional<QDateTime> &date, const QDateTime &now);

// The calendar events the rail may list: not cancelled, timed, not all-day, with a link or
// another attendee, not over, starting by `weekAhead`; ordered by start (stable).
QList<CalendarEvent> visibleEvents(const QList<CalendarEvent> &events, const QDateTime &now,
                                   const QDateTime &weekAhead);

// The search haystack of a meeting: its display title, preview line and owner's name.
bool matchesQuery(const Review &review, const QString &trimmedQuery);

// The local day a meeting belongs to; undated meetings go to the "Earlier" day (an invalid date).
QDate feedDay(const std::optional<QDateTime> &date);

struct DayGroup {
    QDate day; // invalid for "Earlier"
    QString label;
    QList<qsizetype> items; // indexes into the input, newest first
};
// `reviews` grouped by local day, latest day first ("Earlier" last), newest meeting first within
// a day; equal dates keep their input order.
QList<DayGroup> dayGroups(const QList<Review> &reviews, const QDateTime &now);

// The id of the newest meeting (first among equals), or empty for an empty list.
QString newestReviewId(const QList<Review> &reviews);

// What the feed keeps of a listed meeting: all its row, its summary lines and an opened meeting's
// first look read. The overview but the line a row previews, the attendees when the speakers
// stand for them and the description when nothing reads it are left out: ten thousand listed
// meetings would hold them for no row.
Review feedRecord(Review review);

// ---- A feed row

// "Untitled Meeting" for titles holding "Untitled" or empty; the middle piece of "a - b - c".
QString meetingTitle(const std::optional<QString> &title);
// "Mar 4 2025, 9:30 AM" in local time, or "No date" for an undated meeting.
QString feedTime(const std::optional<QDateTime> &date);

struct FeedSummaryLine {
    int id = 0;
    QString emoji;
    QString label;
    QString text;
    bool operator==(const FeedSummaryLine &) const = default;
};
QList<FeedSummaryLine> summaryLines(const Review &review);
// The line as the feed row's rich text: label and text escaped, only the label's weight and
// colour are markup.
QString summaryLineHtml(const FeedSummaryLine &line);

// ---- Speakers

struct MeetingSpeaker {
    QString id;
    QString name;
    std::optional<QString> pictureUrl;
    QColor color;
    bool operator==(const MeetingSpeaker &) const = default;
};
QColor fallbackSpeakerColor(int index);
// Never empty: a "Speaker" placeholder stands in for a meeting without identities.
QList<MeetingSpeaker> speakersOf(const Review &review);
// The same people for the kit's avatar stack (with the meetings page's style).
QList<Kit::StackPerson> speakerPeople(const Review &review);
// First letters of the first two words (split at spaces, ".", "@", "_", "-"), upper-cased.
QString initials(const QString &name);
constexpr int kVisibleSpeakers = 3;

// ---- The upcoming list

struct UpcomingEntry {
    std::variant<CalendarEvent, Review> item;
    bool isEvent() const { return item.index() == 0; }
    const CalendarEvent &event() const { return std::get<CalendarEvent>(item); }
    const Review &review() const { return std::get<Review>(item); }
    // "event-<id>" or "review-<id>".
    QString id() const;
    std::optional<QDateTime> start() const;
};
// Events first-class; bot meetings that an event links or shares a link with are left out, as
// are inactive, undated or more than four hours old ones; ordered by start (stable, undated last).
QList<UpcomingEntry> upcomingEntries(const QList<CalendarEvent> &events,
                                     const QList<Review> &reviews, const QDateTime &now);
constexpr int kShownUpcoming = 6;

// "Mon 9:30 AM" (or "Mon 09:30", as the locale writes times) in the local zone.
QString upcomingTime(const QDateTime &date, const QLocale &locale = QLocale());
// The name of a language code in the locale's language, each word capitalized; none when the
// code names no language.
std::optional<QString> languageName(const QString &code, const QLocale &locale = QLocale());

// ---- The recordings card

// Without discarded captures, and an id listed again (the first stays); primary first, then
// longest (absent counts as -1); stable.
QList<ReviewCapture> visibleCaptures(const QList<ReviewCapture> &captures);
// The first `atMost` of `visibleCaptures`, how many there are and whether one failed, in time
// near-linear in the captures and copying only the listed ones.
struct CaptureListing {
    QList<ReviewCapture> listed;
    qsizetype visible = 0;
    bool anyFailed = false;
};
CaptureListing listCaptures(const QList<ReviewCapture> &captures, qsizetype atMost);
// Two or more captures listed, or one that failed.
bool showsRecordings(const QList<ReviewCapture> &visible);
bool showsRecordings(const CaptureListing &listing);
QString captureIcon(const ReviewCapture &capture);
// "<1 min", "12 min", "1h 0m"; none below one second.
std::optional<QString> captureDurationLabel(std::optional<qint64> seconds);
struct CaptureChip {
    QString text;
    QColor color;
    QColor background;
};
CaptureChip captureChip(const ReviewCapture &capture);

} // namespace HomeRules
