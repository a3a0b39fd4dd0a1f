import QtQuick
import Mivra.Overlay

// A popover's box over its button: dark, rounded, with a hairline edge and an arrow at the bottom
// whose tip stands at `tip` (from the box's left edge); the arrow's base keeps clear of the
// rounded corners.
Canvas {
    id: box

    property real tip: width / 2
    readonly property real arrowWidth: 12
    readonly property real arrowHeight: OverlayTheme.popoverArrow

    onTipChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const w = width - 1
        const h = height - box.arrowHeight - 1
        const r = 8
        const a = Math.min(Math.max(box.tip, r + box.arrowWidth / 2),
                           width - r - box.arrowWidth / 2)
        ctx.beginPath()
        ctx.moveTo(0.5 + r, 0.5)
        ctx.arcTo(0.5 + w, 0.5, 0.5 + w, 0.5 + h, r)
        ctx.arcTo(0.5 + w, 0.5 + h, 0.5, 0.5 + h, r)
        ctx.lineTo(a + box.arrowWidth / 2, 0.5 + h)
        ctx.lineTo(box.tip, height - 0.5)
        ctx.lineTo(a - box.arrowWidth / 2, 0.5 + h)
        ctx.arcTo(0.5, 0.5 + h, 0.5, 0.5, r)
        ctx.arcTo(0.5, 0.5, 0.5 + w, 0.5, r)
        ctx.closePath()
        ctx.fillStyle = OverlayTheme.menu
        ctx.fill()
        ctx.strokeStyle = OverlayTheme.hairline
        ctx.lineWidth = 1
        ctx.stroke()
    }
}
