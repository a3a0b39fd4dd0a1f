import QtQuick
import Mivra.Kit

// A full-width button row of the dock's panels, light grey while hovered: the whole row takes the
// click, also right of a short label. Its content is laid inside the paddings (12 across and 8
// down unless a panel says otherwise); it dims while pressed and takes the keyboard with Tab.
PointerButtonStyle {
    id: root

    default property alias content: holder.data
    // The rounded panel the row lies in and the row's top in it: the hover fill keeps inside the
    // panel's corners and outline.
    property Rectangle panel: null
    property real panelY: 0

    leftPadding: 12
    rightPadding: 12
    topPadding: 8
    bottomPadding: 8
    focusRadius: 0

    background: PanelRowFill {
        panel: root.panel
        panelY: root.panelY
        color: root.hovering ? MvPalette.gray50 : "transparent"
    }
    // Made here, not in the deferred `contentItem`, so that the content can be aliased.
    readonly property Item face: Item {
        id: holder
        implicitWidth: holder.childrenRect.width
        implicitHeight: holder.childrenRect.height
    }
    contentItem: root.face
    // Named by the words it shows (read from the face itself: through `contentItem` the name
    // would be read while the face is being placed).
    Accessible.name: root.faceWords(root.face)
}
