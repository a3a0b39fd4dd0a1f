import QtQuick
import Mivra.App
import Mivra.Kit
import Mivra.MeetingPage

// What stands for the transcript pane while the Ask dock is open: each entry closes the dock and
// shows the pane on the chosen tab.
FoldedRail {
    id: root

    required property MeetingPageModel page

    function showTranscript(tab) {
        if (tab !== "")
            root.page.transcriptTab = tab
        if (App.askDock)
            App.askDock.isOpen = false
    }

    FoldedRailItem {
        iconName: "chevrons-left"
        objectName: "railExpand"
        label: "Expand transcript"
        onClicked: root.showTranscript("")
    }
    FoldedRailDivider {}
    FoldedRailItem {
        iconName: "align-left"
        objectName: "railTranscript"
        label: "Transcript"
        onClicked: root.showTranscript("transcript")
    }
    FoldedRailItem {
        visible: root.page.model.meetingStatus !== "in_call"
        iconName: "highlighter"
        objectName: "railHighlights"
        label: "Highlights"
        onClicked: root.showTranscript("highlights")
    }
    FoldedRailItem {
        iconName: "search"
        objectName: "railSearch"
        label: "Search transcript"
        onClicked: root.showTranscript("transcript")
    }
}
