/*
 * Works out what the home page shows from plain records: which meetings pass a date window, how
 * they group into days, the texts and speakers of a row, the upcoming list and the recordings
 * card. The functions keep no changing state, and date rules get the present moment as an
 * argument, so a caller can apply one moment to a whole list. Feed records run through dayGroups()
 * for their order and through the row functions for their texts. Times are turned into local time
 * before a calendar day is taken from them.
 */
#include "HomeRules.h"

#include "Look/Colors.h"
#include "Look/Tokens.h"
#include "MivraMeetingDisplay/DayLabels.h"
#include "MivraMeetingSettings/MeetingListLogic.h"
#include "MivraModelText/ModelText.h"
#include "Models/RowList.h"
#include "UI/Kit/Logic/LocaleDates.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace HomeRules {

namespace {

// Ranks undated meetings below dated ones when times are compared. Half of the lowest number
// leaves room for an offset to be added without overflow.
const QDateTime &distantPast()
{
    static const QDateTime past =
        QDateTime::fromMSecsSinceEpoch(std::numeric_limits<qint64>::min() / 2);
    return past;
}

} // namespace

// ---- The feed

QString rawValue(MeetingDateFilter filter)
{
    switch (filter) {
    case MeetingDateFilter::all:
        return QStringLiteral("All");
    case MeetingDateFilter::today:
        return QStringLiteral("Today");
    case MeetingDateFilter::last7Days:
        return QStringLiteral("Last 7 days");
    case MeetingDateFilter::last30Days:
        return QStringLiteral("Last 30 days");
    }
    return {};
}

std::optional<MeetingDateFilter> meetingDateFilterFromRawValue(const QString &raw)
{
    // Compares with rawValue(), so each name is written in one place. The match is exact,
    // including case. A new filter also has to join allMeetingDateFilters(), or its name would not
    // be read back.
    for (MeetingDateFilter filter : allMeetingDateFilters()) {
        if (rawValue(filter) == raw)
            return filter;
    }
    return std::nullopt;
}

QList<MeetingDateFilter> allMeetingDateFilters()
{
    return {MeetingDateFilter::all, MeetingDateFilter::today, MeetingDateFilter::last7Days,
            MeetingDateFilter::last30Days};
}

// A missing or invalid date passes only `all`. `today` compares calendar days, so a meeting later
// today passes it, while the longer windows end at `now` and leave that meeting out.
bool includes(MeetingDateFilter filter, const std::optional<QDateTime> &date, const QDateTime &now)
{
    if (filter == MeetingDateFilter::all)
        return true;
    if (!date || !date->isValid())
        return false;
    if (filter == MeetingDateFilter::today)
        return date->toLocalTime().date() == now.toLocalTime().date();
    // Calendar days back from now in local time (a day across a clock change is not 86,400 s).
    const int days = filter == MeetingDateFilter::last7Days ? 7 : 30;
    // Both ends count as inside. With now at 15:00 on 10 May, the 7-day window opens at 15:00 on 3
    // May, so a meeting at 14:00 that day is out.
    const QDateTime start = now.toLocalTime().addDays(-days);
    return start.isValid() && start <= *date && *date <= now;
}

// Keeps timed events that have a call link or another attendee, have not ended and start no later
// than `weekAhead`. The start is required, as both the time test and the sort read it.
QList<CalendarEvent> visibleEvents(const QList<CalendarEvent> &events, const QDateTime &now,
                                   const QDateTime &weekAhead)
{
    QList<CalendarEvent> kept;
    for (const CalendarEvent &event : events) {
        if (!CalendarEventPresentation::isListed(event.status) || !event.start)
            continue;
        if (event.allDay.value_or(false))
            continue;
        bool otherAttendee = false;
        if (event.attendees) {
            // An attendee with no isSelf value counts as someone else, so only entries marked as
            // the user are left out.
            otherAttendee = std::any_of(event.attendees->cbegin(), event.attendees->cend(),
                                        [](const auto &a) { return !a.isSelf.value_or(false); });
        }
        if (!event.hangoutLink && !otherAttendee)
            continue;
        const QDateTime start = event.start->date();
        // An event without an end is taken to end as it starts, so it leaves the list at that
        // moment; one with an end stays while it is under way.
        const QDateTime end = event.end ? event.end->date() : start;
        if (!(end > now) || start > weekAhead)
            continue;
        kept.push_back(event);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const CalendarEvent &a, const CalendarEvent &b) {
        return a.start->msecsSinceEpoch < b.start->msecsSinceEpoch;
    });
    return kept;
}

