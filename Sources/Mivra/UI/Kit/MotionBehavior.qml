import QtQuick
import Mivra.Kit

// Animates each change of the property it is set on, timed by the program's motion rule
// (Motion); `delay` seconds pass before the change starts to move. While motion is reduced, or
// while `animated` is false, changes land at once.
Behavior {
    id: behavior

    property real seconds: Motion.defaultSeconds
    property int curve: Motion.EaseInOut
    property real delay: 0
    property bool animated: true

    enabled: behavior.animated && !Motion.reduced

    SequentialAnimation {
        PauseAnimation { duration: Math.round(behavior.delay * 1000) }
        MotionAnimation { seconds: behavior.seconds; curve: behavior.curve }
    }
}
