pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit

// Up to three overlapping avatars of a meeting's speakers and "+N" for the rest; hovering shows
// every name. Right-aligned stacks keep an 86-pt frame so stacks of a list line up on the right.
Item {
    id: root

    // [{id, name, pictureUrl, color, initials}] of the shown speakers.
    property var speakers: []
    property int hiddenCount: 0
    property string names
    property bool rightAligned: false

    readonly property int slots: root.speakers.length + (root.hiddenCount > 0 ? 1 : 0)
    readonly property real visibleWidth: Math.max(0, root.slots - 1) * 18 + 32
    readonly property real lead: root.rightAligned ? Math.max(0, 86 - root.visibleWidth) : 0

    implicitWidth: root.rightAligned ? 86 : root.visibleWidth
    implicitHeight: 32

    Repeater {
        model: root.speakers
        delegate: MeetingSpeakerBubble {
            required property var modelData
            required property int index
            x: root.lead + 18 * index
            z: index
            name: modelData.name
            initials: modelData.initials
            pictureUrl: modelData.pictureUrl
            tint: modelData.color
        }
    }
    Rectangle {
        objectName: "speakerCounter"
        visible: root.hiddenCount > 0
        x: root.lead + 18 * root.speakers.length
        z: root.speakers.length
        width: 32
        height: 32
        radius: 16
        color: "white"
        border.width: 1
        border.color: MvPalette.gray200

        MvText {
            anchors.centerIn: parent
            text: "+" + root.hiddenCount
            color: MvPalette.gray600
            font.pointSize: 11.5 * 0.75
            font.weight: Font.Bold
        }
    }
    HoverHandler {
        id: hover
    }
    MvToolTip {
        text: root.names
        visible: hover.hovered && root.names !== ""
    }
}
