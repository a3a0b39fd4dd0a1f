import QtQuick
import Mivra.Kit
import Mivra.Overlay

// The assistant's chip: its tab, the unread badge, and a short bounce when new cards arrive.
OverlayChip {
    id: chip

    required property OverlayToolbarModel toolbar
    property int seenPulse: chip.toolbar.pulse

    objectName: "assistantTabButton"
    iconName: "bot"
    tipText: "Assistant"
    highlighted: chip.toolbar.state.expanded
                 && chip.toolbar.state.tab === MeetingOverlayState.Assistant
    onClicked: chip.toolbar.selectTab(MeetingOverlayState.Assistant)

    Connections {
        target: chip.toolbar
        function onPulseChanged() {
            if (chip.toolbar.pulse === chip.seenPulse)
                return
            chip.seenPulse = chip.toolbar.pulse
            chip.scale = 1.25
            // Each arrival would end its own bounce; the first one to end ends it.
            if (!bounceBack.running)
                bounceBack.start()
        }
    }
    Behavior on scale {
        NumberAnimation { duration: 180; easing.type: Easing.OutBack }
    }
    Timer {
        id: bounceBack
        interval: 300
        onTriggered: chip.scale = 1
    }

    Rectangle {
        objectName: "unreadBadge"
        visible: chip.toolbar.unreadCount > 0
        x: parent.width - width / 2 + 4 - 6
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
