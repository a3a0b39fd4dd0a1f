#pragma once

// Where a meeting stands in recording and processing, as the service names it.

#include <QJsonValue>
#include <QString>
#include <optional>

enum class ReviewStatus {
    scheduled,
    joining,
    waitingRoom,
    inCall,
    recorded,
    transcribing,
    transcribed,
    analyzing,
    ready,
    failed,
    deleted,
    unknown,
};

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

inline size_t qHash(ReviewStatus status, size_t seed = 0)
{
    return ::qHash(static_cast<int>(status), seed);
}
