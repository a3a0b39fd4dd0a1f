#include "StatusRules.h"

#include <QLocale>
#include <algorithm>
#include <map>

namespace StatusRules {

namespace {

using namespace Qt::StringLiterals;

constexpr StatusFilter kStatusFilters[] = {StatusFilter::processing, StatusFilter::completed,
                                           StatusFilter::failed, StatusFilter::connectionFailed,
                                           StatusFilter::inWaitingRoom};
constexpr DateFilter kDateFilters[] = {DateFilter::today, DateFilter::yesterday,
                                       DateFilter::last7Days, DateFilter::last30Days};

// Local midnight of `day` moved by whole calendar days; `fallback` when the calendar cannot.
QDateTime dayStart(const QDate &day, qint64 days, const QDateTime &fallback)
{
    const QDate moved = day.addDays(days);
    const QDateTime start = moved.isValid() ? moved.startOfDay() : QDateTime();
    return start.isValid() ? start : fallback;
}

// The day an undated entry counts as: the earliest day of the calendar, before every real date.
const QDate kDistantPast(1, 1, 1);

} // namespace

QString rawValue(LogStatus status)
{
    switch (status) {
    case LogStatus::processing:
        return u"processing"_s;
    case LogStatus::completed:
        return u"completed"_s;
    case LogStatus::failed:
        return u"failed"_s;
    case LogStatus::connectionFailed:
        return u"connectionFailed"_s;
    case LogStatus::inWaitingRoom:
        return u"inWaitingRoom"_s;
    case LogStatus::joining:
        return u"joining"_s;
    case LogStatus::waitingRoomLive:
        return u"waitingRoomLive"_s;
    case LogStatus::inCall:
        return u"inCall"_s;
    case LogStatus::scheduled:
        return u"scheduled"_s;
    }
    return u"completed"_s;
}

LogStatus logStatus(ReviewStatus status, const std::optional<QString> &exitReason)
{
    if (exitReason == u"CALL_BLOCKED"_s)
        return LogStatus::inWaitingRoom;
    if (exitReason == u"CONNECTION_FAILED"_s || exitReason == u"CALL_KICKED"_s)
        return LogStatus::connectionFailed;
    switch (status) {
    case ReviewStatus::scheduled:
        return LogStatus::scheduled;
    case ReviewStatus::joining:
        return LogStatus::joining;
    case ReviewStatus::waitingRoom:
        return LogStatus::waitingRoomLive;
    case ReviewStatus::inCall:
        return LogStatus::inCall;
    case ReviewStatus::recorded:
    case ReviewStatus::transcribing:
    case ReviewStatus::transcribed:
    case ReviewStatus::analyzing:
        return LogStatus::processing;
    case ReviewStatus::failed:
        return LogStatus::failed;
    case ReviewStatus::ready:
    case ReviewStatus::deleted:
    case ReviewStatus::unknown:
        return LogStatus::completed;
    }
    return LogStatus::completed;
}

QString exitReasonText(const std::optional<QString> &exitReason)
{
    static const std::map<QString, QString> texts{
        {u"WAITING_ROOM_TIMEOUT"_s, u"The notetaker was never admitted to the meeting"_s},
        {u"JOIN_REJECTED"_s, u"The host declined the notetaker’s request to join"_s},
        {u"CALL_KICKED"_s, u"The notetaker was removed from the call"_s},
        {u"CONNECTION_FAILED"_s, u"Couldn’t connect to the meeting"_s},
        {u"INVALID_URL"_s, u"The meeting link didn’t work"_s},
        {u"MEET_LANDING_PAGE"_s, u"The meeting link didn’t work"_s},
        {u"ALONE_TIMEOUT"_s, u"The notetaker left after waiting alone in the call"_s},
        {u"DUPLICATE_MEETING"_s, u"This meeting was already being recorded"_s},
        {u"SCHEDULED_EXPIRED"_s, u"The meeting never started"_s},
        {u"TRANSCRIPT_MISSING"_s,
         u"Something went wrong on our end while processing this meeting"_s},
        {u"SUMMARY_FAILED"_s, u"Something went wrong on our end while processing this meeting"_s},
        {u"TRANSCRIPTION_FAILED"_s,
         u"Something went wrong on our end while processing this meeting"_s},
    };
    if (exitReason) {
        const auto found = texts.find(*exitReason);
        if (found != texts.end())
            return found->second;
    }
    return u"Something went wrong on our end — this meeting couldn’t be recorded"_s;
}

Badge badge(LogStatus status, const std::optional<QString> &exitReason)
{
    switch (status) {
    case LogStatus::completed:
        return {u"Completed"_s, u"check"_s, false, {}};
    case LogStatus::processing:
        return {u"Processing"_s, u"spinner"_s, false, {}};
    case LogStatus::joining:
        return {u"Joining"_s, u"spinner"_s, false, {}};
    case LogStatus::waitingRoomLive:
        return {u"In Waiting Room"_s, u"spinner"_s, false, {}};
    case LogStatus::inCall:
        return {u"In Call"_s, u"pulse"_s, false, {}};
    case LogStatus::scheduled:
        return {u"Scheduled"_s, u"calendar"_s, false, {}};
    case LogStatus::failed:
        return {u"Failed"_s, u"cross"_s, true, exitReasonText(exitReason)};
    case LogStatus::connectionFailed:
        return {u"Connection Failed"_s, u"cross"_s, true, exitReasonText(exitReason)};
    case LogStatus::inWaitingRoom:
        return {u"In Waiting Room"_s, u"cross"_s, true, u"Host blocked entry to the call"_s};
    }
    return {u"Completed"_s, u"check"_s, false, {}};
}

QString rawValue(StatusFilter filter)
{
    switch (filter) {
    case StatusFilter::processing:
        return u"Processing"_s;
    case StatusFilter::completed:
        return u"Completed"_s;
    case StatusFilter::failed:
        return u"Failed"_s;
    case StatusFilter::connectionFailed:
        return u"Connection Failed"_s;
    case StatusFilter::inWaitingRoom:
        return u"In Waiting Room"_s;
    }
    return {};
}

QString rawValue(DateFilter filter)
{
    switch (filter) {
    case DateFilter::today:
        return u"Today"_s;
    case DateFilter::yesterday:
        return u"Yesterday"_s;
    case DateFilter::last7Days:
        return u"Last 7 days"_s;
    case DateFilter::last30Days:
        return u"Last 30 days"_s;
    }
    return {};
}

std::optional<StatusFilter> statusFilterFromRawValue(QStringView raw)
{
    for (StatusFilter filter : kStatusFilters)
        if (rawValue(filter) == raw)
            return filter;
    return std::nullopt;
}

std::optional<DateFilter> dateFilterFromRawValue(QStringView raw)
{
    for (DateFilter filter : kDateFilters)
        if (rawValue(filter) == raw)
            return filter;
    return std::nullopt;
}

QStringList statusFilterLabels()
{
    QStringList labels;
    for (StatusFilter filter : kStatusFilters)
        labels << rawValue(filter);
    return labels;
}

QStringList dateFilterLabels()
{
    QStringList labels;
    for (DateFilter filter : kDateFilters)
        labels << rawValue(filter);
    return labels;
}

bool admits(StatusFilter filter, LogStatus status)
{
    switch (filter) {
    case StatusFilter::processing:
        return status == LogStatus::processing || status == LogStatus::joining ||
               status == LogStatus::waitingRoomLive || status == LogStatus::inCall;
    case StatusFilter::completed:
        return status == LogStatus::completed;
    case StatusFilter::failed:
        return status == LogStatus::failed;
    case StatusFilter::connectionFailed:
        return status == LogStatus::connectionFailed;
    case StatusFilter::inWaitingRoom:
        return status == LogStatus::inWaitingRoom;
    }
    return false;
}

DateBounds dateParams(DateFilter filter, const QDateTime &now)
{
    const QDateTime local = now.toLocalTime();
    const QDate today = local.date();
    const auto ms = [](const QDateTime &time) { return time.toMSecsSinceEpoch(); };
    switch (filter) {
    case DateFilter::today:
        return {ms(dayStart(today, 0, local)), ms(dayStart(today, 1, local)) - 1};
    case DateFilter::yesterday:
        return {ms(dayStart(today, -1, local)), ms(dayStart(today, 0, local)) - 1};
    case DateFilter::last7Days:
        return {ms(dayStart(today, -7, local)), std::nullopt};
    case DateFilter::last30Days:
        return {ms(dayStart(today, -30, local)), std::nullopt};
    }
    return {};
}

bool matches(DateFilter filter, const std::optional<QDateTime> &date, const QDateTime &now)
{
    if (!date || !date->isValid())
        return false;
    const QDateTime local = now.toLocalTime();
    const QDate day = date->toLocalTime().date();
    switch (filter) {
    case DateFilter::today:
        return day == local.date();
    case DateFilter::yesterday:
        return day == local.date().addDays(-1);
    case DateFilter::last7Days:
        return *date >= dayStart(local.date(), -7, local);
    case DateFilter::last30Days:
        return *date >= dayStart(local.date(), -30, local);
    }
    return false;
}

LogQuery logQuery(std::optional<double> page, std::optional<DateFilter> date,
                  std::optional<StatusFilter> status, const QDateTime &now)
{
    LogQuery query;
    query.page = page;
    if (status) {
        switch (*status) {
        case StatusFilter::processing:
            query.status =
                u"recorded,transcribing,transcribed,analyzing,joining,waiting_room,in_call"_s;
            break;
        case StatusFilter::completed:
            query.status = u"ready"_s;
            break;
        case StatusFilter::failed:
            query.status = u"failed"_s;
            break;
        case StatusFilter::connectionFailed:
            query.exitReason = u"CONNECTION_FAILED,CALL_KICKED"_s;
            break;
        case StatusFilter::inWaitingRoom:
            query.exitReason = u"CALL_BLOCKED"_s;
            break;
        }
    }
    const qint64 nowMs = now.toMSecsSinceEpoch();
    query.callAtBefore = nowMs;
    if (date) {
        const DateBounds bounds = dateParams(*date, now);
        query.callAtAfter = bounds.after;
        if (bounds.before)
            query.callAtBefore = std::min(*bounds.before, nowMs);
    }
    return query;
}

QList<Review> filteredLog(const QList<Review> &reviews, std::optional<DateFilter> date,
                          std::optional<StatusFilter> status, const QDateTime &now)
{
    struct Dated {
        Review review;
        qint64 key; // ms since 1970; undated entries lowest of all
    };
    QList<Dated> kept;
    for (const Review &review : reviews) {
        const std::optional<QDateTime> when = review.date();
        const bool dated = when && when->isValid();
        if (dated && *when > now)
            continue;
        if (review.status == ReviewStatus::deleted)
            continue;
        if (status && !admits(*status, logStatus(review)))
            continue;
        if (date && !matches(*date, when, now))
            continue;
        kept.push_back(
            {review, dated ? when->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min()});
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Dated &a, const Dated &b) { return a.key > b.key; });
    QList<Review> ordered;
    ordered.reserve(kept.size());
    for (const Dated &entry : std::as_const(kept))
        ordered.push_back(entry.review);
    return ordered;
}

