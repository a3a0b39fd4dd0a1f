import QtQuick
import Mivra.Overlay

// The overlay's two-layer surface: the material that would blur what lies behind the window, and
// the overlay's tint over it. X11 windows get no blur behind them, so a dark translucent fill
// stands in for the material; the shapes above it (text, controls, outline) are not part of it.
Item {
    id: root

    property real radius: 0

    Rectangle {
        objectName: "overlayMaterial"
        anchors.fill: parent
        radius: root.radius
        color: OverlayTheme.material
    }
    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: OverlayTheme.tint
    }
}
