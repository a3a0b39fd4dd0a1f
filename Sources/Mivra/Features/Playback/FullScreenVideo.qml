pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Playback

// The recording's video on a full-screen window of its own, with the same controls as over the
// inline video; Escape or the controls' toggle asks to leave.
Window {
    id: root

    property MeetingPlaybackModel playback: null
    property bool shown: false

    signal leaveRequested()

    objectName: "fullScreenVideo"
    title: "Video"
    color: "black"
    visibility: root.shown ? Window.FullScreen : Window.Hidden
    onClosing: root.leaveRequested()
    onVisibleChanged: {
        if (!root.visible)
            return
        root.requestActivate()
        keys.forceActiveFocus()
    }

    Item {
        id: keys
        anchors.fill: parent
        focus: true
        Keys.onEscapePressed: root.leaveRequested()

        HoverHandler {
            id: hover
        }
        VideoFrameView {
            objectName: "fullScreenFrame"
            anchors.fill: parent
            playback: root.shown ? root.playback : null
        }
        VideoControls {
            id: controls
            objectName: "fullScreenControls"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 24
            width: Math.min(800, parent.width - 48)
            visible: hover.hovered || controls.dragging
            playback: root.playback
            fullScreen: true
            enabled: root.shown
            onFullScreenToggled: root.leaveRequested()
        }
    }
}
