pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Auth
import Mivra.Contracts
import Mivra.Insights
import Mivra.Kit
import Mivra.MeetingNotes
import Mivra.MeetingPage
import Mivra.Models
import Mivra.Transcript
import Mivra.TranscriptPane
import Mivra.SpeakerNaming

// The page of one opened meeting: the insights sidebar, the main pane and, beside a draggable
// divider, the transcript pane (or a folded rail while the Ask dock is open). It owns the
// meeting's page model for as long as it is shown; another meeting gets another page.
Item {
    id: root
    objectName: "meetingPage"

    // The window's services (the Ask dock may be missing).
    required property APIClient api
    required property AuthManager auth
    required property Navigator navigator
    required property WindowChrome chrome
    required property LiveSnapshots snapshots
    required property NotesSaveKeeper notesKeeper
    required property TranscriptSaveKeeper transcriptKeeper
    required property SaveKeeper saveKeeper
    required property LinkOpener linkOpener
    required property AskDock askDock
    required property MeetingOverlay overlay
    // The opened meeting: the navigator's. A test may hand a record.
    property meetingRecord meeting: root.navigator.openedMeeting
    readonly property MeetingPageModel pageModel: MeetingPageModel {
        api: root.api
        session: root.auth
        navigator: root.navigator
        chrome: root.chrome
        snapshots: root.snapshots
        notesKeeper: root.notesKeeper
        transcriptKeeper: root.transcriptKeeper
        saveKeeper: root.saveKeeper
        linkOpener: root.linkOpener
        meeting: root.meeting
        compactWindow: root.chrome.isCompactWindow
        askDock: root.askDock
        overlay: root.overlay
        insightsRoom: root.pageModel.insightsFitBeside(root.width, root.dockOpen, root.fullscreen)
    }
    readonly property bool dockOpen: root.askDock ? root.askDock.isOpen : false
    // The main pane alone, without the sidebar and the transcript (the title row's toggle).
    property bool fullscreen: false
    // The dialogs in front of the page.
    property bool showDownloadDialog: false
    property bool confirmDelete: false
    // How the area right of the sidebar is split now.
    readonly property meetingPaneLayout paneLayout: root.pageModel.paneLayout(
        area.width, root.pageModel.leftFraction, root.dockOpen, root.fullscreen)

    Component.onDestruction: {
        root.chrome.askLauncherLift = 0
        root.pageModel.leave()
    }
    // The Ask launcher floats at the window's foot: where the main pane reaches the window's right
    // edge, it stands above the playback bar, whose buttons it would cover.
    Binding {
        target: root.chrome
        property: "askLauncherLift"
        value: !root.paneLayout.transcriptShown && !root.paneLayout.railShown && root.mainPane
               ? root.mainPane.barHeight : 0
    }

    // The page is built in stages, each on a later turn of the event loop, so the window keeps
    // answering while it is made: the page's frame (with its model, which starts the meeting's
    // load), then the main pane's six parts, the transcript pane and the insights sidebar, one a
    // turn.
    property int builtStages: 0
    readonly property int transcriptStage: MeetingMainPane.Count + 1
    readonly property int insightsStage: MeetingMainPane.Count + 2
    // Every stage is built.
    readonly property bool built: root.builtStages >= root.insightsStage
    // The main pane once built.
    property MeetingMainPane mainPane: null
    Timer {
        id: nextStage
        interval: 0
        running: true
        onTriggered: {
            ++root.builtStages
            if (!root.built)
                nextStage.restart()
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "white"
    }

    Row {
        anchors.fill: parent

        // The sidebar's place: its rail's while it lies open over the panes.
        Item {
            id: insightsPlace
            visible: !root.fullscreen
            width: visible ? (root.pageModel.insightsOpen && !root.pageModel.insightsOver ? 288 : 48)
                           : 0
            height: parent.height
        }
        Rectangle {
            visible: insightsPlace.visible
            width: visible ? 1 : 0
            height: parent.height
            color: MvPalette.gray200
        }

        Item {
            id: area
            objectName: "twoPaneArea"
            width: root.width - insightsPlace.width - (insightsPlace.visible ? 1 : 0)
            height: parent.height

            // Each stage is a repeater of none or one.
            Repeater {
                model: root.builtStages >= 1 ? 1 : 0
                onItemAdded: (index, item) => root.mainPane = item as MeetingMainPane
                onItemRemoved: root.mainPane = null

                delegate: MeetingMainPane {
                    objectName: "mainPane"
                    builtParts: root.builtStages
                    width: root.paneLayout.mainWidth
                    height: area.height
                    page: root.pageModel
                    overlayParent: root
                    fullscreen: root.fullscreen
                    onFullscreenToggled: root.fullscreen = !root.fullscreen
                    onDownloadDialogRequested: root.showDownloadDialog = true
                    onDeleteRequested: root.confirmDelete = true
                }
            }

            // The divider: a drag sets the split.
            SplitDivider {
                id: divider
                objectName: "splitDivider"
                visible: root.paneLayout.transcriptShown
                x: root.paneLayout.mainWidth
                width: 5
                height: parent.height
                reference: area
                onDragged: x => root.pageModel.dragDivider(x, area.width)
            }

            // The transcript pane and, over its body, the one track-phrase card. The segment
            // editor, the speaker suggestions banner and the speaker picker are the naming
            // module's.
            Repeater {
                model: root.builtStages >= root.transcriptStage ? 1 : 0

                delegate: Item {
                    id: transcriptPlace
                    x: divider.x + divider.width
                    width: Math.max(0, area.width - x)
                    height: area.height

                    TranscriptPane {
                        id: transcriptPane
                        objectName: "transcriptPane"
                        visible: root.paneLayout.transcriptShown
                        width: transcriptPlace.width
                        height: transcriptPlace.height
                        detail: root.pageModel.model
                        playback: root.pageModel.playback
                        tab: root.pageModel.transcriptTab
                        onTabRequested: tab => root.pageModel.transcriptTab = tab
                        onSeekRequested: seconds => {
                            if (seconds !== undefined)
                                root.pageModel.jumpToTranscript(seconds)
                        }
                        onTrackPhraseRequested: (phrase, anchor) => trackPopover.openFor(phrase, anchor)
                        onTrackPopoverDismissRequested: trackPopover.close()
                        editorList: editingLayer.list
                    }

                    // The naming module's editing surface over the pane's body, built only while
                    // editing.
                    TranscriptEditingLayer {
                        id: editingLayer
                        parent: transcriptPane.editingArea
                        anchors.fill: parent
                        active: transcriptPane.editorShown
                        detail: root.pageModel.model
                        results: transcriptPane.paneModel.results
                        flashedGroup: transcriptPane.paneModel.flashedGroup
                        onSeekRequested: seconds => transcriptPane.paneModel.seekFromBlock(seconds)
                    }
                    // Over the pane's scroll area only: the header stays usable, the card keeps
                    // its margins from the area's edges, and a change of the area's size closes
                    // it.
                    TrackPhrasePopover {
                        id: trackPopover
                        parent: transcriptPane.editingArea
                        anchors.fill: parent
                        z: 20
                        visible: transcriptPane.visible && trackPopover.track.shown
                        detail: root.pageModel.model
                        onVisibleChanged: {
                            if (visible)
                                return
                            trackPopover.close()
                            transcriptPane.trackPopoverClosed()
                        }
                    }
                    // A jump (a time link, a marker, a search hit) scrolls the transcript to its
                    // block; one asked for before the pane was built is made once it is.
                    Connections {
                        target: root.pageModel
                        function onScrollTargetChanged() {
                            if (root.pageModel.scrollTarget !== "")
                                transcriptPane.jumpToGroup(root.pageModel.scrollTarget)
                        }
                    }
                    Component.onCompleted: {
                        if (root.pageModel.scrollTarget !== "")
                            transcriptPane.jumpToGroup(root.pageModel.scrollTarget)
                    }
                }
            }

            Rectangle {
                visible: root.paneLayout.railShown
                x: root.paneLayout.mainWidth
                width: 1
                height: parent.height
                color: MvPalette.gray200
            }
            // Built only while the Ask dock folds the pane.
            Repeater {
                model: root.paneLayout.railShown ? 1 : 0
                delegate: MeetingTranscriptRail {
                    objectName: "transcriptRail"
                    x: root.paneLayout.mainWidth + 1
                    width: 48
                    height: area.height
                    page: root.pageModel
                    askDock: root.askDock
                }
            }
        }
    }

    // A page without room for the open insights beside its panes keeps their rail there, and the
    // sidebar opens over the panes; a click beside it folds it back to its rail.
    MouseArea {
        objectName: "insightsClickAway"
        x: insightsPlace.width + 1
        width: root.width - x
        height: root.height
        visible: root.pageModel.insightsOver
        onClicked: root.pageModel.toggleInsights()
    }
    Repeater {
        model: root.builtStages >= root.insightsStage ? 1 : 0

        delegate: Item {
            SoftShadow {
                width: insights.width
                height: insights.height
                visible: root.pageModel.insightsOver
                blur: 16
                offsetX: 6
                strength: 0.16
            }
            InsightsSidebar {
                id: insights
                objectName: "insightsSidebar"
                // Lies over the panes while open there.
                readonly property string overlaps: root.pageModel.insightsOver ? "the main pane" : ""
                visible: insightsPlace.visible
                width: visible ? (root.pageModel.insightsOpen ? 288 : 48) : 0
                height: root.height
                detail: root.pageModel.model
                playback: root.pageModel.playback
                collapsed: !root.pageModel.insightsOpen
                onCollapseToggled: root.pageModel.toggleInsights()
                onSeekRequested: seconds => root.pageModel.jumpToTranscript(seconds)
            }
        }
    }

    // The dialogs are built only while they are open.
    Repeater {
        model: root.showDownloadDialog ? 1 : 0
        delegate: MeetingDownloadDialog {
            objectName: "downloadDialog"
            width: root.width
            height: root.height
            page: root.pageModel
            onCloseRequested: root.showDownloadDialog = false
        }
    }
    Repeater {
        model: root.confirmDelete ? 1 : 0
        delegate: MeetingDeleteDialog {
            objectName: "deleteDialog"
            width: root.width
            height: root.height
            onDeleteRequested: {
                root.confirmDelete = false
                root.pageModel.deleteMeeting()
            }
            onCancelRequested: root.confirmDelete = false
        }
    }
}