// Tests the same three texts as FeedFilter::passes(), but on the record itself, with nothing
// folded beforehand. The query is not trimmed here, so a stray space at its edge would have to be
// found in the text too.
bool matchesQuery(const Review &review, const QString &trimmedQuery)
{
    if (trimmedQuery.isEmpty())
        return true;
    if (review.displayTitle().contains(trimmedQuery, Qt::CaseInsensitive))
        return true;
    if (const auto preview = review.previewLine();
        preview && preview->contains(trimmedQuery, Qt::CaseInsensitive))
        return true;
    return review.owner && review.owner->displayName().contains(trimmedQuery, Qt::CaseInsensitive);
}

QDate feedDay(const std::optional<QDateTime> &date)
{
    // The null day given for an undated meeting is the one dayGroups() uses for its last group.
    return date && date->isValid() ? date->toLocalTime().date() : QDate();
}

// Sorts positions rather than records: each group's items are indices into `reviews`, and they
// mean something only as long as that list keeps its order.
QList<DayGroup> dayGroups(const QList<Review> &reviews, const QDateTime &now)
{
    // The date is worked out once per meeting here, so the comparisons of the sort need no time
    // zone conversions.
    struct Keyed {
        qsizetype index;
        qint64 msecs; // the meeting's date; undated meetings count as the distant past
        QDate day;
    };
    QList<Keyed> keyed;
    keyed.reserve(reviews.size());
    for (qsizetype i = 0; i < reviews.size(); ++i) {
        const std::optional<QDateTime> date = reviews[i].date();
        const bool dated = date && date->isValid();
        keyed.push_back({i, dated ? date->toMSecsSinceEpoch() : distantPast().toMSecsSinceEpoch(),
                         dated ? date->toLocalTime().date() : QDate()});
    }
    // Latest day first ("Earlier", the invalid day, last), then latest meeting first; stable.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        if (a.day != b.day) {
            // Two invalid days are equal and never get here, so exactly one of them is invalid and
            // the dated meeting goes first.
            if (!a.day.isValid() || !b.day.isValid())
                return a.day.isValid();
            return a.day > b.day;
        }
        return a.msecs > b.msecs;
    });
    QList<DayGroup> groups;
    for (const Keyed &k : keyed) {
        // After the sort, meetings of one day are neighbours, so comparing with the last group is
        // enough to give each day a single group.
        if (groups.isEmpty() || groups.last().day != k.day)
            groups.push_back({k.day, MeetingDisplay::dayLabel(k.day, now), {}});
        groups.last().items.push_back(k.index);
    }
    return groups;
}

QString newestReviewId(const QList<Review> &reviews)
{
    const Review *newest = nullptr;
    qint64 newestMsecs = 0;
    for (const Review &review : reviews) {
        const std::optional<QDateTime> date = review.date();
        const qint64 msecs =
            date && date->isValid() ? date->toMSecsSinceEpoch() : distantPast().toMSecsSinceEpoch();
        // The strict comparison lets the first listed meeting win a tie. The test for null lets
        // the first meeting in whatever its date, so a list with no dates gives its first id and
        // only an empty list gives an empty string.
        if (!newest || msecs > newestMsecs) {
            newest = &review;
            newestMsecs = msecs;
        }
    }
    return newest ? newest->id : QString();
}

// Cuts a record down to what a feed row reads. It works by trial: a field is taken out,
// previewLine() is asked again, and the field, or the part of it that matters, goes back only if
// the answer changed. The record is taken by value, so the caller's own is not cut.
Review feedRecord(Review review)
{
    // Read before anything is removed, as both trials below compare with it.
    const std::optional<QString> preview = review.previewLine();
    // The overview is read for the preview alone, and only its first line with words.
    if (review.overview) {
        // Moves the lines out of the record but keeps them at hand in case the preview turns out
        // to need one.
        std::optional<QStringList> overview = std::exchange(review.overview, std::nullopt);
        if (review.previewLine() != preview) {
            for (const QString &line : std::as_const(*overview)) {
                if (!line.trimmed().isEmpty()) {
                    review.overview = QStringList{line};
                    break;
                }
            }
        }
    }
    // The attendees stand in for the speakers only when none are listed.
    if (!review.transcriptSpeakers.isEmpty())
        review.attendees.reset();
    // Summary items are the summary lines; the description is then read only for a preview.
    const QList<SummaryItem> *items = review.summary ? review.summary->items() : nullptr;
    if (items && !items->isEmpty() && review.description) {
        std::optional<QString> description = std::exchange(review.description, std::nullopt);
        if (review.previewLine() != preview)
            review.description = std::move(description);
    }
    return review;
}

