import QtQuick
import Mivra.Kit

// A message over the window with one "OK" button (a meeting that cannot be opened). Return,
// Escape or a click outside the card closes it as "OK" does.
Item {
    id: root

    required property string message
    required property string detail

    signal dismissed()

    Component.onCompleted: card.forceActiveFocus()

    DimLayer {
        anchors.fill: parent
        onClicked: root.dismissed()
    }

    Rectangle {
        id: card
        anchors.centerIn: parent
        width: Math.min(360, root.width - 40)
        height: content.implicitHeight + 40
        radius: 14
        color: "white"
        border.width: 1
        border.color: Pelto.border
        Keys.onEscapePressed: root.dismissed()
        Keys.onReturnPressed: root.dismissed()
        Keys.onEnterPressed: root.dismissed()
        // Clicks on the card stay on it.
        MouseArea {
            anchors.fill: parent
        }

        Column {
            id: content
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 10
            MvText {
                objectName: "alertMessage"
                width: parent.width
                text: root.message
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: Pelto.text
                wrapMode: Text.Wrap
            }
            MvText {
                objectName: "alertDetail"
                width: parent.width
                text: root.detail
                font.pixelSize: 13
                color: Pelto.secondary
                wrapMode: Text.Wrap
            }
            Item {
                width: parent.width
                height: 6
            }
            MvPrimaryButton {
                objectName: "alertOkButton"
                anchors.right: parent.right
                title: "OK"
                onClicked: root.dismissed()
            }
        }
    }
}
