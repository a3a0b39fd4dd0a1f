import QtQuick
import Mivra.Kit

// The sidebar's header: "Insights" while expanded, and the toggle that collapses the sidebar to
// its rail or expands it again, above a thin line.
Item {
    id: root

    property bool collapsed: false

    signal toggled

    implicitHeight: 44

    MvText {
        objectName: "insightsTitle"
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        visible: !root.collapsed
        text: "Insights"
        color: MvPalette.gray900
        font.pixelSize: 14
        font.weight: Font.Medium
    }

    PointerButtonStyle {
        id: toggle
        objectName: "insightsToggle"
        anchors.right: parent.right
        anchors.rightMargin: root.collapsed ? 6 : 12
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: 28
        implicitHeight: 28
        onClicked: root.toggled()

        contentItem: Item {
            Lucide {
                anchors.centerIn: parent
                name: root.collapsed ? "panel-left" : "panel-left-close"
                size: 16
                color: MvPalette.gray400
            }
        }

        background: Rectangle {
            radius: 6
            color: toggle.hovering ? MvPalette.gray50 : "transparent"
        }

        toolTipText: root.collapsed ? "Expand insights" : "Collapse insights"

        MvToolTip {
            text: toggle.toolTipText
            visible: toggle.hovering
            beside: root.collapsed
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: MvPalette.gray100
    }
}
