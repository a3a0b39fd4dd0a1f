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

    // The timeline needs a track of 48 beside its lanes' names and shares (its seek line is as
    // wide): a bar too narrow for one (beside a wide Ask dock) offers no timeline and keeps its
    // seek line across the whole card.
    readonly property bool lanesOffered: root.speakerLanes.length > 0
                                         && root.width - 40 >= root.barState.laneNameWidth + root.barState.lanePercentWidth
                                                               + 2 * root.barState.laneGap + 48
    readonly property bool timelineShown: PlaybackPreferences.speakerTimelineOpen && root.lanesOffered
    // Drag, hover and lane state, shared with the seek line and the timeline.
    readonly property PlaybackBarState barState: PlaybackBarState {
        playback: root.playback
        markers: root.markers
        speakerLanes: root.speakerLanes
        handlesMarkerSeek: root.handlesMarkerSeek
        onMarkerSeekRequested: seconds => root.markerSeekRequested(seconds)
    }

    implicitHeight: card.implicitHeight
    // The transport row keeps its two groups apart by its flexible space's least width. A bar too
    // narrow for that (beside
    // the Ask dock) first shows the speakers button's icon only (its tip still names it); then
    // the right-hand group takes a line of its own under the transport group; then the transport
    // group's controls close up to 8 apart, the row's sides narrow to 12, and what still does not
    // fit goes on to the next line. No control ever lies over another. The decision takes the
    // speed's widest label, so cycling the speed never reflows the row.
    readonly property real transportControlsWidth: 3 * 26 + Math.max(30, widestRate.implicitWidth)
    readonly property real transportWideWidth: root.transportControlsWidth + 3 * 20
    readonly property real sideInset: root.width - 40 >= root.transportControlsWidth + 3 * 8 ? 20 : 12
    readonly property real innerWidth: Math.max(root.width - 2 * root.sideInset, 0)
    readonly property bool oneRow: 40 + root.transportWideWidth + groupSpace.gap + root.rightGroupWidth(false) <= root.width
    readonly property bool speakersCompact: root.oneRow
                                            ? 40 + root.transportWideWidth + groupSpace.gap + root.rightGroupWidth(true) > root.width
                                            : root.rightGroupWidth(true) > root.innerWidth
    readonly property real transportSpacing: root.oneRow || root.transportWideWidth <= root.innerWidth ? 20 : 8
    // The right-hand group, 18 apart, with the speakers button worded or not.
    function rightGroupWidth(worded: bool): real {
        return (root.lanesOffered ? 8 + 18 + (worded ? 6 + speakersWord.implicitWidth : 0) + 8 + 18 : 0)
                + (root.playback.isVideo ? videoButton.implicitWidth + 18 : 0)
                + downloadButton.implicitWidth
    }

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
                        objectName: "speakerTimeline"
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
                // The two times 8 apart at the least; a bar too narrow for that puts the length
                // under the elapsed time.
                Item {
                    id: times
                    readonly property bool oneLine: elapsed.implicitWidth + 8 + total.implicitWidth <= width
                    x: root.sideInset
                    y: 12
                    width: root.innerWidth
                    height: times.oneLine ? elapsed.implicitHeight : total.y + total.implicitHeight
                    MvText {
                        id: elapsed
                        objectName: "elapsedLabel"
                        text: PlaybackFormat.clock(root.playback.clock.currentTime)
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        color: MvPalette.gray500
                    }
                    MvText {
                        id: total
                        x: parent.width - width
                        y: times.oneLine ? 0 : elapsed.implicitHeight + 2
                        objectName: "durationLabel"
                        text: PlaybackFormat.clock(root.playback.duration)
                        font.pixelSize: 12
                        color: MvPalette.gray500
                    }
                }
            }

            Item {
                width: parent.width
                height: (root.timelineShown ? 12 : 0) + transport.height + (root.oneRow ? 0 : 8 + rightGroup.height) + 14
                // The space between the two groups, which lie at the row's two ends.
                MvFlexibleSpace { id: groupSpace }
                // Every control is 26 high (the speakers button's plate overhangs the row by its
                // own margins), so a wrapped line lines up with the first.
                Flow {
                    id: transport
                    objectName: "transportGroup"
                    x: root.sideInset
                    y: root.timelineShown ? 12 : 0
                    width: Math.min(root.transportControlsWidth + 3 * root.transportSpacing, root.innerWidth)
                    spacing: root.transportSpacing

                    PointerButtonStyle {
                        id: backButton
                        objectName: "backButton"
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
                        implicitWidth: Math.max(30, implicitContentWidth)
                        height: 26
                        onClicked: root.playback.cycleRate()
                        contentItem: MvText {
                            text: root.playback.rateLabel
                            verticalAlignment: Text.AlignVCenter
                            font.pixelSize: 14
                            font.weight: Font.Medium
                            color: MvPalette.gray900
                        }
                        MvToolTip { text: "Playback speed (Shift+>)"; visible: rateButton.hovered }
                    }
                }

                Flow {
                    id: rightGroup
                    objectName: "rightGroup"
                    anchors.right: parent.right
                    anchors.rightMargin: root.sideInset
                    y: root.oneRow ? transport.y : transport.y + transport.height + 8
                    width: Math.min(root.rightGroupWidth(!root.speakersCompact), root.innerWidth)
                    spacing: root.oneRow || root.rightGroupWidth(false) <= root.innerWidth ? 18 : 8

                    PointerButtonStyle {
                        id: speakersButton
                        objectName: "speakersButton"
                        visible: root.lanesOffered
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

    // The speakers button's word and the speed's widest label laid out whole, unseen: their
    // widths decide the row's form.
    MvText {
        id: speakersWord
        visible: false
        text: "Speakers"
        font.pixelSize: 13
    }
    MvText {
        id: widestRate
        visible: false
        text: "1.75\u00D7"
        font.pixelSize: 14
        font.weight: Font.Medium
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
