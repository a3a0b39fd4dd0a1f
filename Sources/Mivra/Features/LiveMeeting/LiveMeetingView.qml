import QtQuick
import Mivra.Auth
import Mivra.Contracts
import Mivra.Kit
import Mivra.MeetingNotes
import Mivra.Models
import Mivra.NotesEditor
import Mivra.LiveMeeting

// The screen the recorder page shows while the program's own recording runs and is saved: the
// insights sidebar, then the main column (header, tabs, notes or live summary, the control bar)
// beside the live transcript, split by a draggable divider. The summary style dropdown lies over
// all of it. A screen without room for the open sidebar beside the two columns (a small window)
// keeps its rail there, and the sidebar opens over the columns.
Rectangle {
    id: root
    objectName: "liveMeeting"

    required property Recorder recorder
    required property APIClient api
    required property AuthManager auth
    // The program's keeper of notes whose view closed; none: the notes' own saving only.
    property NotesSaveKeeper notesKeeper: null
    // The program's owner of the call's assistant (the screen shows its model); none: no
    // assistant.
    property CallAssistant callAssistant: null
    readonly property LiveMeetingModel model: screen
    color: "white"

    LiveMeetingModel {
        id: screen
        recorder: root.recorder
        api: root.api
        auth: root.auth
        notesKeeper: root.notesKeeper
        callAssistant: root.callAssistant
        folds.fitsBeside: LiveMeetingFormat.insightsFitBeside(root.width)
    }

    Component.onCompleted: screen.shown = true
    Component.onDestruction: screen.shown = false

    // Open over the columns, a click beside the sidebar folds it back to its rail.
    MouseArea {
        objectName: "insightsClickAway"
        x: split.x
        z: 1
        width: split.width
        height: parent.height
        visible: screen.folds.over
        onClicked: screen.folds.toggle()
    }
    SoftShadow {
        x: sidebar.x
        z: 1
        width: sidebar.width
        height: sidebar.height
        visible: screen.folds.over
        blur: 16
        offsetX: 6
        strength: 0.16
    }
    LiveInsightsSidebar {
        id: sidebar
        objectName: "liveInsights"
        // Lies over the columns while open there.
        readonly property string overlaps: screen.folds.over ? "the columns" : ""
        z: 2
        width: screen.folds.open ? LiveMeetingFormat.insightsWidth
                                 : LiveMeetingFormat.insightsRailWidth
        height: parent.height
        model: screen
    }
    Rectangle {
        id: rule
        x: sidebar.width
        z: 2
        width: 1
        height: parent.height
        color: MvPalette.gray200
    }

    Item {
        id: split
        objectName: "liveSplit"
        // Beside the rail while the sidebar lies over the columns.
        x: (screen.folds.over ? LiveMeetingFormat.insightsRailWidth : sidebar.width) + 1
        width: parent.width - x
        height: parent.height

        Item {
            id: mainPane
            objectName: "liveMainPane"
            width: screen.mainPaneWidth(split.width)
            height: parent.height

            Flickable {
                id: scroller
                width: parent.width
                height: parent.height - bar.height - 16
                contentHeight: column.implicitHeight + 24 + 40 + 24
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                Column {
                    id: column
                    width: Math.min(scroller.width - 48, 800)
                    x: Math.max((scroller.width - width) / 2, 24)
                    y: 24

                    LiveHeader {
                        id: header
                        objectName: "liveHeader"
                        width: column.width
                        model: screen
                        overlay: root
                    }
                    Item {
                        width: 1
                        height: 22
                    }
                    MainTabBar {
                        objectName: "liveTabBar"
                        width: column.width
                        tab: screen.mainTab
                        notes: screen.notesScope
                        onTabRequested: tab => screen.mainTab = tab
                    }
                    Item {
                        width: 1
                        height: 24
                    }
                    LiveSummaryPane {
                        objectName: "liveSummary"
                        width: column.width
                        flickable: scroller
                        visible: screen.mainTab === MeetingTab.Summary
                        model: screen
                    }
                    PrepEditor {
                        objectName: "liveNotesEditor"
                        width: column.width
                        visible: screen.mainTab === MeetingTab.Notes
                        prep: screen.prep
                        // Every change, typed or merged in, is saved a moment after the last one.
                        onNotesChanged: screen.prep.requestSave()
                    }
                }
            }

            LiveControlBar {
                id: bar
                objectName: "liveControlBar"
                width: Math.min(mainPane.width - 48, 800)
                x: (mainPane.width - width) / 2
                y: mainPane.height - height - 16
                model: screen
            }
        }

        SplitDivider {
            id: divider
            objectName: "liveDivider"
            x: mainPane.width
            height: parent.height
            reference: split
            onDragged: x => screen.dragDivider(0, split.width, x)
        }

        // The rest of the split, which leaves it its 390 wherever the screen has room for both
        // columns' least widths.
        LiveTranscriptPane {
            objectName: "liveTranscript"
            x: divider.x + divider.width
            width: Math.max(split.width - x, 0)
            height: parent.height
            model: screen
        }
    }
}
