/*
 * Turns stretches of speech into one lane per person, with bars to draw and a share of the
 * speaking time. The segment overload makes one span per segment and hands over to the span
 * overload. That one filters and sorts the spans, gathers them into lanes, and then merges the
 * ranges, computes the percentages and orders the lanes.
 */
#include "MivraMeetingSettings/SpeakerTimeline.h"

#include "MivraMeetingSettings/TextPrimitives.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace SpeakerTimeline {

namespace {

// Ranges 0–10, 3–5 and 11.5–14 become 0–14: the maximum keeps the end at 10 after the inner range,
// and the gap of 1.5 is within the limit.
QList<SpeakerTimelineRange> merged(QList<SpeakerTimelineRange> ranges)
{
    std::stable_sort(ranges.begin(), ranges.end(),
                     [](const auto &a, const auto &b) { return a.start < b.start; });
    QList<SpeakerTimelineRange> result;
    for (const auto &range : ranges) {
        if (!result.isEmpty() && range.start - result.last().end <= mergeGapSeconds)
            result.last().end = std::max(result.last().end, range.end);
        else
            result.append(range);
    }
    return result;
}

} // namespace

QList<SpeakerTimelineLane> lanes(const QList<SpeakerTimelineSegment> &segments)
{
    QList<Span> spans;
    spans.reserve(segments.size());
    for (qsizetype i = 0; i < segments.size(); ++i)
        spans.append({segments[i].start, segments[i].end, i});
    return lanes(spans, segments);
}

QList<SpeakerTimelineLane> lanes(const QList<Span> &spans,
                                 const QList<SpeakerTimelineSegment> &people)
{
    QList<Span> kept;
    kept.reserve(spans.size());
    for (const Span &s : spans) {
        // The check on `who` guards the unchecked indexing of `laneOf` and `people` below.
        if (std::isfinite(s.start) && std::isfinite(s.end) && s.start < s.end && s.who >= 0 &&
            s.who < people.size())
            kept.append(s);
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Span &a, const Span &b) { return a.start < b.start; });

    QList<SpeakerTimelineLane> lanes; // ranges unmerged while collecting
    QHash<QString, qsizetype> index;
    // Remembers the lane of each entry in `people`, so its key is built and hashed once, not per
    // span. Entries with the same key share a lane, which takes its name and colour from the entry
    // that spoke first.
    QList<qsizetype> laneOf(people.size(), -1);
    for (const Span &s : kept) {
        qsizetype &lane = laneOf[s.who];
        if (lane < 0) {
            const SpeakerTimelineSegment &person = people[s.who];
            const QString key =
                person.contactId && !person.contactId->isEmpty() ? *person.contactId : person.code;
            auto it = index.constFind(key);
            if (it == index.constEnd()) {
                it = index.insert(key, lanes.size());
                lanes.append({key, person.name, person.colorHex, person.pictureUrl, {}, 0, 0});
            }
            lane = *it;
        }
        SpeakerTimelineLane &person = lanes[lane];
        // Durations add up the spans before merging, so bridged gaps are not speech: 0–10 and
        // 11–12 give 11, though the bar covers 12.
        person.duration += s.end - s.start;
        person.ranges.append({s.start, s.end});
    }

    double total = 0;
    for (const auto &person : lanes)
        total += person.duration;
    for (auto &person : lanes) {
        person.ranges = merged(person.ranges);
        // Shares are rounded one by one and need not add up to 100: three equal speakers get 33
        // each. Huge times can overflow to a non-finite share, which must not reach the int
        // conversion.
        const double share = total > 0 ? std::round(person.duration / total * 100) : 0;
        person.percent = std::isfinite(share) ? int(share) : 0;
    }
    std::stable_sort(lanes.begin(), lanes.end(), [](const auto &a, const auto &b) {
        if (a.duration != b.duration)
            return a.duration > b.duration;
        return MeetingText::compareCodePoints(a.name, b.name) < 0;
    });
    return lanes;
}

} // namespace SpeakerTimeline
