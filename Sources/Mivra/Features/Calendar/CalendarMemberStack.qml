import QtQuick
import Mivra.Kit

// The members of a meeting as the kit's avatar stack with the calendar's look: up to three
// overlapping discs `diameter` wide in each member's colour, each with a white ring around it,
// then "+N" as text; hovering names every member. Neighbours overlap by 0.3 of a disc, measured
// from ring to ring, so the part of a disc the next one leaves open is wide enough for two initials.
MeetingSpeakerStack {
    id: root

    // The shown members' avatars.
    property list<stackAvatar> members
    property int memberCount: 0
    // The coloured disc inside the ring; every other measure is a fraction of it.
    property real diameter: 14

    visible: root.memberCount > 0
    speakers: root.members
    hiddenCount: Math.max(0, root.memberCount - root.members.length)
    ringWidth: 1
    // The kit draws the ring inside the avatar's square, so the square is the disc and its ring.
    size: root.diameter + 2 * root.ringWidth
    step: root.size - 0.3 * root.diameter
    initialsPixelSize: Math.max(1, 0.5 * root.diameter)
    counterAsText: true
    counterColor: MvPalette.gray500
    counterPixelSize: 0.55 * root.diameter
    counterGap: 0.45 * root.diameter
    flat: true
}
