import QtQuick
import Mivra.Kit

// The filled capsule of a page's or form's main action.
PointerButtonStyle {
    id: root
    focusRadius: height / 2

    property string title
    property string iconName
    property color tint: Pelto.blue

    leftPadding: 16
    rightPadding: 16
    topPadding: 8
    bottomPadding: 8

    contentItem: Row {
        spacing: 6

        Lucide {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.iconName !== ""
            name: root.iconName
            size: 14
            color: "white"
        }

        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            color: "white"
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
    }

    background: Rectangle {
        radius: height / 2
        color: root.hovering ? Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.88) : root.tint
    }
}
