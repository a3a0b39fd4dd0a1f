import QtQuick
import Mivra.Kit

// The dock's 30 by 30 icon button: a light square and a darker icon while hovered (unless
// `hoverLook` is off: an answer card's buttons keep their grey icon); while `busy` a small spinner
// stands in the icon's place. Its tooltip `label` names it.
PointerButtonStyle {
    id: root

    property string iconName
    property real iconSize: 16
    property string label
    property bool enabledButton: true
    property bool busy: false
    property bool hoverLook: true
    readonly property bool lit: root.hoverLook && root.hovering && root.enabledButton

    implicitWidth: 30
    implicitHeight: 30
    focusRadius: 8
    enabled: root.enabledButton
    restOpacity: root.enabledButton || root.busy ? 1 : 0.4

    background: Rectangle {
        radius: 8
        color: root.lit ? MvPalette.gray100 : "transparent"
    }
    contentItem: Item {
        Lucide {
            anchors.centerIn: parent
            visible: !root.busy
            name: root.iconName
            size: root.iconSize
            color: root.lit ? MvPalette.gray700 : MvPalette.gray400
        }
        MvSpinner {
            size: MvControlSize.miniSpinner
            objectName: "dockIconSpinner"
            anchors.centerIn: parent
            visible: root.busy
            running: visible
        }
    }
    MvToolTip {
        visible: root.hovering && root.label !== ""
        text: root.label
    }
}
