#include "MeetingDetail/DetailTranscript.h"

namespace {

QString nameOf(const QString &code, const std::optional<QString> &ownName,
               const SpeakerMetaMap &speakers)
{
    const auto meta = speakers.constFind(code);
    if (meta != speakers.cend() && meta->name && !meta->name->trimmed().isEmpty())
        return meta->name->trimmed();
    if (ownName && !ownName->trimmed().isEmpty())
        return ownName->trimmed();
    return code.isEmpty() ? QStringLiteral("Speaker") : code;
}

void append(QList<DetailTranscriptGroup> &groups, const QString &code, const QString &name,
            DetailTranscriptSlice slice)
{
    if (groups.isEmpty() || groups.last().speakerCode != code)
        groups.append(DetailTranscriptGroup{slice.segmentId, code, name, {}});
    groups.last().slices.append(std::move(slice));
}

} // namespace

QList<DetailTranscriptGroup>
TranscriptGrouper::groups(const TranscriptFilePayload &payload,
                          const std::optional<ReviewFileMetadata> &metadata) const
{
    const SpeakerMetaMap speakers =
        metadata && metadata->speakers ? *metadata->speakers : SpeakerMetaMap{};
    const QMap<QString, QString> assigned =
        metadata && metadata->segments ? *metadata->segments : QMap<QString, QString>{};
    QList<DetailTranscriptGroup> out;
    int index = 0;
    for (const RawTranscriptSegment &segment : payload.segments) {
        const QString id = segment.id.value_or(QString::number(index));
        ++index;
        if (segment.text.trimmed().isEmpty())
            continue;
        const QString code = assigned.value(id, segment.speakerCode.value_or(QString()));
        append(out, code, nameOf(code, segment.speakerName, speakers),
               DetailTranscriptSlice{id, segment.text.trimmed(), segment.start, segment.end});
    }
    return out;
}

QList<DetailTranscriptGroup>
TranscriptGrouper::liveGroups(const QList<LiveTranscriptLine> &segments,
                              const SpeakerMetaMap &speakers) const
{
    QList<DetailTranscriptGroup> out;
    for (const LiveTranscriptLine &segment : segments) {
        if (segment.text.trimmed().isEmpty())
            continue;
        const QString code = segment.speaker.value_or(QString());
        append(out, code, nameOf(code, std::nullopt, speakers),
               DetailTranscriptSlice{segment.id, segment.text, segment.startSeconds,
                                     segment.endSeconds});
    }
    return out;
}

namespace DetailTranscript {

QList<SpeakerTimelineLane> lanes(const QList<DetailTranscriptGroup> &groups,
                                 const SpeakerMetaMap &speakers)
{
    QList<SpeakerTimelineSegment> segments;
    for (const DetailTranscriptGroup &group : groups) {
        const auto meta = speakers.constFind(group.speakerCode);
        const bool known = meta != speakers.cend();
        for (const DetailTranscriptSlice &slice : group.slices) {
            if (!slice.start || !slice.end)
                continue;
            segments.append(SpeakerTimelineSegment{
                *slice.start, *slice.end, group.speakerCode, group.speakerName,
                known ? meta->color : std::nullopt, known ? meta->pictureUrl : std::nullopt,
                known ? meta->contactId : std::nullopt});
        }
    }
    return SpeakerTimeline::lanes(segments);
}

LiveTranscriptLine fromLive(const QString &id, const QString &text, std::optional<qint64> startMs,
                            std::optional<qint64> endMs, const std::optional<QString> &speaker,
                            bool isInterim)
{
    LiveTranscriptLine line;
    line.id = id;
    line.text = text.trimmed();
    if (startMs)
        line.startSeconds = double(*startMs) / 1000.0;
    if (endMs)
        line.endSeconds = double(*endMs) / 1000.0;
    line.isInterim = isInterim;
    line.speaker = speaker;
    return line;
}

} // namespace DetailTranscript
