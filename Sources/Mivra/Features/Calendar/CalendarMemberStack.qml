import QtQuick
import Mivra.Kit

// The members of a meeting as the kit's avatar stack with the calendar's look: up to three
// overlapping discs `diameter` wide in each member's colour, each in a white ring centred on its
// outline, then "+N" as text 0.15 of a disc after the last; hovering names every member.
// Neighbours overlap by 0.3 of a disc, and a covered disc keeps its initials centred at full size
// under the next one.
MeetingSpeakerStack {
    id: root

    // The shown members' avatars.
    property list<stackAvatar> members
    property int memberCount: 0
    // The coloured disc; every other measure is a fraction of it.
    property real diameter: 14

    visible: root.memberCount > 0
    speakers: root.members
    hiddenCount: Math.max(0, root.memberCount - root.members.length)
    ringWidth: 1
    ringOutside: true
    size: root.diameter
    step: 0.7 * root.diameter
    initialsPixelSize: Math.max(1, 0.5 * root.diameter)
    counterAsText: true
    counterColor: MvPalette.gray500
    counterPixelSize: 0.55 * root.diameter
    counterGap: 0.15 * root.diameter
    flat: true
    fitCoveredInitials: false
}
