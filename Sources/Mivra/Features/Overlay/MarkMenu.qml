import QtQuick
import QtQuick.Window
import Mivra.Kit
import Mivra.Overlay

// The mark button's context menu, a small window under the button with its one entry,
// "Add note…", which opens the note popup. Like any menu it holds the keyboard and the pointer
// while open: Return or Space takes the entry, Escape or a press elsewhere closes it. Like the
// pill's window it bypasses the window manager, so it shows over the panel and a full-screen call.
Window {
    id: menu

    required property OverlayToolbarModel toolbar
    property Item anchorItem
    property bool wasActive: false

    // Under the mark button, or over it where the screen has no room below; inside the free
    // area of the screen, and placed again when the pill moves or the screens change.
    function place() {
        if (!menu.anchorItem)
            return
        const x = 0
        const under = menu.anchorItem.mapToGlobal(x, menu.anchorItem.height + 4)
        const over = menu.anchorItem.mapToGlobal(x, -4 - menu.height)
        const origin = KitLogic.popupOrigin(menu, under, over)
        menu.x = origin.x
        menu.y = origin.y
    }

    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
           | Qt.BypassWindowManagerHint
    color: "transparent"
    title: "Mark moment menu"
    width: card.implicitWidth
    height: card.implicitHeight
    // Placed before it is shown: a window mapped first and moved after shows elsewhere for a
    // moment, and a click aimed at it then lands on whatever is there.
    visible: false
    Connections {
        target: menu.toolbar
        function onMarkChanged() {
            if (menu.toolbar.markMenuOpen && !menu.visible)
                menu.place()
            menu.visible = menu.toolbar.markMenuOpen
        }
    }
    Connections {
        target: menu.transientParent
        function onXChanged() {
            if (menu.visible)
                menu.place()
        }
        function onYChanged() {
            if (menu.visible)
                menu.place()
        }
    }
    Connections {
        target: KitLogic
        function onScreensChanged() {
            if (menu.visible)
                menu.place()
        }
    }
    onVisibleChanged: {
        menu.wasActive = false
        if (!menu.visible) {
            menu.toolbar.holdInput(menu, false)
            // Closed some other way (the window manager's close): the model follows.
            menu.toolbar.closeMarkMenu()
            return
        }
        menu.toolbar.holdInput(menu, true)
        card.forceActiveFocus()
    }
    // Where the toolkit's keyboard is all it has (off X11), losing it closes the menu.
    onActiveChanged: {
        if (menu.active)
            menu.wasActive = true
        else if (menu.wasActive)
            menu.toolbar.closeMarkMenu()
    }

    Rectangle {
        id: card
        objectName: "markMenu"
        anchors.fill: parent
        implicitWidth: entry.implicitWidth + 8
        implicitHeight: entry.implicitHeight + 8
        radius: 8
        color: "#1F232C"
        border.color: OverlayTheme.hairline
        border.width: 1
        focus: true
        Keys.onEscapePressed: menu.toolbar.closeMarkMenu()
        Keys.onReturnPressed: menu.toolbar.addNoteFromMenu()
        Keys.onEnterPressed: menu.toolbar.addNoteFromMenu()
        Keys.onSpacePressed: menu.toolbar.addNoteFromMenu()

        PointerButtonStyle {
            id: entry
            objectName: "addNoteEntry"
            x: 4
            y: 4
            leftPadding: 10
            rightPadding: 14
            topPadding: 5
            bottomPadding: 5
            onClicked: menu.toolbar.addNoteFromMenu()
            background: Rectangle {
                radius: 5
                color: entry.hovering ? OverlayTheme.field : "transparent"
            }
            contentItem: MvText {
                text: "Add note…"
                color: OverlayTheme.textPrimary
                font.pixelSize: 12
            }
        }
    }
}
