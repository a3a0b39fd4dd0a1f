import QtQuick
import Mivra.Kit
import Mivra.Home

// Above the feed's rows: the header with its count and chips, or the spinner of a first load, or
// the empty state that fits (no match, nothing in the window, no meetings yet).
Item {
    id: root

    readonly property FeedListView list: ListView.view as FeedListView
    readonly property MeetingsViewModel home: root.list ? root.list.home : null

    width: root.list ? root.list.width : 0
    height: column.height + 28 + 26

    Column {
        id: column
        x: root.list ? root.list.columnX : 0
        y: 28
        width: root.list ? root.list.columnWidth : 0
        spacing: 26

        FeedHeader {
            width: parent.width
            visible: root.home !== null && root.home.feedState !== "spinner"
            model: root.home
        }
        Item {
            objectName: "feedSpinner"
            visible: root.home !== null && root.home.feedState === "spinner"
            width: parent.width
            height: 272
            MvSpinner {
                anchors.centerIn: parent
                size: 22
                running: parent.visible
            }
        }
        MvEmptyState {
            objectName: "feedNoMatches"
            visible: root.home !== null && root.home.feedState === "empty"
                     && root.home.emptyKind !== "none"
            width: parent.width
            icon: root.home !== null && root.home.emptyKind === "search" ? "search" : "calendar-days"
            title: root.home !== null && root.home.emptyKind === "search" ? "No matches"
                                                                           : "No meetings found"
            // Read only while it shows: the message follows every search keystroke.
            message: visible ? root.home.emptyMessage : ""
        }
        FeedEmptyState {
            objectName: "feedNoMeetings"
            visible: root.home !== null && root.home.feedState === "empty"
                     && root.home.emptyKind === "none"
            width: parent.width
            topPadding: 56
            bottomPadding: 56
            onScheduleRequested: KitLogic.openExternal(root.home.dashboardCalendarLink())
        }
    }
}
