pragma ComponentBehavior: Bound
import QtQuick

// A soft drop shadow behind a rounded shape, drawn as a few translucent rings so it needs no
// shader effects (and so also shows on software rendering). Fill it over the shape it shadows.
Item {
    id: root

    property real radius: 0
    property real blur: 8
    property real offsetY: 0
    property real strength: 0.12

    readonly property int steps: Math.max(1, Math.min(6, Math.round(root.blur / 2)))

    Repeater {
        model: Array.from({ length: root.steps }, (_, i) => ({
                    spread: (i + 1) * root.blur / (2 * root.steps),
                    alpha: root.strength / root.steps,
                    radius: root.radius + (i + 1) * root.blur / (2 * root.steps),
                    offsetY: root.offsetY
                }))

        delegate: Rectangle {
            required property var modelData

            x: -modelData.spread
            y: -modelData.spread + modelData.offsetY
            width: parent ? parent.width + 2 * modelData.spread : 0
            height: parent ? parent.height + 2 * modelData.spread : 0
            radius: modelData.radius
            color: Qt.rgba(0, 0, 0, modelData.alpha)
        }
    }
}
