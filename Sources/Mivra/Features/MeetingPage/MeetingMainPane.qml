pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Home
import Mivra.Insights
import Mivra.Kit
import Mivra.Meeting
import Mivra.MeetingPage
import Mivra.NotesEditor
import Mivra.Playback
import Mivra.SpeakerNaming

// The page's left pane: one scrolling column at most 800 points wide (header rows, the
// recording's notice or video, toolbar, the notes and summary tabs, the error line) and, under
// it, the playback bar while the recording loads or plays.
//
// The pane is made in parts, a turn of the event loop each, so that no turn makes all of it: the
// breadcrumb with the notice or video, the title and meta rows, the toolbar, the notes and summary
// tabs, the other modules' views in the tabs' slots, the playback bar. The page raises
// `builtParts` a turn at a time.
Item {
    id: root

    // The parts the pane is made in; the page builds what follows them after them.
    enum Parts { Count = 6 }

    required property MeetingPageModel page
    // How many of the pane's parts are built (of `partCount`).
    property int builtParts: root.partCount
    readonly property int partCount: MeetingMainPane.Count
    // The notes and summary tabs once built.
    property NotesSummaryTabs notesSummary: null
    // The area the toolbar's dropdowns lie over (the page).
    property Item overlayParent
    // The page shows the main pane alone.
    property bool fullscreen: false
    // How high the playback bar stands over the pane's foot, its margin included; 0 without it.
    readonly property real barHeight: bar.visible ? bar.height + bar.anchors.bottomMargin : 0

    signal downloadDialogRequested
    signal fullscreenToggled
    // "Delete meeting" in the More menu: the confirmation is wanted.
    signal deleteRequested
    // A command of the notes' formatting toolbar, for the notes editor.
    signal notesCommand(string name, string address)

    Flickable {
        id: scroll
        objectName: "mainPaneScroll"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bar.visible ? bar.top : parent.bottom
        clip: true
        contentWidth: width
        contentHeight: column.height + 24 + 84
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            readonly property real frameWidth: Math.min(800, scroll.width)
            x: Math.max(0, (scroll.width - column.frameWidth) / 2) + 24
            y: 24
            width: Math.max(0, column.frameWidth - 48)
            spacing: 0

            MeetingBreadcrumbRow {
                width: column.width
                page: root.page
            }
            Item {
                width: 1
                height: 22
            }

            MvText {
                objectName: "recordingNotice"
                visible: text !== ""
                width: column.width
                text: root.page.recordingNotice
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: MvPalette.gray700
                Accessible.name: text
            }
            // The inline video, in a 16 : 9 frame on black with rounded corners.
            Rectangle {
                id: videoFrame
                property bool videoMade
                visible: root.page.showVideoRow
                width: column.width
                height: width * 9 / 16
                radius: 8
                color: "black"
                clip: true

                // The video, made the first time the row shows (most recordings have none), then
                // kept.
                Binding on videoMade {
                    when: root.page.showVideoRow
                    value: true
                    restoreMode: Binding.RestoreNone
                }
                Repeater {
                    model: videoFrame.videoMade ? 1 : 0

                    delegate: InlineVideo {
                        objectName: "inlineVideo"
                        anchors.fill: parent
                        playback: root.page.playback
                    }
                }
                // A clip is square: the page's white, a ring whose inner edge is the frame's
                // rounded outline, hides the picture's corners (clipped to the frame, only the
                // four corners of it draw). It works under every renderer, software included.
                Rectangle {
                    objectName: "videoCorners"
                    anchors.fill: parent
                    anchors.margins: -videoFrame.radius
                    radius: videoFrame.radius * 2
                    color: "transparent"
                    border.width: videoFrame.radius
                    border.color: "white"
                }
            }
            Item {
                width: 1
                height: 22
                visible: root.page.recordingNotice !== "" || videoFrame.visible
            }

            Repeater {
                model: root.builtParts >= 2 ? 1 : 0
                delegate: MeetingTitleRow {
                    width: column.width
                    page: root.page
                    fullscreen: root.fullscreen
                    onFullscreenToggled: root.fullscreenToggled()
                }
            }
            Item {
                width: 1
                height: 8
            }
            Repeater {
                model: root.builtParts >= 2 ? 1 : 0
                delegate: MeetingMetaRow {
                    width: column.width
                    page: root.page
                }
            }
            Item {
                width: 1
                height: 14
            }
            Repeater {
                model: root.builtParts >= 3 ? 1 : 0
                delegate: MeetingToolbar {
                    objectName: "meetingToolbar"
                    width: column.width
                    page: root.page
                    overlayParent: root.overlayParent
                    onDeleteRequested: root.deleteRequested()
                }
            }
            Item {
                width: 1
                height: 22
            }

            // The notes and summary tabs (the strips, banners and recordings card below go into
            // their slots). A time link there seeks the recording itself; the page then scrolls
            // the transcript.
            Repeater {
                model: root.builtParts >= 4 ? 1 : 0
                onItemAdded: (index, item) => root.notesSummary = item as NotesSummaryTabs
                onItemRemoved: root.notesSummary = null

                delegate: NotesSummaryTabs {
                    objectName: "notesSummary"
                    width: column.width
                    detail: root.page.model
                    prep: root.page.prep
                    playback: root.page.playback
                    navigator: root.page.navigator
                    viewport: scroll
                    tab: root.page.mainTab
                    onTabRequested: tab => root.page.mainTab = tab
                    onSeekRequested: seconds => root.page.scrollTranscriptTo(seconds)
                }
            }

            Item {
                width: 1
                height: 16
                visible: errorText.visible
            }
            MvText {
                id: errorText
                objectName: "errorLine"
                visible: text !== ""
                width: column.width
                text: root.page.errorLine
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: Pelto.red
            }
        }
    }

    // Every change of the notes, typed or merged in, is saved a moment after the last one.
    Connections {
        target: root.page.prep
        function onTextChanged() {
            root.page.prep.requestSave()
        }
    }

    // The notes' formatting toolbar floats over the bottom of the column on the notes tab.
    // Built only while the notes tab shows.
    Repeater {
        model: root.page.mainTab === MeetingTab.Notes && !root.page.model.loading && root.page.prep.loaded
               ? 1 : 0
        delegate: PrepToolbar {
            objectName: "notesToolbar"
            anchors.horizontalCenter: scroll.horizontalCenter
            anchors.bottom: scroll.bottom
            anchors.bottomMargin: 14
            maxWidth: column.width
            // Not while the notes cannot be edited: switching scope, or after a failed load.
            enabled: root.page.prep.editable
            onCommand: (name, address) => root.notesCommand(name, address)
        }
    }

    // The views of other modules the notes and summary tabs place, in their slots.
    Repeater {
        model: root.notesSummary && root.builtParts >= 5 ? 1 : 0

        delegate: Item {
            id: slotted
            readonly property NotesSummaryTabs tabs: root.notesSummary

            // The notes editor, made the first time the notes tab shows, then kept.
            property bool editorMade
            Binding on editorMade {
                when: root.page.mainTab === MeetingTab.Notes
                value: true
                restoreMode: Binding.RestoreNone
            }
            Repeater {
                model: slotted.editorMade ? 1 : 0

                delegate: PrepEditor {
                    id: notesEditor
                    objectName: "notesEditor"
                    parent: slotted.tabs.notesEditorSlot
                    width: parent ? parent.width : 0
                    prep: root.page.prep
                    mentionCandidates: root.page.mentions.candidates
                    askAvailable: root.page.askDock !== null
                    onAskMivra: prompt => root.page.ask(prompt)

                    Connections {
                        target: root
                        function onNotesCommand(name: string, address: string) {
                            notesEditor.applyCommand(name, address)
                        }
                    }
                }
            }
            SpeakerSuggestionsBanner {
                parent: slotted.tabs.suggestionsBannerSlot
                width: parent ? parent.width : 0
                detail: root.page.model
            }
            FindingsBanner {
                parent: slotted.tabs.findingsBannerSlot
                width: parent ? parent.width : 0
                detail: root.page.model
            }
            FindingsBanner {
                parent: slotted.tabs.notesFindingsBannerSlot
                width: parent ? parent.width : 0
                detail: root.page.model
            }
            TopicTrackerStrip {
                parent: slotted.tabs.workspaceTopicsSlot
                width: parent ? parent.width : 0
                detail: root.page.model
                family: TopicFamily.Team
                onSeekRequested: seconds => slotted.tabs.summary.seek(seconds)
            }
            TopicTrackerStrip {
                parent: slotted.tabs.personalTopicsSlot
                width: parent ? parent.width : 0
                detail: root.page.model
                family: TopicFamily.Personal
                onSeekRequested: seconds => slotted.tabs.summary.seek(seconds)
            }
            RecordingsSectionView {
                parent: slotted.tabs.recordingsSlot
                width: parent ? parent.width : 0
                height: visible ? implicitHeight : 0
                review: slotted.tabs.summary.recordingsReview
            }
        }
    }

    Item {
        id: bar
        visible: barMaker.count > 0 && root.page.showPlaybackBar
        width: Math.max(0, Math.min(800, root.width - 48))
        height: barMaker.count > 0 ? barMaker.itemAt(0).height : 0
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16

        Repeater {
            id: barMaker
            model: root.builtParts >= 6 ? 1 : 0
            delegate: PlaybackBar {
                objectName: "playbackBar"
                width: bar.width
                playback: root.page.playback
                markers: root.page.model.playbackMarkers
                speakerLanes: root.page.model.speakerLanes
                showVideo: root.page.preferences.showVideo
                handlesDownload: true
                handlesMarkerSeek: true
                onVideoToggleRequested: root.page.preferences.showVideo = !root.page.preferences.showVideo
                onDownloadRequested: root.downloadDialogRequested()
                onMarkerSeekRequested: seconds => root.page.jumpToTranscript(seconds)
            }
        }
    }
}
