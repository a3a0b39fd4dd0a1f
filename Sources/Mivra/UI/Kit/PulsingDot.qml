import QtQuick

// A live status dot. By default it breathes between full and 40 % opacity, a second each way
// (the status page's indicator). With `halo` it is a 10-pt dot over a 20-pt halo that grows and
// fades out every 1.3 s while `active`; inactive, the halo rests at 0.7 of its size and 60 %.
// Neither moves while the dot is hidden.
Item {
    id: root

    property color color: "#22C55E"
    property bool active: true
    property bool halo: false

    implicitWidth: root.halo ? 22 : 10
    implicitHeight: root.halo ? 22 : 10

    Rectangle {
        id: haloCircle
        objectName: "pulseHalo"
        visible: root.halo
        anchors.centerIn: parent
        width: 20
        height: 20
        radius: 10
        color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.3)
        scale: 0.7
        opacity: 0.6

        ParallelAnimation {
            running: root.halo && root.active && root.visible
            loops: Animation.Infinite
            onRunningChanged: if (!running) {
                haloCircle.scale = 0.7
                haloCircle.opacity = 0.6
            }
            NumberAnimation {
                target: haloCircle
                property: "scale"
                from: 0.7
                to: 1.7
                duration: 1300
                easing.type: Easing.OutQuad
            }
            NumberAnimation {
                target: haloCircle
                property: "opacity"
                from: 0.6
                to: 0
                duration: 1300
                easing.type: Easing.OutQuad
            }
        }
    }
    Rectangle {
        id: dot
        objectName: "pulseDot"
        anchors.centerIn: parent
        width: 10
        height: 10
        radius: 5
        color: root.color

        SequentialAnimation on opacity {
            running: !root.halo && root.active && root.visible
            loops: Animation.Infinite
            onRunningChanged: if (!running)
                dot.opacity = 1
            NumberAnimation {
                from: 1.0
                to: 0.4
                duration: 1000
                easing.type: Easing.InOutQuad
            }
            NumberAnimation {
                from: 0.4
                to: 1.0
                duration: 1000
                easing.type: Easing.InOutQuad
            }
        }
    }
}
