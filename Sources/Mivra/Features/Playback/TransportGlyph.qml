pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes

// The play and pause glyphs drawn solid (the icon set has them only as outlines): the set's own
// shapes on its 24-unit grid, filled and with their rounded 2-unit edge.
Item {
    id: root

    property bool playing: false
    property real size: 20
    property color color: "black"
    readonly property real unit: root.size / 24

    implicitWidth: root.size
    implicitHeight: root.size

    Shape {
        objectName: "playGlyph"
        visible: !root.playing
        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4

        ShapePath {
            scale: Qt.size(root.unit, root.unit)
            fillColor: root.color
            strokeColor: root.color
            strokeWidth: 2 * root.unit
            joinStyle: ShapePath.RoundJoin
            PathSvg {
                path: "M5 5a2 2 0 0 1 3.008-1.728l11.997 6.998a2 2 0 0 1 .003 3.458l-12 7A2 2 0 0 1 5 19z"
            }
        }
    }

    // Two bars 5 units wide and 18 high, 4 apart, with the edge around each.
    Repeater {
        model: root.playing ? [5, 14] : []
        delegate: Rectangle {
            id: pauseBar
            required property real modelData
            objectName: "pauseGlyphBar"
            x: (pauseBar.modelData - 1) * root.unit
            y: 2 * root.unit
            width: 7 * root.unit
            height: 20 * root.unit
            radius: 2 * root.unit
            color: root.color
        }
    }
}
