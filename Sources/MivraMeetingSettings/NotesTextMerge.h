#pragma once

// Line-based three-way merge of two edits of one notes text, and the mapping of a cursor position
// from the text before a replacement to the text after it.

#include <QString>

namespace NotesTextMerge {

// Changes on one side only are taken; where both sides changed the same base lines differently,
// the local side is kept; lines both sides inserted at one place are kept, local ones first.
QString merge(const QString &base, const QString &local, const QString &remote);
// `location` and the result are UTF-16 offsets.
qsizetype mapLocation(qsizetype location, const QString &from, const QString &to);

} // namespace NotesTextMerge
