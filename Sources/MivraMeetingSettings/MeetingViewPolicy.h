#pragma once

#include <QString>

// Whether the meeting page offers a Join button.
namespace MeetingViewPolicy {

// Exact, case-sensitive status comparison (unlike the calendar rules).
bool showsJoin(const QString &status, bool hasCallURL);

} // namespace MeetingViewPolicy
