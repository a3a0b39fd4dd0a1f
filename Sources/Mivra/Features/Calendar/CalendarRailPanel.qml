import QtQuick
import Mivra.Kit

// A card of the side rail: its content inset 16, on `tint` with a `border` outline.
Item {
    id: root

    property color tint: "white"
    property color border: MvPalette.gray200
    default property alias content: holder.data

    implicitHeight: holder.childrenRect.height + 32

    SoftShadow {
        anchors.fill: parent
        radius: 12
        blur: 10
        offsetY: 3
        strength: 0.025
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: root.tint
        border.width: 1
        border.color: root.border
    }
    Item {
        id: holder
        x: 16
        y: 16
        width: root.width - 32
        height: holder.childrenRect.height
    }
}
