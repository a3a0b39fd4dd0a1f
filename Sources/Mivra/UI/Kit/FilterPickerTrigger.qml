import QtQuick
import Mivra.Kit

// The button that shows a filter's current choice and opens or closes its option list.
PointerButtonStyle {
    id: root

    property string iconName
    property string label
    property bool isOpen: false

    leftPadding: 12
    rightPadding: 12
    topPadding: 8
    bottomPadding: 8

    contentItem: Row {
        spacing: 8

        Lucide {
            anchors.verticalCenter: parent.verticalCenter
            name: root.iconName
            size: 18
            color: "#8A94A6"
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, Math.max(0, root.availableWidth - 18 - 15 - 16))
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

    background: Rectangle {
        radius: 8
        color: root.hovering || root.isOpen ? MvPalette.gray50 : "transparent"
    }
}
