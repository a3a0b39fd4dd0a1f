import QtQuick
import QtQuick.Window
import Mivra.Kit
import Mivra.Overlay

// The content panel's floating window, hung under the toolbar by the controller; like the
// toolbar's it shows over a full-screen call (bypassing the window manager), never takes the
// keyboard unless the user types into it (then it takes it itself), and draws no shadow (only a
// compositor shows the see-through pixels a shadow needs).
Window {
    id: window

    required property OverlayContentModel content

    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
           | Qt.WindowDoesNotAcceptFocus | Qt.BypassWindowManagerHint
    color: "transparent"
    title: "mivra overlay panel"

    OverlayContentView {
        id: view
        objectName: "overlayContent"
        anchors.fill: parent
        model: window.content
        displayed: window.content.displayed
    }
    // Cut to the panel's round corners: where no compositor runs they would show black and take
    // presses meant for the call under them.
    WindowCut {
        window: window
        rects: [Qt.rect(0, 0, window.width, window.height)]
        radius: view.cornerRadius
    }
}
