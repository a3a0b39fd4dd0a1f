#pragma once

// Which group, segment and word of a transcript is being spoken at a playback time: start-sorted
// entries searched by binary search, built once per grouping. Words are kept by their place in
// the (shared) groups, not by id: a long meeting has some hundred thousand of them, and only the
// word being spoken needs its id.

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
    // Entries name their group, slice and word token by position in the groups the index was
    // built from.
    struct GroupEntry {
        qint32 group = 0;
        double start = 0;
    };
    struct RangeEntry {
        qint32 group = 0;
        qint32 slice = 0; // in that group's segments
        double start = 0;
        double end = 0; // never before start
    };
    struct WordEntry {
        qint32 group = 0;
        qint32 token = 0; // in that group's word tokens
        double start = 0;
        double end = 0; // never before start
    };

    TranscriptPlaybackIndex() = default;
    explicit TranscriptPlaybackIndex(const TranscriptGroups &groups);

    // The empty position while playback is not ready or for a non-finite time.
    TranscriptPlaybackPosition position(double time, bool ready) const;

private:
    // The last group that has started; groups last until the next one starts.
    const GroupEntry *activeGroup(double time) const;

    TranscriptGroups m_source;
    QList<GroupEntry> m_groups;
    QList<RangeEntry> m_segments;
    QList<WordEntry> m_words;
};
