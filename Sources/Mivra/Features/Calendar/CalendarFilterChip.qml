import QtQuick
import Mivra.Kit
import Mivra.Calendar

// One filter option: tinted while its events show, grey while hidden.
PointerButtonStyle {
    id: root

    property string label
    property string iconName
    property color tint: Pelto.blue
    property bool active: true

    // Only the capsule takes the click and the hover, not its square corners.
    clicksInShape: true
    focusRadius: height / 2
    leftPadding: 9
    rightPadding: 9
    topPadding: 6
    bottomPadding: 6

    contentItem: Row {
        spacing: 6

        CalendarPlatformIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.iconName !== ""
            name: root.iconName
            size: 12
            foreground: root.active ? root.tint : MvPalette.gray400
        }
        MvText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            color: root.active ? root.tint : MvPalette.gray400
            font.pixelSize: 11
            font.weight: Font.DemiBold
        }
    }
    background: Rectangle {
        radius: height / 2
        color: root.active ? MvPalette.blue50 : root.hovering ? MvPalette.gray100 : MvPalette.gray50
        border.width: 1.4
        border.color: root.active ? MvPalette.blue200 : MvPalette.gray200
    }
}
