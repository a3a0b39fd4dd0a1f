import QtQuick
import Mivra.Kit
import Mivra.Calendar

// A calendar's name and logo in a white capsule (a label, not a button).
Rectangle {
    id: root

    property string label
    property string iconName

    implicitWidth: row.implicitWidth + 26
    implicitHeight: row.implicitHeight + 16
    radius: height / 2
    color: "white"
    border.width: 1
    border.color: MvPalette.gray200

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 9

        CalendarPlatformIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: root.iconName
            size: 14
        }
        MvText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            color: MvPalette.gray700
            font.pixelSize: 12
            font.weight: Font.DemiBold
        }
    }
}
