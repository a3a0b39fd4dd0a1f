import QtQuick
import Mivra.Kit
import Mivra.RecorderScreen

// The meeting prompt's floating window; each new card places it at the top right again.
FloatingCardWindow {
    id: window

    required property MeetingPromptPanel panel

    objectName: "meetingPromptWindow"
    shown: window.panel.shown
    card: window.panel.card
    cardWidth: view.width
    cardHeight: view.implicitHeight

    MeetingPromptView {
        id: view
        objectName: "meetingPromptCard"
        height: view.implicitHeight
        panel: window.panel
    }
}
