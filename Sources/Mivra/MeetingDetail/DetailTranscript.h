#pragma once

// What the meeting's model holds of a transcript: speaker groups of timed slices, made from the
// finished transcript file with its edit overlay or from live segments. The grouping itself is
// the transcript engine's; the model asks it through `TranscriptGrouper`, and the plain grouper
// here (one group per run of one speaker) serves until the engine is attached.

#include "API/Models/ReviewDetailFile.h"
#include "API/Models/Transcript.h"
#include "MivraMeetingSettings/SpeakerTimeline.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

// One live transcript segment as the live material hands it over (times in seconds).
struct LiveTranscriptLine {
    QString id;
    QString text;
    std::optional<double> startSeconds;
    std::optional<double> endSeconds;
    bool isInterim = false;
    std::optional<QString> speaker; // the speaker code
    bool operator==(const LiveTranscriptLine &) const = default;
};

struct DetailTranscriptSlice {
    QString segmentId;
    QString text;
    std::optional<double> start;
    std::optional<double> end;
    bool operator==(const DetailTranscriptSlice &) const = default;
};

struct DetailTranscriptGroup {
    QString id;
    QString speakerCode;
    QString speakerName;
    QList<DetailTranscriptSlice> slices;
    bool operator==(const DetailTranscriptGroup &) const = default;
};

using SpeakerMetaMap = QMap<QString, ReviewSpeakerMeta>;

class TranscriptGrouper {
public:
    virtual ~TranscriptGrouper() = default;
    // The finished transcript under its overlay (speaker names, reassigned segments).
    virtual QList<DetailTranscriptGroup>
    groups(const TranscriptFilePayload &payload,
           const std::optional<ReviewFileMetadata> &metadata) const;
    // Live segments with the live speaker table.
    virtual QList<DetailTranscriptGroup> liveGroups(const QList<LiveTranscriptLine> &segments,
                                                    const SpeakerMetaMap &speakers) const;
};

namespace DetailTranscript {

// The speaker timeline of the groups: slices with a start and an end, coloured from `speakers`.
QList<SpeakerTimelineLane> lanes(const QList<DetailTranscriptGroup> &groups,
                                 const SpeakerMetaMap &speakers);

// A live segment as the service's live transcript sends it: text trimmed, milliseconds to
// seconds.
LiveTranscriptLine fromLive(const QString &id, const QString &text, std::optional<qint64> startMs,
                            std::optional<qint64> endMs, const std::optional<QString> &speaker,
                            bool isInterim = false);

} // namespace DetailTranscript
