#pragma once

// Where a meeting stands in recording and processing, as the service names it.

#include "MivraMeetingSettings/BotMeetingLogic.h"

#include <QJsonValue>
#include <QString>
#include <optional>

// The service has one status vocabulary for its meetings and its bot meetings: the meeting
// rules own it, the records read and show it.
using ReviewStatus = BotMeetingStatus;

namespace ReviewStatuses {
QString rawValue(ReviewStatus status);
// Exactly the twelve wire strings; anything else gives none.
std::optional<ReviewStatus> fromRawValue(QStringView raw);
// Text of status badges and processing rows ("Waiting room").
QString label(ReviewStatus status);
// A JSON text outside the table gives unknown; a value that is not text gives none (the lenient
// fields holding it then take unknown too).
std::optional<ReviewStatus> fromJson(const QJsonValue &value);
} // namespace ReviewStatuses
