import QtQuick
import QtQuick.Window
import Mivra.RecorderScreen

// The meeting prompt's floating window: frameless, above other windows, never taking the
// keyboard from the call app, 24 px from the top-right corner of the screen's free area.
Window {
    id: window

    required property MeetingPromptPanel panel

    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
           | Qt.WindowDoesNotAcceptFocus
    color: "transparent"
    width: card.width
    height: card.implicitHeight
    x: Screen.virtualX + Screen.desktopAvailableWidth - width - 24
    y: Screen.virtualY + 24
    visible: window.panel.shown

    MeetingPromptView {
        id: card
        objectName: "meetingPromptCard"
        height: card.implicitHeight
        panel: window.panel
    }
}
