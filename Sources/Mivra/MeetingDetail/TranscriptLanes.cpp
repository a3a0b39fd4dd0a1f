/*
 * Flattens transcript groups into the people and time spans from which SpeakerTimeline::lanes()
 * builds the lanes.
 */
#include "MeetingDetail/TranscriptLanes.h"

namespace TranscriptLanes {

QList<SpeakerTimelineLane> lanes(const TranscriptGroups &groups, const SpeakerMetaMap &speakers)
{
    // One person a block, and the block's segments as stretches of that person.
    QList<SpeakerTimelineSegment> people;
    QList<SpeakerTimeline::Span> spans;
    people.reserve(groups.size());
    qsizetype count = 0;
    // An upper bound for the reservation, since slices without both times are skipped later.
    for (const MeetingTranscriptGroup &group : groups)
        count += group.segments.size();
    spans.reserve(count);
    for (const MeetingTranscriptGroup &group : groups) {
        SpeakerTimelineSegment person;
        person.code = group.speakerCode;
        person.name = group.speakerName;
        // A speaker without an overlay entry keeps the default colour, picture and contact.
        const auto meta = speakers.constFind(group.speakerCode);
        if (meta != speakers.cend()) {
            person.colorHex = meta->color;
            person.pictureUrl = meta->pictureUrl;
            person.contactId = meta->contactId;
        }
        // Read before the append, so it is the index of this group's person: spans of the third
        // group carry 2.
        const qsizetype who = people.size();
        people.append(std::move(person));
        for (const TranscriptSegmentSlice &slice : group.segments) {
            if (slice.start && slice.end)
                spans.append({*slice.start, *slice.end, who});
        }
    }
    return SpeakerTimeline::lanes(spans, people);
}

} // namespace TranscriptLanes
