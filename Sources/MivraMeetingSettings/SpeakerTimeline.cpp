#include "MivraMeetingSettings/SpeakerTimeline.h"

#include "MivraMeetingSettings/TextPrimitives.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace SpeakerTimeline {

namespace {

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
    QList<SpeakerTimelineSegment> kept;
    for (const auto &s : segments) {
        if (std::isfinite(s.start) && std::isfinite(s.end) && s.start < s.end)
            kept.append(s);
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto &a, const auto &b) { return a.start < b.start; });

    QList<SpeakerTimelineLane> people; // ranges unmerged while collecting
    QHash<QString, qsizetype> index;
    for (const auto &s : kept) {
        const QString key = s.contactId && !s.contactId->isEmpty() ? *s.contactId : s.code;
        auto it = index.constFind(key);
        if (it == index.constEnd()) {
            it = index.insert(key, people.size());
            people.append({key, s.name, s.colorHex, s.pictureUrl, {}, 0, 0});
        }
        SpeakerTimelineLane &person = people[*it];
        person.duration += s.end - s.start;
        person.ranges.append({s.start, s.end});
    }

    double total = 0;
    for (const auto &person : people)
        total += person.duration;
    for (auto &person : people) {
        person.ranges = merged(person.ranges);
        const double share = total > 0 ? std::round(person.duration / total * 100) : 0;
        person.percent = std::isfinite(share) ? int(share) : 0;
    }
    std::stable_sort(people.begin(), people.end(), [](const auto &a, const auto &b) {
        if (a.duration != b.duration)
            return a.duration > b.duration;
        return MeetingText::compareCodePoints(a.name, b.name) < 0;
    });
    return people;
}

} // namespace SpeakerTimeline
