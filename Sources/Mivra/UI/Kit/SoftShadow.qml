pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit

// A soft drop shadow behind a rounded shape: fill it over the shape it shadows (below it in
// stacking order). `blur` is the blur radius, `strength` the shadow colour's opacity.
Item {
    id: root

    property real radius: 0
    property real blur: 8
    property real offsetX: 0
    property real offsetY: 0
    property real strength: 0.12
    property color tint: "black"

    // How far the blur reaches past the shape.
    readonly property real reach: Math.ceil(1.5 * root.blur) + 1

    BlurredShape {
        x: -root.reach + root.offsetX
        y: -root.reach + root.offsetY
        width: root.width + 2 * root.reach
        height: root.height + 2 * root.reach
        inset: root.reach
        blur: root.blur
        cornerRadius: root.radius
        color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, root.strength)
    }
}
