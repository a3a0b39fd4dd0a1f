import QtQuick
import Mivra.Today

// The page's backdrop: a pale base with a faint indigo glow beyond the bottom-left corner and a
// fainter blue one beyond the top-right.
Rectangle {
    color: TodayStyle.background

    Canvas {
        anchors.fill: parent
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const a = ctx.createRadialGradient(-0.08 * width, 1.10 * height, 0, -0.08 * width, 1.10 * height, 720)
            a.addColorStop(0, Qt.rgba(0x43 / 255, 0x38 / 255, 0xCA / 255, 0.10))
            a.addColorStop(0.55, Qt.rgba(0x43 / 255, 0x38 / 255, 0xCA / 255, 0.04))
            a.addColorStop(1, "transparent")
            ctx.fillStyle = a
            ctx.fillRect(0, 0, width, height)
            const b = ctx.createRadialGradient(1.05 * width, -0.10 * height, 0, 1.05 * width, -0.10 * height, 560)
            b.addColorStop(0, Qt.rgba(0x25 / 255, 0x63 / 255, 0xEB / 255, 0.04))
            b.addColorStop(1, "transparent")
            ctx.fillStyle = b
            ctx.fillRect(0, 0, width, height)
        }
    }
}
