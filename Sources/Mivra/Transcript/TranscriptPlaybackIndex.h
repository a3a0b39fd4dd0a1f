#pragma once

// Which group, segment and word of a transcript is being spoken at a playback time: start-sorted
// entries searched by binary search, built once per grouping.

#include "Transcript/TranscriptGroups.h"

#include <QList>
#include <QString>
#include <optional>

struct TranscriptPlaybackPosition {
    std::optional<QString> segmentId;
    std::optional<QString> wordId;
    std::optional<QString> groupId;
    friend bool operator==(const TranscriptPlaybackPosition &,
                           const TranscriptPlaybackPosition &) = default;
};

class TranscriptPlaybackIndex {
public:
    struct GroupEntry {
        QString id;
        double start = 0;
    };
    struct RangeEntry {
        QString id;
        QString groupId;
        double start = 0;
        double end = 0; // never before start
    };

    TranscriptPlaybackIndex() = default;
    explicit TranscriptPlaybackIndex(const TranscriptGroups &groups);

    // The empty position while playback is not ready or for a non-finite time.
    TranscriptPlaybackPosition position(double time, bool ready) const;

    const QList<GroupEntry> &groups() const { return m_groups; }
    const QList<RangeEntry> &segments() const { return m_segments; }
    const QList<RangeEntry> &words() const { return m_words; }

private:
    // The last entry that has started, when it still covers `time`; earlier ones never count.
    static const RangeEntry *activeRange(const QList<RangeEntry> &entries, double time);
    // The last group that has started; groups last until the next one starts.
    const GroupEntry *activeGroup(double time) const;

    QList<GroupEntry> m_groups;
    QList<RangeEntry> m_segments;
    QList<RangeEntry> m_words;
};
