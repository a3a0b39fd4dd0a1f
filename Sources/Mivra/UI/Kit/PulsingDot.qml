import QtQuick
import Mivra.Kit

// A live status dot. By default it breathes between full and 40 % opacity, a second each way
// (the status page's indicator). With `halo` it is a 10-pt dot over a 20-pt halo that grows and
// fades out every 1.3 s while `active`; inactive, the halo rests at 0.7 of its size and 60 %.
// Neither moves while the dot is hidden, nor while the desktop asks for reduced motion.
//
// It moves in steps on the kit's shared slow motion steps (7.5 a second, the ticks spinners turn
// on too) rather than every frame: a page at rest that shows live dots and spinners then draws a
// few frames a second, and costs next to nothing also where the CPU draws the window.
Item {
    id: root

    property color color: "#22C55E"
    property bool active: true
    property bool halo: false
    // False while a page has the dot scrolled out of view: it holds still there.
    property bool inView: true

    readonly property bool moving: root.active && root.visible && root.inView && !Motion.reduced
    // Steps of the cycle shown so far; the halo's cycle has 10 (1.3 s), the breath's 16 (2.1 s).
    readonly property int step: root.moving ? Math.max(0, ticker.slowSteps) % root.steps : 0
    readonly property int steps: root.halo ? 10 : 16

    implicitWidth: root.halo ? 22 : 10
    implicitHeight: root.halo ? 22 : 10

    MotionTicker {
        id: ticker
        running: root.moving
    }

    Rectangle {
        id: haloCircle
        objectName: "pulseHalo"
        readonly property real progress: root.moving ? Motion.eased(Motion.EaseOut, root.step / root.steps) : 0
        visible: root.halo
        anchors.centerIn: parent
        width: 20
        height: 20
        radius: 10
        color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.3)
        scale: root.moving ? 0.7 + haloCircle.progress : 0.7
        opacity: root.moving ? 0.6 * (1 - haloCircle.progress) : 0.6
    }
    Rectangle {
        id: dot
        objectName: "pulseDot"
        anchors.centerIn: parent
        width: 10
        height: 10
        radius: 5
        color: root.color
        // Full, down to 0.4 over the first half of the cycle, back up over the second.
        opacity: {
            if (root.halo || !root.moving)
                return 1
            const half = root.steps / 2
            const t = root.step < half ? root.step / half : (root.steps - root.step) / half
            return 1 - 0.6 * Motion.eased(Motion.EaseInOut, t)
        }
    }
}
