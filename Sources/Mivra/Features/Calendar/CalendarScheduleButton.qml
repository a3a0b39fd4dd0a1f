import QtQuick
import Mivra.Kit

// Has the service make a meeting link in a calendar: the loader mark while its link is fetched, dimmed
// while the calendar is not connected or the other one is busy.
PointerButtonStyle {
    id: root

    property string title
    property string iconName
    property bool loading: false
    property bool unavailable: false

    enabled: !root.loading && !root.unavailable
    restOpacity: root.unavailable ? 0.58 : 1
    leftPadding: 12
    rightPadding: 12
    topPadding: 10
    bottomPadding: 10

    contentItem: Row {
        spacing: 8

        Lucide {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.loading
            name: "loader-circle"
            size: 14
            color: Pelto.blue
        }
        CalendarPlatformIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: !root.loading
            name: root.iconName
            size: 14
            foreground: root.unavailable ? MvPalette.gray400 : MvPalette.gray700
        }
        MvText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            color: root.unavailable ? MvPalette.gray400 : MvPalette.gray700
            font.pointSize: 12.5 * 0.75
            font.weight: Font.DemiBold
        }
    }
    background: Rectangle {
        radius: 8
        color: root.unavailable || root.hovering ? MvPalette.gray50 : "white"
        border.width: 1
        border.color: MvPalette.gray200
    }
}
