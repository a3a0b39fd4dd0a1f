import QtQuick
import Mivra.Kit
import Mivra.Home
import Mivra.Models

// Above the feed's rows: the header with its count and chips, then the spinner of a first load or
// the empty state that fits (no match, nothing in the window, no meetings yet); a failure shows
// in the footer, below either.
Item {
    id: root

    readonly property FeedListView list: ListView.view as FeedListView
    readonly property MeetingsViewModel home: root.list ? root.list.home : null
    readonly property bool searching: root.home !== null
                                      && root.home.emptyKind === MeetingsViewModel.EmptyKind.Search

    width: root.list ? root.list.width : 0
    // 26 more to the rows or the failure below; the spinner stands alone.
    height: column.height + 28 + (feedStates.loading ? 0 : 26)

    Column {
        id: column
        x: root.list ? root.list.columnX : 0
        y: 28
        width: root.list ? root.list.columnWidth : 0
        spacing: 26

        FeedHeader {
            objectName: "feedHeader"
            width: parent.width
            visible: root.home !== null && root.home.contentState !== ContentState.Loading
            model: root.home
        }
        // The spinner of a first load stands 120 clear above and below, a no-match state 60
        // more below the header (each on top of the block's own 48).
        Item {
            id: statesBox
            readonly property real above: feedStates.loading ? 72 : feedStates.noMatch ? 60 : 0
            readonly property real below: feedStates.loading ? 72 : 0

            // Nothing at all for a list, nor for the workspace's own empty state below.
            visible: feedStates.implicitHeight > 0
            width: parent.width
            height: statesBox.above + feedStates.implicitHeight + statesBox.below

            MvContentStates {
                id: feedStates
                objectName: "feedStates"
                y: statesBox.above
                width: parent.width
                contentState: root.home !== null ? root.home.contentState : ContentState.Loading
                noMatchIcon: root.searching ? "search" : "calendar-days"
                noMatchTitle: root.searching ? "No matches" : "No meetings found"
                noMatchMessage: root.home !== null ? root.home.emptyMessage : ""
                customEmpty: true
            }
        }
        FeedEmptyState {
            objectName: "feedNoMeetings"
            visible: feedStates.empty
            width: parent.width
            topPadding: 56
            bottomPadding: 56
            onScheduleRequested: KitLogic.openExternal(root.home.dashboardCalendarLink())
        }
    }
}
