import QtQuick
import Mivra.Kit

// A labelled toolbar control: a leading icon, a text, an optional amber dot and chevron, in a
// white 36-point rounded frame.
PointerButtonStyle {
    id: root

    property string iconName
    property string label
    property bool dot: false
    property bool chevron: false
    property string tip

    leftPadding: 16
    rightPadding: 16
    implicitHeight: 36

    contentItem: Row {
        spacing: 8

        Lucide {
            anchors.verticalCenter: parent.verticalCenter
            name: root.iconName
            size: 15
            color: MvPalette.blue600
        }
        MvText {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.label !== ""
            text: root.label
            font.pixelSize: 13
            color: MvPalette.gray700
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.dot
            width: 6
            height: 6
            radius: 3
            color: MvPalette.amber500
        }
        Lucide {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.chevron
            name: "chevron-down"
            size: 13
            color: MvPalette.gray400
        }
    }
    background: Item {
        SoftShadow {
            anchors.fill: parent
            radius: 6
            blur: 2
            offsetY: 1
            strength: 0.04
        }
        Rectangle {
            anchors.fill: parent
            radius: 6
            color: root.hovering ? MvPalette.gray50 : "white"
            border.width: 1
            border.color: MvPalette.gray200
        }
    }
    MvToolTip {
        text: root.tip
        visible: root.hovering && root.tip !== ""
    }
}