// ---- A feed row

QString meetingTitle(const std::optional<QString> &title)
{
    const QString t = title.value_or(QString());
    // Found anywhere in the title, with this exact case, the word replaces the whole title.
    if (t.contains(QLatin1String("Untitled")))
        return QStringLiteral("Untitled Meeting");
    // The second piece is the title: "Design - Weekly sync - Notes" gives "Weekly sync", and later
    // pieces are dropped. When the second piece is empty, as in "Notes - ", the title is returned
    // whole.
    const QStringList pieces = t.split(QStringLiteral(" - "));
    if (pieces.size() >= 2 && !pieces[1].isEmpty())
        return pieces[1];
    return t.isEmpty() ? QStringLiteral("Untitled Meeting") : t;
}

QString feedTime(const std::optional<QDateTime> &date)
{
    if (!date || !date->isValid())
        return QStringLiteral("No date");
    // The C locale keeps month names and AM/PM in English whatever the system's language, as in
    // "May 3 2024, 2:05 PM".
    return QLocale::c().toString(date->toLocalTime(), QStringLiteral("MMM d yyyy, h:mm AP"));
}

QString summaryLineHtml(const FeedSummaryLine &line)
{
    // The text is shown as rich text, so label and text are both escaped; otherwise a "<" typed in
    // a meeting's summary would be read as the start of a tag. The only markup is the span written
    // here.
    if (line.label.isEmpty())
        return line.text.toHtmlEscaped();
    return QStringLiteral("<span style=\"font-weight:500; color:#1E293B\">") +
           line.label.toHtmlEscaped() + QStringLiteral(":</span> ") + line.text.toHtmlEscaped();
}

// Summary items come first, and the description is read only when there are none. A summary with
// an empty item list therefore falls through to the description as well.
QList<FeedSummaryLine> summaryLines(const Review &review)
{
    QList<FeedSummaryLine> lines;
    if (review.summary) {
        if (const QList<SummaryItem> *items = review.summary->items(); items && !items->isEmpty()) {
            int id = 0;
            for (const SummaryItem &item : *items) {
                lines.push_back(
                    {id++, item.emoji.value_or(QString()),
                     ModelText::resolveSpeakerTokens(item.title.value_or(QString())),
                     ModelText::resolveSpeakerTokens(item.sentence.value_or(QString()))});
            }
            return lines;
        }
    }
    if (!review.description)
        return lines;
    int id = 0;
    for (const QString &piece : review.description->split(u'\n', Qt::SkipEmptyParts)) {
        const QString line = piece.trimmed();
        // The split drops empty pieces but not those made of spaces alone. Skipped pieces use no
        // id, so ids run from 0 without gaps.
        if (line.isEmpty())
            continue;
        // Tokens first, so the colon inside "{{speaker: Ana}}" never splits the line.
        const QString resolved = ModelText::resolveSpeakerTokens(line);
        // Only the first colon splits: "Next step: meet at 10:30" gives the label "Next step" and
        // the text "meet at 10:30". A line with no colon keeps its whole text and an empty label.
        const qsizetype colon = resolved.indexOf(u':');
        FeedSummaryLine entry{id++, QString(), QString(), resolved};
        if (colon >= 0) {
            entry.label = ModelText::trimSpacesAndTabs(resolved.left(colon));
            const QString rest = ModelText::trimSpacesAndTabs(resolved.mid(colon + 1));
            // A line ending in its colon is shown as the line alone, not its label twice.
            if (rest.isEmpty())
                entry.label.clear();
            else
                entry.text = rest;
        }
        lines.push_back(entry);
    }
    return lines;
}

// ---- Speakers

QColor fallbackSpeakerColor(int index)
{
    const QList<quint32> &palette = Kit::meetingsSpeakerStyle().palette;
    // A negative index counts as 0 and a large one wraps around: with 8 colours, index 9 takes
    // colour 1. The palette must not be empty, as its size is the divisor.
    return Look::color(palette[std::max(0, index) % palette.size()]);
}

// The result is never empty: a review with no known speakers gets one placeholder person, so the
// avatar stack has someone to show. An identity without a name is called "Speaker" too.
QList<Kit::StackPerson> speakerPeople(const Review &review)
{
    QList<Kit::StackPerson> people;
    for (const ReviewSpeakerIdentity &identity : review.speakerIdentities()) {
        people.push_back({identity.id(), identity.name.value_or(QStringLiteral("Speaker")),
                          identity.color, identity.pictureUrl.value_or(QString()), std::nullopt});
    }
    if (people.isEmpty())
        people.push_back({QStringLiteral("unknown"), QStringLiteral("Speaker"), {}, {}, {}});
    return people;
}

