import QtQuick
import Mivra.Kit

// The rail's "panel-right" button in its top-right corner.
PointerButtonStyle {
    id: root

    property string tip: "Collapse sidebar"
    property bool outlined: false

    padding: 6
    contentItem: Lucide {
        name: "panel-right"
        size: 16
        color: root.hovering && !root.outlined ? MvPalette.gray600 : MvPalette.gray400
    }
    background: Rectangle {
        radius: 8
        color: root.outlined ? "white" : root.hovering ? MvPalette.gray100 : "transparent"
        border.width: root.outlined ? 1 : 0
        border.color: MvPalette.gray200
    }
    MvToolTip {
        text: root.tip
        visible: root.hovering
    }
}
