import QtQuick
import Mivra.Overlay

// The pill's hairline between its groups.
Rectangle {
    implicitWidth: 1
    implicitHeight: 16
    color: OverlayTheme.hairline
}
