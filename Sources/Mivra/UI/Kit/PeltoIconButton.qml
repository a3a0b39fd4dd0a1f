import QtQuick
import Mivra.Kit

// A circular icon-only button (header close buttons, toolbar).
PointerButtonStyle {
    id: root
    focusRadius: width / 2
    clicksInShape: true

    property string iconName
    property real size: 13

    implicitWidth: 30
    implicitHeight: 30

    contentItem: Item {
        Lucide {
            anchors.centerIn: parent
            name: root.iconName
            size: root.size + 2
            color: Pelto.secondary
        }
    }

    background: Rectangle {
        radius: width / 2
        color: root.hovering ? Pelto.hover : "transparent"
    }
}
