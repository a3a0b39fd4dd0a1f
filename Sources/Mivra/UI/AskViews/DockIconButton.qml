import QtQuick
import Mivra.Kit

// The dock's 30 by 30 icon button: a light square and a darker icon while hovered; while `busy`
// a small spinner stands in the icon's place.
Rectangle {
    id: root

    property string icon
    property real iconSize: 16
    property string label
    property bool enabledButton: true
    property bool busy: false

    signal clicked()

    width: 30
    height: 30
    radius: 8
    opacity: root.enabledButton || root.busy ? 1 : 0.4
    color: hover.hovered && root.enabledButton ? MvPalette.gray100 : "transparent"

    Lucide {
        anchors.centerIn: parent
        visible: !root.busy
        name: root.icon
        size: root.iconSize
        color: hover.hovered && root.enabledButton ? MvPalette.gray700 : MvPalette.gray400
    }
    MvSpinner {
        objectName: "dockIconSpinner"
        anchors.centerIn: parent
        visible: root.busy
        running: visible
        size: 14
    }
    HoverHandler {
        id: hover
        cursorShape: root.enabledButton ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
    TapHandler {
        enabled: root.enabledButton
        onTapped: root.clicked()
    }
    MvToolTip {
        visible: hover.hovered && root.label !== ""
        text: root.label
    }
}
