import QtQuick
import Mivra.Kit

// A full-width clickable row of the dock's panels, light grey while hovered.
Rectangle {
    id: root

    default property alias content: holder.data
    property real padding: 12

    signal clicked()

    implicitHeight: holder.childrenRect.height + 16
    color: hover.hovered ? MvPalette.gray50 : "transparent"

    Item {
        id: holder
        x: root.padding
        y: 8
        width: root.width - 2 * root.padding
        height: childrenRect.height
    }
    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: root.clicked()
    }
}
