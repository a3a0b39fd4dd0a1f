import QtQuick
import Mivra.Kit

// A capsule action of an agenda row ("Join", "Record").
PointerButtonStyle {
    id: root

    property string title
    property string iconName
    property color tint: MvPalette.gray700

    // Only the capsule takes the click and the hover, not its square corners.
    clicksInShape: true
    // Dimmed while it cannot act (another event's notetaker request runs).
    restOpacity: root.enabled ? 1 : 0.5
    focusRadius: height / 2
    leftPadding: 10
    rightPadding: 10
    topPadding: 7
    bottomPadding: 7

    contentItem: Row {
        spacing: 5

        Lucide {
            anchors.verticalCenter: parent.verticalCenter
            name: root.iconName
            size: 12
            color: root.tint
        }
        MvText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            color: root.tint
            font.pixelSize: 12
            font.weight: Font.DemiBold
        }
    }
    background: Rectangle {
        radius: height / 2
        color: root.hovering ? MvPalette.gray50 : "white"
        border.width: 1
        border.color: Qt.colorEqual(root.tint, Pelto.blue) ? Qt.rgba(0.145, 0.388, 0.922, 0.26)
                                                          : MvPalette.gray200
    }
}
