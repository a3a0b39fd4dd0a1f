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
Item {
    id: root

    required property MeetingPageModel page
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
                visible: root.page.showVideoRow
                width: column.width
                height: width * 9 / 16
                radius: 8
                color: "black"
                clip: true

                InlineVideo {
                    objectName: "inlineVideo"
                    anchors.fill: parent
                    playback: root.page.playback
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

            MeetingTitleRow {
                width: column.width
                page: root.page
                fullscreen: root.fullscreen
                onFullscreenToggled: root.fullscreenToggled()
            }
            Item {
                width: 1
                height: 8
            }
            MeetingMetaRow {
                width: column.width
                page: root.page
            }
            Item {
                width: 1
                height: 14
            }
            MeetingToolbar {
                id: toolbar
                objectName: "meetingToolbar"
                width: column.width
                page: root.page
                overlayParent: root.overlayParent
                onDeleteRequested: root.deleteRequested()
            }
            Item {
                width: 1
                height: 22
            }

            // The notes and summary tabs (the strips, banners and recordings card below go into
            // their slots). A time link there seeks the recording itself; the page then scrolls
            // the transcript.
            NotesSummaryTabs {
                id: notesSummary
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
            onCommand: (name, address) => notesEditor.applyCommand(name, address)
        }
    }

    // The views of other modules the notes and summary tabs place.
    PrepEditor {
        id: notesEditor
        objectName: "notesEditor"
        parent: notesSummary.notesEditorSlot
        width: parent ? parent.width : 0
        prep: root.page.prep
        mentionCandidates: root.page.mentions.candidates
        askAvailable: root.page.askDock !== null
        onAskMivra: prompt => root.page.ask(prompt)
        // Every change, typed or merged in, is saved a moment after the last one.
        onNotesChanged: root.page.prep.requestSave()
    }
    SpeakerSuggestionsBanner {
        parent: notesSummary.suggestionsBannerSlot
        width: parent ? parent.width : 0
        detail: root.page.model
    }
    FindingsBanner {
        parent: notesSummary.findingsBannerSlot
        width: parent ? parent.width : 0
        detail: root.page.model
    }
    FindingsBanner {
        parent: notesSummary.notesFindingsBannerSlot
        width: parent ? parent.width : 0
        detail: root.page.model
    }
    TopicTrackerStrip {
        parent: notesSummary.workspaceTopicsSlot
        width: parent ? parent.width : 0
        detail: root.page.model
        family: TopicFamily.Team
        onSeekRequested: seconds => notesSummary.summary.seek(seconds)
    }
    TopicTrackerStrip {
        parent: notesSummary.personalTopicsSlot
        width: parent ? parent.width : 0
        detail: root.page.model
        family: TopicFamily.Personal
        onSeekRequested: seconds => notesSummary.summary.seek(seconds)
    }
    RecordingsSectionView {
        parent: notesSummary.recordingsSlot
        width: parent ? parent.width : 0
        height: visible ? implicitHeight : 0
        review: notesSummary.summary.recordingsReview
    }

    PlaybackBar {
        id: bar
        objectName: "playbackBar"
        visible: root.page.showPlaybackBar
        width: Math.max(0, Math.min(800, root.width - 48))
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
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
