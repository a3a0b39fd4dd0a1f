import QtQuick
import Mivra.Kit
import Mivra.MeetingPickers
import Mivra.LiveMeeting

// The live screen's header: the dated title with the fullscreen toggle; who records, since when,
// the recording's state, how it was started, the live summary's state and the upload's; and the
// summary type, the (later) action items and the call link.
Column {
    id: root

    required property LiveMeetingModel model
    // The area the style dropdown lies over.
    property Item overlay
    property bool isFullscreen: false

    topPadding: 2
    bottomPadding: 18
    spacing: 14

    Row {
        width: root.width
        spacing: 8

        MvText {
            objectName: "liveTitle"
            width: parent.width - fullscreen.width - 8
            text: root.model.header.titleText
            color: MvPalette.gray900
            font.pixelSize: 20
            font.weight: Font.Medium
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        PointerButtonStyle {
            id: fullscreen
            objectName: "fullscreenToggle"
            padding: 6
            contentItem: Lucide {
                name: root.isFullscreen ? "minimize" : "maximize"
                size: 16
                color: MvPalette.gray400
            }
            onClicked: root.isFullscreen = !root.isFullscreen

            MvToolTip {
                text: root.isFullscreen ? "Exit fullscreen" : "Fullscreen"
                visible: fullscreen.hovering
            }
        }
    }

    // Who records, since when, the recording's state and how it began, then, at the trailing edge,
    // the live summary's and the upload's state. In a column too narrow for one line the leading
    // part wraps and the state chips take a line of their own, still at the trailing edge.
    Item {
        id: meta
        objectName: "liveMeta"
        width: root.width
        readonly property real leadWidth: who.width + 8 + recordingState.width
        // On one line a flexible space of at least 8, 8 from each, parts the chips from the rest.
        readonly property bool oneLine: meta.leadWidth + statusSpace.gap + status.width <= meta.width
        height: meta.oneLine ? 26 : lead.height + 8 + status.height

        MvFlexibleSpace { id: statusSpace; spacing: 8; minimum: 8 }
        Flow {
            id: lead
            width: meta.oneLine ? meta.leadWidth : meta.width
            spacing: 8

            Row {
                id: who
                height: 26
                spacing: 8

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 24
                    height: 24
                    radius: 6
                    color: MvPalette.gray300
                    clip: true

                    MvText {
                        anchors.centerIn: parent
                        text: root.model.header.authorInitials
                        color: "white"
                        font.pixelSize: 10
                        font.weight: Font.DemiBold
                    }
                    CachedImage {
                        anchors.fill: parent
                        visible: root.model.header.authorPictureUrl !== ""
                        crop: true
                        radius: 6
                        url: root.model.header.authorPictureUrl
                    }
                }
                MvText {
                    objectName: "liveAuthor"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.model.header.authorName
                    color: MvPalette.gray600
                    font.pixelSize: 14
                }
                MvText {
                    objectName: "liveStarted"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.model.header.startedText
                    color: MvPalette.gray500
                    font.pixelSize: 12
                }
            }

            Row {
                id: recordingState
                height: 26
                spacing: 8

                LiveStateBadge {
                    anchors.verticalCenter: parent.verticalCenter
                    paused: root.model.isPaused
                    saving: root.model.saving
                }
                LiveHeaderChip {
                    objectName: "scheduledChip"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.model.header.scheduled
                    iconName: "calendar-days"
                    text: "Scheduled"
                    foreground: MvPalette.blue700
                    background: MvPalette.blue50
                    outline: MvPalette.blue100
                }
                LiveHeaderChip {
                    objectName: "callChip"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.model.header.joinedFromCall
                    iconName: "video"
                    text: "Joined from call"
                    foreground: MvPalette.amber700
                    background: MvPalette.amber50
                    outline: MvPalette.amber200
                }
            }
        }

        Row {
            id: status
            objectName: "liveStatusChips"
            x: meta.width - status.width
            y: meta.oneLine ? 0 : lead.height + 8
            height: 26
            spacing: 8

            Rectangle {
                id: aiChip
                objectName: "aiStatusChip"
                anchors.verticalCenter: parent.verticalCenter
                width: aiRow.width + 20
                height: aiRow.height + 10
                radius: height / 2
                color: MvPalette.blue50

                Row {
                    id: aiRow
                    anchors.centerIn: parent
                    spacing: 6

                    MvSpinner {
                        size: MvControlSize.miniSpinner
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.model.header.generating
                        running: visible
                        color: MvPalette.blue600
                    }
                    Lucide {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: !root.model.header.generating
                        name: "sparkles"
                        size: 12
                        color: MvPalette.blue600
                    }
                    MvText {
                        objectName: "aiStatusText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.model.header.aiStatusText
                        color: MvPalette.blue700
                        font.pixelSize: 11
                        font.weight: Font.Medium
                    }
                }
                HoverHandler {
                    id: aiHover
                }
                MvToolTip {
                    text: root.model.header.summarySource
                    visible: aiHover.hovered
                }
            }
            RecordingSyncChip {
                id: syncChip
                anchors.verticalCenter: parent.verticalCenter
                synced: root.model.synced
            }
        }
    }

    // The actions wrap to a second line in a column too narrow for them.
    Flow {
        objectName: "liveHeaderActions"
        width: root.width
        spacing: 12
        z: 1

        SummaryStylePicker {
            id: style
            objectName: "liveStylePicker"
            model: root.model.stylePicker
            overlayParent: root.overlay
            buttonToolTip: "Summary type — applied when the meeting completes"
            // Faded only while there is no meeting yet: a style being saved keeps it drawn.
            buttonDimmed: !root.model.stylePicker.hasMeeting
            buttonDimmedOpacity: 0.45
        }
        ToolbarDropdownButton {
            showChevron: false
            objectName: "actionItemsButton"
            iconName: "list-todo"
            label: "Action Items"
            enabled: false
            dimmedOpacity: 0.45
            toolTip: "Action items are available after the recording ends"
        }
        ToolbarDropdownButton {
            showChevron: false
            objectName: "joinButton"
            visible: root.model.header.canJoin
            iconName: "link-2"
            label: "Join"
            onClicked: root.model.header.join()
        }
    }
}