// Uses the feed row's avatar style so that colours are worked out the same way in both places, but
// raises the limit to the number of people so that no one is folded into a count. The style is a
// copy, so the feed's own limit stays.
QList<MeetingSpeaker> speakersOf(const Review &review)
{
    const QList<Kit::StackPerson> people = speakerPeople(review);
    Kit::AvatarStackStyle everyone = Kit::meetingsSpeakerStyle();
    everyone.maxShown = int(people.size());
    const Kit::AvatarStack stack = Kit::avatarStack(people, everyone);
    QList<MeetingSpeaker> speakers;
    for (qsizetype i = 0; i < stack.shown.size(); ++i) {
        const Kit::StackAvatar &avatar = stack.shown[i];
        // The picture is looked up by the avatar's position, which holds only while avatarStack()
        // returns the people in the order they were given.
        speakers.push_back(
            {avatar.id, avatar.name,
             people[i].pictureUrl.isEmpty() ? std::nullopt : std::optional(people[i].pictureUrl),
             avatar.color});
    }
    return speakers;
}

QString initials(const QString &name)
{
    return Kit::nameInitials(name);
}

// ---- The upcoming list

QString UpcomingEntry::id() const
{
    // The prefix keeps an event and a review apart even if their own ids are equal.
    return isEvent() ? QStringLiteral("event-") + event().id
                     : QStringLiteral("review-") + review().id;
}

std::optional<QDateTime> UpcomingEntry::start() const
{
    if (isEvent())
        return event().start ? std::optional(event().start->date()) : std::nullopt;
    return review().callAt ? std::optional(review().callAt->date()) : std::nullopt;
}

// Takes every event given and adds the reviews that no event stands for. A review is left out when
// an event names its uriId or carries the same call link, so one meeting is not listed twice.
QList<UpcomingEntry> upcomingEntries(const QList<CalendarEvent> &events,
                                     const QList<Review> &reviews, const QDateTime &now)
{
    QSet<QString> linkedIds;
    QSet<QString> eventLinks;
    for (const CalendarEvent &event : events) {
        if (event.reviewUriId)
            linkedIds.insert(*event.reviewUriId);
        // Links are lowered here and in the lookup below, so a difference in case does not hide a
        // match.
        if (event.hangoutLink)
            eventLinks.insert(event.hangoutLink->toLower());
    }
    // A review stays for four hours (14400 s) past its call time: at 15:00 one due at 11:00 is
    // kept and one due at 10:59 is not. Events are not tested against this.
    const QDateTime cutoff = now.addSecs(-14400);
    QList<UpcomingEntry> entries;
    for (const CalendarEvent &event : events)
        entries.push_back({event});
    for (const Review &review : reviews) {
        const bool active =
            review.status == ReviewStatus::scheduled || review.status == ReviewStatus::joining ||
            review.status == ReviewStatus::waitingRoom || review.status == ReviewStatus::inCall;
        if (!active || !review.callAt || review.callAt->date() < cutoff)
            continue;
        if (linkedIds.contains(review.uriId))
            continue;
        if (review.callUrl && eventLinks.contains(review.callUrl->toLower()))
            continue;
        entries.push_back({review});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const UpcomingEntry &a, const UpcomingEntry &b) {
                         const auto sa = a.start();
                         const auto sb = b.start();
                         // Entries without a start go last. Two of them compare as equal, so the
                         // stable sort leaves them as listed; an event also stays ahead of a
                         // review that starts at the same time, having been added first.
                         if (!sa || !sb)
                             return sa.has_value() && !sb.has_value();
                         return *sa < *sb;
                     });
    return entries;
}

QString upcomingTime(const QDateTime &date, const QLocale &locale)
{
    // Weekday, then hour and minutes as the locale writes a short time (12 or 24 hours); no day
    // of month.
    return Kit::weekdayTime(date.toLocalTime(), locale);
}

std::optional<QString> languageName(const QString &code, const QLocale &locale)
{
    const QString name = Kit::languageName(code, locale);
    return name.isEmpty() ? std::nullopt : std::optional(name);
}

// ---- The recordings card

QList<ReviewCapture> visibleCaptures(const QList<ReviewCapture> &captures)
{
    // No more can be listed than came in, so this limit lets every visible recording through.
    return listCaptures(captures, captures.size()).listed;
}

