import QtQuick
import Mivra.Kit

// A small outlined capsule of the header's details: an icon and a word.
Rectangle {
    id: root

    property string iconName
    property string text
    property color foreground
    property color background
    property color outline

    width: row.width + 18
    height: row.height + 10
    radius: height / 2
    color: root.background
    border.width: 1
    border.color: root.outline

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5

        Lucide {
            anchors.verticalCenter: parent.verticalCenter
            name: root.iconName
            size: 12
            color: root.foreground
        }
        MvText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            color: root.foreground
            font.pixelSize: 12
            font.weight: Font.Medium
        }
    }
}
