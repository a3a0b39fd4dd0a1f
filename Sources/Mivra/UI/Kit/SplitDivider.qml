import QtQuick
import Mivra.Kit

// The handle between two side-by-side panes: a 5-point strip, all of it taking the pointer, with
// the left-right resize cursor and, centred on it, a 3-point blue line shown while `highlighted`
// (by default while hovered). A drag reports the pointer's x in `reference`'s coordinates; the
// owner turns it into the split.
Item {
    id: root

    // The item whose coordinates `dragged` reports (the split area).
    property Item reference: root.parent
    property bool highlighted: root.hovered
    readonly property bool hovered: area.containsMouse

    signal dragged(real x)

    implicitWidth: 5

    Rectangle {
        objectName: "dividerLine"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 3
        height: parent.height
        color: MvPalette.blue500
        opacity: root.highlighted ? 1 : 0
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.SizeHorCursor
        preventStealing: true
        onPositionChanged: mouse => {
            if (pressed)
                root.dragged(root.reference ? mapToItem(root.reference, mouse.x, 0).x : mouse.x)
        }
    }
}
