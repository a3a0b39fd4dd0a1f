import QtQuick
import QtQuick.Controls.Basic as Basic
import Mivra.Contracts
import Mivra.Kit
import Mivra.Today

// The recording under way on this computer: its title (opens the live screen), the clock, Stop,
// Pause or Resume, and "Mark moment", which opens an editor for a remark; a saved mark goes to
// the recorder's note queue and reads as saved only once the service took it. Paused, the dot,
// the clock and the edge bar turn amber.
Item {
    id: root

    required property TodayPageModel model
    required property Recorder recorder

    signal openRecorder()

    readonly property bool paused: root.recorder ? root.recorder.isPaused : false
    readonly property color accent: root.paused ? MvPalette.amber500 : Pelto.red

    objectName: "recordingCard"
    implicitHeight: content.implicitHeight + 8

    Rectangle {
        objectName: "recordingEdge"
        width: 3
        height: parent.height
        radius: 2
        color: root.accent
    }
    Column {
        id: content
        x: 14
        y: 4
        width: parent.width - 14
        spacing: 14

        Item {
            width: parent.width
            implicitHeight: Math.max(header.implicitHeight, stop.implicitHeight)
            // The row's 12 either side of a flexible space of at least 8.
            MvFlexibleSpace { id: stopSpace; spacing: 12; minimum: 8 }
            Row {
                id: header
                anchors.left: parent.left
                anchors.right: stop.left
                anchors.rightMargin: stopSpace.gap
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                PulsingDot {
                    objectName: "recordingDot"
                    anchors.verticalCenter: parent.verticalCenter
                    halo: true
                    color: root.accent
                    active: !root.paused
                }
                Column {
                    width: parent.width - 34
                    spacing: 5
                    PointerButtonStyle {
                        id: titleButton
                        objectName: "recordingTitle"
                        width: Math.min(implicitWidth, parent.width)
                        onClicked: root.openRecorder()
                        contentItem: MvText {
                            text: root.model.recordingTitle
                            elide: Text.ElideRight
                            color: TodayStyle.text
                            font.pointSize: 17 * 0.75
                            font.weight: Font.DemiBold
                        }
                        MvToolTip {
                            text: "Open live meeting"
                            visible: titleButton.hovering
                        }
                    }
                    Row {
                        spacing: 8
                        Rectangle {
                            objectName: "recordingClock"
                            width: clock.implicitWidth + 18
                            height: clock.implicitHeight + 6
                            radius: height / 2
                            color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.1)
                            MvText {
                                id: clock
                                anchors.centerIn: parent
                                text: KitLogic.formatDuration(root.recorder ? root.recorder.elapsedSeconds : 0)
                                color: root.accent
                                font.pointSize: 12.5 * 0.75
                                font.weight: Font.DemiBold
                            }
                        }
                        MvText {
                            objectName: "pausedLabel"
                            visible: root.paused
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Paused"
                            color: TodayStyle.secondary
                            font.pointSize: 12 * 0.75
                            font.weight: Font.Medium
                        }
                    }
                }
            }
            MvPrimaryButton {
                id: stop
                objectName: "stopButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                title: "Stop"
                iconName: "square"
                tint: Pelto.red
                enabled: root.recorder !== null && root.recorder.phase === Recorder.Recording
                restOpacity: enabled ? 1 : 0.5
                onClicked: root.recorder.stop()
            }
        }
        Row {
            spacing: 10
            MvSecondaryButton {
                objectName: "pauseButton"
                title: root.paused ? "Resume" : "Pause"
                iconName: root.paused ? "mic" : ""
                onClicked: root.paused ? root.recorder.resume() : root.recorder.pause()
            }
            MvSecondaryButton {
                objectName: "markButton"
                title: "Mark moment"
                iconName: "bookmark"
                onClicked: {
                    root.model.markMoment()
                    noteField.forceActiveFocus()
                }
            }
            MvText {
                objectName: "markStatus"
                visible: root.model.markMessage !== "" && root.model.pendingMark === ""
                anchors.verticalCenter: parent.verticalCenter
                text: root.model.markMessage
                color: root.model.markState === TodayPageModel.Saved ? MvPalette.emerald700 : TodayStyle.secondary
                font.pointSize: 12 * 0.75
                elide: Text.ElideRight
                width: Math.min(implicitWidth, content.width - 280)
            }
        }
        // Fades in as it slides down from the row above, in 0.15 s, and leaves the same way.
        Item {
            id: editor
            objectName: "markEditor"
            readonly property bool open: root.model.pendingMark !== ""
            // The time the editor shows, kept while it leaves.
            property string mark: ""
            property real shown: editor.open ? 1 : 0
            MotionBehavior on shown { seconds: 0.15; curve: Motion.EaseOut }
            // However it closes, the remark field lets go of the keyboard: a hidden field would
            // still take the keys and carry them into the next mark's remark.
            onOpenChanged: {
                if (editor.open)
                    editor.mark = root.model.pendingMark
                else
                    noteField.focus = false
            }
            Component.onCompleted: editor.mark = root.model.pendingMark
            visible: editor.shown > 0
            width: parent.width
            height: field.height * editor.shown
            opacity: editor.shown
            clip: editor.shown < 1

            Item {
                // The row itself, moved up by what is not shown yet.
                width: parent.width
                height: field.height
                y: -(1 - editor.shown) * field.height

                Rectangle {
                    id: chip
                    anchors.verticalCenter: parent.verticalCenter
                    width: chipRow.implicitWidth + 16
                    height: chipRow.implicitHeight + 8
                    radius: height / 2
                    color: MvPalette.amber50
                    Row {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: 5
                        Lucide {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "bookmark"
                            size: 11
                            color: MvPalette.amber700
                        }
                        MvText {
                            objectName: "markChip"
                            text: editor.mark
                            color: MvPalette.amber700
                            font.pointSize: 11.5 * 0.75
                            font.weight: Font.DemiBold
                        }
                    }
                }
                Rectangle {
                    id: field
                    anchors.left: chip.right
                    anchors.leftMargin: 8
                    anchors.right: save.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    objectName: "markFieldFrame"
                    // 9 above and below the text: the field itself is not padded vertically.
                    height: noteField.implicitHeight + 18
                    radius: 9
                    color: TodayStyle.panel
                    border.width: 1
                    border.color: TodayStyle.border
                    Basic.TextField {
                        id: noteField
                        objectName: "markField"
                        anchors.fill: parent
                        leftPadding: 12
                        rightPadding: 12
                        topPadding: 0
                        bottomPadding: 0
                        background: null
                        font.pointSize: 13 * 0.75
                        placeholderText: "What happened? Optional context for this moment"
                        text: root.model.noteText
                        onTextEdited: root.model.noteText = text
                        onAccepted: root.model.saveMark()
                        Keys.onEscapePressed: root.model.dismissMark()
                    }
                }
                MvPrimaryButton {
                    id: save
                    objectName: "saveMark"
                    anchors.right: close.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    title: "Save"
                    tint: Pelto.blue
                    onClicked: root.model.saveMark()
                }
                PointerButtonStyle {
                    id: close
                    objectName: "discardMark"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 28
                    height: 28
                    onClicked: root.model.dismissMark()
                    contentItem: Item {
                        Lucide {
                            anchors.centerIn: parent
                            name: "x"
                            size: 13
                            color: TodayStyle.secondary
                        }
                    }
                    MvToolTip {
                        text: "Discard mark"
                        visible: close.hovering
                    }
                }
            }
        }
        MvText {
            objectName: "markRefused"
            visible: root.model.markState === TodayPageModel.Refused
            width: parent.width
            text: root.model.markMessage
            color: MvPalette.red600
            font.pointSize: 12 * 0.75
            wrapMode: Text.WordWrap
        }
    }
}
