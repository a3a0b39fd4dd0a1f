import QtQuick
import QtQuick.Templates as T
import Mivra.Kit

// A selectable text's right-button menu: "Copy", offered while text is selected. It opens at the
// pointer, inside its parent's window. Its colours are the host's (the overlay draws it dark).
T.Popup {
    id: root

    property bool canCopy: false
    property color fill: "#F7F8FC"
    property color outline: MvPalette.gray200
    property color tint: Pelto.text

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
        tint: root.tint
        enabled: root.canCopy
        onClicked: {
            root.close()
            root.copyChosen()
        }
    }
    background: Rectangle {
        radius: 8
        color: root.fill
        border.width: 1
        border.color: root.outline
    }
}
