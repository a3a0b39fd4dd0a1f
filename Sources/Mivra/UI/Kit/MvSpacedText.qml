import QtQuick

// Plain text whose wrapped lines stand `lineSpacing` apart: each line keeps the font's own height
// and the spacing falls only between lines, never under the last one.
MvText {
    id: root

    property real lineSpacing: 0

    lineHeightMode: Text.FixedHeight
    // A plain line is the font's height rounded up to whole pixels, as Qt lays it out.
    lineHeight: Math.ceil(metrics.height) + root.lineSpacing
    // Its lines' height: what a layout, which sizes an item by its implicit height, is given.
    readonly property real textHeight: Math.max(0, implicitHeight - (lineCount > 0 ? root.lineSpacing : 0))
    height: root.textHeight

    FontMetrics {
        id: metrics
        font: root.font
    }
}
