pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit

// The question before recording a recurring meeting: this occurrence, or this and the later ones.
// It lies over the page; a click beside the card cancels.
Item {
    id: root

    // The choices' labels; chosen() gives the index of the one pressed.
    property var choices: []

    signal chosen(int index)
    signal cancelled()

    objectName: "scopeDialog"

    DimLayer {
        anchors.fill: parent
        onClicked: root.cancelled()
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
        width: Math.min(420, root.width - 32)
        height: content.implicitHeight + 40
        radius: 14
        color: "white"
        MouseArea {
            anchors.fill: parent
        }

        Column {
            id: content
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 12

            MvText {
                width: parent.width
                text: "Record recurring meeting"
                wrapMode: Text.Wrap
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: Pelto.text
            }
            MvText {
                width: parent.width
                text: "Choose whether mivra should record only this occurrence or this and future meetings in the series."
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: Pelto.secondary
            }
            Column {
                id: choices
                width: parent.width
                spacing: 8

                Repeater {
                    model: root.choices
                    delegate: MvSecondaryButton {
                        required property string modelData
                        required property int index
                        objectName: "scopeChoice" + index
                        width: choices.width
                        title: modelData
                        onClicked: root.chosen(index)
                    }
                }
                MvSecondaryButton {
                    objectName: "scopeCancel"
                    width: parent.width
                    title: "Cancel"
                    onClicked: root.cancelled()
                }
            }
        }
    }
}
