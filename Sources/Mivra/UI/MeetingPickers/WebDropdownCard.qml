import QtQuick
import Mivra.Kit

// The chrome of a toolbar dropdown: a white card with rounded corners, a light border and a soft
// shadow. Its size is the picker's; clicks on its empty parts stay on the card.
Item {
    id: root

    default property alias content: holder.data

    SoftShadow {
        anchors.fill: parent
        radius: 6
        blur: 8
        offsetY: 4
        strength: 0.12
    }
    Rectangle {
        anchors.fill: parent
        radius: 6
        color: "white"
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: wheel => wheel.accepted = true
    }
    Item {
        id: holder
        anchors.fill: parent
    }
    Rectangle {
        anchors.fill: parent
        radius: 6
        color: "transparent"
        border.width: 1
        border.color: MvPalette.gray200
    }
}
