import QtQuick
import Mivra.Kit

// One entry of the microphone menu: its title as given, with a check mark when chosen.
PointerButtonStyle {
    id: root

    property string title
    property bool selected: false

    height: 28
    contentItem: Item {
        Lucide {
            x: 6
            anchors.verticalCenter: parent.verticalCenter
            visible: root.selected
            name: "check"
            size: 14
            color: MvPalette.gray900
        }
        MvText {
            x: 26
            width: parent.width - x - 6
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            color: MvPalette.gray900
            font.pixelSize: 13
            elide: Text.ElideRight
        }
    }
    background: Rectangle {
        radius: 6
        color: root.hovering ? MvPalette.gray100 : "transparent"
    }
}
