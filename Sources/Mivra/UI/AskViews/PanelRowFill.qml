import QtQuick

// A row's fill inside one of the dock's rounded panels: the part of the panel's inner shape (1 px
// inside its outline) that the row covers. Qt Quick clips to rectangles only, so the shape is
// drawn at the panel's size where the panel stands and clipped to the row: a row along a rounded
// corner takes its curve, and no row paints over the outline. Without a panel it fills the row.
Item {
    id: root

    property Rectangle panel: null
    // How far down the panel the row's top lies; bound to whatever moves the row (a scroll). Rows
    // span the panel's width.
    property real panelY: 0
    property color color: "transparent"

    clip: root.panel !== null
    Rectangle {
        visible: root.color.a > 0
        x: root.panel ? 1 : 0
        y: root.panel ? 1 - root.panelY : 0
        width: root.panel ? root.panel.width - 2 : root.width
        height: root.panel ? root.panel.height - 2 : root.height
        radius: root.panel ? Math.max(0, root.panel.radius - 1) : 0
        color: root.color
    }
}
