import QtQuick
import Mivra.Kit

// The meeting platform's name beside its mark, in the event's accent colour.
Rectangle {
    id: root

    property string iconName
    property string label
    property color accent: MvPalette.gray400

    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 6
    radius: height / 2
    color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.10)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5

        CalendarPlatformIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: root.iconName
            size: 13
        }
        MvText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            color: root.accent
            font.pointSize: 11.5 * 0.75
            font.weight: Font.DemiBold
        }
    }
}
