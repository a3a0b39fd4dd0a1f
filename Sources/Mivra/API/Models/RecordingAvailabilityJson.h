#pragma once

// The availability of a recording's media, read by the meeting records with the shared lenient
// rule (missing, null or empty text: absent; anything unreadable: processing).

#include "MivraMeetingSettings/RecordingAvailability.h"

#include <QJsonObject>

namespace Json {
inline std::optional<RecordingAvailability> lenientAvailability(const QJsonObject &o,
                                                                QLatin1StringView key)
{
    return decodeRecordingAvailability(o, QString(key));
}
} // namespace Json
