/*
 * Turns calendar events, meetings and action items into the lists, counts and sentences of the
 * Today page, working from the arguments and a passed-in clock. The agenda, the next meeting and
 * the recording needs start from upcomingOf, which filters and orders pointers into the caller's
 * list; what is chosen is copied out at the end. Meeting lists take the same route through
 * latestOf or latestFirst. The kept functions thin a load's records to what the other functions
 * read, so a field newly read elsewhere must be carried over there as well.
 */
#include "TodayRules.h"

#include "MivraMeetingSettings/MeetingListLogic.h"
#include "Models/RowList.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace TodayRules {

namespace {

// Stands in for a missing start when events are ordered. The static is built once, on first use,
// and the language synchronizes that between threads.
const QDateTime &distantFuture()
{
    static const QDateTime value =
        QDateTime::fromMSecsSinceEpoch(std::numeric_limits<qint64>::max() / 4, Qt::UTC);
    return value;
}

// Stands in for a missing date when meetings are ordered latest first. At a quarter of the range,
// the millisecond latestFirst takes off for unreadable dates cannot overflow.
const QDateTime &distantPast()
{
    static const QDateTime value =
        QDateTime::fromMSecsSinceEpoch(std::numeric_limits<qint64>::min() / 4, Qt::UTC);
    return value;
}

// An event's start as milliseconds, for ordering; none: after every date.
qint64 startKey(const CalendarEvent &event)
{
    return event.start ? event.start->date().toMSecsSinceEpoch()
                       : distantFuture().toMSecsSinceEpoch();
}

// The lists below hold pointers into the caller's events: a day of many meetings is ordered and
// sifted without copying one, and only what is shown is copied out.
using EventRefs = QList<const CalendarEvent *>;

EventRefs inStartOrder(const EventRefs &events)
{
    // Each start is read once, not once per comparison.
    QList<std::pair<qint64, const CalendarEvent *>> order;
    order.reserve(events.size());
    for (const CalendarEvent *event : events)
        order.append({startKey(*event), event});
    // Stable, so events with equal starts, and those with none, keep the order they were given in.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    EventRefs sorted;
    sorted.reserve(order.size());
    for (const auto &[start, event] : std::as_const(order))
        sorted.append(event);
    return sorted;
}

// From here on the result owns its events. The pointers hold just as long as the list they point
// into is neither changed nor destroyed.
QList<CalendarEvent> copied(const EventRefs &events)
{
    QList<CalendarEvent> out;
    out.reserve(events.size());
    for (const CalendarEvent *event : events)
        out.append(*event);
    return out;
}

// Of the upcoming meetings (in their order), those that started already or start today.
EventRefs todayOf(const EventRefs &ahead, const TodayClock &clock)
{
    // As MeetingListLogic::isTodayMeeting, with today's date read once.
    const QDate today = clock.today();
    EventRefs kept;
    for (const CalendarEvent *event : ahead) {
        // An event under way counts as today's even if it began yesterday: one from 23:30 to 00:30
        // is still kept at 00:10. An event without a start is left out.
        const std::optional<QDateTime> start = startOf(*event);
        if (start && (*start <= clock.now || clock.local(*start).date() == today))
            kept.push_back(event);
    }
    return kept;
}

using ReviewRefs = QList<const Review *>;

// Latest first, each date read once, not once per comparison; equal dates keep their order.
ReviewRefs latestFirst(const ReviewRefs &reviews, bool byCallAtOnly)
{
    // A missing date sorts behind the real ones, and an unreadable one behind those. With
    // byCallAtOnly set, a meeting without callAt counts as undated even where review.date() has a
    // value.
    QList<std::pair<qint64, const Review *>> order;
    order.reserve(reviews.size());
    for (const Review *review : reviews) {
        const QDateTime date = byCallAtOnly
                                   ? (review->callAt ? review->callAt->date() : distantPast())
                                   : review->date().value_or(distantPast());
        // An unreadable date orders as Qt orders it: before every date.
        order.append(
            {date.isValid() ? date.toMSecsSinceEpoch() : distantPast().toMSecsSinceEpoch() - 1,
             review});
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    ReviewRefs sorted;
    sorted.reserve(order.size());
    for (const auto &[date, review] : std::as_const(order))
        sorted.append(review);
    return sorted;
}

QList<Review> copied(const ReviewRefs &reviews, qsizetype most)
{
    QList<Review> out;
    out.reserve(std::min(most, reviews.size()));
    for (qsizetype i = 0; i < std::min(most, reviews.size()); ++i)
        out.append(*reviews.at(i));
    return out;
}

// Shares no status with isReady, so a meeting falls in one of the two lists at most; joining,
// waiting room and in call fall in neither.
bool isProcessing(const Review &review)
{
    return review.status == ReviewStatus::recorded || review.status == ReviewStatus::transcribing ||
           review.status == ReviewStatus::transcribed || review.status == ReviewStatus::analyzing;
}

bool isReady(const Review &review)
{
    return review.status == ReviewStatus::ready;
}

// `kept` is the test a meeting must pass. The result points into `reviews`, so that list must
// outlive it.
ReviewRefs latestOf(const QList<Review> &reviews, bool (*kept)(const Review &))
{
    ReviewRefs refs;
    for (const Review &review : reviews) {
        if (kept(review))
            refs.append(&review);
    }
    return latestFirst(refs, false);
}

// Each id once, as first listed.
template <typename Record> QList<const Record *> firstListed(const QList<Record> &records)
{
    QList<const Record *> listed;
    listed.reserve(records.size());
    QSet<QString> seen;
    seen.reserve(records.size());
    for (const Record &record : records) {
        // The set grows just for a new id, so comparing its size before and after answers "was it
        // new?" without a second lookup.
        const qsizetype before = seen.size();
        seen.insert(record.id);
        if (seen.size() != before)
            listed.append(&record);
    }
    return listed;
}

// "Speaker 2" counts as unnamed, "Speaker A" does not. A missing name is read as an empty text,
// which does not match either.
bool isUnnamed(const ReviewSpeakerIdentity &identity)
{
    static const QRegularExpression generic(QStringLiteral("^Speaker \\d+$"));
    return generic.match(identity.name.value_or(QString())).hasMatch();
}

// What the counts, a processing row and the speakers' need read of a meeting.
Review cut(const Review &review)
{
    Review kept;
    kept.id = review.id;
    kept.uriId = review.uriId;
    kept.title = review.title;
    kept.accessLevel = review.accessLevel;
    kept.callAt = review.callAt;
    kept.createdAt = review.createdAt;
    kept.status = review.status;
    // needs() counts unnamed speakers in ready meetings alone, so a ready meeting keeps just those
    // speakers and any other keeps none.
    if (isReady(review)) {
        for (const ReviewSpeakerIdentity &identity : review.speakerIdentities()) {
            if (isUnnamed(identity))
                kept.transcriptSpeakers.append(identity);
        }
    }
    return kept;
}

// `one` is the whole phrase, while `many` follows the number and so brings its own leading space:
// with " speakers", 3 gives "3 speakers" and 0 gives "0 speakers".
QString plural(qsizetype count, const QString &one, const QString &many)
{
    return count == 1 ? one : QString::number(count) + many;
}

} // namespace

// ---- The week

QDateTime startOfWeek(const QDateTime &instant, const TodayClock &clock)
{
    const QDate day = clock.local(instant).date();
    // Days since the locale's first weekday; the + 7 keeps the remainder from going negative. For
    // a Wednesday (3), weeks from Sunday (7) give (3 - 7 + 7) % 7 = 3 days back, weeks from Monday
    // (1) give (3 - 1 + 7) % 7 = 2.
    const int back = (day.dayOfWeek() - int(clock.locale.firstDayOfWeek()) + 7) % 7;
    const QDateTime start(day.addDays(-back), QTime(0, 0), clock.zone);
    // If Qt does not accept the week's first midnight, midnight of the instant's own day is
    // returned instead, with no further check.
    return start.isValid() ? start : QDateTime(day, QTime(0, 0), clock.zone);
}

Window calendarWindow(const TodayClock &clock)
{
    const QDateTime start = startOfWeek(clock.now, clock);
    const QDateTime local = clock.local(start);
    // Fourteen calendar days, not 14 times 24 hours, so the end stays at the same local time when
    // the clocks change in between. An invalid end makes the window empty.
    QDateTime end(local.date().addDays(14), local.time(), clock.zone);
    if (!end.isValid())
        end = start;
    return {start, end};
}

// ---- Lists

std::optional<QDateTime> startOf(const CalendarEvent &event)
{
    return event.start ? std::optional(event.start->date()) : std::nullopt;
}

std::optional<QDateTime> endOf(const CalendarEvent &event)
{
    return event.end ? std::optional(event.end->date()) : std::nullopt;
}

// The agenda, the recording needs, the week strip and the week's counts share this test for what a
// meeting is, so a change here moves them all together.
bool isMeetingEvent(const CalendarEvent &event)
{
    if (!CalendarEventPresentation::isListed(event.status))
        return false;
    // An attendee without isSelf counts as somebody else, since nothing but an explicit true marks
    // the user. Without an attendee list there are no others.
    const bool others =
        event.attendees &&
        std::any_of(event.attendees->begin(), event.attendees->end(),
                    [](const CalendarEventAttendee &attendee) { return attendee.isSelf != true; });
    return MeetingListLogic::isMeeting(event.allDay.value_or(false), event.hangoutLink.has_value(),
                                       others);
}

namespace {
// Filters before ordering, so events that drop out cost no sorting. The result points into
// `events`.
EventRefs upcomingOf(const QList<CalendarEvent> &events, const TodayClock &clock)
{
    EventRefs kept;
    for (const CalendarEvent &event : events) {
        if (isMeetingEvent(event) &&
            MeetingListLogic::isRemaining(startOf(event), endOf(event), clock.now))
            kept.push_back(&event);
    }
    return inStartOrder(kept);
}
} // namespace

QList<CalendarEvent> upcoming(const QList<CalendarEvent> &events, const TodayClock &clock)
{
    return copied(upcomingOf(events, clock));
}

QList<CalendarEvent> todaysMeetings(const QList<CalendarEvent> &events, const TodayClock &clock)
{
    return copied(todayOf(upcomingOf(events, clock), clock));
}

std::optional<CalendarEvent> nextMeeting(const QList<CalendarEvent> &events,
                                         const TodayClock &clock)
{
    // The upcoming meetings are ordered once for both lists.
    const EventRefs ahead = upcomingOf(events, clock);
    // The same choice agenda() makes for its next entry, so both name the same meeting for the
    // same events and clock.
    const EventRefs today = todayOf(ahead, clock);
    if (!today.isEmpty())
        return *today.first();
    if (!ahead.isEmpty())
        return *ahead.first();
    return std::nullopt;
}

QList<Review> liveBots(const QList<Review> &reviews)
{
    ReviewRefs kept;
    for (const Review &review : reviews) {
        // Both conditions must hold: a meeting in its call without a bot capture that is recording
        // is left out, and so is one with such a capture whose status has moved on.
        const bool botRecording =
            std::any_of(review.captures.begin(), review.captures.end(), [](const ReviewCapture &c) {
                return c.source == QStringLiteral("bot") && c.status == QStringLiteral("recording");
            });
        const bool live = review.status == ReviewStatus::joining ||
                          review.status == ReviewStatus::waitingRoom ||
                          review.status == ReviewStatus::inCall;
        if (botRecording && live)
            kept.push_back(&review);
    }
    // The order of steps matters: repeats go before the cut to mostLiveBots, or they would use up
    // places that belong to other meetings.
    kept = latestFirst(kept, true);
    dropRepeatedKeys(kept, [](const Review *review) { return review->id; });
    return copied(kept, mostLiveBots);
}

// The limit is the list's own size, so nothing is cut off.
QList<Review> processing(const QList<Review> &reviews)
{
    return processing(reviews, reviews.size()).shown;
}

QList<Review> recent(const QList<Review> &reviews)
{
    return recent(reviews, reviews.size()).shown;
}

// The second value is the full number found, not the number copied: with 12 processing meetings
// and a limit of 5, the answer holds 5 meetings and 12.
FirstOf processing(const QList<Review> &reviews, qsizetype most)
{
    const ReviewRefs kept = latestOf(reviews, isProcessing);
    return {copied(kept, most), kept.size()};
}

FirstOf recent(const QList<Review> &reviews, qsizetype most)
{
    const ReviewRefs kept = latestOf(reviews, isReady);
    return {copied(kept, most), kept.size()};
}

// Keeps the given order and, unlike keptItems, also keeps open items without a creation date.
QList<ActionItem> openActionItems(const QList<ActionItem> &items)
{
    QList<ActionItem> kept;
    for (const ActionItem &item : items) {
        if (item.status == QStringLiteral("open"))
            kept.push_back(item);
    }
    return kept;
}

// ---- What a load keeps

QList<Review> keptMeetings(QList<Review> reviews, const QList<Review> &before)
{
    // `reviews` is this function's own list and lives until the return, so the pointers taken here
    // stay good while the result is built.
    const ReviewRefs listed = firstListed(reviews);
    // The lists together as the sections read them: `before`'s copy of an id both list.
    ReviewRefs together;
    if (!before.isEmpty()) {
        together = firstListed(before);
        QSet<QString> ids;
        ids.reserve(together.size());
        for (const Review *review : std::as_const(together))
            ids.insert(review->id);
        for (const Review *review : listed) {
            if (!ids.contains(review->id))
                together.append(review);
        }
    }
    // Meetings that stay whole: the latest of each kind, in this list alone and in both lists
    // together. One reading is not enough. Say the limit is 1, this list has A and then B as
    // ready, and `before` has A as processing: alone, A is the latest ready one, but together B
    // is, so both must stay whole.
    QSet<const Review *> whole;
    using Kind = bool (*)(const Review &);
    for (const auto &[kind, most] : {std::pair<Kind, qsizetype>(isReady, mostRecent),
                                     std::pair<Kind, qsizetype>(isProcessing, mostProcessing)}) {
        const std::initializer_list<const ReviewRefs *> lists{&listed, &together};
        for (const ReviewRefs *among : lists) {
            ReviewRefs ofKind;
            for (const Review *review : *among) {
                if (kind(*review))
                    ofKind.append(review);
            }
            ofKind = latestFirst(ofKind, false);
            for (qsizetype i = 0; i < std::min(most, ofKind.size()); ++i)
                whole.insert(ofKind.at(i));
        }
    }
    // Meetings outside `whole` are thinned, not dropped, so the totals from recent() and
    // processing() do not shrink. Pointers into `before` may be in `whole` too, but match nothing
    // here.
    QList<Review> kept;
    kept.reserve(listed.size());
    for (const Review *review : listed)
        kept.append(whole.contains(review) ? *review : cut(*review));
    return kept;
}

QList<Review> keptLiveBots(QList<Review> reviews)
{
    // Leaves one copy per id before liveBots looks at captures and status, so two copies of a
    // meeting are not judged side by side.
    dropRepeatedKeys(reviews, [](const Review &review) { return review.id; });
    return liveBots(reviews);
}

QList<ActionItem> keptItems(const QList<ActionItem> &items)
{
    // Texts read only for whether they are there keep their first character.
    const auto mark = [](const std::optional<QString> &text) {
        // "Ada" becomes "A", an empty text stays empty and a missing one stays missing, so the
        // emptiness tests in needs() give the same answers as on the full text.
        return text ? std::optional(text->left(1)) : std::nullopt;
    };
    QList<ActionItem> kept;
    for (const ActionItem *item : firstListed(items)) {
        // needs() passes over such items too, so dropping them here leaves its count alone.
        // Repeats are gone by now: the first copy of an id decides for it.
        if (item->status != QStringLiteral("open") || !item->createdAt)
            continue;
        ActionItem counted;
        counted.id = item->id;
        counted.status = item->status;
        counted.createdAt = item->createdAt;
        counted.assigneeLabel = mark(item->assigneeLabel);
        if (item->assigneeContact) {
            ActionItemContact contact;
            contact.displayName = mark(item->assigneeContact->displayName);
            // Kept in full, since needs() compares the whole address with the user's.
            contact.email = item->assigneeContact->email;
            counted.assigneeContact = contact;
        }
        kept.append(std::move(counted));
    }
    return kept;
}

int unnamedSpeakers(const Review &review)
{
    int count = 0;
    for (const ReviewSpeakerIdentity &identity : review.speakerIdentities()) {
        if (isUnnamed(identity))
            ++count;
    }
    return count;
}

// ---- Week strip and summary

Dot dotFor(const CalendarEvent &event, const QDateTime &now)
{
    // Without an end, the start serves as the finish. A review alone does not make the dot
    // Recorded: the event must be over as well, and until then it shows as On or Off.
    const std::optional<QDateTime> finish = endOf(event) ? endOf(event) : startOf(event);
    if (CalendarEventPresentation::hasReview(event.reviewUriId.has_value(), event.reviewStatus) &&
        finish && *finish < now)
        return Dot::Recorded;
    if (CalendarEventPresentation::showsBotScheduled(event.status, event.confirmed,
                                                     event.reviewStatus))
        return Dot::On;
    return Dot::Off;
}

QList<WeekDay> weekDays(const QList<CalendarEvent> &events, const TodayClock &clock)
{
    const QDate first = clock.local(startOfWeek(clock.now, clock)).date();
    EventRefs kept;
    for (const CalendarEvent &event : events) {
        if (isMeetingEvent(event))
            kept.push_back(&event);
    }
    kept = inStartOrder(kept);
    const QDate today = clock.today();
    // Each meeting's day is read once and its dot goes to that day, in start order.
    QList<QList<Dot>> dots(7);
    for (const CalendarEvent *meeting : std::as_const(kept)) {
        const CalendarEvent &event = *meeting;
        const std::optional<QDateTime> start = startOf(event);
        if (!start)
            continue;
        // Counts calendar days, so a clock change does not shift it: in a week from Monday, a
        // Thursday meeting gives 3. Earlier weeks give a negative number and later ones 7 or more;
        // both are left out.
        const qint64 at = first.daysTo(clock.local(*start).date());
        if (at >= 0 && at < 7)
            dots[at].push_back(dotFor(event, clock.now));
    }
    QList<WeekDay> days;
    for (int i = 0; i < 7; ++i) {
        // A day Qt cannot represent is skipped, so callers should not rely on getting seven
        // entries.
        const QDate date = first.addDays(i);
        if (!date.isValid())
            continue;
        days.push_back({date, date == today, date < today, std::move(dots[i])});
    }
    return days;
}

WeekSummary weekSummary(const QList<CalendarEvent> &events, const TodayClock &clock)
{
    const QDateTime start = startOfWeek(clock.now, clock);
    const QDateTime local = clock.local(start);
    // Seven calendar days on, for the same reason as in calendarWindow. With the fallback the
    // range is empty and both counts stay 0.
    QDateTime end(local.date().addDays(7), local.time(), clock.zone);
    if (!end.isValid())
        end = start;
    WeekSummary summary;
    for (const CalendarEvent &event : events) {
        // The week includes its first moment and excludes its last: a meeting at next week's
        // opening midnight belongs to next week.
        const std::optional<QDateTime> begin = startOf(event);
        if (!begin || !isMeetingEvent(event) || *begin < start || !(*begin < end))
            continue;
        // The two tests stand apart, so the counts need not add up to the week's meetings: one
        // that is over but not recorded adds to neither.
        if (MeetingListLogic::isRemaining(begin, endOf(event), clock.now))
            ++summary.left;
        if (dotFor(event, clock.now) == Dot::Recorded)
            ++summary.recorded;
    }
    return summary;
}

QString weekLeftText(int left)
{
    return plural(left, QStringLiteral("1 meeting left"), QStringLiteral(" meetings left"));
}

// Starts with a space because it continues weekLeftText: "3 meetings left" and then " this week ·
// 2 recorded so far".
QString weekRecordedText(int recorded)
{
    return QStringLiteral(" this week \u00B7 %1 recorded so far").arg(recorded);
}

// ---- Needs you

QList<Need> needs(const QList<CalendarEvent> &events, const QList<Review> &reviews,
                  const QList<ActionItem> &items, const QString &userEmail, const TodayClock &clock)
{
    // Filled in order of priority, four entries at most: up to two events without recording, one
    // entry for unnamed speakers, up to two fresh summaries while there is room, then the action
    // items if a place is left. Moving a block changes both the order and what gets crowded out.
    QList<Need> list;
    const QDateTime &now = clock.now;
    const QDateTime horizon = now.addSecs(48 * 3600);
    for (const CalendarEvent *meeting : upcomingOf(events, clock)) {
        if (list.size() >= 2)
            break;
        const CalendarEvent &event = *meeting;
        const std::optional<QDateTime> start = startOf(event);
        // A start exactly 48 hours away still qualifies, and so does one in the past if the event
        // is still among the upcoming ones. Without a link, or with the notetaker already booked,
        // there is nothing to offer.
        if (!start || *start > horizon || !event.hangoutLink ||
            CalendarEventPresentation::showsBotScheduled(event.status, event.confirmed,
                                                         event.reviewStatus))
            continue;
        // Compares local days, not hours. At 22:00 on Monday the horizon reaches 22:00 on
        // Wednesday, so the weekday name of the last branch is needed too.
        const QDate day = clock.local(*start).date();
        QString when;
        if (day == clock.today())
            when = QStringLiteral("today");
        else if (day == clock.today().addDays(1))
            when = QStringLiteral("tomorrow");
        else
            when = dayLabel(start, clock);
        // The first field is the row's key, prefixed by kind so that needs of different kinds do
        // not collide; the last is the bare event id, which the button's action can use without
        // taking the key apart.
        list.push_back({QStringLiteral("record-") + event.id, Tone::Warn, QStringLiteral("mic-off"),
                        event.displayTitle(),
                        QStringLiteral(" ") + when + QStringLiteral(" has recording off."),
                        QStringLiteral("Record with bot"), NeedAction::Record, event.id});
    }

    const ReviewRefs finished = latestOf(reviews, isReady);
    int total = 0;
    int meetings = 0;
    const Review *first = nullptr;
    for (const Review *ready : finished) {
        const Review &review = *ready;
        const std::optional<QDateTime> date = review.date();
        // A rolling span of 7 times 86400 seconds, not the calendar week: a meeting exactly that
        // old is out, and a date ahead of the clock gives a negative span and passes.
        if (!date || date->secsTo(now) >= 604800)
            continue;
        const int count = unnamedSpeakers(review);
        if (count == 0)
            continue;
        total += count;
        ++meetings;
        // `finished` runs latest first, so this is the most recent meeting that has speakers to
        // name.
        if (!first)
            first = &review;
    }
    if (first) {
        // The total spans all counted meetings, while the button opens the first. Two meetings
        // with 2 and 3 unnamed speakers read "5 speakers to name across 2 meetings, starting with"
        // and the later one's title.
        const QString rest =
            meetings == 1
                ? QStringLiteral(" to name in ") + first->displayTitle() + QStringLiteral(".")
                : QStringLiteral(" to name across %1 meetings, starting with ").arg(meetings) +
                      first->displayTitle() + QStringLiteral(".");
        list.push_back({QStringLiteral("speakers"), Tone::Info, QStringLiteral("users"),
                        plural(total, QStringLiteral("1 speaker"), QStringLiteral(" speakers")),
                        rest, QStringLiteral("Name them"), NeedAction::Open, first->id});
    }

    // Looking at the two front meetings is enough: the list runs latest first, so if these are a
    // day old or more, those behind them are too.
    for (qsizetype i = 0; i < std::min<qsizetype>(2, finished.size()); ++i) {
        const Review &review = *finished.at(i);
        const std::optional<QDateTime> date = review.date();
        if (list.size() >= 4 || !date)
            continue;
        if (date->secsTo(now) < 86400) {
            list.push_back({QStringLiteral("summary-") + review.id, Tone::Info,
                            QStringLiteral("file-text"), review.displayTitle(),
                            QStringLiteral(" summary is ready."), QStringLiteral("Open"),
                            NeedAction::Open, review.id});
        }
    }

    // Action items go by the calendar week in the user's locale, unlike the rolling seven days
    // used for speakers above.
    const QDateTime weekStart = startOfWeek(now, clock);
    const QString email = userEmail.toLower();
    int open = 0;
    for (const ActionItem &item : items) {
        if (item.status != QStringLiteral("open") || !item.createdAt ||
            item.createdAt->date() < weekStart)
            continue;
        // Without an address there is no one to match, so all open items of the week count. With
        // one, the user's own items and unassigned ones count; upper and lower case make no
        // difference.
        if (!email.isEmpty()) {
            const std::optional<ActionItemContact> &contact = item.assigneeContact;
            const bool mine = contact && contact->email && contact->email->toLower() == email;
            // Unassigned means no contact name, no contact address and no label, with missing and
            // empty treated alike. One character is enough to count as assigned, which is why
            // keptItems may shorten the name and the label.
            const bool nobodys =
                !(contact && !contact->displayName.value_or(QString()).isEmpty()) &&
                !(contact && !contact->email.value_or(QString()).isEmpty()) &&
                item.assigneeLabel.value_or(QString()).isEmpty();
            if (!mine && !nobodys)
                continue;
        }
        ++open;
    }
    if (open >= 1 && list.size() <= 3) {
        list.push_back(
            {QStringLiteral("actions-week"),
             Tone::Ok,
             QStringLiteral("circle-check"),
             plural(open, QStringLiteral("1 action item"), QStringLiteral(" action items")),
             QStringLiteral(" from this week's meetings are open."),
             QStringLiteral("Review"),
             NeedAction::ActionItems,
             {}});
    }
    return list;
}

// ---- Agenda

Agenda agenda(const QList<CalendarEvent> &events, const TodayClock &clock)
{
    const EventRefs ahead = upcomingOf(events, clock);
    const EventRefs today = todayOf(ahead, clock);
    // Today's first meeting, else the first one ahead, held by id so that entries can be compared
    // with it below.
    const std::optional<QString> next = !today.isEmpty()   ? std::optional(today.first()->id)
                                        : !ahead.isEmpty() ? std::optional(ahead.first()->id)
                                                           : std::nullopt;
    Agenda agenda;
    // If the limit were 50, a day of 62 meetings would give 50 entries and leave 12 in moreToday.
    const qsizetype shown = std::min<qsizetype>(today.size(), agendaTodayLimit);
    agenda.moreToday = int(today.size() - shown);
    for (qsizetype i = 0; i < shown; ++i)
        agenda.entries.push_back({*today.at(i), next == today.at(i)->id, false});
    // When today alone overflows the list, no later meetings are added.
    if (agenda.moreToday > 0)
        return agenda;
    // Compared by id, not by pointer, so a second record of one of today's events is not listed
    // again as a later one.
    QSet<QString> todayIds;
    todayIds.reserve(today.size());
    for (const CalendarEvent *event : today)
        todayIds.insert(event->id);
    int later = 0;
    // `ahead` is in start order, so the three taken are the nearest after today's.
    for (const CalendarEvent *event : ahead) {
        if (later >= 3)
            break;
        if (todayIds.contains(event->id))
            continue;
        agenda.entries.push_back({*event, next == event->id, true});
        ++later;
    }
    return agenda;
}

QString agendaMoreText(int more)
{
    return plural(more, QStringLiteral("1 more meeting today"),
                  QStringLiteral(" more meetings today"));
}

bool isPast(const CalendarEvent &event, const QDateTime &now)
{
    const std::optional<QDateTime> start = startOf(event);
    if (!start)
        return false;
    // An event without an end is past as soon as its start is behind the clock. One ending exactly
    // now is not past yet.
    return endOf(event).value_or(*start) < now;
}

bool notetakerPossible(const CalendarEvent &event, const QDateTime &now)
{
    // A meeting already under way still qualifies, as long as it has a link, is not over and has
    // no notetaker booked.
    return !CalendarEventPresentation::showsBotScheduled(event.status, event.confirmed,
                                                         event.reviewStatus) &&
           event.hangoutLink.has_value() && !isPast(event, now);
}

AgendaStatus agendaStatus(const CalendarEvent &event)
{
    // Tested first, so a ready summary wins whatever the notetaker's booking says.
    if (event.reviewUriId && event.reviewStatus == QStringLiteral("ready"))
        return AgendaStatus::SummaryReady;
    if (!CalendarEventPresentation::showsBotScheduled(event.status, event.confirmed,
                                                      event.reviewStatus))
        return AgendaStatus::NotRecording;
    return AgendaStatus::BotJoins;
}

QString agendaStatusText(const CalendarEvent &event, const TodayClock &clock)
{
    switch (agendaStatus(event)) {
    case AgendaStatus::SummaryReady:
        return QStringLiteral("Summary ready");
    case AgendaStatus::NotRecording:
        return QStringLiteral("Not recording");
    case AgendaStatus::BotJoins:
        break;
    }
    // The text gives a time 120 seconds ahead of the start: a 10:00 AM meeting reads "Bot joins at
    // 9:58 AM".
    const std::optional<QDateTime> start = startOf(event);
    return QStringLiteral("Bot joins at ") +
           timeText(start ? std::optional(start->addSecs(-120)) : std::nullopt, clock);
}

// ---- Texts

QString timeText(const std::optional<QDateTime> &instant, const TodayClock &clock)
{
    // AP makes Qt count hours to 12 whatever the locale prefers, so 14:05 reads "2:05 PM" in
    // English. The instant is converted to the clock's zone first.
    return instant ? clock.locale.toString(clock.local(*instant), QStringLiteral("h:mm AP"))
                   : QString();
}

QString timeLabel(const std::optional<QDateTime> &instant, const TodayClock &clock)
{
    return instant ? timeText(instant, clock) : QStringLiteral("-");
}

QString dayLabel(const std::optional<QDateTime> &instant, const TodayClock &clock)
{
    return instant ? clock.locale.toString(clock.local(*instant), QStringLiteral("ddd"))
                   : QString();
}

QString dateLine(const std::optional<QDateTime> &instant, const TodayClock &clock)
{
    return instant ? clock.locale.toString(clock.local(*instant), QStringLiteral("MMM d, h:mm AP"))
                   : QStringLiteral("No date");
}

QString longDate(const TodayClock &clock)
{
    return clock.locale.toString(clock.local(clock.now), QStringLiteral("dddd, MMM d"));
}

QString countdown(const QDateTime &target, const QDateTime &now)
{
    // Negative once the target has passed, which also reads "starting now". The divisions below
    // round down: 3599 seconds give "in 59m", 5400 give "in 1h 30m" and 7230 give "in 2h".
    const qint64 s = now.secsTo(target);
    if (s < 60)
        return QStringLiteral("starting now");
    if (s < 3600)
        return QStringLiteral("in %1m").arg(s / 60);
    if (s < 86400) {
        const qint64 h = s / 3600;
        const qint64 m = (s % 3600) / 60;
        return m < 1 ? QStringLiteral("in %1h").arg(h) : QStringLiteral("in %1h %2m").arg(h).arg(m);
    }
    // Whole spans of 86400 seconds, not calendar days: a target 30 hours away gives 1 and reads
    // "tomorrow".
    const qint64 d = s / 86400;
    return d == 1 ? QStringLiteral("tomorrow") : QStringLiteral("in %1d").arg(d);
}

QString headerRecap(const std::optional<CalendarEvent> &next, int processing, int recent,
                    const TodayClock &clock)
{
    const QString separator = QStringLiteral("  \u00B7  ");
    // A next meeting without a start shows as "-", which sets it apart from having no next meeting
    // at all.
    const QString nextText =
        next ? timeLabel(startOf(*next), clock) : QStringLiteral("No upcoming meeting");
    return QStringLiteral("Next: ") + nextText + separator +
           QStringLiteral("%1 processing").arg(processing) + separator +
           plural(recent, QStringLiteral("1 summary"), QStringLiteral(" summaries"));
}

// ---- The recording card

QString recordingTitle(const QString &attachedMeetingTitle, const QString &title)
{
    // Trimming serves the test alone: a title of blanks is passed over, while one with text is
    // returned with its outer spaces.
    if (!attachedMeetingTitle.trimmed().isEmpty())
        return attachedMeetingTitle;
    if (!title.isEmpty())
        return title;
    return QStringLiteral("Untitled meeting");
}

QString markText(const QString &elapsedText, const QString &remark)
{
    // A remark of blanks counts as none. "12:34" with " price agreed " gives "12:34 — price
    // agreed".
    const QString trimmed = remark.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Moment marked at ") + elapsedText;
    return elapsedText + QStringLiteral(" \u2014 ") + trimmed;
}

// ---- Speakers

QList<Kit::StackPerson> speakerPeople(const Review &review)
{
    QList<Kit::StackPerson> people;
    for (const ReviewSpeakerIdentity &identity : review.speakerIdentities()) {
        // The first value present becomes the id, from contact down to name. A present but empty
        // one also ends the search, and speakers with none of the five share the id "speaker".
        const QString id =
            identity.contactId.value_or(identity.userId.value_or(identity.email.value_or(
                identity.code.value_or(identity.name.value_or(QStringLiteral("speaker"))))));
        people.push_back({id, identity.name.value_or(QStringLiteral("Speaker")), identity.color,
                          identity.pictureUrl.value_or(QString()), std::nullopt});
    }
    return people;
}

Kit::AvatarStack speakerStack(const Review &review)
{
    return Kit::avatarStack(speakerPeople(review), Kit::todaySpeakerStyle());
}

} // namespace TodayRules
