pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Overlay

// The assistant's chip: its tab, the unread badge, and a short bounce when new cards arrive.
OverlayChip {
    id: chip

    required property OverlayToolbarModel toolbar
    readonly property int pulse: chip.toolbar.pulse
    // Up on a lively spring, back on a calmer one.
    property bool bouncing: false
    property bool displayed: true
    // Counts the pill's hidings: an end of the bounce scheduled before one does nothing.
    property int showing: 0

    objectName: "assistantTabButton"
    iconName: "bot"
    tipText: "Assistant"
    highlighted: chip.toolbar.state.expanded
                 && chip.toolbar.state.tab === MeetingOverlayState.Assistant
    onClicked: chip.toolbar.selectTab(MeetingOverlayState.Assistant)

    // New cards arrived (never on the first showing); a hidden pill does not bounce, nor does one
    // while the desktop asks for reduced motion.
    onPulseChanged: {
        if (!chip.displayed || !chip.visible || Motion.reduced)
            return
        chip.bouncing = true
        // Each arrival ends the bounce 300 ms after it, whatever came between: one reset each.
        bounceBack.createObject(chip, {showing: chip.showing})
    }
    scale: chip.bouncing ? 1.25 : 1
    Behavior on scale {
        enabled: chip.displayed
        SpringAnimation {
            spring: chip.bouncing ? OverlayMotion.springOf(0.25, 0.5) : OverlayMotion.springOf(0.3, 0.7)
            damping: chip.bouncing ? OverlayMotion.dampingOf(0.25, 0.5)
                                   : OverlayMotion.dampingOf(0.3, 0.7)
            epsilon: 0.002
        }
    }
    Component {
        id: bounceBack
        Timer {
            id: reset
            required property int showing
            interval: 300
            running: true
            onTriggered: {
                if (reset.showing === chip.showing)
                    chip.bouncing = false
                reset.destroy()
            }
        }
    }
    // A pill hidden mid-bounce shows again at rest.
    onDisplayedChanged: if (!chip.displayed) {
        chip.showing += 1
        chip.bouncing = false
    }

    Rectangle {
        objectName: "unreadBadge"
        visible: chip.toolbar.unreadCount > 0
        x: parent.width - width + 4
        y: -4
        width: Math.max(count.implicitWidth + 8, height)
        height: count.implicitHeight + 2
        radius: height / 2
        color: Pelto.red

        MvText {
            id: count
            anchors.centerIn: parent
            text: String(chip.toolbar.unreadCount)
            color: "white"
            font.pixelSize: 9
            font.weight: Font.Bold
        }
    }
}
