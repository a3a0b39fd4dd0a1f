import QtQuick
import QtQuick.Templates as T
import Mivra.Kit
import Mivra.Overlay

// A selectable text's right-button menu in the overlay's dark look: "Copy", offered while text is
// selected. It opens at the pointer, inside its parent's window.
T.Popup {
    id: root

    property bool canCopy: false

    signal copyChosen

    function openAt(px, py) {
        root.x = px
        root.y = py
        root.open()
    }

    width: 140
    padding: 5
    margins: 8
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    contentItem: DropdownMenuRow {
        objectName: "copyRow"
        iconName: "copy"
        label: "Copy"
        tint: OverlayTheme.textPrimary
        enabled: root.canCopy
        onClicked: {
            root.close()
            root.copyChosen()
        }
    }
    background: Rectangle {
        radius: 8
        color: "#1F2329"
        border.width: 1
        border.color: OverlayTheme.hairline
    }
}
