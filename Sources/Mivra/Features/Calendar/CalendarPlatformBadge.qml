import QtQuick
import Mivra.Kit

// The meeting platform's name beside its mark, in the event's accent colour.
Rectangle {
    id: root

    property string iconName
    property string label
    property color accent: MvPalette.gray400

    implicitWidth: 8 + 13 + 5 + label.implicitWidth + 8
    implicitHeight: row.implicitHeight + 6
    radius: height / 2
    color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.10)

    Row {
        id: row
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 5

        CalendarPlatformIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: root.iconName
            size: 13
            foreground: root.accent
        }
        MvText {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            // Given less than it needs, the name is cut short.
            width: Math.min(implicitWidth, root.width - 16 - 13 - 5)
            elide: Text.ElideRight
            text: root.label
            color: root.accent
            font.pointSize: 11.5 * 0.75
            font.weight: Font.DemiBold
        }
    }
}
