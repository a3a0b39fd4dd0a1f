import QtQuick
import Mivra.Kit

// The confirmation in front of deleting a meeting. Either button closes it.
Item {
    id: root

    signal deleteRequested
    signal cancelRequested

    DimLayer {
        anchors.fill: parent
    }
    SoftShadow {
        anchors.fill: card
        radius: 14
        blur: 20
        offsetY: 8
        strength: 0.18
    }
    Rectangle {
        id: card
        anchors.centerIn: parent
        width: Math.min(400, root.width - 32)
        height: content.implicitHeight + 40
        radius: 14
        color: "white"

        Column {
            id: content
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 12

            MvText {
                width: parent.width
                text: "Delete this meeting?"
                wrapMode: Text.Wrap
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: Pelto.text
            }
            MvText {
                width: parent.width
                text: "The recording, transcript and summary will be removed for the whole team. This cannot be undone."
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: Pelto.secondary
            }
            Row {
                anchors.right: parent.right
                spacing: 8

                MvSecondaryButton {
                    objectName: "cancelDelete"
                    title: "Cancel"
                    onClicked: root.cancelRequested()
                }
                MvPrimaryButton {
                    objectName: "confirmDelete"
                    title: "Delete"
                    tint: MvPalette.red600
                    onClicked: root.deleteRequested()
                }
            }
        }
    }
    Keys.onEscapePressed: root.cancelRequested()
}
