pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit

// The one avatar stack of the program (meeting speakers, event members): the first avatars
// overlapping, then "+N" for the rest; hovering the stack shows every name. Each page passes its
// own look: the avatar size and step, the ring, the counter as a bubble or as text, and whether
// a hovered avatar names itself in a dark label above it. Right-aligned stacks keep a fixed frame
// (room for `maxShown` avatars and the counter) so stacks of a list line up on the right.
Item {
    id: root

    // The avatars lie over each other.
    readonly property bool partsOverlap: true

    // The shown avatars (Kit::avatarStack).
    property list<stackAvatar> speakers
    property int hiddenCount: 0
    // Every name, and the hidden ones, each joined with ", ".
    property string names
    property string hiddenNames
    property bool rightAligned: false

    property real size: 32
    property real step: 18
    property int maxShown: 3
    property real ringWidth: 2
    // Rings (the counter's too) centred on the circles' outlines rather than inside them.
    property bool ringOutside: false
    property real initialsPixelSize: 13 * root.size / 32
    // The counter as a white bubble like an avatar, or as plain text after the avatars.
    property bool counterAsText: false
    property color counterColor: MvPalette.gray600
    property color counterBorder: MvPalette.gray200
    property real counterPointSize: 11.5 * 0.75
    // The "+N" text: its size and its gap after the avatars.
    property real counterPixelSize: 0.55 * root.size
    property real counterGap: 0.45 * root.size
    // A hovered avatar (or the counter, naming the hidden people) shows its own dark label.
    property bool bubbleLabels: false
    // Long lists: avatars without pictures or labels are drawn as one picture, not an item each.
    property bool flat: false
    // A covered avatar's initials keep to what shows of it; off, they stay centred at full size.
    // By default only the dense stacks drawn as one picture squeeze them.
    property bool fitCoveredInitials: root.flat

    readonly property bool drawnAsOne: root.flat && !root.bubbleLabels && !root.anyPicture()

    readonly property int slots: root.speakers.length + (root.hiddenCount > 0 && !root.counterAsText ? 1 : 0)
    readonly property real visibleWidth: root.slots === 0 ? (root.counterAsText ? 0 : root.size)
                                                           : (root.slots - 1) * root.step + root.size
    readonly property real boxWidth: root.size + root.maxShown * root.step
    readonly property real lead: root.rightAligned ? Math.max(0, root.boxWidth - root.visibleWidth) : 0

    function anyPicture(): bool {
        for (let i = 0; i < root.speakers.length; ++i) {
            if (/^https?:\/\/./.test(root.speakers[i].pictureUrl))
                return true;
        }
        return false;
    }

    implicitWidth: root.rightAligned ? root.boxWidth
                                     : root.visibleWidth + (counterText.visible ? counterText.implicitWidth + root.counterGap : 0)
    implicitHeight: root.size

    AvatarDiscs {
        id: discs
        // An outside ring reaches half its width past the discs.
        readonly property real margin: root.ringOutside ? root.ringWidth / 2 : 0
        visible: root.drawnAsOne
        x: root.lead - discs.margin
        y: -discs.margin
        width: root.speakers.length > 0 ? root.visibleWidth + 2 * discs.margin : 0
        height: root.size + 2 * discs.margin
        people: root.drawnAsOne ? root.speakers : []
        size: root.size
        step: root.step
        ringWidth: root.ringWidth
        ringOutside: root.ringOutside
        fitCoveredInitials: root.fitCoveredInitials
        initialsPixelSize: root.initialsPixelSize
        lastCovered: root.slots > root.speakers.length
    }
    // Keyed by person: a list handed again changes the avatars in place, each keeping its
    // picture and hover while its person stays.
    StackAvatarRows {
        id: avatarRows
        avatars: root.drawnAsOne ? [] : root.speakers
    }
    Repeater {
        model: avatarRows
        delegate: MeetingSpeakerBubble {
            id: bubble
            required property stackAvatar avatar
            required property int index
            objectName: "speakerBubble"
            x: root.lead + root.step * index
            z: index
            width: root.size
            height: root.size
            ringWidth: root.ringWidth
            ringOutside: root.ringOutside
            initialsPixelSize: root.initialsPixelSize
            // Every avatar but the top one lies partly under the next (or the counter).
            uncovered: root.fitCoveredInitials && bubble.index < root.slots - 1 ? root.step : root.size
            name: bubble.avatar.name
            initials: bubble.avatar.initials
            pictureUrl: bubble.avatar.pictureUrl
            tint: bubble.avatar.color

            HoverHandler {
                id: bubbleHover
                enabled: root.bubbleLabels
            }
            Repeater {
                model: root.bubbleLabels ? 1 : 0
                delegate: SpeakerHoverLabel {
                    text: bubble.name
                    shown: bubbleHover.hovered
                }
            }
        }
    }
    Rectangle {
        id: counter
        objectName: "speakerCounter"
        visible: root.hiddenCount > 0 && !root.counterAsText
        x: root.lead + root.step * root.speakers.length
        z: root.speakers.length
        width: root.size
        height: root.size
        radius: root.size / 2
        color: "white"
        border.width: root.ringOutside ? 0 : 1
        border.color: root.counterBorder

        Rectangle {
            objectName: "counterRing"
            visible: root.ringOutside
            anchors.fill: parent
            anchors.margins: -0.5
            radius: width / 2
            color: "transparent"
            border.width: 1
            border.color: root.counterBorder
        }

        MvText {
            anchors.centerIn: parent
            text: "+" + root.hiddenCount
            color: root.counterColor
            font.pointSize: root.counterPointSize
            font.weight: Font.Bold
        }
        HoverHandler {
            id: counterHover
            enabled: root.bubbleLabels
        }
        Repeater {
            model: root.bubbleLabels ? 1 : 0
            delegate: SpeakerHoverLabel {
                text: root.hiddenNames
                shown: counterHover.hovered
            }
        }
    }
    MvText {
        id: counterText
        objectName: "speakerCounterText"
        visible: root.hiddenCount > 0 && root.counterAsText
        x: root.lead + root.visibleWidth + root.counterGap
        anchors.verticalCenter: parent.verticalCenter
        text: "+" + root.hiddenCount
        color: root.counterColor
        font.pixelSize: root.counterPixelSize
        font.weight: Font.Bold
    }
    HoverHandler {
        id: hover
    }
    // The dark labels exist only where the stack shows them, the tooltip only while hovered
    // (lists show a stack on every row).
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
