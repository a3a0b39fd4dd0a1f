pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit

// The indeterminate spinner: twelve spokes fading behind a leading one, turned a spoke at a time,
// a turn in 1.6 s. Its size is a named one (MvControlSize): regular unless the screen names
// another. Stepping on the kit's shared slow motion steps (rather than animating every frame, or
// on ticks of its own) keeps a window with spinners and live dots to a few frames a second, nearly
// free also where the CPU draws the window. It stops while hidden.
Item {
    id: root

    property real size: MvControlSize.regularSpinner
    property color color: Pelto.muted
    property bool running: true
    // From the leading spoke on top when it starts.
    readonly property int step: ticker.running ? Math.max(0, ticker.slowSteps) % 12 : 0

    implicitWidth: root.size
    implicitHeight: root.size

    Item {
        objectName: "spinnerArc"
        anchors.centerIn: parent
        width: root.size
        height: root.size
        rotation: root.step * 30

        Repeater {
            model: 12

            delegate: Rectangle {
                id: spoke
                required property int index

                x: (root.size - spoke.width) / 2
                width: Math.max(1.5, root.size * 0.12)
                height: root.size * 0.3
                radius: spoke.width / 2
                antialiasing: true
                color: root.color
                opacity: 1 - 0.85 * spoke.index / 12
                transform: Rotation {
                    origin.x: spoke.width / 2
                    origin.y: root.size / 2
                    angle: -spoke.index * 30
                }
            }
        }
    }

    MotionTicker {
        id: ticker
        running: root.running && root.visible
    }
}
