#pragma once

// The kit's line spacing: `spacing` pixels between the lines of a text, each line keeping the
// font's own height, nothing added under the last line. Text items take it as a fixed line height
// (MvSpacedText); text documents (text fields, rich text) take it from these helpers, and their
// views take the spacing under the last line back (MvSpacedText, MvSpacedTextEdit).

#include <QString>

class QTextDocument;

namespace Kit::LineSpacing {

// Whether every paragraph of `document` has its lines `spacing` apart.
bool holds(const QTextDocument *document, qreal spacing);

// Puts `spacing` pixels between the lines of every paragraph of `document`; paragraphs made later
// from these (a line break typed) inherit it. Done outside the undo history while there is none
// (undoing every edit leaves the spacing); else it joins the last edit, the one that brought
// paragraphs without it. Returns whether it changed anything.
bool apply(QTextDocument *document, qreal spacing);

// Rich text `html` in one block whose lines stand `spacing` apart, for a text item showing rich
// text (which has no line height of its own). `html` is escaped by whoever made it.
QString spacedHtml(const QString &html, qreal spacing);

} // namespace Kit::LineSpacing
