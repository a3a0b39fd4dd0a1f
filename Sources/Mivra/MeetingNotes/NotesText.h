#pragma once

// The notes document as the editor shows it: one line per block in a small Markdown-like dialect
// ("# " heading, "• " bullet, "1. " numbered, "☐ "/"☑ " to-do, "> " quote, "` " code), with
// **bold**, *italic* and [label](address) inside a line, and the block HTML the service stores.

#include "API/Models/Notes.h"

#include <QList>
#include <QString>
#include <optional>

namespace NotesText {

// One line of the document: its block type, to-do state (only for "todo") and the text after
// the line's marker.
struct ParsedLine {
    QString type;
    std::optional<bool> checked;
    QString text;
    bool operator==(const ParsedLine &) const = default;
};

// The block types the editor knows, in order: "p", "h2", "bullet", "number", "todo", "quote",
// "code". Anything else is written and compared as "p".
bool isKnownType(const QString &type);

// One block's HTML as its line text with inline marks; never contains a line break.
QString plain(const QString &html);
// The whole document: one line per block, numbered runs counting from 1.
QString render(const QList<NoteBlock> &blocks);
// A line's block type and text.
ParsedLine parse(const QString &line);
// A line's text as block HTML. Only http, https, mailto and relative addresses become links;
// others stay text. The address is escaped for its attribute.
QString escape(const QString &text);
// Whether a link address may become a link: http, https, mailto, or relative (no scheme before
// its first "/"; a ":" before it counts as one).
bool isAllowedLinkAddress(const QString &address);

} // namespace NotesText
