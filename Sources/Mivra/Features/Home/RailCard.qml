import QtQuick
import Mivra.Kit

// A white card of the home rail; a click anywhere runs its action. Hovering deepens its shadow.
Item {
    id: root

    default property alias content: row.data
    readonly property bool hovering: hover.hovered

    signal clicked()

    implicitHeight: row.implicitHeight + 28

    SoftShadow {
        anchors.fill: parent
        radius: 16
        blur: root.hovering ? 12 : 3
        offsetY: root.hovering ? 4 : 1
        strength: root.hovering ? 0.06 : 0.03
    }
    Rectangle {
        anchors.fill: parent
        radius: 16
        color: "white"
        border.width: 1
        border.color: Qt.rgba(0, 0, 0, 0.04)
    }
    Row {
        id: row
        x: 16
        y: 14
        width: root.width - 32
        spacing: 12
    }
    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.clicked()
    }
}
