#pragma once

// Which group, segment and word of a transcript is being spoken at a playback time: start-sorted
// entries searched by binary search, built once per grouping. Words are kept by their place in
// the (shared) groups, not by id: a long meeting has some hundred thousand of them, and only the
// word being spoken needs its id.

#include "Transcript/TranscriptGroups.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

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
    // built from; a slice's and a token's times are read from there.
    struct GroupEntry {
        qint32 group = 0;
        double start = 0;
    };
    struct ItemEntry {
        qint32 group = 0;
        qint32 item = 0; // the slice in that group's segments, or the token in its word tokens
    };

    TranscriptPlaybackIndex() = default;
    explicit TranscriptPlaybackIndex(const TranscriptGroups &groups);

    // The empty position while playback is not ready or for a non-finite time.
    TranscriptPlaybackPosition position(double time, bool ready) const;

private:
    // The last group that has started; groups last until the next one starts.
    const GroupEntry *activeGroup(double time) const;
    // A slice's and a token's span (its end never before its start).
    std::pair<double, double> sliceSpan(const ItemEntry &e) const;
    std::pair<double, double> tokenSpan(const ItemEntry &e) const;

    TranscriptGroups m_source;
    QList<GroupEntry> m_groups;
    QList<ItemEntry> m_segments;
    QList<ItemEntry> m_words;
    // The start of every 16th slice and word entry, searched before the entries themselves.
    QList<double> m_segmentMarks;
    QList<double> m_wordMarks;
};
