import QtQuick
import QtQuick.Window
import Mivra.Kit
import Mivra.Overlay

// The toolbar's floating window: frameless, above other windows (a full-screen call's too: it
// bypasses the window manager, which would stack that call over it), never taking the keyboard
// from the call app; as large as the pill (and its bubble). The controller places it. It draws no
// shadow: a shadow needs see-through pixels around the pill, which only a compositor shows (without
// one they stand as a dark band over the call), and a wider window would take clicks meant for it.
Window {
    id: window

    required property OverlayToolbarModel toolbar

    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
           | Qt.WindowDoesNotAcceptFocus | Qt.BypassWindowManagerHint
    color: "transparent"
    title: "mivra overlay"
    width: bar.implicitWidth
    height: bar.implicitHeight

    OverlayToolbarBar {
        id: bar
        objectName: "overlayToolbar"
        anchors.fill: parent
        toolbar: window.toolbar
        tips: tips
        displayed: window.toolbar.displayed
    }

    // Cut to the pill's capsule and the bubble's: where no compositor runs the rest would show
    // black and take presses meant for the call under them.
    WindowCut {
        window: window
        rects: bar.bubbleShown ? [bar.pillRect, bar.bubbleRect] : [bar.pillRect]
        // Both capsules: the bubble is lower than the pill.
        radius: bar.pillRect.height / 2
    }

    OverlayToolTip {
        id: tips
    }

    MarkMomentPopup {
        toolbar: window.toolbar
        anchorItem: bar.markButton
    }
    MarkMenu {
        toolbar: window.toolbar
        anchorItem: bar.markButton
    }
}
