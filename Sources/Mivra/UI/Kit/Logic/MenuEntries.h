#pragma once

// The entries of the notes editor's slash and mention menus, as lists QML shows directly:
// each entry a map {title, kind ("insert", "ask", "header", "item", "separator"), value, tooltip}.

#include <QVariantList>

namespace Kit::Markdown {

QVariantList slashMenuEntries(bool withAsk);
// Candidates are maps {kind: "person" | "meeting", label, detail, insertion}.
QVariantList mentionMenuEntries(const QVariantList &candidates);

} // namespace Kit::Markdown