QList<WeekGroup> weekGroups(const QList<Review> &ordered, const QDateTime &now)
{
    // Week starts as days; a map keeps them ordered, the newest is walked first.
    std::map<QDate, QList<Review>> weeks;
    for (const Review &review : ordered) {
        const std::optional<QDateTime> when = review.date();
        const QDate day = when && when->isValid() ? when->toLocalTime().date() : kDistantPast;
        // Qt counts Monday 1 to Sunday 7; the week starts on the Sunday.
        const QDate sunday = day.addDays(-(day.dayOfWeek() % 7));
        weeks[sunday.isValid() && sunday.year() >= 1 ? sunday : day].push_back(review);
    }
    const int currentYear = now.toLocalTime().date().year();
    const QLocale english = QLocale::c();
    QList<WeekGroup> groups;
    for (auto it = weeks.rbegin(); it != weeks.rend(); ++it) {
        const QDate start = it->first;
        const QDate end = start.addDays(6).isValid() ? start.addDays(6) : start;
        const bool thisYear = start.year() == currentYear && end.year() == currentYear;
        const QString format = thisYear ? u"MMM d"_s : u"MMM d, yyyy"_s;
        WeekGroup group;
        group.start = start == kDistantPast ? QDateTime() : start.startOfDay();
        // Undated entries have no week to name.
        group.label = start == kDistantPast ? u"No date"_s
                                            : english.toString(start, format) + u" - "_s +
                                                  english.toString(end, format);
        group.entries = it->second;
        groups.push_back(group);
    }
    return groups;
}

QString rowTime(const QDateTime &time)
{
    return QLocale::c().toString(time.toLocalTime(), u"ddd, MMM d, hh:mm AP"_s);
}

} // namespace StatusRules
