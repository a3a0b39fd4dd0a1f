import QtQuick
import Mivra.Kit

// A grey three-quarter ring turning clockwise once every 0.8 s: six steps of 60° on the kit's
// shared slow motion steps (7.5 a second) rather than a turn drawn every frame, so a log at rest
// that shows spinners and live dots draws a few frames a second. It holds still while hidden or
// scrolled out of view.
Item {
    id: root

    // False while the page has the spinner scrolled out of view.
    property bool inView: true
    // From its first position when it starts.
    readonly property int step: ticker.running ? Math.max(0, ticker.slowSteps) % 6 : 0

    implicitWidth: 12
    implicitHeight: 12

    // The ring's path is the frame's circle; its 2-wide stroke is centred on it, so the canvas
    // reaches 1 past the frame on every side. It is painted once; only its turn changes.
    Canvas {
        id: ring
        objectName: "badgeSpinnerRing"
        anchors.centerIn: parent
        width: root.width + 2
        height: root.height + 2
        rotation: root.step * 60
        onPaint: {
            const ctx = ring.getContext("2d");
            ctx.reset();
            ctx.strokeStyle = MvPalette.gray400;
            ctx.lineWidth = 2;
            ctx.lineCap = "round";
            ctx.beginPath();
            ctx.arc(width / 2, height / 2, root.width / 2, Math.PI / 2, 2 * Math.PI);
            ctx.stroke();
        }
    }

    MotionTicker {
        id: ticker
        running: root.visible && root.inView
    }
}
