pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit

// A small tinted label with an optional icon; one line, truncated when short of room.
Rectangle {
    id: root

    property string text
    property string icon
    property bool accent: false

    readonly property color foreground: root.accent ? MvPalette.sky700 : MvPalette.slate500

    readonly property real iconSpace: root.icon !== "" ? 12 + 4 : 0

    implicitWidth: root.iconSpace + label.implicitWidth + 16
    implicitHeight: Math.max(label.implicitHeight, 12) + 6
    clip: true
    radius: 6
    color: root.accent ? MvPalette.sky50 : MvPalette.slate100

    Row {
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        // Made only with an icon: most badges have none, and lists show many badges.
        Repeater {
            model: root.icon !== "" ? 1 : 0
            delegate: Lucide {
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                name: root.icon
                size: 12
                color: root.foreground
            }
        }

        Text {
            id: label
            objectName: "badgeText"
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(label.implicitWidth, Math.max(0, root.width - 16 - root.iconSpace))
            text: root.text
            color: root.foreground
            font.pixelSize: 12
            font.weight: Font.Medium
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
