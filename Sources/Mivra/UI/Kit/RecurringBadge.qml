pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit

// Marks a meeting of a recurring series: the icon and "Recurring" in muted text, or as a violet
// capsule; compact shows the icon alone. Hovering says what it means.
Rectangle {
    id: root

    property bool compact: false
    property bool capsule: false

    readonly property color ink: root.capsule ? MvPalette.violet700 : Pelto.muted

    implicitWidth: row.implicitWidth + (root.capsule ? (root.compact ? 10 : 16) : 0)
    implicitHeight: row.implicitHeight + (root.capsule ? 6 : 0)
    radius: height / 2
    color: root.capsule ? MvPalette.violet50 : "transparent"

    // One element for assistive technology in either form, named as its tooltip.
    Accessible.role: Accessible.StaticText
    Accessible.name: "Recurring meeting"

    Row {
        id: row
        anchors.centerIn: parent
        spacing: root.capsule ? 4 : 3

        Lucide {
            anchors.verticalCenter: parent.verticalCenter
            name: "rotate-cw"
            size: root.capsule && root.compact ? 11 : 12
            color: root.ink
        }
        MvText {
            anchors.verticalCenter: parent.verticalCenter
            visible: !root.compact
            Accessible.ignored: true
            text: "Recurring"
            color: root.ink
            font.pointSize: 11.5 * 0.75
            font.weight: root.capsule ? Font.DemiBold : Font.Normal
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
