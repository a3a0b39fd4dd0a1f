import QtQuick
import Mivra.Kit

// A task whose save failed after its editor closed: what was typed is kept until it is sent again
// or dropped. A click on the text opens it in the editor.
Item {
    id: root

    property string itemTitle
    property string reason
    // Its retry runs: the buttons wait.
    property bool retrying: false

    signal retryClicked()
    signal discardClicked()
    signal openClicked()

    implicitHeight: box.height + 16

    Rectangle {
        id: box
        width: root.width
        height: line.height + 24
        radius: 16
        color: MvPalette.red50
        border.color: MvPalette.red200

        Row {
            id: line
            x: 16
            y: 12
            width: box.width - 32
            spacing: 8

            Lucide {
                anchors.verticalCenter: parent.verticalCenter
                name: "circle-alert"
                size: 14
                color: MvPalette.red600
            }
            MvText {
                objectName: "unsavedText"
                anchors.verticalCenter: parent.verticalCenter
                width: line.width - 22 - retryButton.width - discardButton.width - 16
                text: "\u201C" + root.itemTitle + "\u201D was not saved" + (root.reason !== "" ? ": " + root.reason : ".")
                color: MvPalette.red700
                font.pointSize: 13 * 0.75
                wrapMode: Text.Wrap
                maximumLineCount: 4
                elide: Text.ElideRight

                TapHandler {
                    onTapped: root.openClicked()
                }
            }
            MvSecondaryButton {
                id: retryButton
                objectName: "retryUnsavedButton"
                anchors.verticalCenter: parent.verticalCenter
                title: root.retrying ? "Retrying..." : "Retry"
                enabled: !root.retrying
                restOpacity: enabled ? 1 : 0.6
                onClicked: root.retryClicked()
            }
            MvSecondaryButton {
                id: discardButton
                objectName: "discardUnsavedButton"
                anchors.verticalCenter: parent.verticalCenter
                title: "Discard"
                enabled: !root.retrying
                restOpacity: enabled ? 1 : 0.6
                onClicked: root.discardClicked()
            }
        }
    }
}
