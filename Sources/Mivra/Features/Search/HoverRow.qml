import QtQuick
import Mivra.Kit

// A clickable row as wide as it is laid out, tinted while the pointer is over it (unless
// `tinted` is off). Its children are the content, placed inside the padding; `clicked` runs the
// row's action and `hovering` follows the pointer. It is a button: reached with Tab, named by the
// words it shows (or its `text`), and only its rounded shape takes clicks.
PointerButtonStyle {
    id: root

    default property list<QtObject> content
    property bool tinted: true

    focusRadius: 10
    clicksInShape: true

    background: Rectangle {
        radius: root.focusRadius
        color: root.tinted && root.hovering ? MvPalette.gray50 : "transparent"
    }
    contentItem: Item {
        data: root.content
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
    }
}
