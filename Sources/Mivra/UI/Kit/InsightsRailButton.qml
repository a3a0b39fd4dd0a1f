import QtQuick
import Mivra.Kit

// A button of the collapsed sidebar's rail: an icon with its section's name as the tooltip.
PointerButtonStyle {
    id: root
    focusRadius: 8

    property string iconName
    property string tip
    toolTipText: root.tip

    implicitWidth: 32
    implicitHeight: 32

    contentItem: Item {
        Lucide {
            anchors.centerIn: parent
            name: root.iconName
            size: 16
            color: MvPalette.gray400
        }
    }

    MvToolTip {
        text: root.tip
        visible: root.hovering
        beside: true
    }
}
