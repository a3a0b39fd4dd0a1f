import QtQuick
import Mivra.App
import Mivra.Kit
import Mivra.MeetingPage

// The page of one opened meeting: the insights sidebar, the main pane and, beside a draggable
// divider, the transcript pane (or a folded rail while the Ask dock is open). It owns the
// meeting's page model for as long as it is shown; another meeting gets another page.
// Parts other modules build sit in the slots named "...Slot".
Item {
    id: root
    objectName: "meetingPage"

    // The opened meeting; the window hands the navigator's. A test may hand a record.
    property var meeting: App.navigator.openedMeeting
    readonly property MeetingPageModel pageModel: MeetingPageModel {
        app: App
        meeting: root.meeting
        compactWindow: App.chrome.isCompactWindow
        areaWidth: area.width
        askDockOpen: App.askDock ? App.askDock.isOpen : false
    }

    // What the slots' components report.
    signal speakerSelectRequested(string speakerKey, Item anchor)
    signal trackPhraseRequested(string phrase, Item anchor)

    Component.onDestruction: root.pageModel.leave()

    Rectangle {
        anchors.fill: parent
        color: "white"
    }

    Row {
        anchors.fill: parent

        // The insights sidebar (InsightsSidebar { detail; playback; collapsed }).
        Item {
            id: insightsSlot
            objectName: "insightsSlot"
            visible: !root.pageModel.fullscreen
            width: visible ? (root.pageModel.insightsCollapsed ? 48 : 288) : 0
            height: parent.height
            property bool collapsed: root.pageModel.insightsCollapsed
            function toggleCollapsed() {
                root.pageModel.insightsCollapsed = !root.pageModel.insightsCollapsed
            }
        }
        Rectangle {
            visible: insightsSlot.visible
            width: visible ? 1 : 0
            height: parent.height
            color: MvPalette.gray200
        }

        Item {
            id: area
            objectName: "twoPaneArea"
            width: root.width - insightsSlot.width - (insightsSlot.visible ? 1 : 0)
            height: parent.height

            MeetingMainPane {
                id: mainPane
                objectName: "mainPane"
                width: root.pageModel.mainPaneWidth
                height: parent.height
                page: root.pageModel
                onDownloadDialogRequested: root.pageModel.showDownloadDialog = true
            }

            // The divider: a 5-point strip with a blue line while hovered; a drag sets the split.
            Item {
                id: divider
                objectName: "splitDivider"
                visible: root.pageModel.paneSide === "transcript"
                x: mainPane.width
                width: 5
                height: parent.height

                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 3
                    height: parent.height
                    color: MvPalette.blue500
                    opacity: root.pageModel.dividerHover ? 1 : 0
                }
                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.SizeHorCursor
                    preventStealing: true
                    onContainsMouseChanged: root.pageModel.dividerHover = containsMouse
                    onPositionChanged: mouse => {
                        if (pressed)
                            root.pageModel.dragDivider(mapToItem(area, mouse.x, 0).x, area.width)
                    }
                }
            }

            // The transcript pane (TranscriptPane { detail; playback; tab }).
            Item {
                id: transcriptPaneSlot
                objectName: "transcriptPaneSlot"
                visible: root.pageModel.paneSide === "transcript"
                x: divider.x + divider.width
                width: Math.max(0, area.width - x)
                height: parent.height
                property string tab: root.pageModel.transcriptTab
                property string scrollTarget: root.pageModel.scrollTarget
                function requestTab(tab) {
                    root.pageModel.transcriptTab = tab
                }
            }

            Rectangle {
                visible: root.pageModel.paneSide === "rail"
                x: mainPane.width
                width: 1
                height: parent.height
                color: MvPalette.gray200
            }
            MeetingTranscriptRail {
                objectName: "transcriptRail"
                visible: root.pageModel.paneSide === "rail"
                x: mainPane.width + 1
                width: 48
                height: parent.height
                page: root.pageModel
            }
        }
    }

    // The toolbar's three dropdown panels, each under its button (filled by the pickers).
    MeetingPickerOverlay {
        objectName: "stylePickerOverlay"
        anchors.fill: parent
        open: root.pageModel.showStyleMenu
        anchorItem: mainPane.styleButton
        panelWidth: 320
        slotName: "stylePickerSlot"
        onDismissed: root.pageModel.showStyleMenu = false
    }
    MeetingPickerOverlay {
        objectName: "recordingPickerOverlay"
        anchors.fill: parent
        open: root.pageModel.showRecordingMenu && root.pageModel.showRecordingButton
        anchorItem: mainPane.recordingButton
        panelWidth: 340
        slotName: "recordingPickerSlot"
        onDismissed: root.pageModel.showRecordingMenu = false
    }
    MeetingPickerOverlay {
        objectName: "versionPickerOverlay"
        anchors.fill: parent
        open: root.pageModel.showVersionMenu && root.pageModel.showVersionButton
        anchorItem: mainPane.versionButton
        panelWidth: 340
        slotName: "versionPickerSlot"
        onDismissed: root.pageModel.showVersionMenu = false
    }

    MeetingPickerOverlay {
        objectName: "moreMenuOverlay"
        anchors.fill: parent
        open: root.pageModel.showMoreMenu
        anchorItem: mainPane.moreButton
        panelWidth: 176
        slotName: "moreMenu"
        onDismissed: root.pageModel.showMoreMenu = false

        MeetingMoreMenu {
            page: root.pageModel
        }
    }

    MeetingDownloadDialog {
        objectName: "downloadDialog"
        anchors.fill: parent
        visible: root.pageModel.showDownloadDialog
        page: root.pageModel
        onCloseRequested: root.pageModel.showDownloadDialog = false
    }
    MeetingDeleteDialog {
        objectName: "deleteDialog"
        anchors.fill: parent
        visible: root.pageModel.confirmDelete
        onDeleteRequested: root.pageModel.deleteMeeting()
        onCancelRequested: root.pageModel.cancelDelete()
    }
}
