import QtQuick
import Mivra.Overlay

// A popover's box beside its button: dark, rounded, with a hairline edge and an arrow at the
// bottom (a popover over its button) or at the top (one under it) whose tip stands at `tip` (from
// the box's left edge); the arrow's base keeps clear of the rounded corners. Its box and its
// arrow's three points, for the cut of a window it fills (WindowCut).
Canvas {
    id: box

    property real tip: width / 2
    property bool arrowOnTop: false
    readonly property real arrowWidth: 12
    readonly property real arrowHeight: OverlayTheme.popoverArrow
    readonly property real radius: 8
    // The arrow's base, kept clear of the corners.
    readonly property real base: Math.min(Math.max(box.tip, box.radius + box.arrowWidth / 2),
                                          box.width - box.radius - box.arrowWidth / 2)
    readonly property real boxTop: box.arrowOnTop ? box.arrowHeight : 0
    readonly property real boxBottom: box.boxTop + box.height - box.arrowHeight
    readonly property rect boxRect: Qt.rect(0, box.boxTop, box.width,
                                            box.height - box.arrowHeight)
    // The arrow's base ends reach 1 into the box, so the two pieces join.
    readonly property real baseY: box.arrowOnTop ? box.boxTop + 1 : box.boxBottom - 1
    readonly property point arrowStart: Qt.point(box.base - box.arrowWidth / 2, box.baseY)
    readonly property point arrowTip: Qt.point(box.tip, box.arrowOnTop ? 0 : box.height)
    readonly property point arrowEnd: Qt.point(box.base + box.arrowWidth / 2, box.baseY)

    onTipChanged: requestPaint()
    onArrowOnTopChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const r = box.radius
        const left = 0.5
        const right = box.width - 0.5
        const top = box.boxTop + 0.5
        const bottom = box.boxBottom - 0.5
        const a = box.base
        const half = box.arrowWidth / 2
        ctx.beginPath()
        ctx.moveTo(left + r, top)
        if (box.arrowOnTop) {
            ctx.lineTo(a - half, top)
            ctx.lineTo(box.tip, 0.5)
            ctx.lineTo(a + half, top)
        }
        ctx.arcTo(right, top, right, bottom, r)
        ctx.arcTo(right, bottom, left, bottom, r)
        if (!box.arrowOnTop) {
            ctx.lineTo(a + half, bottom)
            ctx.lineTo(box.tip, box.height - 0.5)
            ctx.lineTo(a - half, bottom)
        }
        ctx.arcTo(left, bottom, left, top, r)
        ctx.arcTo(left, top, right, top, r)
        ctx.closePath()
        ctx.fillStyle = OverlayTheme.menu
        ctx.fill()
        ctx.strokeStyle = OverlayTheme.hairline
        ctx.lineWidth = 1
        ctx.stroke()
    }
}
