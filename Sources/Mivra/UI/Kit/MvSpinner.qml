import QtQuick
import Mivra.Kit

// The small indeterminate spinner: a drawn arc turned by an animator, so no frame repaints it;
// the scene graph only rotates the picture it already has. It stops while hidden.
Item {
    id: root

    property real size: 16
    property color color: Pelto.muted
    property bool running: true

    implicitWidth: root.size
    implicitHeight: root.size

    Lucide {
        id: arc
        objectName: "spinnerArc"
        anchors.centerIn: parent
        name: "loader-circle"
        size: root.size
        color: root.color

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: root.running && root.visible
        }
    }
}
