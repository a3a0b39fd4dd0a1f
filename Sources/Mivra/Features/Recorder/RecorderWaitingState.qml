import QtQuick
import Mivra.Kit

// While a recording starts (and before one does): a spinner and "Starting recording…".
Rectangle {
    color: "white"

    Column {
        anchors.centerIn: parent
        spacing: 12

        MvSpinner {
            size: MvControlSize.regularSpinner
            anchors.horizontalCenter: parent.horizontalCenter
        }
        MvText {
            objectName: "waitingText"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Starting recording…"
            color: MvPalette.gray500
            font.pixelSize: 13
        }
    }
}
