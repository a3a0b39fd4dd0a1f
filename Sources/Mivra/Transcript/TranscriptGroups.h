#pragma once

// A meeting's transcript as speaker groups: each group is one speaker's block of consecutive text
// with its start, chip colour, editable segment slices and the word tokens playback highlights.
// Groups come from a finished transcript file with its edit overlay, from the snapshot of a
// just-finished local recording, or from the live segments of a call still running. Pure.

#include "API/Models/LiveTranscript.h"
#include "API/Models/ReviewDetailFile.h"
#include "API/Models/Transcript.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <limits>
#include <optional>

struct LiveMeetingSnapshot;

// One non-blank segment of a group: a raw segment or a part of a split one.
struct TranscriptSegmentSlice {
    QString id;
    std::optional<double> start; // seconds
    std::optional<double> end;
    QString text; // trimmed, never empty
    // The service's word timings; only an unsplit raw segment has them.
    std::optional<TranscriptWords> words;
    friend bool operator==(const TranscriptSegmentSlice &,
                           const TranscriptSegmentSlice &) = default;
};

// One word of a slice, the unit playback highlights. A token names its slice by position in the
// group and its text by position in the slice, so a long transcript's tokens cost no text of their
// own; the group reads out its id, segment id and text.
struct TranscriptWordToken {
    qint32 slice = 0;      // the slice's position in the group's segments
    qint32 index : 31 = 0; // within the slice, from 0
    // The token has a span of its own (word timings or interpolation), not just its slice's.
    bool wordTimed : 1 = false;
    // The text: `length` UTF-16 units of the slice's text from `from`; with a negative length,
    // the service's word `index` of the slice.
    qint32 from = 0;
    qint32 length = -1;

    TranscriptWordToken() = default;
    TranscriptWordToken(qsizetype slice, qsizetype index, qsizetype from, qsizetype length,
                        std::optional<double> start, std::optional<double> end, bool wordTimed)
        : slice(qint32(slice)), index(qint32(index)), wordTimed(wordTimed), from(qint32(from)),
          length(qint32(length)), m_start(start.value_or(absent)), m_end(end.value_or(absent))
    {
    }

    std::optional<double> start() const { return present(m_start); }
    std::optional<double> end() const { return present(m_end); }
    friend bool operator==(const TranscriptWordToken &a, const TranscriptWordToken &b)
    {
        return a.slice == b.slice && a.index == b.index && a.from == b.from &&
               a.length == b.length && a.wordTimed == b.wordTimed && a.start() == b.start() &&
               a.end() == b.end();
    }

private:
    // An absent time is kept as a quiet NaN (a time read from the service is never NaN).
    static constexpr double absent = std::numeric_limits<double>::quiet_NaN();
    static std::optional<double> present(double t)
    {
        return t == t ? std::optional<double>(t) : std::nullopt;
    }
    double m_start = absent;
    double m_end = absent;
};
// A long meeting has a hundred thousand tokens.
static_assert(sizeof(TranscriptWordToken) <= 32);

struct MeetingTranscriptGroup {
    QString id; // the first segment's id
    QString speakerCode;
    QString speakerName;
    QColor speakerColor;
    std::optional<double> start;
    QString text;           // the slices' texts joined with one space
    QStringList segmentIds; // every segment of the group, blank ones included
    QList<TranscriptSegmentSlice> segments;
    QList<TranscriptWordToken> wordTokens;

    // "<slice id>#<index>"
    QString tokenId(const TranscriptWordToken &token) const
    {
        return tokenSegmentId(token) + u'#' + QString::number(token.index);
    }
    QString tokenSegmentId(const TranscriptWordToken &token) const
    {
        return token.slice >= 0 && token.slice < segments.size() ? segments.at(token.slice).id
                                                                 : QString();
    }
    QString tokenText(const TranscriptWordToken &token) const;

    friend bool operator==(const MeetingTranscriptGroup &,
                           const MeetingTranscriptGroup &) = default;
};

using TranscriptGroups = QList<MeetingTranscriptGroup>;

namespace TranscriptFormatter {

// A run of live or snapshot lines of one speaker holds at most this many characters.
inline constexpr int maxRunCharacters = 320;

// A finished transcript with its edit overlay (speaker names and colours, reassignments, splits,
// block layout); an absent overlay and each absent field count as empty.
TranscriptGroups groups(const TranscriptFilePayload &payload,
                        const std::optional<ReviewFileMetadata> &metadata);
// The transcript a just-finished local recording froze.
TranscriptGroups groups(const LiveMeetingSnapshot &snapshot);
// The live segments of a running call with the live speaker table.
TranscriptGroups groupsFromLive(const QList<TranscriptSegment> &segments,
                                const QMap<QString, ReviewSpeakerMeta> &speakers);
// The word tokens of a group's slices, in order.
QList<TranscriptWordToken> wordTokens(const QList<TranscriptSegmentSlice> &slices);

} // namespace TranscriptFormatter
