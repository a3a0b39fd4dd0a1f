import QtQuick
import Mivra.Kit

// A small tinted label with an optional icon; one line, truncated when short of room.
Rectangle {
    id: root

    property string text
    property string icon
    property bool accent: false

    readonly property color foreground: root.accent ? MvPalette.sky700 : MvPalette.slate500

    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 6
    radius: 6
    color: root.accent ? MvPalette.sky50 : MvPalette.slate100

    Row {
        id: row
        x: 8
        y: 3
        width: Math.min(implicitWidth, root.width - 16)
        spacing: 4

        Lucide {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.icon !== ""
            name: root.icon
            size: 12
            color: root.foreground
        }

        Text {
            objectName: "badgeText"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth,
                            Math.max(0, root.width - 16 - (root.icon !== "" ? 16 : 0)))
            text: root.text
            color: root.foreground
            font.pixelSize: 12
            font.weight: Font.Medium
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
