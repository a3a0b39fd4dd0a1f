pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit

// Marks a meeting of a recurring series: a violet capsule, the icon alone when compact.
Rectangle {
    id: root

    property bool compact: false

    implicitWidth: row.implicitWidth + (root.compact ? 10 : 16)
    implicitHeight: row.implicitHeight + 6
    radius: height / 2
    color: MvPalette.violet50
    Accessible.name: "Recurring meeting"

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4

        Lucide {
            anchors.verticalCenter: parent.verticalCenter
            name: "rotate-cw"
            size: root.compact ? 11 : 12
            color: MvPalette.violet700
        }
        MvText {
            anchors.verticalCenter: parent.verticalCenter
            visible: !root.compact
            text: "Recurring"
            color: MvPalette.violet700
            font.pointSize: 11.5 * 0.75
            font.weight: Font.DemiBold
        }
    }
    HoverHandler {
        id: hover
    }
    Repeater {
        model: hover.hovered ? 1 : 0
        // A repeater makes items: the tooltip (a popup) rides on one.
        delegate: Item {
            MvToolTip {
                parent: root
                text: "Recurring meeting"
                visible: true
            }
        }
    }
}
