import QtQuick
import QtQuick.Window
import Mivra.Kit
import Mivra.Overlay

// The content panel's floating window, hung under the toolbar by the controller; like the
// toolbar's it shows over a full-screen call (bypassing the window manager), never takes the
// keyboard unless the user types into it (then it takes it itself), and where a compositor runs
// keeps room around the panel for its shadow (presses there go to the window under it).
Window {
    id: window

    required property OverlayContentModel content

    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
           | Qt.WindowDoesNotAcceptFocus | Qt.BypassWindowManagerHint
    color: "transparent"
    title: "mivra overlay panel"

    // The room around the panel for its shadow: none where no compositor runs.
    readonly property int margin: window.content.shadowMargin

    // As see-through as the panel's backdrop.
    WindowShadow {
        objectName: "overlayPanelShadow"
        visible: window.margin > 0
        anchors.fill: view
        radius: view.cornerRadius
        opacity: window.content.state.opacity
    }

    OverlayContentView {
        id: view
        objectName: "overlayContent"
        anchors.fill: parent
        anchors.margins: window.margin
        model: window.content
        displayed: window.content.displayed
    }
    // Cut to the panel's round corners: where no compositor runs they would show black and take
    // presses meant for the call under them; where one runs, presses around the panel (on its
    // shadow) still reach the call.
    WindowCut {
        window: window
        rects: [Qt.rect(view.x, view.y, view.width, view.height)]
        radius: view.cornerRadius
    }
}
