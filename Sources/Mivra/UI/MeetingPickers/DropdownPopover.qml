import QtQuick
import QtQuick.Templates as T
import Mivra.Kit

// A small menu that opens below the control it is given as parent (the toolbar's More menu): its
// rows stacked 2 apart on a light panel of a fixed width. `presented` is the owner's flag; a click outside
// or Escape clears it through `dismissed`.
T.Popup {
    id: root

    property bool presented: false
    property real menuWidth: 176

    signal dismissed()

    x: 0
    y: root.parent ? root.parent.height + 4 : 0
    width: root.menuWidth
    padding: 0
    leftPadding: 5
    rightPadding: 5
    topPadding: 6
    bottomPadding: 6
    // Focused while open, so Escape reaches it.
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    onClosed: if (root.presented) root.dismissed()
    onPresentedChanged: root.presented ? root.open() : root.close()
    Component.onCompleted: if (root.presented) root.open()

    // The rows given to the menu are its content's children.
    contentItem: Column {
        spacing: 2
    }
    background: Rectangle {
        radius: 8
        color: "#F7F8FC"
        border.width: 1
        border.color: MvPalette.gray200
    }
}
