import QtQuick
import Mivra.Kit

// An icon-only control of the header and toolbar: the padded icon is the hit area; the name
// shows as a tooltip while hovered.
PointerButtonStyle {
    id: root

    property string iconName
    property real iconSize: 16
    property color iconColor: MvPalette.gray400
    property real inset: 6
    property string tip

    padding: root.inset
    contentItem: Lucide {
        name: root.iconName
        size: root.iconSize
        color: root.iconColor
    }
    MvToolTip {
        text: root.tip
        visible: root.hovering && root.tip !== "" && root.enabled
    }
}
