import QtQuick
import Mivra.Kit

// Marks a private meeting with a lock and, unless compact, the word "Private". Any other access
// level draws nothing and takes no space.
Rectangle {
    id: root

    property var accessLevel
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

    Row {
        id: row
        anchors.centerIn: parent
        spacing: root.compact ? 0 : 4

        Lucide {
            anchors.verticalCenter: parent.verticalCenter
            name: "lock"
            size: 10
            color: MvPalette.amber700
        }

        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            visible: !root.compact
            text: "Private"
            color: MvPalette.amber700
            font.pointSize: 10.5 * 0.75
            font.weight: Font.DemiBold
        }
    }

    HoverHandler {
        id: hover
    }

    MvToolTip {
        visible: hover.hovered && root.isPrivate
        text: "Private meeting"
        delay: 500
    }
}
