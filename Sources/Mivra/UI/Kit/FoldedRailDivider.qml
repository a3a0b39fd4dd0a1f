import QtQuick
import Mivra.Kit

// A short line between groups of rail items.
Item {
    x: parent ? (parent.width - width) / 2 : 0
    implicitWidth: 20
    implicitHeight: 9

    Rectangle {
        y: 4
        width: 20
        height: 1
        color: MvPalette.gray200
        opacity: 0.8
    }
}
