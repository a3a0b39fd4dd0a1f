import QtQuick
import Mivra.Kit

// A button of the collapsed sidebar's rail: an icon named by its section (read out by assistive
// tools), shown as a hover tooltip unless the host's rail shows no titles.
PointerButtonStyle {
    id: root
    focusRadius: 8

    property string iconName
    property string tip
    property bool showsTip: true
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
        visible: root.hovering && root.showsTip
        beside: true
    }
}
