pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit

// The small indeterminate spinner: twelve spokes fading behind a leading one, turned a spoke at a
// time twelve times a second. Stepping (rather than animating every frame) keeps an idle window
// with a spinner nearly free also where the CPU draws the window. It stops while hidden.
Item {
    id: root

    property real size: 16
    property color color: Pelto.muted
    property bool running: true
    property int step: 0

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

    Timer {
        interval: 83
        repeat: true
        running: root.running && root.visible
        onTriggered: root.step = (root.step + 1) % 12
    }
}
