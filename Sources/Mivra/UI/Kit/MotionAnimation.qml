import QtQuick
import Mivra.Kit

// One transition of the program's motion rule (Motion): `seconds` long on one of its named
// curves. While motion is reduced it takes no time: started, it lands on its end at once.
PropertyAnimation {
    property real seconds: Motion.defaultSeconds
    property int curve: Motion.EaseInOut

    duration: Motion.reduced ? 0 : Math.round(seconds * 1000)
    easing.type: Easing.BezierSpline
    easing.bezierCurve: Motion.bezier(curve)
}
