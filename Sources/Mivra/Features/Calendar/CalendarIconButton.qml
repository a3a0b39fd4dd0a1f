pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit

// A 32-point square icon button of the header, with its help as a tooltip.
PointerButtonStyle {
    id: root

    property string iconName
    property string help

    implicitWidth: 32
    implicitHeight: 32
    Accessible.name: root.help

    contentItem: Item {
        Lucide {
            anchors.centerIn: parent
            name: root.iconName
            size: 15
            color: root.hovering ? Pelto.blue : MvPalette.gray500
        }
    }
    background: Rectangle {
        radius: 8
        color: root.hovering ? MvPalette.blue50 : "white"
        border.width: 1
        border.color: root.hovering ? MvPalette.blue100 : MvPalette.gray200
    }
    Repeater {
        model: root.hovering ? 1 : 0
        // A repeater makes items: the tooltip (a popup) rides on one.
        delegate: Item {
            MvToolTip {
                parent: root
                text: root.help
                visible: true
            }
        }
    }
}
