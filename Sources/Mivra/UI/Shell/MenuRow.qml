import QtQuick
import Mivra.Shell

// One command row of a drop-down menu: optional icon (or brand logo), label, hover fill.
Item {
    id: root

    property string icon: ""
    property string brandIcon: ""
    required property string label
    property color tint: Tokens.text
    readonly property bool hovering: hover.hovered
    signal clicked()

    implicitWidth: row.implicitWidth + 20
    implicitHeight: Math.max(row.implicitHeight, 18) + 16

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: root.hovering ? Tokens.hover : "transparent"
    }
    Row {
        id: row
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 11

        Item {
            width: 18
            height: 18
            visible: root.icon.length > 0 || root.brandIcon.length > 0
            ShellIcon {
                anchors.centerIn: parent
                name: root.brandIcon.length > 0 ? root.brandIcon : root.icon
                size: 15
                color: root.tint
                opacity: root.brandIcon.length === 0 && Qt.colorEqual(root.tint, Tokens.text)
                         ? 0.75 : 1
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            font.pixelSize: 14
            font.weight: Font.Medium
            color: root.tint
        }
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
