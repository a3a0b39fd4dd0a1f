pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Playback

// "WHO SPOKE WHEN": one lane per speaker (avatar, name, their stretches as bars on a common time
// axis, their share of talk time), a playhead across the lanes, and the bar's seek line between
// the current time and the recording's length. A bar names its stretch while hovered and seeks
// to its start when clicked.
Column {
    id: root

    required property PlaybackBarState bar

    readonly property int laneCount: root.bar.speakerLanes.length
    readonly property bool listsAll: root.bar.showAllLanes || root.laneCount <= PlaybackFormat.visibleLaneLimit
    readonly property var listedLanes: root.listsAll ? root.bar.speakerLanes : root.bar.speakerLanes.slice(0, PlaybackFormat.visibleLaneLimit)
    readonly property int hiddenCount: root.laneCount - root.listedLanes.length
    // Never below one second, so empty timelines still place their bars.
    readonly property real axis: root.bar.timelineDuration > 1 ? root.bar.timelineDuration : 1
    // The summary goes under the title where the two do not fit on one line 8 apart.
    readonly property bool summaryBeside: title.implicitWidth + 8 + summary.implicitWidth <= root.width

    spacing: 12

    Item {
        width: root.width
        height: root.summaryBeside ? title.implicitHeight : summary.y + summary.implicitHeight
        MvText {
            id: title
            objectName: "timelineTitle"
            text: "WHO SPOKE WHEN"
            font.pixelSize: 11
            font.weight: Font.DemiBold
            font.letterSpacing: 0.6
            color: MvPalette.slate500
        }
        MvText {
            id: summary
            objectName: "timelineSummary"
            x: root.summaryBeside ? parent.width - width : 0
            y: root.summaryBeside ? (title.implicitHeight - implicitHeight) / 2 : title.implicitHeight + 4
            text: root.laneCount + (root.laneCount === 1 ? " speaker" : " speakers") + " \u00B7 "
                  + PlaybackFormat.clock(root.bar.timelineDuration)
            font.pixelSize: 12
            color: MvPalette.slate400
        }
    }

    Item {
        id: block
        width: root.width
        height: lanes.implicitHeight
        readonly property real trackWidth: Math.max(block.width - root.bar.laneNameWidth - root.bar.lanePercentWidth - 2 * root.bar.laneGap, 1)

        Column {
            id: lanes
            width: parent.width
            spacing: 10

            // Lanes are built only while the timeline shows: a long meeting has thousands of
            // speaker turns, each a bar of its own.
            Repeater {
                model: root.visible ? root.listedLanes : []
                delegate: Row {
                    id: lane
                    required property var modelData
                    readonly property color tint: PlaybackFormat.laneColor(lane.modelData.color ?? "")
                    objectName: "laneRow"
                    spacing: root.bar.laneGap
                    height: 20

                    Row {
                        width: root.bar.laneNameWidth
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        Rectangle {
                            width: 20
                            height: 20
                            radius: 5
                            color: lane.tint
                            clip: true
                            MvText {
                                objectName: "laneInitial"
                                anchors.centerIn: parent
                                text: KitLogic.firstCharacter(lane.modelData.name ?? "").toUpperCase()
                                font.pixelSize: 11
                                font.weight: Font.Medium
                                color: "white"
                            }
                            // Cut to the tile's rounded corners: the tile's clip cuts only to
                            // its square.
                            CachedAsyncImage {
                                objectName: "lanePicture"
                                anchors.fill: parent
                                visible: /^https?:\/\/./.test(lane.modelData.pictureUrl ?? "")
                                url: visible ? lane.modelData.pictureUrl : ""
                                crop: true
                                radius: 5
                            }
                        }
                        // A name cut short shows whole in its tip.
                        MvText {
                            objectName: "laneName"
                            anchors.verticalCenter: parent.verticalCenter
                            width: root.bar.laneNameWidth - 28
                            text: lane.modelData.name ?? ""
                            font.pixelSize: 13
                            color: MvPalette.slate700
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            WholeTextTip {}
                        }
                    }

                    Item {
                        id: track
                        anchors.verticalCenter: parent.verticalCenter
                        width: block.trackWidth
                        height: 10
                        Rectangle {
                            anchors.fill: parent
                            radius: 5
                            color: MvPalette.slate100
                        }
                        Repeater {
                            model: lane.modelData.ranges ?? []
                            delegate: Item {
                                id: laneBar
                                required property var modelData
                                readonly property string key: lane.modelData.id + "-" + laneBar.modelData.start
                                readonly property bool hovered: root.bar.hoveredLaneBar === laneBar.key
                                readonly property real sx: Math.min(Math.max(laneBar.modelData.start / root.axis, 0), 1)
                                readonly property real ex: Math.min(Math.max(laneBar.modelData.end / root.axis, 0), 1)
                                objectName: "laneBar"
                                x: track.width * laneBar.sx
                                width: Math.max(track.width * laneBar.ex - x, 3)
                                height: 10
                                z: laneBar.hovered ? 2 : 1
                                // One button for assistive tools: who spoke, from when to when.
                                Accessible.role: Accessible.Button
                                Accessible.name: (lane.modelData.name ?? "") + ", "
                                                 + PlaybackFormat.clock(laneBar.modelData.start) + " to "
                                                 + PlaybackFormat.clock(laneBar.modelData.end)
                                Accessible.onPressAction: root.bar.seekToMarker(laneBar.modelData.start)

                                Rectangle {
                                    anchors.fill: parent
                                    radius: 3
                                    color: lane.tint
                                }
                                // Its 1.5-pt line centred 3.5 pt outside the bar: a border
                                // lies inside its rectangle.
                                Rectangle {
                                    anchors.fill: parent
                                    anchors.margins: -3.5 - 1.5 / 2
                                    radius: 5
                                    color: "transparent"
                                    border.width: 1.5
                                    border.color: lane.tint
                                    opacity: laneBar.hovered ? 1 : 0
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    hoverEnabled: true
                                    cursorShape: Qt.PointingHandCursor
                                    onEntered: root.bar.hoveredLaneBar = laneBar.key
                                    onExited: {
                                        if (root.bar.hoveredLaneBar === laneBar.key)
                                            root.bar.hoveredLaneBar = ""
                                    }
                                    onClicked: root.bar.seekToMarker(laneBar.modelData.start)
                                }
                                Rectangle {
                                    visible: laneBar.hovered
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    y: laneBar.height - 16 - height
                                    width: tip.implicitWidth + 16
                                    height: tip.implicitHeight + 10
                                    radius: 6
                                    color: "#0F172A"
                                    Row {
                                        id: tip
                                        x: 8
                                        y: 5
                                        MvText {
                                            text: (lane.modelData.name ?? "") + " \u00B7 "
                                                  + PlaybackFormat.clock(laneBar.modelData.start) + "\u2013"
                                                  + PlaybackFormat.clock(laneBar.modelData.end) + " "
                                            font.pixelSize: 11
                                            color: "white"
                                        }
                                        MvText {
                                            text: "\u00B7 click to play"
                                            font.pixelSize: 11
                                            color: MvPalette.slate400
                                        }
                                    }
                                }
                            }
                        }
                    }

                    MvText {
                        anchors.verticalCenter: parent.verticalCenter
                        width: root.bar.lanePercentWidth
                        horizontalAlignment: Text.AlignRight
                        text: (lane.modelData.percent ?? 0) + "%"
                        font.pixelSize: 12
                        color: MvPalette.slate500
                    }
                }
            }

            PointerButtonStyle {
                objectName: "moreLanesButton"
                visible: root.hiddenCount > 0 || root.bar.showAllLanes
                onClicked: root.bar.showAllLanes = !root.bar.showAllLanes
                contentItem: MvText {
                    text: root.bar.showAllLanes ? "Show fewer" : "+" + root.hiddenCount + " more"
                    font.pixelSize: 12
                    color: MvPalette.slate500
                }
            }

            Item {
                width: parent.width
                height: 4 + timeRow.height
                Row {
                    id: timeRow
                    y: 4
                    spacing: root.bar.laneGap
                    height: 14
                    MvText {
                        objectName: "timelineElapsed"
                        anchors.verticalCenter: parent.verticalCenter
                        width: root.bar.laneNameWidth
                        text: PlaybackFormat.clock(root.bar.playback.clock.currentTime)
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        color: MvPalette.gray500
                    }
                    PlaybackSeekLine {
                        anchors.verticalCenter: parent.verticalCenter
                        width: block.trackWidth
                        bar: root.bar
                    }
                    MvText {
                        objectName: "timelineLength"
                        anchors.verticalCenter: parent.verticalCenter
                        width: root.bar.lanePercentWidth
                        horizontalAlignment: Text.AlignRight
                        text: PlaybackFormat.clock(root.bar.playback.duration)
                        font.pixelSize: 12
                        color: MvPalette.gray500
                    }
                }
            }
        }

        Rectangle {
            objectName: "playhead"
            readonly property real fraction: root.bar.dragging ? root.bar.dragFraction
                                             : (root.bar.timelineDuration > 0 ? root.bar.playback.clock.currentTime / root.bar.timelineDuration : 0)
            x: root.bar.laneNameWidth + root.bar.laneGap + block.trackWidth * Math.min(Math.max(fraction, 0), 1) - 1
            y: -4
            width: 2
            height: block.height + 8
            radius: 1
            color: MvPalette.blue600
        }
    }
}
