import QtQuick
import Mivra.Kit

// A full-width action of the side rail: filled in `tint`, or outlined with `tint` content.
PointerButtonStyle {
    id: root

    property string title
    property string iconName
    property color tint: Pelto.blue
    property bool filled: false

    leftPadding: 12
    rightPadding: 12
    topPadding: 10
    bottomPadding: 10

    contentItem: Row {
        spacing: 7

        Lucide {
            anchors.verticalCenter: parent.verticalCenter
            name: root.iconName
            size: 14
            color: root.filled ? "white" : root.tint
        }
        MvText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            color: root.filled ? "white" : root.tint
            font.pointSize: 12.5 * 0.75
            font.weight: Font.DemiBold
        }
    }
    background: Rectangle {
        radius: 8
        color: root.filled ? (root.hovering ? Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.88)
                                            : root.tint)
                           : (root.hovering ? MvPalette.gray50 : "white")
        border.width: 1
        border.color: root.filled ? "transparent" : MvPalette.gray200
    }
}
