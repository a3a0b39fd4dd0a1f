import QtQuick
import Mivra.Contracts
import Mivra.Kit
import Mivra.MeetingPage
import Mivra.TranscriptPane

// What stands for the transcript pane while the Ask dock is open: each entry closes the dock and
// shows the pane on the chosen tab.
FoldedRail {
    id: root

    required property MeetingPageModel page
    // The window's Ask dock (may be missing).
    required property AskDock askDock

    // `tab` is a TranscriptTab value; -1 keeps the tab shown.
    function showTranscript(tab: int) {
        if (tab >= 0)
            root.page.transcriptTab = tab
        if (root.askDock)
            root.askDock.isOpen = false
    }

    FoldedRailItem {
        iconName: "chevrons-left"
        objectName: "railExpand"
        label: "Expand transcript"
        onClicked: root.showTranscript(-1)
    }
    FoldedRailDivider {}
    FoldedRailItem {
        iconName: "align-left"
        objectName: "railTranscript"
        label: "Transcript"
        onClicked: root.showTranscript(TranscriptTab.Transcript)
    }
    FoldedRailItem {
        visible: root.page.model.meetingStatus !== "in_call"
        iconName: "highlighter"
        objectName: "railHighlights"
        label: "Highlights"
        onClicked: root.showTranscript(TranscriptTab.Highlights)
    }
    FoldedRailItem {
        iconName: "search"
        objectName: "railSearch"
        label: "Search transcript"
        onClicked: root.showTranscript(TranscriptTab.Transcript)
    }
}
