#pragma once

// Coloured ranges on the playback bar: one per summary topic, summary question and action bullet
// that carries a time (read with `MeetingTime::seconds`).

#include "API/Models/LiveSummary.h"

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

struct PlaybackMarker {
    QString id; // "topic-<i>", "question-<i>" or "action-<k>"
    double start = 0;
    double end = 0; // always after start
    QColor color;
    QString label;
    bool operator==(const PlaybackMarker &) const = default;
};

namespace PlaybackMarkers {

// A marker without a usable end lasts this long.
inline constexpr double defaultLengthSeconds = 8.0;

QColor topicColor();
QColor questionColor();
QColor actionColor();

QList<PlaybackMarker> fromSummary(const std::optional<LiveSummaryContent> &summary);

} // namespace PlaybackMarkers
