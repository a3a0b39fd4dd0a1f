pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Mivra.Kit

// The check box painted over a to-do line's invisible box character; a click within 5 points of
// it toggles the to-do.
Item {
    id: root

    property real side: 17
    property bool done: false
    property int line: 0
    property bool overlay: false

    signal toggleRequested(int line)

    width: root.side
    height: root.side

    Rectangle {
        anchors.fill: parent
        radius: root.side * 0.25
        color: root.done ? MvPalette.blue600 : root.overlay ? Qt.rgba(1, 1, 1, 0.09) : "white"
        border.width: root.done ? 0 : 1
        border.color: root.overlay ? Pelto.overlayMuted : MvPalette.slate300
    }

    // The check mark of a done to-do: a white stroke through three points of the box, built only
    // while it shows (smoothed by multisampling where the scene is drawn with a GPU).
    Repeater {
        model: root.done ? 1 : 0
        delegate: Shape {
            objectName: "todoCheck"
            width: root.side
            height: root.side
            layer.enabled: true
            layer.samples: 4

            ShapePath {
                strokeColor: "white"
                strokeWidth: 2
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                joinStyle: ShapePath.RoundJoin
                startX: root.side * 0.27
                startY: root.side * 0.52
                PathLine {
                    x: root.side * 0.41
                    y: root.side * 0.66
                }
                PathLine {
                    x: root.side * 0.75
                    y: root.side * 0.31
                }
            }
        }
    }

    MouseArea {
        objectName: "todoHit"
        anchors.fill: parent
        anchors.margins: -5
        cursorShape: Qt.PointingHandCursor
        // Consumed in every case: no caret move, no selection, no focus change.
        onPressed: mouse => mouse.accepted = true
        onClicked: root.toggleRequested(root.line)
    }
}
