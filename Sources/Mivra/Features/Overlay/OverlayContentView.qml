import QtQuick
import Mivra.Overlay

// The content panel: the selected tab over the overlay's translucent surface.
Rectangle {
    id: root

    required property OverlayContentModel model

    color: OverlayTheme.tint
    radius: 12
    border.color: OverlayTheme.hairline
    border.width: 1
}
