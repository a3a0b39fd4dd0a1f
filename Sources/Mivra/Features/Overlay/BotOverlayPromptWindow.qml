import QtQuick
import QtQuick.Window
import Mivra.Overlay

// The notetaker card's floating window: frameless, above other windows, never taking the keyboard
// from the call app. Each new offer places it 24 px from the top-right corner of its own screen's
// free area; the user may drag it elsewhere by its background.
Window {
    id: window

    required property BotOverlayPromptPanel panel

    function place() {
        const origin = window.panel.placement(window)
        window.x = origin.x
        window.y = origin.y
    }

    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
           | Qt.WindowDoesNotAcceptFocus
    color: "transparent"
    width: card.width
    height: card.implicitHeight
    visible: window.panel.shown

    Component.onCompleted: window.place()

    Connections {
        target: window.panel
        function onShowIdChanged() {
            window.place()
        }
    }

    // Dragging the card's background moves the window.
    DragHandler {
        target: null
        onActiveChanged: {
            if (active)
                window.startSystemMove()
        }
    }

    BotOverlayPromptView {
        id: card
        objectName: "botPromptCard"
        height: card.implicitHeight
        panel: window.panel
    }
}
