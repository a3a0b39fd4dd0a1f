#pragma once

// The meeting status log's rules: the display status of a meeting (its service status, overridden
// by the notetaker's exit reason), the user text of an exit reason, the two filter vocabularies
// with the query each sends and the test each applies on this side, the order of the log and its
// grouping into Sunday-to-Saturday weeks. Pure functions over the meeting records; times are local.

#include "API/Models/Review.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace StatusRules {

// How a meeting shows in the log.
enum class LogStatus {
    processing,
    completed,
    failed,
    connectionFailed,
    inWaitingRoom,
    joining,
    waitingRoomLive,
    inCall,
    scheduled,
};

// The case name ("waitingRoomLive"), which the views read.
QString rawValue(LogStatus status);
// The exit reason wins over the status; exit codes are compared exactly.
LogStatus logStatus(ReviewStatus status, const std::optional<QString> &exitReason);
inline LogStatus logStatus(const Review &review)
{
    return logStatus(review.status, review.exitReason);
}
// The sentence a user reads for a notetaker exit code (a fixed one for none or an unknown code).
QString exitReasonText(const std::optional<QString> &exitReason);

// What the badge shows for a display status.
struct Badge {
    QString label;
    // "check", "spinner", "pulse", "calendar" or "cross".
    QString indicator;
    bool alert = false; // red label
    // The info icon's tip; empty when the status has no info icon.
    QString tip;
};
Badge badge(LogStatus status, const std::optional<QString> &exitReason);

enum class StatusFilter { processing, completed, failed, connectionFailed, inWaitingRoom };
enum class DateFilter { today, yesterday, last7Days, last30Days };

// Labels ("Connection Failed", "Last 7 days") are the raw values.
QString rawValue(StatusFilter filter);
QString rawValue(DateFilter filter);
std::optional<StatusFilter> statusFilterFromRawValue(QStringView raw);
std::optional<DateFilter> dateFilterFromRawValue(QStringView raw);
QStringList statusFilterLabels();
QStringList dateFilterLabels();

// Which display statuses a status filter lets through; none admits `scheduled`.
bool admits(StatusFilter filter, LogStatus status);

struct DateBounds {
    std::optional<qint64> after;  // ms since 1970
    std::optional<qint64> before; // ms since 1970, the last millisecond of the window
};
// Bounds of the window around `now` (local calendar days; a day that cannot be moved to keeps now).
DateBounds dateParams(DateFilter filter, const QDateTime &now);
// Whether a meeting's date lies in the window; no date never matches.
bool matches(DateFilter filter, const std::optional<QDateTime> &date, const QDateTime &now);

// The query of one page of the log, item by item in the order they are sent.
struct LogQuery {
    std::optional<double> page;
    std::optional<QString> status;
    std::optional<QString> exitReason;
    std::optional<qint64> callAtAfter;
    qint64 callAtBefore = 0;
};
LogQuery logQuery(std::optional<double> page, std::optional<DateFilter> date,
                  std::optional<StatusFilter> status, const QDateTime &now);

// The entries the log lists, newest first (stable; undated ones last): none in the future, none
// deleted, and only those the chosen filters admit.
QList<Review> filteredLog(const QList<Review> &reviews, std::optional<DateFilter> date,
                          std::optional<StatusFilter> status, const QDateTime &now);

struct WeekGroup {
    QDateTime start; // local midnight of the week's Sunday; invalid for undated entries
    QString label;   // "Mar 1 - Mar 7", with years when the week leaves the current year
    QList<Review> entries;
};
// Groups an ordered log into weeks, newest week first; undated entries form the last week.
QList<WeekGroup> weekGroups(const QList<Review> &ordered, const QDateTime &now);

// "Tue, Mar 4, 09:05 PM" in English whatever the language settings.
QString rowTime(const QDateTime &time);

} // namespace StatusRules
