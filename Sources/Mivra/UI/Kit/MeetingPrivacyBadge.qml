pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit

// Marks a private meeting with a lock and, unless compact, the word "Private". Any other access
// level draws nothing and takes no space.
Rectangle {
    id: root

    // The meeting's access level as the service words it ("private", "team" ...); "" unknown.
    property string accessLevel
    property bool compact: false

    readonly property bool isPrivate: root.accessLevel === "private"

    visible: root.isPrivate
    implicitWidth: root.isPrivate ? row.implicitWidth + (root.compact ? 10 : 14) : 0
    implicitHeight: root.isPrivate ? row.implicitHeight + 6 : 0
    radius: height / 2
    color: MvPalette.amber50
    border.width: 1
    border.color: MvPalette.amber200

    Accessible.role: Accessible.StaticText
    Accessible.name: "Private meeting"

    // The lock, the word and the tooltip exist only for a private meeting (lists show a badge
    // on every row), the tooltip only while hovered.
    Row {
        id: row
        anchors.centerIn: parent
        spacing: root.compact ? 0 : 4

        Repeater {
            model: root.isPrivate ? 1 : 0
            delegate: Lucide {
                anchors.verticalCenter: row.verticalCenter
                name: "lock"
                size: 10
                color: MvPalette.amber700
            }
        }
        Repeater {
            model: root.isPrivate && !root.compact ? 1 : 0
            delegate: Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: row.verticalCenter
                text: "Private"
                color: MvPalette.amber700
                font.pointSize: 10.5 * 0.75
                font.weight: Font.DemiBold
            }
        }
    }

    HoverHandler {
        id: hover
        enabled: root.isPrivate
    }

    Repeater {
        model: hover.hovered && root.isPrivate ? 1 : 0
        // A repeater makes items: the tooltip (a popup) rides on one.
        delegate: Item {
            MvToolTip {
                parent: root
                text: "Private meeting"
                delay: 500
                visible: true
            }
        }
    }
}
