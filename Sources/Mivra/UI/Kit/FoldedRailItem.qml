import QtQuick
import Mivra.Kit

// One icon button of a folded rail, with its name in a dark tooltip to its right while hovered.
PointerButtonStyle {
    id: root
    focusRadius: 10
    clicksInShape: true

    property string iconName
    property string label
    property bool active: false
    toolTipText: root.label

    implicitWidth: 40
    implicitHeight: 40
    z: root.hovering ? 1 : 0

    contentItem: Item {
        Lucide {
            anchors.centerIn: parent
            name: root.iconName
            size: 17
            color: root.active ? MvPalette.blue600 : root.hovering ? MvPalette.gray600 : MvPalette.gray500
        }
    }

    background: Item {
        SoftShadow {
            anchors.fill: parent
            visible: root.active
            radius: 10
            blur: 2
            offsetY: 1
            strength: 0.04
        }

        Rectangle {
            anchors.fill: parent
            radius: 10
            color: root.active || root.hovering ? "white" : "transparent"
            border.width: root.active ? 1 : 0
            border.color: MvPalette.gray200
        }
    }

    Rectangle {
        id: tooltip
        objectName: "railTooltip"
        visible: root.hovering
        x: root.width + 8
        anchors.verticalCenter: parent.verticalCenter
        width: tipText.implicitWidth + 18
        height: tipText.implicitHeight + 10
        radius: 7
        color: Qt.rgba(MvPalette.gray900.r, MvPalette.gray900.g, MvPalette.gray900.b, 0.94)

        SoftShadow {
            anchors.fill: parent
            z: -1
            radius: 7
            blur: 8
            offsetY: 3
            strength: 0.12
        }

        Text {
            id: tipText
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: root.label
            color: "white"
            font.pointSize: 11.5 * 0.75
            font.weight: Font.Medium
        }
    }
}
