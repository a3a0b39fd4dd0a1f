import QtQuick
import Mivra.Kit

// The dark pill naming a hovered avatar, centred 16 pt above its parent's top edge. It is drawn
// above everything of the list (a high z) and never takes the pointer, so hover and clicks reach
// what lies beneath.
Item {
    id: root

    property string text
    property bool shown: false

    visible: root.shown && root.text !== ""
    z: 1000
    width: pill.width
    height: pill.height
    x: ((root.parent ? root.parent.width : 0) - root.width) / 2
    y: -16 - root.height / 2
    enabled: false

    SoftShadow {
        anchors.fill: pill
        radius: pill.radius
        blur: 8
        offsetY: 3
        strength: 0.12
    }
    Rectangle {
        id: pill
        objectName: "speakerHoverLabel"
        width: label.implicitWidth + 18
        height: label.implicitHeight + 10
        radius: height / 2
        color: Qt.rgba(0x11 / 255, 0x18 / 255, 0x27 / 255, 0.94)

        MvText {
            id: label
            anchors.centerIn: parent
            text: root.text
            color: "white"
            font.pointSize: 11.5 * 0.75
            font.weight: Font.Medium
        }
    }
}
