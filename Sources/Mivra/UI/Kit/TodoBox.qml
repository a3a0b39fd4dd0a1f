import QtQuick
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

    SvgIcon {
        anchors.centerIn: parent
        width: root.side * 0.8
        height: root.side * 0.8
        visible: root.done
        name: "check"
        color: "white"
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
