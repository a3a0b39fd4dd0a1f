pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit

// Up to three overlapping member discs in each member's colour and "+N" for the rest; hovering
// names every member.
Row {
    id: root

    // [{initials, color}] of the first three members.
    property var members: []
    property int memberCount: 0
    property string names
    property real size: 14

    visible: root.memberCount > 0
    spacing: -0.3 * root.size

    Repeater {
        model: root.members
        delegate: Rectangle {
            required property var modelData
            width: root.size
            height: root.size
            radius: root.size / 2
            color: modelData.color
            border.width: 1
            border.color: "white"

            MvText {
                anchors.centerIn: parent
                text: parent.modelData.initials
                color: "white"
                font.pixelSize: Math.max(1, Math.round(root.size * 0.5))
                font.weight: Font.Bold
            }
        }
    }
    MvText {
        anchors.verticalCenter: parent.verticalCenter
        visible: root.memberCount > 3
        leftPadding: 0.45 * root.size + 0.3 * root.size
        text: "+" + (root.memberCount - 3)
        color: MvPalette.gray500
        font.pixelSize: Math.max(1, Math.round(root.size * 0.55))
        font.weight: Font.Bold
    }
    HoverHandler {
        id: hover
    }
    // The tooltip exists only while the pointer is over the stack (boards show many stacks).
    Repeater {
        model: hover.hovered && root.names !== "" ? 1 : 0
        // A repeater makes items: the tooltip (a popup) rides on one.
        delegate: Item {
            MvToolTip {
                parent: root
                text: root.names
                visible: true
            }
        }
    }
}
