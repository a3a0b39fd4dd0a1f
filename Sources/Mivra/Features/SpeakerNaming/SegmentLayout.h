#pragma once

// Where each segment of a transcript block lies in the block's editable text, followed through
// every edit, and the transcript operations the text stands for. The text starts as the
// segments' texts joined by single spaces; each edit (characters removed and added at a
// position) moves the segments' bounds, so typed text always belongs to the segment it was typed
// in: at a segment's end it extends that segment, after the joining space it begins the next.
// Positions are UTF-16 code units. Pure.

#include "API/APIClientTypes.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <functional>
#include <optional>

namespace SegmentEditing {

struct Slice {
    QString id;
    QString text; // as last synced
};

struct Range {
    int start = 0;
    int end = 0; // exclusive
    int length() const { return end - start; }
    friend bool operator==(const Range &, const Range &) = default;
};

using SegmentOp = APIClientTypes::SegmentOp;

class SegmentLayout {
public:
    SegmentLayout() = default;
    explicit SegmentLayout(QList<Slice> slices);

    // The segments' synced texts joined by single spaces: the text the layout starts from.
    const QString &joined() const { return m_joined; }

    const QList<Slice> &slices() const { return m_slices; }
    const QList<Range> &ranges() const { return m_ranges; }
    bool isEmpty() const { return m_slices.isEmpty(); }

    // `removed` characters at `position` were replaced by `added` ones.
    void contentsChange(int position, int removed, int added);
    // The joined text with the segments that `edits` ("editText" operations, as pendingEdits
    // gives them) name showing their new texts; the bounds follow, the synced texts stay, so the
    // edits are still pending. Segments the layout does not have are left out.
    QString overlay(const QList<SegmentOp> &edits);

    // The segments whose text differs from the synced one (both trimmed), as "editText"
    // operations; a cleared segment sends nothing and keeps its text.
    QList<SegmentOp> pendingEdits(QStringView text) const;
    // Return at `caret`: the pending edits followed by a segment split or a block split; empty
    // when the caret is at the block's very start or end, or at an edge of its first or last
    // segment.
    QList<SegmentOp> split(QStringView text, int caret,
                           const std::function<QString()> &newSegmentId) const;
    // Backspace at the very start of a block below another: the pending edits and the merge.
    QList<SegmentOp> merge(QStringView text) const;

    // The word and the segment at a text position (a position at a segment's end or on the
    // joining space counts as its last character); none outside the segments.
    struct WordAndSegment {
        Range word;
        Range segment;
    };
    std::optional<WordAndSegment> wordAndSegment(QStringView text, int index) const;

private:
    // The first segment whose end is at or after `position`, or -1.
    qsizetype segmentAt(int position) const;
    Range clamped(qsizetype i, qsizetype textLength) const;

    QList<Slice> m_slices;
    QList<Range> m_ranges;
    QString m_joined;
};

} // namespace SegmentEditing
