#pragma once

// One lane per person for the playback bar: merged stretches of speech and shares of speaking time.

#include <QList>
#include <QString>
#include <optional>

struct SpeakerTimelineSegment {
    double start = 0;
    double end = 0;
    QString code; // the transcript's speaker label
    QString name;
    std::optional<QString> colorHex;
    std::optional<QString> pictureUrl;
    std::optional<QString> contactId;
    bool operator==(const SpeakerTimelineSegment &) const = default;
};

struct SpeakerTimelineRange {
    double start = 0;
    double end = 0;
    bool operator==(const SpeakerTimelineRange &) const = default;
};

struct SpeakerTimelineLane {
    QString id; // the contact id, else the speaker code
    QString name;
    std::optional<QString> colorHex;
    std::optional<QString> pictureUrl;
    QList<SpeakerTimelineRange> ranges;
    double duration = 0;
    int percent = 0;
    bool operator==(const SpeakerTimelineLane &) const = default;
};

namespace SpeakerTimeline {

// Stretches of one person at most this far apart are drawn as one bar.
inline constexpr double mergeGapSeconds = 2.0;
// Lanes shown before the list is expanded.
inline constexpr int visibleLaneLimit = 6;

QList<SpeakerTimelineLane> lanes(const QList<SpeakerTimelineSegment> &segments);

// A stretch of speech by `people[who]` (whose code, name, colour, picture and contact tell the
// person; its own times are not read). A long meeting has tens of thousands of stretches and a
// few people: the lanes are made without a copy of the person's strings for each of them.
struct Span {
    double start = 0;
    double end = 0;
    qsizetype who = 0;
};
QList<SpeakerTimelineLane> lanes(const QList<Span> &spans,
                                 const QList<SpeakerTimelineSegment> &people);

} // namespace SpeakerTimeline
