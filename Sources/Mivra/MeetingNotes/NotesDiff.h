#pragma once

// The block patches that turn the service's notes (blocks) into the document's text: lines kept
// unchanged pair with their blocks; in each gap between kept lines, blocks are updated in place
// with the gap's lines, the blocks left over are deleted and the lines left over are inserted
// between their neighbours' sort orders.

#include "API/Models/Notes.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace NotesDiff {

// One line as the diff compares it: unknown types count as "p", the to-do state only for "todo"
// (an absent state differs from an unchecked one, so such a block is written unchecked once).
struct Row {
    QString type;
    std::optional<bool> checked;
    QString text;

    Row() = default;
    Row(QString type, std::optional<bool> checked, QString text);
    bool operator==(const Row &) const = default;
};

Row rowOf(const NoteBlock &block);

// Index pairs (old, new) of rows that stay, ascending: a longest common subsequence. Up to 250,000
// cells the full table, walked from the start (on a tie the old row is passed over first);
// larger lists a shortest-edit search after their common ends, and only past a very large number
// of edits the positional pairing.
std::vector<std::pair<int, int>> lcsPairs(const QList<Row> &older, const QList<Row> &newer);

// The rows of the service's blocks (the document keeps them with its blocks).
QList<Row> rowsOf(const QList<NoteBlock> &blocks);

// The patches that turn `blocks` (sorted by sort order; `rows` are theirs) into `text`. `newId`
// makes the block id of an insert (a random UUID by default).
QList<NotePatch> diffPatches(const QString &text, const QList<NoteBlock> &blocks,
                             const QList<Row> &rows, const std::function<QString()> &newId = {});
QList<NotePatch> diffPatches(const QString &text, const QList<NoteBlock> &blocks,
                             const std::function<QString()> &newId = {});

} // namespace NotesDiff
