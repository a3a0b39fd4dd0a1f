import QtQuick
import Mivra.Kit

// The record switch: a capsule, blue when on; pressing asks the panel, which decides what the
// switch shows next (it never flips itself). Dimmed when it cannot be pressed.
PointerButtonStyle {
    id: root

    property bool isOn: false

    implicitWidth: 44
    implicitHeight: 24
    focusRadius: height / 2
    clicksInShape: true
    restOpacity: root.enabled ? 1 : 0.55
    Accessible.name: root.isOn ? "Recording on" : "Recording off"

    contentItem: Item {}
    background: Rectangle {
        radius: height / 2
        color: root.isOn ? MvPalette.blue600 : MvPalette.gray200
        Rectangle {
            objectName: "knob"
            width: 20
            height: 20
            radius: 10
            anchors.verticalCenter: parent.verticalCenter
            x: (parent.width - width) / 2 + (root.isOn ? 10 : -10)
            color: "white"

            SoftShadow {
                z: -1
                anchors.fill: parent
                radius: 10
                blur: 1
                offsetY: 0.5
                strength: 0.15
            }
        }
    }
}
