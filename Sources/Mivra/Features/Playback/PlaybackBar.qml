pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Playback

// The card of playback controls under a meeting: the seek line with markers and times (or the
// speaker timeline in its place), the transport row and the speakers, video and download
// buttons. It only reads the playback model and calls it; while shown it answers the shortcuts
// (Space, the arrows, Shift+period).
Item {
    id: root

    required property MeetingPlaybackModel playback
    // {id, start, end, color, label} each, drawn in order.
    property var markers: []
    // {id, name, color, pictureUrl, ranges: [{start, end}], percent} each, as the meeting model
    // hands them; none hides the speakers button.
    property var speakerLanes: []
    // The page's video flag; the video button asks the page to flip it.
    property bool showVideo: false
    // When set, the page handles downloads and marker seeks itself.
    property bool handlesDownload: false
    property bool handlesMarkerSeek: false

    signal videoToggleRequested
    signal downloadRequested
    signal markerSeekRequested(real seconds)

    readonly property bool timelineShown: PlaybackPreferences.speakerTimelineOpen && root.speakerLanes.length > 0
    // Drag, hover and lane state, shared with the seek line and the timeline.
    readonly property PlaybackBarState barState: PlaybackBarState {
        playback: root.playback
        markers: root.markers
        speakerLanes: root.speakerLanes
        handlesMarkerSeek: root.handlesMarkerSeek
        onMarkerSeekRequested: seconds => root.markerSeekRequested(seconds)
    }

    implicitHeight: card.implicitHeight
    // A bar too narrow for both groups of the transport row 12 apart (beside the Ask dock) shows
    // the speakers button's icon only, so the speed never runs into it; its tip still names it.
    readonly property bool speakersCompact: transport.implicitWidth + root.rightGroupFullWidth + 40 + 12 > root.width
    // The right-hand group with the speakers button worded (18 apart).
    readonly property real rightGroupFullWidth: (root.speakerLanes.length > 0 ? 8 + 18 + 6 + speakersWord.implicitWidth + 8 + 18 : 0)
                                                + (root.playback.isVideo ? videoButton.implicitWidth + 18 : 0)
                                                + downloadButton.implicitWidth

    PlaybackKeys {
        playback: root.playback
        enabled: root.visible
    }

    SoftShadow {
        anchors.fill: card
        radius: 14
        blur: 10
        offsetY: 4
        strength: 0.04
    }
    Rectangle {
        id: card
        width: root.width
        implicitHeight: column.implicitHeight
        radius: 14
        color: "white"
        border.width: 1
        border.color: MvPalette.gray200
        clip: false

        Column {
            id: column
            width: parent.width

            // The speaker timeline, built only while it stands in for the seek line.
            Repeater {
                model: root.timelineShown ? 1 : 0
                delegate: Item {
                    width: column.width
                    height: timeline.implicitHeight + 24
                    SpeakerTimelineView {
                        id: timeline
                        x: 20
                        y: 14
                        width: parent.width - 40
                        bar: root.barState
                    }
                }
            }
            Rectangle {
                visible: root.timelineShown
                width: parent.width
                height: 1
                color: MvPalette.slate100
            }

            PlaybackSeekLine {
                visible: !root.timelineShown
                width: parent.width
                bar: root.barState
            }
            Item {
                visible: !root.timelineShown
                width: parent.width
                height: visible ? 12 + times.height + 4 : 0
                Item {
                    id: times
                    x: 20
                    y: 12
                    width: parent.width - 40
                    height: elapsed.implicitHeight
                    MvText {
                        id: elapsed
                        objectName: "elapsedLabel"
                        text: PlaybackFormat.clock(root.playback.clock.currentTime)
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        color: MvPalette.gray500
                    }
                    MvText {
                        anchors.right: parent.right
                        objectName: "durationLabel"
                        text: PlaybackFormat.clock(root.playback.duration)
                        font.pixelSize: 12
                        color: MvPalette.gray500
                    }
                }
            }

            Item {
                width: parent.width
                height: (root.timelineShown ? 12 : 0) + transport.height + 14
                Row {
                    id: transport
                    x: 20
                    y: root.timelineShown ? 12 : 0
                    spacing: 20
                    // The row is as tall as its tallest controls (26): the speakers button's
                    // plate overhangs it.
                    height: 26

                    PointerButtonStyle {
                        id: backButton
                        objectName: "backButton"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 26
                        height: 26
                        onClicked: root.playback.seek(root.playback.clock.currentTime - 5)
                        contentItem: SkipIcon { name: "rotate-ccw" }
                        toolTipText: "Back 5 seconds (\u2190)"
                        MvToolTip { text: backButton.toolTipText; visible: backButton.hovered }
                    }
                    PointerButtonStyle {
                        id: playButton
                        objectName: "playButton"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 26
                        height: 26
                        enabled: root.playback.state === MeetingPlaybackModel.Ready
                        onClicked: root.playback.togglePlay()
                        contentItem: Item {
                            MvSpinner {
                                size: MvControlSize.smallSpinner
                                anchors.centerIn: parent
                                visible: root.playback.state === MeetingPlaybackModel.Loading
                                running: visible
                            }
                            TransportGlyph {
                                anchors.centerIn: parent
                                visible: root.playback.state !== MeetingPlaybackModel.Loading
                                playing: root.playback.isPlaying
                                size: 20
                                color: MvPalette.gray900
                                opacity: playButton.enabled ? 1 : 0.4
                            }
                        }
                        toolTipText: root.playback.state === MeetingPlaybackModel.Loading ? "Preparing playback\u2026"
                                     : (root.playback.isPlaying ? "Pause (Space)" : "Play (Space)")
                        MvToolTip { text: playButton.toolTipText; visible: playButton.hovered }
                    }
                    PointerButtonStyle {
                        id: forwardButton
                        objectName: "forwardButton"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 26
                        height: 26
                        onClicked: root.playback.seek(root.playback.clock.currentTime + 5)
                        contentItem: SkipIcon { name: "rotate-cw" }
                        toolTipText: "Forward 5 seconds (\u2192)"
                        MvToolTip { text: forwardButton.toolTipText; visible: forwardButton.hovered }
                    }
                    PointerButtonStyle {
                        id: rateButton
                        objectName: "rateButton"
                        anchors.verticalCenter: parent.verticalCenter
                        implicitWidth: Math.max(30, implicitContentWidth)
                        onClicked: root.playback.cycleRate()
                        contentItem: MvText {
                            text: root.playback.rateLabel
                            font.pixelSize: 14
                            font.weight: Font.Medium
                            color: MvPalette.gray900
                        }
                        MvToolTip { text: "Playback speed (Shift+>)"; visible: rateButton.hovered }
                    }
                }

                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: 20
                    y: transport.y
                    height: transport.height
                    spacing: 18

                    PointerButtonStyle {
                        id: speakersButton
                        objectName: "speakersButton"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.speakerLanes.length > 0
                        leftPadding: 8
                        rightPadding: 8
                        topPadding: 4
                        bottomPadding: 4
                        onClicked: PlaybackPreferences.speakerTimelineOpen = !PlaybackPreferences.speakerTimelineOpen
                        background: Rectangle {
                            radius: 6
                            color: root.timelineShown ? MvPalette.blue50 : "transparent"
                        }
                        contentItem: Row {
                            spacing: 6
                            Lucide {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "users"
                                size: 18
                                color: root.timelineShown ? MvPalette.blue600 : MvPalette.gray700
                            }
                            MvText {
                                objectName: "speakersWord"
                                anchors.verticalCenter: parent.verticalCenter
                                visible: !root.speakersCompact
                                text: "Speakers"
                                font.pixelSize: 13
                                color: root.timelineShown ? MvPalette.blue600 : MvPalette.gray700
                            }
                        }
                        MvToolTip {
                            text: root.timelineShown ? "Hide who spoke when" : "Who spoke when"
                            visible: speakersButton.hovered
                        }
                    }
                    PointerButtonStyle {
                        id: videoButton
                        objectName: "videoButton"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.playback.isVideo
                        padding: 4
                        onClicked: root.videoToggleRequested()
                        contentItem: Lucide {
                            name: root.showVideo ? "video-off" : "video"
                            size: 18
                            color: MvPalette.gray700
                        }
                        toolTipText: root.showVideo ? "Hide video" : "Show video"
                        MvToolTip { text: videoButton.toolTipText; visible: videoButton.hovered }
                    }
                    PointerButtonStyle {
                        id: downloadButton
                        objectName: "downloadButton"
                        anchors.verticalCenter: parent.verticalCenter
                        padding: 4
                        enabled: root.playback.canDownload
                        restOpacity: enabled ? 1 : 0.4
                        onClicked: {
                            if (root.handlesDownload)
                                root.downloadRequested()
                            else
                                root.playback.openDownload()
                        }
                        contentItem: Lucide {
                            name: "download"
                            size: 18
                            color: MvPalette.gray700
                        }
                        toolTipText: "Download meeting"
                        MvToolTip { text: downloadButton.toolTipText; visible: downloadButton.hovered }
                    }
                }
            }
        }
    }

    // The speakers button's word laid out whole, unseen: its width decides whether it shows.
    MvText {
        id: speakersWord
        visible: false
        text: "Speakers"
        font.pixelSize: 13
    }

    component SkipIcon: Item {
        id: skip
        required property string name
        implicitWidth: 26
        implicitHeight: 26
        Lucide {
            anchors.centerIn: parent
            name: skip.name
            size: 22
            color: MvPalette.gray900
        }
        MvText {
            anchors.centerIn: parent
            anchors.verticalCenterOffset: 1
            text: "5"
            font.pixelSize: 8
            font.bold: true
            color: MvPalette.gray900
        }
    }
}
