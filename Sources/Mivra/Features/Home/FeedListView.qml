pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Contracts
import Mivra.Kit
import Mivra.Home

// The feed column: the header with its chips (or the spinner and the empty states), the day
// headings and meeting rows, then "View More" and the error line. Rows are virtualised and kept
// across filter changes: the model announces which rows came and went.
ListView {
    id: feed

    required property MeetingsViewModel home
    required property Navigator navigator
    // The column: at most 900 wide, centred, 40 in from its sides.
    readonly property real columnWidth: Math.min(900, feed.width) - 80
    readonly property real columnX: (feed.width - Math.min(900, feed.width)) / 2 + 40

    objectName: "feedList"
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    reuseItems: true
    cacheBuffer: 600
    model: feed.home.feed
    // Made from their files: Qt 6.4 cannot create an inline header of a bound component.
    header: Qt.createComponent("FeedListHeader.qml")
    footer: Qt.createComponent("FeedListFooter.qml")

    delegate: FeedRow {
        id: row
        x: feed.columnX
        width: feed.columnWidth
        onToggleRequested: feed.home.toggleExpanded(row.reviewId)
        onOpenRequested: feed.navigator.open(feed.home.meetingRecord(row.reviewId))
        onOpenOnWebRequested: KitLogic.openExternal(feed.home.meetingWebLink(row.uriId))
        onCopyLinkRequested: feed.home.copyMeetingLink(row.uriId)
    }
}
