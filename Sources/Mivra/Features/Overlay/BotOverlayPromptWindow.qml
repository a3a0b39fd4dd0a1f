import QtQuick
import Mivra.Kit
import Mivra.Overlay

// The notetaker card's floating window; each new offer places it at the top right again.
FloatingCardWindow {
    id: window

    required property BotOverlayPromptPanel panel

    objectName: "botPromptWindow"
    shown: window.panel.shown
    card: window.panel.showId
    cardWidth: view.width
    cardHeight: view.implicitHeight
    castsShadow: true

    BotOverlayPromptView {
        id: view
        objectName: "botPromptCard"
        height: view.implicitHeight
        panel: window.panel
    }
}
