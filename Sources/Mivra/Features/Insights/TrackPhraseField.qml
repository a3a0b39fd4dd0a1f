import QtQuick
import QtQuick.Controls.Basic
import Mivra.Kit

// A field of the track-phrase card: 38 high on a white rounded box with a thin outline.
TextField {
    id: root

    implicitHeight: 38
    leftPadding: 12
    rightPadding: 12
    topPadding: 0
    bottomPadding: 0
    verticalAlignment: TextInput.AlignVCenter
    font.pixelSize: 13
    color: MvPalette.gray900
    placeholderTextColor: MvPalette.gray400
    selectByMouse: true

    background: Rectangle {
        radius: 8
        color: "white"
        border.width: 1
        border.color: MvPalette.gray200
    }
}
