import QtQuick
import Mivra.Kit

// A grey three-quarter ring turning clockwise once every 0.8 s.
Item {
    id: root

    implicitWidth: 12
    implicitHeight: 12

    // The ring's path is the frame's circle; its 2-wide stroke is centred on it, so the canvas
    // reaches 1 past the frame on every side.
    Canvas {
        id: ring
        anchors.centerIn: parent
        width: root.width + 2
        height: root.height + 2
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
        RotationAnimation on rotation {
            from: 0
            to: 360
            duration: 800
            loops: Animation.Infinite
        }
    }
}
