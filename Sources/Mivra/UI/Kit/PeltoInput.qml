import QtQuick
import QtQuick.Controls.Basic
import Mivra.Kit

// A single-line input on a white rounded field whose border turns blue while focused. Every
// keystroke is written to `text`.
TextField {
    id: root

    leftPadding: 14
    rightPadding: 14
    topPadding: 11
    bottomPadding: 11
    font.pixelSize: 14
    color: MvPalette.gray900
    placeholderTextColor: MvPalette.gray400
    selectByMouse: true

    background: Rectangle {
        radius: 12
        color: "white"
        border.width: root.activeFocus ? 1.5 : 1
        border.color: root.activeFocus ? MvPalette.blue500 : MvPalette.gray200
    }
}
