pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.MeetingDetail
import Mivra.MeetingNotes
import Mivra.Contracts
import Mivra.Meeting
import Mivra.NotesEditor

// The meeting page's left pane under the toolbar: the "Notes" / "Summary" bar, then the chosen
// tab — the summary tab, or the notes tab where the page places the notes editor on its notes
// document (with the assistant's findings above it in the personal scope). While the meeting loads a spinner stands in for
// either tab; the bar stays. The page keeps `tab` and changes it on `tabRequested`.
//
// A time link seeks `playback` when it is ready and then reports `seekRequested`, on which the
// page scrolls the transcript. The page puts other modules' views into the `...Slot` items: the
// findings banner (on either tab, above the notes only in the personal scope while there are
// findings), the notes editor, the topic strips, the recordings card and the speaker suggestions
// banner.
Column {
    id: root

    required property MeetingDetailModel detail
    required property PrepNotesModel prep
    property RecordingPlayer playback: null
    property int tab: MeetingTab.Summary
    // The scrolling view the tabs lie in: the summary's sections are built as they near its
    // visible area.
    property Flickable viewport: null
    // Where the action items board opens.
    required property Navigator navigator
    // Where the page puts the other modules' views: the summary tab's (see SummaryTab) and, on
    // the notes tab, the findings banner's and the notes editor's.
    readonly property Item suggestionsBannerSlot: summaryTab.suggestionsBannerSlot
    readonly property Item workspaceTopicsSlot: summaryTab.workspaceTopicsSlot
    readonly property Item personalTopicsSlot: summaryTab.personalTopicsSlot
    readonly property Item findingsBannerSlot: summaryTab.findingsBannerSlot
    readonly property Item recordingsSlot: summaryTab.recordingsSlot
    readonly property Item notesFindingsBannerSlot: notesFindingsBannerSlot
    readonly property Item notesEditorSlot: notesEditorSlot

    readonly property alias summary: summaryModel
    readonly property alias notes: notesModel

    signal tabRequested(int tab)
    signal seekRequested(real seconds)
    spacing: 24

    MeetingSummaryModel {
        id: summaryModel
        detail: root.detail
        playback: root.playback
        navigator: root.navigator
        prep: root.prep
        onSeekRequested: seconds => root.seekRequested(seconds)
    }

    NotesScopeModel {
        id: notesModel
        prep: root.prep
        reviewUriId: summaryModel.reviewUriId
    }

    MainTabBar {
        objectName: "mainTabBar"
        width: root.width
        tab: root.tab
        notes: notesModel
        onTabRequested: tab => root.tabRequested(tab)
    }

    Item {
        objectName: "loadingIndicator"
        visible: summaryModel.loading
        width: root.width
        height: 80 + spinner.height + 80

        MvSpinner {
            size: MvControlSize.regularSpinner
            id: spinner
            anchors.centerIn: parent
            running: parent.visible
        }
    }

    SummaryTab {
        id: summaryTab
        objectName: "summaryTabContent"
        width: root.width
        visible: !summaryModel.loading && root.tab === MeetingTab.Summary
        summary: summaryModel
        viewport: root.viewport
    }

    Column {
        objectName: "notesTabContent"
        width: root.width
        visible: !summaryModel.loading && root.tab === MeetingTab.Notes
        spacing: 16

        Item {
            id: notesFindingsBannerSlot
            objectName: "notesFindingsBannerSlot"
            visible: summaryModel.showNotesFindings
            width: root.width
            height: childrenRect.height
        }

        Item {
            id: notesEditorSlot
            objectName: "notesEditorSlot"
            width: root.width
            height: childrenRect.height
        }
    }
}
