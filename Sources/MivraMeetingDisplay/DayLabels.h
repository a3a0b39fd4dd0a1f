#pragma once

// The label of the local day a meeting belongs to, as lists of meetings by day head their days.

#include <QDate>
#include <QDateTime>
#include <QString>

namespace MeetingDisplay {

// "Earlier" (an invalid day: undated meetings), "Today, Mar 4", "Yesterday, Mar 3", "Mon, Mar 2"
// or "Dec 30, 2024" (another year), in the system's locale; `now` is read in local time.
QString dayLabel(const QDate &day, const QDateTime &now);

} // namespace MeetingDisplay
