import QtQuick
import Mivra.Kit

// Text whose wrapped lines stand `lineSpacing` apart: each line keeps the font's own height and
// the spacing falls only between lines, never under the last one. Plain by default; for rich text
// set `textFormat: Text.RichText` and `html` (escaped by whoever made it) instead of `text`, or
// bind `text` to `spacedHtml` where it is rich only at times. The bottom padding is the kit's (it
// takes back the spacing under the last line): set `paddingBelow` for room under the text.
MvText {
    id: root

    property real lineSpacing: 0
    property real paddingBelow: 0
    property string html
    // `html` with its lines spaced: rich text has no line height, its paragraphs carry it.
    readonly property string spacedHtml: root.html.length > 0
                                         ? KitLogic.spacedHtml(root.html, root.lineSpacing) : ""
    readonly property bool rich: root.textFormat === Text.RichText
    // From one line's top to the next: the font's line, rounded up to whole pixels as Qt lays it
    // out, and the spacing.
    readonly property real lineStep: Math.ceil(metrics.height) + root.lineSpacing

    text: root.rich ? root.spacedHtml : ""
    lineHeightMode: root.rich ? Text.ProportionalHeight : Text.FixedHeight
    lineHeight: root.rich ? 1 : root.lineStep
    bottomPadding: root.paddingBelow - root.lineSpacing

    FontMetrics {
        id: metrics
        font: root.font
    }
}