// Sorts indices instead of records and copies only the ones listed at the end. The count and the
// failure mark cover all visible recordings, also those beyond `atMost`.
CaptureListing listCaptures(const QList<ReviewCapture> &captures, qsizetype atMost)
{
    CaptureListing out;
    // One row per recording, as first listed: the card's count and its last row are of distinct
    // recordings.
    QList<qsizetype> visible;
    QSet<QString> seen;
    for (qsizetype i = 0; i < captures.size(); ++i) {
        const ReviewCapture &capture = captures.at(i);
        // Skipped before its id is noted, so a discarded entry does not hide a later one with the
        // same id.
        if (capture.status == u"discarded")
            continue;
        const qsizetype before = seen.size();
        seen.insert(capture.id);
        // An unchanged size means the id was there already.
        if (seen.size() == before)
            continue;
        visible.append(i);
        out.anyFailed = out.anyFailed || capture.status == u"failed";
    }
    out.visible = visible.size();
    // Primary first, then longest, then as listed: a total order, so the first `atMost` sorted
    // are those a stable sort of them all puts first.
    const auto before = [&captures](qsizetype i, qsizetype j) {
        const ReviewCapture &a = captures.at(i), &b = captures.at(j);
        if (a.isPrimary != b.isPrimary)
            return a.isPrimary;
        // An unknown duration counts as -1 and so comes after a recording of 0 seconds. A backup
        // of 300 s, a primary of 60 s and a backup of 900 s are listed as the primary, then 900 s,
        // then 300 s.
        const qint64 da = a.durationSeconds.value_or(-1), db = b.durationSeconds.value_or(-1);
        return da != db ? da > db : i < j;
    };
    // A negative limit lists nothing and a large one lists everything; without the clamp the
    // sort's middle position could fall outside the list.
    const qsizetype listed = std::clamp<qsizetype>(atMost, 0, visible.size());
    std::partial_sort(visible.begin(), visible.begin() + listed, visible.end(), before);
    out.listed.reserve(listed);
    for (qsizetype k = 0; k < listed; ++k)
        out.listed.append(captures.at(visible.at(k)));
    return out;
}

// Needs the whole list from visibleCaptures(), since a list cut short could miss a second or a
// failed recording. The overload below reads the totals instead and so works with a short listing.
bool showsRecordings(const QList<ReviewCapture> &visible)
{
    return visible.size() >= 2 ||
           std::any_of(visible.cbegin(), visible.cend(),
                       [](const ReviewCapture &c) { return c.status == u"failed"; });
}

bool showsRecordings(const CaptureListing &listing)
{
    return listing.visible >= 2 || listing.anyFailed;
}

QString captureIcon(const ReviewCapture &capture)
{
    // Failure is tested before the source, so a failed recording shows the warning whatever made
    // it. A source not named below gets the last icon.
    if (capture.status == u"failed")
        return QStringLiteral("triangle-alert");
    if (capture.source == u"bot")
        return QStringLiteral("notebook-pen");
    if (capture.source == u"macos")
        return QStringLiteral("laptop");
    return QStringLiteral("chrome");
}

std::optional<QString> captureDurationLabel(std::optional<qint64> seconds)
{
    if (!seconds || *seconds < 1)
        return std::nullopt;
    // Halves round up; written so that no duration, however long, overflows.
    const qint64 minutes = *seconds / 60 + (*seconds % 60 >= 30 ? 1 : 0);
    if (minutes < 1)
        return QStringLiteral("<1 min");
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral(" min");
    return QStringLiteral("%1h %2m").arg(minutes / 60).arg(minutes % 60);
}

CaptureChip captureChip(const ReviewCapture &capture)
{
    // The order decides which chip wins: a primary recording says "Primary" even when it failed or
    // is still running, and its failure then shows in captureIcon(). Any other status falls
    // through to "Backup".
    if (capture.isPrimary)
        return {QStringLiteral("Primary"), Look::color(Look::Pelto::blue),
                Look::color(Look::Pelto::blueSoft)};
    if (capture.status == u"failed")
        return {QStringLiteral("Failed to join"), Look::color(Look::Pelto::amber),
                Look::color(0xFEF6E7)};
    if (capture.status == u"recording")
        return {QStringLiteral("Recording"), Look::color(Look::Pelto::red),
                Look::color(Look::Pelto::redSoft)};
    return {QStringLiteral("Backup"), Look::color(Look::Pelto::secondary),
            Look::color(Look::Pelto::hover)};
}

} // namespace HomeRules
