import QtQuick
import Mivra.Kit

// The button that shows a filter's current choice and opens or closes its option list.
PointerButtonStyle {
    id: root
    focusRadius: 8

    property string iconName
    property string label
    property bool isOpen: false

    implicitWidth: 12 + 18 + 8 + labelText.implicitWidth + 8 + 15 + 12
    implicitHeight: Math.max(18, labelText.implicitHeight) + 16

    background: Rectangle {
        radius: 8
        color: root.hovering || root.isOpen ? MvPalette.gray50 : "transparent"
    }

    Row {
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Lucide {
            anchors.verticalCenter: parent.verticalCenter
            name: root.iconName
            size: 18
            color: "#8A94A6"
        }

        Text {
            id: labelText
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(labelText.implicitWidth, Math.max(0, root.width - 12 - 18 - 8 - 8 - 15 - 12))
            text: root.label
            color: MvPalette.gray800
            font.pointSize: 13.5 * 0.75
            elide: Text.ElideRight
            maximumLineCount: 1
        }

        Lucide {
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron-down"
            size: 15
            color: "#8A94A6"
        }
    }
}
