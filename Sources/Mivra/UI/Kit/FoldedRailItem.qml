import QtQuick
import Qt5Compat.GraphicalEffects
import Mivra.Kit

// One icon button of a folded rail, with its name in a dark tooltip to its right while hovered.
PointerButtonStyle {
    id: root

    property string iconName
    property string label
    property bool active: false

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

    background: Rectangle {
        radius: 10
        color: root.active || root.hovering ? "white" : "transparent"
        border.width: root.active ? 1 : 0
        border.color: MvPalette.gray200

        layer.enabled: root.active
        layer.effect: DropShadow {
            color: Qt.rgba(0, 0, 0, 0.04)
            radius: 2
            samples: 5
            verticalOffset: 1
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
        layer.enabled: true
        layer.effect: DropShadow {
            color: Qt.rgba(0, 0, 0, 0.12)
            radius: 8
            samples: 17
            verticalOffset: 3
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
