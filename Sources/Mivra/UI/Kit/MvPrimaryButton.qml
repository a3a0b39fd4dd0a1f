import QtQuick
import Mivra.Kit

// The filled capsule of a page's or form's main action.
PointerButtonStyle {
    id: root
    focusRadius: height / 2
    clicksInShape: true

    property string title
    property string iconName
    property color tint: Pelto.blue

    leftPadding: 16
    rightPadding: 16
    topPadding: 8
    bottomPadding: 8

    // The row stays centred in a button a caller makes wider than its label.
    implicitWidth: label.implicitWidth + root.leftPadding + root.rightPadding
    implicitHeight: label.implicitHeight + root.topPadding + root.bottomPadding

    Row {
        id: label
        anchors.centerIn: parent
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
