pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.LiveMeeting

// The input level as 44 small bars riding two travelling waves, redrawn at most 15 times a second
// while active (the level read at each tick); grey 2-point bars, still, otherwise.
Item {
    id: root

    property real level: 0
    property bool active: false
    // Stepped on the kit's shared motion clock, so the screen's moving parts draw one frame per
    // tick together, not one each.
    readonly property real seconds: ticker.seconds
    MotionTicker {
        id: ticker
        running: root.active && root.visible
    }
    // The level as of the last tick. The meter republishes it 20 times a second; bars following
    // it between ticks would cost frames of the whole window off the shared clock.
    property real tickLevel: 0
    onSecondsChanged: root.tickLevel = root.level

    // Bars past a narrow canvas's edge are cut rather than drawn over the buttons beside it.
    clip: true

    Repeater {
        model: LiveMeetingFormat.waveformBars
        delegate: Rectangle {
            required property int index
            readonly property real barHeight: LiveMeetingFormat.barHeight(
                root.tickLevel, root.active, root.seconds, index)
            x: LiveMeetingFormat.waveformOrigin(root.width) + 5 * index
            y: (root.height - barHeight) / 2
            width: 2
            height: barHeight
            radius: 1
            color: root.active ? Qt.rgba(MvPalette.blue500.r, MvPalette.blue500.g,
                                         MvPalette.blue500.b, 0.9)
                               : MvPalette.gray300
        }
    }
}
