import QtQuick
import QtQuick.Templates as T
import Mivra.Kit

// The transcript text's right-button menu: "Copy", offered while words are selected. It opens at
// the pointer, inside its parent's window.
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
    topPadding: 6
    bottomPadding: 6
    margins: 8
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    contentItem: DropdownMenuRow {
        objectName: "copyRow"
        iconName: "copy"
        label: "Copy"
        enabled: root.canCopy
        onClicked: {
            root.close()
            root.copyChosen()
        }
    }
    background: Rectangle {
        radius: 8
        color: "#F7F8FC"
        border.width: 1
        border.color: MvPalette.gray200
    }
}
