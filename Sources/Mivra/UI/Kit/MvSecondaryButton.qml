import QtQuick
import Mivra.Kit

// The white outlined capsule of the other actions (cancel, close, refresh ...).
PointerButtonStyle {
    id: root
    focusRadius: height / 2
    clicksInShape: true

    property string title
    property string iconName
    // Without a tint the text is Pelto.text and the outline Pelto.border.
    property var tint: undefined

    readonly property bool tinted: root.tint !== undefined && root.tint !== null

    leftPadding: 14
    rightPadding: 14
    topPadding: 7
    bottomPadding: 7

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
            color: root.tinted ? root.tint : Pelto.text
        }

        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            color: root.tinted ? root.tint : Pelto.text
            font.pixelSize: 13
            font.weight: Font.Medium
        }
    }

    background: Rectangle {
        radius: height / 2
        color: root.hovering ? Pelto.hover : "white"
        border.width: 1
        border.color: root.tinted ? root.tint : Pelto.border
    }
}
