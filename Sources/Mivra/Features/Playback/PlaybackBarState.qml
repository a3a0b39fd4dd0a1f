import QtQuick
import Mivra.Playback

// What the playback bar's parts share: the inputs, the drag and hover state and the layout
// constants of the speaker timeline.
QtObject {
    id: state

    required property MeetingPlaybackModel playback
    property var markers: []
    property var speakerLanes: []
    property bool handlesMarkerSeek: false

    property bool dragging: false
    property real dragFraction: 0
    property string hoveredMarker: ""
    property string hoveredLaneBar: ""
    property bool showAllLanes: false

    readonly property real laneNameWidth: 104
    readonly property real lanePercentWidth: 36
    readonly property real laneGap: 12
    readonly property real timelineDuration: PlaybackFormat.timelineDuration(state.playback.duration, state.speakerLanes)

    signal markerSeekRequested(real seconds)

    // A marker or a lane bar was clicked: the page's handler when it has one, else a plain seek.
    function seekToMarker(seconds: real) {
        if (state.handlesMarkerSeek)
            state.markerSeekRequested(seconds)
        else
            state.playback.seek(seconds)
    }
}
