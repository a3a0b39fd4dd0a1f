import QtQuick
import QtQuick.Window
import Mivra.Kit
import Mivra.Overlay

// The toolbar's floating window: frameless, above other windows (a full-screen call's too: it
// bypasses the window manager, which would stack that call over it), never taking the keyboard
// from the call app; as large as the pill (and its bubble), and where a compositor runs with room
// around them for their shadow (presses there go to the window under it). The controller places
// it, by the pill.
Window {
    id: window

    required property OverlayToolbarModel toolbar
    // The room around the pill for its shadow: none where no compositor runs.
    readonly property int margin: window.toolbar.shadowMargin

    // A rectangle of the bar's in the window's coordinates.
    function inWindow(shape: rect): rect {
        return Qt.rect(bar.x + shape.x, bar.y + shape.y, shape.width, shape.height)
    }

    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
           | Qt.WindowDoesNotAcceptFocus | Qt.BypassWindowManagerHint
    color: "transparent"
    title: "mivra overlay"
    width: bar.implicitWidth + 2 * window.margin
    height: bar.implicitHeight + 2 * window.margin

    WindowShadow {
        objectName: "overlayPillShadow"
        visible: window.margin > 0
        readonly property rect shape: window.inWindow(bar.pillRect)
        x: shape.x
        y: shape.y
        width: shape.width
        height: shape.height
        radius: shape.height / 2
    }
    WindowShadow {
        visible: window.margin > 0 && bar.bubbleShown
        readonly property rect shape: window.inWindow(bar.bubbleRect)
        x: shape.x
        y: shape.y
        width: shape.width
        height: shape.height
        radius: shape.height / 2
        opacity: bar.bubbleOpacity
    }

    OverlayToolbarBar {
        id: bar
        objectName: "overlayToolbar"
        anchors.fill: parent
        anchors.margins: window.margin
        toolbar: window.toolbar
        tips: tips
        displayed: window.toolbar.displayed
    }

    // Cut to the pill's capsule and the bubble's: where no compositor runs the rest would show
    // black and take presses meant for the call under them; where one runs, presses around them
    // (on their shadow) still reach the call.
    WindowCut {
        window: window
        rects: bar.bubbleShown ? [window.inWindow(bar.pillRect), window.inWindow(bar.bubbleRect)]
                               : [window.inWindow(bar.pillRect)]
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
