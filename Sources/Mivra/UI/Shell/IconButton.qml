import QtQuick
import Mivra.Shell

// Round, icon-only toolbar button: the icon at size + 2 in the secondary colour, a hover circle.
Item {
    id: root

    required property string icon
    property real size: 13
    signal clicked()

    implicitWidth: 30
    implicitHeight: 30

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: hover.hovered && root.enabled ? Tokens.hover : "transparent"
    }
    ShellIcon {
        anchors.centerIn: parent
        name: root.icon
        size: root.size + 2
        color: Tokens.secondary
    }
    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    MouseArea {
        anchors.fill: parent
        enabled: root.enabled
        onClicked: root.clicked()
    }
}
