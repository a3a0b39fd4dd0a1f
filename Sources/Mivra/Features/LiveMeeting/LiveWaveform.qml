pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.LiveMeeting

// The input level as 44 small bars riding two travelling waves, redrawn at most 15 times a second
// while active (the level read at each tick); grey 2-point bars, still, otherwise. The bars are
// one drawn item, so a tick redraws one node.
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

    LiveWaveformBars {
        anchors.fill: parent
        level: root.tickLevel
        active: root.active
        seconds: root.seconds
        activeColor: Qt.rgba(MvPalette.blue500.r, MvPalette.blue500.g, MvPalette.blue500.b, 0.9)
        idleColor: MvPalette.gray300
    }
}
