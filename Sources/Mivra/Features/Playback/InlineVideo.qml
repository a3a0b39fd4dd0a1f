pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Playback

// The meeting's video where the meeting page shows it: the playing recording's current picture,
// fitted into the area with its proportions kept, on black. Until the recording is ready a light
// placeholder stands in its place (with a small spinner while it loads). A recording without
// pictures draws nothing. While the pointer is over the video its controls show over the frame
// (they drive the page's player, as the playback bar does); their toggle shows the video full
// screen, which Escape or the toggle leaves.
Item {
    id: root

    required property MeetingPlaybackModel playback
    property bool fullScreen: false

    // The video shows once the recording is ready and is a video.
    readonly property bool showsVideo: root.playback !== null && root.playback.ready && root.playback.isVideo
    readonly property bool loading: root.playback !== null
                                    && (root.playback.state === MeetingPlaybackModel.Loading
                                        || root.playback.state === MeetingPlaybackModel.Idle)

    implicitWidth: 640
    implicitHeight: root.width * 9 / 16

    Rectangle {
        objectName: "videoBackground"
        anchors.fill: parent
        visible: root.showsVideo && frame.hasFrame
        color: "black"
    }

    VideoFrameView {
        id: frame
        objectName: "videoFrame"
        anchors.fill: parent
        visible: root.showsVideo
        playback: root.playback
    }

    HoverHandler {
        id: hover
    }
    VideoControls {
        id: controls
        objectName: "videoControls"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 8
        visible: root.showsVideo && !root.fullScreen && (hover.hovered || controls.dragging)
        playback: root.playback
        onFullScreenToggled: root.fullScreen = true
    }

    // The full-screen video; it takes pictures only while shown.
    FullScreenVideo {
        shown: root.fullScreen && root.showsVideo
        playback: root.playback
        onLeaveRequested: root.fullScreen = false
    }

    Rectangle {
        objectName: "videoPlaceholder"
        anchors.fill: parent
        visible: !root.showsVideo && !(root.playback !== null && root.playback.ready)
        color: MvPalette.gray100

        MvSpinner {
            size: MvControlSize.smallSpinner
            objectName: "videoSpinner"
            anchors.centerIn: parent
            visible: root.loading
            running: visible && parent.visible
        }
        // A recording that could not be played says why (a spinner would read as still loading).
        MvText {
            objectName: "videoError"
            anchors.centerIn: parent
            width: parent.width - 48
            visible: root.playback !== null && root.playback.state === MeetingPlaybackModel.Failed
            text: root.playback && root.playback.errorText.length > 0
                  ? root.playback.errorText : "The recording could not be played."
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: MvPalette.gray500
            font.pixelSize: 12
        }
    }
}
