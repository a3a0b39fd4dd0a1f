import QtQuick
import QtQuick.Window
import Mivra.Kit
import Mivra.Overlay

// The pill's one tooltip, a small window of its own under the control pointed at (the pill's
// window is only as large as the pill). Shown after a short rest of the pointer.
Window {
    id: tip

    property Item target: null
    property string text

    function point(item: Item, text: string) {
        tip.target = item
        tip.text = text
        rest.restart()
    }
    function leave(item: Item) {
        if (tip.target === item)
            dismiss()
    }
    function dismiss() {
        rest.stop()
        tip.target = null
        // Not `visible = false`: a window standing by another (this one's is the pill's) keeps
        // its own state while that one is hidden, and would stay on the screen.
        tip.hide()
    }

    // A control that goes away while pointed at (hidden, destroyed, or the pill taken down)
    // takes its tip with it; so does a press on it.
    ToolTipOwner {
        id: owner
        item: tip.target
        onLost: tip.dismiss()
        onPressed: tip.dismiss()
    }

    flags: Qt.ToolTip | Qt.FramelessWindowHint | Qt.WindowDoesNotAcceptFocus
    color: "transparent"
    width: label.implicitWidth + 18
    height: label.implicitHeight + 10

    Timer {
        id: rest
        interval: 500
        onTriggered: {
            // A hidden pill keeps its last hover: a tip it asks for then is not shown; nor one
            // whose control went away or is no longer pointed at when the rest ends.
            if (!tip.target || tip.text.length === 0 || !owner.present
                    || tip.target.hovered === false)
                return
            const at = tip.target.mapToGlobal(tip.target.width / 2, tip.target.height)
            // Kept on the pill's screen: the pill sits at its right edge by default.
            const left = tip.target.Screen.virtualX
            const right = left + tip.target.Screen.width
            tip.x = Math.round(Math.max(left + 4, Math.min(at.x - tip.width / 2,
                                                           right - tip.width - 4)))
            tip.y = Math.round(at.y + 6)
            tip.visible = true
        }
    }

    // Its square corners neither show nor take presses where no compositor runs.
    WindowCut {
        window: tip
        rects: [Qt.rect(0, 0, tip.width, tip.height)]
        radius: 7
    }

    Rectangle {
        anchors.fill: parent
        radius: 7
        color: "#1A1D26"
        border.color: OverlayTheme.hairline
        border.width: 1

        MvText {
            id: label
            objectName: "overlayToolTipText"
            anchors.centerIn: parent
            text: tip.text
            color: "white"
            font.pixelSize: 11
            font.weight: Font.Medium
        }
    }
}
