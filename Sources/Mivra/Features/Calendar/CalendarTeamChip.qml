pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit

// A team member's avatar that switches their calendar on and off: dimmed when off, ringed in the
// member's colour with a dot when on; the name is the tooltip.
PointerButtonStyle {
    id: root

    property string name
    property string initials
    property string pictureUrl
    property color tint: Pelto.blue
    property bool selected: false

    implicitWidth: 38
    implicitHeight: 38
    Accessible.name: root.name
    // The disc, not its square, takes the click and the hover; the keyboard ring follows it.
    clicksInShape: true
    focusRadius: Math.min(root.width, root.height) / 2

    contentItem: Item {
        scale: root.hovering ? 1.04 : 1

        CircleAvatar {
            anchors.centerIn: parent
            size: 36
            pictureUrl: root.pictureUrl
            initials: root.initials
            tileColor: MvPalette.gray100
            initialsWeight: Font.Bold
            opacity: root.selected ? 1 : 0.55
        }
        // The ring and the dot's outline are centred on their circles' edges.
        Rectangle {
            objectName: "chipRing"
            readonly property real line: root.selected ? 2 : 1
            anchors.centerIn: parent
            width: 36 + line
            height: 36 + line
            radius: width / 2
            color: "transparent"
            border.width: line
            border.color: root.selected ? root.tint : MvPalette.gray200
        }
        // The 10-wide dot sits a point past the avatar's bottom-right corner.
        Rectangle {
            objectName: "chipDot"
            visible: root.selected
            x: parent.width / 2 + 18 + 1 - 5 - 6
            y: parent.height / 2 + 18 + 1 - 5 - 6
            width: 12
            height: 12
            radius: 6
            color: root.tint
            border.width: 2
            border.color: "white"
        }
    }
    Repeater {
        model: root.hovering ? 1 : 0
        // A repeater makes items: the tooltip (a popup) rides on one.
        delegate: Item {
            MvToolTip {
                parent: root
                text: root.name
                visible: true
            }
        }
    }
}
