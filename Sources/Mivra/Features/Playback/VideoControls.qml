pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Playback

// The controls drawn over the video: play and pause, the time, a seek line and the full-screen
// toggle, on a dark strip. They drive the same player as the page's playback bar; a drag on the
// line moves only its progress, and its release seeks once.
Item {
    id: root

    required property MeetingPlaybackModel playback
    property bool fullScreen: false

    signal fullScreenToggled()

    readonly property real duration: root.playback ? root.playback.duration : 0
    readonly property real time: root.playback ? root.playback.clock.currentTime : 0
    property bool dragging: false
    property real dragFraction: 0
    readonly property real fraction: PlaybackFormat.progressFraction(root.dragging, root.dragFraction,
                                                                     root.time, root.duration)

    implicitHeight: 36

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: Qt.rgba(0, 0, 0, 0.6)
    }

    component ControlButton: PointerButtonStyle {
        id: button
        property string iconName
        padding: 6
        contentItem: Lucide {
            name: button.iconName
            size: 16
            color: "white"
        }
        MvToolTip {
            text: button.toolTipText
            visible: button.hovering
        }
    }

    ControlButton {
        id: playButton
        objectName: "videoPlayButton"
        x: 6
        anchors.verticalCenter: parent.verticalCenter
        iconName: root.playback && root.playback.isPlaying ? "pause" : "play"
        toolTipText: root.playback && root.playback.isPlaying ? "Pause" : "Play"
        onClicked: root.playback.togglePlay()
    }
    MvText {
        id: timeText
        objectName: "videoTime"
        x: playButton.x + playButton.width + 6
        anchors.verticalCenter: parent.verticalCenter
        text: PlaybackFormat.clock(root.fraction * root.duration) + " / " + PlaybackFormat.clock(root.duration)
        color: "white"
        font.pixelSize: 12
    }

    Item {
        id: line
        objectName: "videoSeekLine"
        x: timeText.x + timeText.width + 12
        width: Math.max(0, fullScreenButton.x - 12 - x)
        height: parent.height

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: line.width
            height: 4
            radius: 2
            color: Qt.rgba(1, 1, 1, 0.35)
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: line.width * root.fraction
            height: 4
            radius: 2
            color: "white"
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            x: line.width * root.fraction - width / 2
            width: 10
            height: 10
            radius: 5
            color: "white"
        }
        MouseArea {
            anchors.fill: parent
            preventStealing: true
            cursorShape: Qt.PointingHandCursor
            enabled: root.duration > 0
            onPressed: mouse => {
                root.dragging = true
                root.dragFraction = PlaybackFormat.fractionAt(mouse.x, line.width)
            }
            onPositionChanged: mouse => {
                if (pressed)
                    root.dragFraction = PlaybackFormat.fractionAt(mouse.x, line.width)
            }
            onReleased: mouse => {
                root.playback.seek(PlaybackFormat.fractionAt(mouse.x, line.width) * root.duration)
                root.dragging = false
            }
            onCanceled: root.dragging = false
        }
    }

    ControlButton {
        id: fullScreenButton
        objectName: "videoFullScreenButton"
        x: root.width - width - 6
        anchors.verticalCenter: parent.verticalCenter
        iconName: root.fullScreen ? "minimize" : "maximize"
        toolTipText: root.fullScreen ? "Exit full screen" : "Full screen"
        onClicked: root.fullScreenToggled()
    }
}
