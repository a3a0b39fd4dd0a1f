#include "MeetingDetail/TranscriptLanes.h"

namespace TranscriptLanes {

QList<SpeakerTimelineLane> lanes(const TranscriptGroups &groups, const SpeakerMetaMap &speakers)
{
    QList<SpeakerTimelineSegment> segments;
    for (const MeetingTranscriptGroup &group : groups) {
        const auto meta = speakers.constFind(group.speakerCode);
        const bool known = meta != speakers.cend();
        for (const TranscriptSegmentSlice &slice : group.segments) {
            if (!slice.start || !slice.end)
                continue;
            SpeakerTimelineSegment segment;
            segment.start = *slice.start;
            segment.end = *slice.end;
            segment.code = group.speakerCode;
            segment.name = group.speakerName;
            if (known) {
                segment.colorHex = meta->color;
                segment.pictureUrl = meta->pictureUrl;
                segment.contactId = meta->contactId;
            }
            segments.append(std::move(segment));
        }
    }
    return SpeakerTimeline::lanes(segments);
}

} // namespace TranscriptLanes
