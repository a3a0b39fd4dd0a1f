import QtQuick
import Mivra.Kit

// Asks before a recording that never reached the service is removed for good. A click outside
// the card or Escape cancels.
Item {
    id: root

    signal confirmed()
    signal cancelled()

    onVisibleChanged: {
        if (visible)
            card.forceActiveFocus()
    }

    DimLayer {
        anchors.fill: parent
        onClicked: root.cancelled()
    }

    Rectangle {
        id: card
        anchors.centerIn: parent
        width: Math.min(380, root.width - 40)
        height: content.implicitHeight + 40
        radius: 14
        color: "white"
        border.width: 1
        border.color: Pelto.border
        Keys.onEscapePressed: root.cancelled()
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
                text: "Delete recording?"
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: Pelto.text
            }
            MvText {
                width: parent.width
                text: "This recording was never uploaded. Deleting removes it from this computer permanently."
                font.pixelSize: 13
                color: Pelto.secondary
                wrapMode: Text.Wrap
            }
            Item {
                width: parent.width
                height: 6
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                MvSecondaryButton {
                    objectName: "cancelDeleteButton"
                    title: "Cancel"
                    onClicked: root.cancelled()
                }
                MvPrimaryButton {
                    objectName: "confirmDeleteButton"
                    title: "Delete"
                    tint: Pelto.red
                    onClicked: root.confirmed()
                }
            }
        }
    }
}
