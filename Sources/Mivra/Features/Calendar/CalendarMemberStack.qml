import QtQuick
import Mivra.Kit

// The members of a meeting as the kit's avatar stack with the calendar's look: up to three
// overlapping discs in each member's colour with a white ring, then "+N" as text; hovering names
// every member.
MeetingSpeakerStack {
    id: root

    // [{id, name, initials, pictureUrl, color}] of the shown members.
    property var members: []
    property int memberCount: 0

    visible: root.memberCount > 0
    speakers: root.members
    hiddenCount: Math.max(0, root.memberCount - root.members.length)
    step: 0.7 * root.size
    ringWidth: 1
    initialsPixelSize: Math.max(1, 0.5 * root.size)
    counterAsText: true
    counterColor: MvPalette.gray500
    flat: true
}
