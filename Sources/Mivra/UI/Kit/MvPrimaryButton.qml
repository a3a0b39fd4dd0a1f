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
    // The small control size (MvControlSize) where a screen names it; else regular.
    property bool small: false

    leftPadding: root.small ? MvControlSize.smallButtonPaddingX : MvControlSize.regularButtonPaddingX
    rightPadding: root.leftPadding
    topPadding: root.small ? MvControlSize.smallButtonPaddingY : MvControlSize.regularButtonPaddingY
    bottomPadding: root.topPadding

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
            visible: root.title !== ""
            text: root.title
            color: "white"
            font.pixelSize: root.small ? MvControlSize.smallButtonText : MvControlSize.regularButtonText
            font.weight: Font.DemiBold
        }
    }

    background: Rectangle {
        radius: height / 2
        color: root.hovering ? Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.88) : root.tint
    }
}
