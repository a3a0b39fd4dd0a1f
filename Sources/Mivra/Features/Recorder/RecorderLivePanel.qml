pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Mivra.App
import Mivra.Kit
import Mivra.LiveViews
import Mivra.RecorderScreen

// What the recorder page shows while a recording runs and is being saved: the recording's bar
// (state, clock, pause and stop), the live transcript, and beside it (below it in a narrow
// window) the live notes and who talks how much.
Rectangle {
    id: root

    required property RecorderPageModel model

    readonly property bool recording: root.model.phase === Recorder.Recording
    readonly property bool wide: root.width >= 820
    readonly property LiveSummaryModel notes: root.model.feeds ? root.model.feeds.summary : null
    readonly property LiveSpeakerStatsModel stats: root.model.feeds ? root.model.feeds.speakerStats
                                                                    : null

    color: Pelto.canvas

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        // The recording's bar.
        Rectangle {
            objectName: "liveBar"
            Layout.fillWidth: true
            implicitHeight: 64
            radius: 14
            color: "white"
            border.width: 1
            border.color: Pelto.border

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 18
                anchors.rightMargin: 14
                spacing: 12

                Rectangle {
                    implicitWidth: 10
                    implicitHeight: 10
                    radius: 5
                    color: !root.recording ? MvPalette.slate400
                                           : root.model.isPaused ? Pelto.amber : Pelto.red
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 1

                    MvText {
                        objectName: "liveTitle"
                        Layout.fillWidth: true
                        // Untitled: the state line below already says "Recording".
                        text: root.model.title !== "" ? root.model.title : "Untitled Meeting"
                        color: Pelto.text
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }
                    MvText {
                        objectName: "liveState"
                        text: root.model.phase === Recorder.Stopping ? "Saving the recording…"
                              : root.model.phase === Recorder.Uploading ? "Uploading the rest…"
                              : root.model.isPaused ? "Paused" : "Recording"
                        color: Pelto.muted
                        font.pixelSize: 12
                    }
                }
                MvText {
                    objectName: "liveClock"
                    text: root.model.clockText
                    color: Pelto.text
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                }
                MvSecondaryButton {
                    objectName: "pauseButton"
                    enabled: root.recording
                    opacity: enabled ? 1 : 0.5
                    iconName: root.model.isPaused ? "play" : "pause"
                    title: root.model.isPaused ? "Resume" : "Pause"
                    onClicked: root.model.isPaused ? root.model.resume() : root.model.pause()
                }
                MvPrimaryButton {
                    objectName: "stopButton"
                    enabled: root.recording
                    opacity: enabled ? 1 : 0.5
                    iconName: "square"
                    title: "Stop"
                    tint: Pelto.red
                    onClicked: root.model.stop()
                }
            }
        }

        GridLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            columns: root.wide ? 2 : 1
            columnSpacing: 16
            rowSpacing: 16

            Rectangle {
                objectName: "liveTranscriptCard"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumHeight: 200
                radius: 12
                color: "white"
                border.width: 1
                border.color: Pelto.border

                SectionLabel {
                    x: 18
                    y: 16
                    text: "Live transcript"
                    icon: "audio-lines"
                }
                TranscriptGroupsView {
                    x: 2
                    y: 38
                    width: parent.width - 4
                    height: parent.height - 40
                    groups: root.model.transcript
                }
            }

            Rectangle {
                objectName: "liveNotesCard"
                Layout.preferredWidth: root.wide ? 300 : -1
                Layout.fillWidth: !root.wide
                Layout.fillHeight: root.wide
                Layout.preferredHeight: root.wide ? -1 : 180
                radius: 12
                color: "white"
                border.width: 1
                border.color: Pelto.border
                clip: true

                Column {
                    x: 18
                    y: 18
                    width: parent.width - 36
                    spacing: 10

                    SectionLabel {
                        text: "Live notes"
                        icon: "text-quote"
                    }
                    MvText {
                        objectName: "notesState"
                        width: parent.width
                        visible: (root.notes ? root.notes.overview.length : 0) === 0
                        text: root.notes && root.notes.status === LiveSummaryModel.Generating
                              ? "Writing the first notes…"
                              : "Notes appear here a few minutes into the call."
                        color: Pelto.muted
                        font.pixelSize: 12
                        wrapMode: Text.Wrap
                    }
                    Repeater {
                        model: root.notes ? root.notes.overview : []
                        delegate: MvText {
                            required property string modelData
                            width: parent.width
                            text: "• " + modelData
                            color: MvPalette.gray700
                            font.pixelSize: 13
                            wrapMode: Text.Wrap
                        }
                    }
                    Repeater {
                        model: root.stats ? root.stats.cards : []
                        delegate: SpeakerStatCard {
                            required property var modelData
                            width: parent.width
                            speaker: modelData
                        }
                    }
                }
            }
        }
    }
}
