import QtQuick
import QtQuick.Window
import Mivra.Kit
import Mivra.Overlay

// The note for a marked moment, in a small window under the mark button: the mark's time, an
// optional note and "Mark". Like any pop-up it holds the keyboard and the pointer while open (the
// user types into it, wherever the window manager moves the focus meanwhile); Escape or a press
// elsewhere closes it without a note, keeping what was typed for the next opening. Like the
// pill's window it bypasses the window manager, so it shows over the panel and a full-screen call.
Window {
    id: popup

    required property OverlayToolbarModel toolbar
    property Item anchorItem
    property bool wasActive: false

    // Under the mark button, or over it where the screen has no room below; inside the free
    // area of the screen, and placed again when the pill moves or the screens change.
    function place() {
        if (!popup.anchorItem)
            return
        const x = popup.anchorItem.width / 2 - popup.width / 2
        const under = popup.anchorItem.mapToGlobal(x, popup.anchorItem.height + 8)
        const over = popup.anchorItem.mapToGlobal(x, -8 - popup.height)
        const origin = KitLogic.popupOrigin(popup, under, over)
        popup.x = origin.x
        popup.y = origin.y
    }
    function save() {
        popup.toolbar.saveMark(field.text)
    }

    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
           | Qt.BypassWindowManagerHint
    color: "transparent"
    title: "Mark moment"
    width: card.implicitWidth
    height: card.implicitHeight
    // Placed before it is shown: a window mapped first and moved after shows elsewhere for a
    // moment, and a click aimed at it then lands on whatever is there.
    visible: false
    Connections {
        target: popup.toolbar
        function onMarkChanged() {
            if (popup.toolbar.markPopupOpen && !popup.visible)
                popup.place()
            popup.visible = popup.toolbar.markPopupOpen
        }
    }
    Connections {
        target: popup.transientParent
        function onXChanged() {
            if (popup.visible)
                popup.place()
        }
        function onYChanged() {
            if (popup.visible)
                popup.place()
        }
    }
    Connections {
        target: KitLogic
        function onScreensChanged() {
            if (popup.visible)
                popup.place()
        }
    }
    onVisibleChanged: {
        popup.wasActive = false
        if (!popup.visible) {
            popup.toolbar.holdInput(popup, false)
            // Closed some other way (the window manager's close): the model follows.
            popup.toolbar.closeMarkPopup()
            return
        }
        field.text = popup.toolbar.markDraft
        popup.toolbar.holdInput(popup, true)
        field.forceActiveFocus()
    }
    // Where the toolkit's keyboard is all it has (off X11), losing it closes the popup.
    onActiveChanged: {
        if (popup.active)
            popup.wasActive = true
        else if (popup.wasActive)
            popup.toolbar.closeMarkPopup()
    }

    Rectangle {
        id: card
        objectName: "markMomentPopup"
        anchors.fill: parent
        implicitWidth: column.implicitWidth + 24
        implicitHeight: column.implicitHeight + 24
        radius: 10
        color: "#1F232C"
        border.color: OverlayTheme.hairline
        border.width: 1

        Column {
            id: column
            anchors.centerIn: parent
            spacing: 8

            MvText {
                objectName: "markHeading"
                text: popup.toolbar.markHeading
                color: OverlayTheme.textSecondary
                font.pointSize: 11.5 * 0.75
                font.weight: Font.DemiBold
            }
            Row {
                spacing: 8

                TextInput {
                    id: field
                    objectName: "markNoteField"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 230
                    color: OverlayTheme.textPrimary
                    selectionColor: OverlayTheme.highlight
                    font.pixelSize: 13
                    clip: true
                    onTextEdited: popup.toolbar.markDraft = field.text
                    onAccepted: popup.save()
                    Keys.onEscapePressed: popup.toolbar.closeMarkPopup()

                    MvText {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: field.text.length === 0
                        text: "Add a note (optional)…"
                        color: OverlayTheme.textMuted
                        font.pixelSize: 13
                    }
                }
                PointerButtonStyle {
                    objectName: "markSaveButton"
                    anchors.verticalCenter: parent.verticalCenter
                    // The capsule, not its corners, takes the click and the hover.
                    clicksInShape: true
                    focusRadius: height / 2
                    leftPadding: 11
                    rightPadding: 11
                    topPadding: 5
                    bottomPadding: 5
                    onClicked: popup.save()
                    contentItem: MvText {
                        text: "Mark"
                        color: "white"
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                    }
                    background: Rectangle {
                        radius: height / 2
                        color: Pelto.blue
                    }
                }
            }
        }
    }
}
