pragma ComponentBehavior: Bound

import QtQuick
import Mivra.Auth
import Mivra.Contracts
import Mivra.Kit
import Mivra.Models
import Mivra.Status

// The meeting status page: the active workspace's meetings, newest first and grouped by week,
// with date and status filters; more load as the last row comes into view. Everything it shows
// comes from the page model; a click on a title opens the meeting.
Item {
    id: root

    // The window's services.
    required property APIClient api
    required property AuthManager auth
    required property Navigator navigator
    readonly property StatusPageModel statusModel: pageModel
    // The trigger whose dropdown is open (the date's or the status'), or null.
    property Item openTrigger: null
    readonly property real columnWidth: Math.max(0, Math.min(740, width) - 56)

    StatusPageModel {
        id: pageModel
        api: root.api
        auth: root.auth
        active: true
    }

    Rectangle {
        anchors.fill: parent
        color: Pelto.canvas
    }

    // One scrolling column: the title, the filters and the state of the log lie above the first
    // row, in the list's top margin, so they scroll away with the meetings; only the rows in view
    // (and a little beyond) are built.
    ListView {
        id: list
        objectName: "statusList"
        anchors.fill: parent
        // Rows scrolled past the page's top must not draw over what lies above it (the recording
        // banner); a badge's tip rises above its row within the page.
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: pageModel.log
        spacing: 22
        topMargin: logHeader.height
        // The column's inset below its end.
        bottomMargin: 28

        // The header grows and shrinks (its message comes and goes, its subtitle wraps): seen
        // whole, it stays seen whole; else the rows in view keep their place.
        property real marginSeen: 0
        onTopMarginChanged: {
            if (list.contentY <= list.originY - list.marginSeen + 0.5)
                list.contentY = list.originY - list.topMargin;
            list.marginSeen = list.topMargin;
        }
        // The open dropdown hangs under its trigger as the column scrolls.
        onContentYChanged: root.placeDropdown()

        delegate: Column {
            id: entry
            required property string reviewId
            required property string title
            required property string timeText
            required property string ownerInitials
            required property string ownerPicture
            required property int badgeIndicator
            required property string badgeLabel
            required property bool badgeAlert
            required property string badgeTip
            required property string weekLabel
            required property bool weekStart
            required property bool isLast
            required property int index

            x: (list.width - root.columnWidth) / 2
            width: root.columnWidth
            spacing: 22
            // The last listed meeting coming into view asks for the next page.
            Component.onCompleted: if (isLast) pageModel.endReached()
            onIsLastChanged: if (isLast) pageModel.endReached()

            MvText {
                objectName: "weekLabel"
                visible: entry.weekStart
                // 44 from the week before: the list's spacing and this gap.
                topPadding: entry.index > 0 ? 22 : 0
                text: entry.weekLabel
                color: "#1F2937"
                font.pointSize: 12.5 * 0.75
                font.weight: Font.DemiBold
                font.letterSpacing: 0.8
            }
            StatusLogRow {
                objectName: "statusRow-" + entry.reviewId
                width: parent.width
                title: entry.title
                timeText: entry.timeText
                ownerInitials: entry.ownerInitials
                ownerPicture: entry.ownerPicture
                badgeIndicator: entry.badgeIndicator
                badgeLabel: entry.badgeLabel
                badgeAlert: entry.badgeAlert
                badgeTip: entry.badgeTip
                // Rows built past the list's edges (its cache) hold their indicators still.
                inView: entry.y + entry.height > list.contentY && entry.y < list.contentY + list.height
                onOpenRequested: root.navigator.open(pageModel.meeting(entry.reviewId))
            }
            Item {
                objectName: "statusFooter"
                visible: entry.isLast && pageModel.footerState !== StatusPageModel.NoFooter
                width: parent.width
                height: visible ? 48 + 24 + Math.max(footerText.implicitHeight, caughtUp.height) - 22 : 0

                MvText {
                    id: footerText
                    objectName: "footerText"
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 48 - 22
                    width: Math.min(implicitWidth, parent.width)
                    wrapMode: Text.WordWrap
                    visible: pageModel.footerState === StatusPageModel.LoadingMore
                             || pageModel.footerState === StatusPageModel.Failed
                    text: pageModel.footerState === StatusPageModel.LoadingMore ? "Loading more..." : pageModel.errorText
                    color: pageModel.footerState === StatusPageModel.Failed ? Pelto.red : "#8A94A6"
                    font.pointSize: 13 * 0.75
                }
                Rectangle {
                    id: caughtUp
                    objectName: "caughtUp"
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 48 - 22
                    visible: pageModel.footerState === StatusPageModel.CaughtUp
                    width: caughtUpText.implicitWidth + 32
                    height: caughtUpText.implicitHeight + 16
                    radius: 12
                    color: MvPalette.blue50
                    MvText {
                        id: caughtUpText
                        anchors.centerIn: parent
                        text: "All caught up!"
                        color: MvPalette.blue700
                        font.pointSize: 13 * 0.75
                        font.weight: Font.Medium
                    }
                }
            }
        }
    }


    // The title, the filters and, while nothing is listed, the state of the log, above the first
    // row (drawn over the rows, so the dropdowns' triggers are never covered).
    Item {
        id: logHeader
        parent: list.contentItem
        y: list.originY - height
        z: 10
        width: list.width
        height: top.y + top.height

        Column {
            id: top
            objectName: "statusHeader"
            x: (list.width - root.columnWidth) / 2
            y: 28
            width: root.columnWidth
            spacing: 0

            Column {
                width: parent.width
                spacing: 5
                MvText {
                    objectName: "statusTitle"
                    text: "Meeting Status"
                    color: Pelto.text
                    font.pointSize: 22 * 0.75
                    font.bold: true
                }
                MvText {
                    width: parent.width
                    text: "Track meeting processing progress at a glance. Open a meeting to review its transcript, summary, and details."
                    color: MvPalette.gray500
                    font.pointSize: 13 * 0.75
                    wrapMode: Text.WordWrap
                }
            }
            Item {
                width: 1
                height: 20
            }
            Row {
                spacing: 16
                FilterPickerTrigger {
                    id: dateTrigger
                    objectName: "dateTrigger"
                    iconName: "calendar-days"
                    label: pageModel.dateFilter === "" ? "Date" : pageModel.dateFilter
                    isOpen: root.openTrigger === dateTrigger
                    onClicked: root.toggle(dateTrigger)
                }
                FilterPickerTrigger {
                    id: statusTrigger
                    objectName: "statusTrigger"
                    iconName: "activity"
                    label: pageModel.statusFilter === "" ? "Status" : pageModel.statusFilter
                    isOpen: root.openTrigger === statusTrigger
                    onClicked: root.toggle(statusTrigger)
                }
            }
            Item {
                width: 1
                height: 44
            }
            StatusContentStates {
                objectName: "statusMessage"
                width: parent.width
                contentState: pageModel.contentState
                errorText: pageModel.errorText
                canRetry: !pageModel.loading
                emptyText: pageModel.emptyText
                onRetryRequested: pageModel.retry()
            }
            // Loaded pages the filters keep none of, while the next page loads.
            MvText {
                objectName: "statusLoadingMore"
                visible: pageModel.contentState === ContentState.List && list.count === 0
                         && pageModel.footerState === StatusPageModel.LoadingMore
                width: parent.width
                topPadding: 48
                horizontalAlignment: Text.AlignHCenter
                font.pointSize: 13 * 0.75
                color: "#8A94A6"
                text: "Loading more..."
            }
        }
    }

    // A click anywhere outside the open dropdown only closes it.
    MouseArea {
        objectName: "dropdownDismiss"
        z: 9
        anchors.fill: parent
        visible: root.openTrigger !== null
        onClicked: root.openTrigger = null
    }
    StatusFilterDropdown {
        id: dropdown
        objectName: "filterDropdown"
        z: 10
        visible: root.openTrigger !== null
        options: root.openTrigger === dateTrigger ? pageModel.dateFilters : pageModel.statusFilters
        selected: root.openTrigger === dateTrigger ? pageModel.dateFilter : pageModel.statusFilter
        onChosen: label => {
            const dates = root.openTrigger === dateTrigger;
            root.openTrigger = null;
            if (dates)
                pageModel.selectDate(label);
            else
                pageModel.selectStatus(label);
        }
    }

    function toggle(trigger: Item) {
        if (root.openTrigger === trigger) {
            root.openTrigger = null;
            return;
        }
        root.openTrigger = trigger;
        root.placeDropdown();
    }

    // 4 below the open trigger, left-aligned with it, kept 8 from the right edge (not at the cost
    // of the left one).
    function placeDropdown() {
        if (!root.openTrigger)
            return;
        const trigger = root.openTrigger;
        const bounds = trigger.mapToItem(root, 0, 0, trigger.width, trigger.height);
        dropdown.x = Math.min(Math.max(root.width - 320 - 8, 8), bounds.x);
        dropdown.y = bounds.y + bounds.height + 4;
    }
    onWidthChanged: root.placeDropdown()
}
