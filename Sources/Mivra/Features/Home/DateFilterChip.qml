import QtQuick
import Mivra.Kit

// One chip of the feed header: a date window or the processing switch.
PointerButtonStyle {
    id: root

    property string title
    property bool isActive: false

    leftPadding: 11
    rightPadding: 11
    topPadding: 6
    bottomPadding: 6
    objectName: "chip-" + root.title
    // Only the capsule takes clicks and the hover, not the corners of its box.
    clicksInShape: true
    focusRadius: root.height / 2

    contentItem: MvText {
        text: root.title
        color: root.isActive ? Pelto.blue : MvPalette.gray600
        font.pointSize: 12.5 * 0.75
        font.weight: root.isActive ? Font.DemiBold : Font.Medium
    }

    background: Rectangle {
        radius: height / 2
        color: root.isActive ? Pelto.blueSoft : root.hovering ? MvPalette.gray50 : "white"
        border.width: 1
        border.color: root.isActive ? Qt.rgba(Pelto.blue.r, Pelto.blue.g, Pelto.blue.b, 0.24)
                                    : MvPalette.gray200
    }
}
