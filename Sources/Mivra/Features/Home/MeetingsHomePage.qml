import QtQuick
import QtQuick.Controls
import Mivra.App
import Mivra.Kit
import Mivra.Home

// The meetings home: the feed of the workspace's meetings by day on the left, the quick-access
// rail on the right (folded to icons while the Ask dock is open, hidden by the user or in a
// narrow window). The model loads on appearance and on a workspace switch and polls the rail.
Rectangle {
    id: root

    objectName: "meetingsHomePage"
    color: Pelto.canvas

    property alias homeModel: home

    MeetingsViewModel {
        id: home
        api: App.api
        auth: App.auth
        searchQuery: App.chrome.searchQuery
        active: true
    }

    readonly property bool railShown: !App.chrome.homeRailCollapsed && !App.chrome.isCompactWindow
    readonly property bool dockOpen: App.askDock !== null && App.askDock.isOpen
    // The feed's column: at most 900 wide, centred, 40 in from its sides.
    readonly property real columnWidth: Math.min(900, feed.width) - 80
    readonly property real columnX: (feed.width - Math.min(900, feed.width)) / 2 + 40

    function closeDock() {
        if (App.askDock)
            App.askDock.isOpen = false
    }

    ListView {
        id: feed
        objectName: "feedList"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: root.railShown ? rule.left : parent.right
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true
        cacheBuffer: 600
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded; width: 6 }
        model: home.feed

        header: Item {
            width: feed.width
            height: headerColumn.height + 28 + 26
            Column {
                id: headerColumn
                x: root.columnX
                y: 28
                width: root.columnWidth
                spacing: 26

                FeedHeader {
                    width: parent.width
                    visible: home.feedState !== "spinner"
                    model: home
                }
                Item {
                    objectName: "feedSpinner"
                    visible: home.feedState === "spinner"
                    width: parent.width
                    height: 32 + 240
                    MvSpinner {
                        anchors.centerIn: parent
                        size: 22
                        running: parent.visible
                    }
                }
                MvEmptyState {
                    objectName: "feedNoMatches"
                    visible: home.feedState === "empty" && home.emptyKind !== "none"
                    width: parent.width
                    icon: home.emptyKind === "search" ? "search" : "calendar-days"
                    title: home.emptyKind === "search" ? "No matches" : "No meetings found"
                    message: home.emptyMessage
                }
                FeedEmptyState {
                    objectName: "feedNoMeetings"
                    visible: home.feedState === "empty" && home.emptyKind === "none"
                    width: parent.width
                    topPadding: 56
                    bottomPadding: 56
                    onScheduleRequested: KitLogic.openExternal(home.dashboardCalendarLink())
                }
            }
        }

        delegate: FeedRow {
            id: row
            x: root.columnX
            width: root.columnWidth
            onToggleRequested: home.toggleExpanded(row.reviewId)
            onOpenRequested: App.navigator.open(home.meeting(row.reviewId))
            onOpenOnWebRequested: KitLogic.openExternal(home.meetingWebLink(row.uriId))
            onCopyLinkRequested: home.copyMeetingLink(row.uriId)
        }

        footer: Item {
            width: feed.width
            height: footerColumn.height + 28
            Column {
                id: footerColumn
                x: root.columnX
                width: root.columnWidth
                topPadding: 6
                spacing: 14

                PointerButtonStyle {
                    objectName: "viewMore"
                    visible: home.showsViewMore
                    onClicked: home.viewMore()
                    contentItem: Row {
                        spacing: 4
                        MvText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: home.loading ? "Loading..." : "View More"
                            color: MvPalette.gray500
                            font.pixelSize: 13
                            font.weight: Font.Medium
                        }
                        Lucide {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "chevron-down"
                            size: 13
                            color: MvPalette.gray500
                        }
                    }
                }
                MvText {
                    objectName: "feedError"
                    visible: home.errorText !== ""
                    width: parent.width
                    wrapMode: Text.WordWrap
                    text: home.errorText
                    color: Pelto.red
                    font.pixelSize: 12
                }
            }
        }
    }

    CollapseButton {
        objectName: "expandRail"
        visible: App.chrome.homeRailCollapsed && !App.chrome.isCompactWindow
        anchors.top: parent.top
        anchors.right: feed.right
        anchors.topMargin: 16
        anchors.rightMargin: 16
        outlined: true
        tip: "Expand sidebar"
        onClicked: App.chrome.homeRailCollapsed = false
    }

    Rectangle {
        id: rule
        visible: root.railShown
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: root.dockOpen ? folded.left : rail.left
        width: 1
        color: Qt.rgba(242 / 255, 244 / 255, 247 / 255, 1)
    }

    HomeRightRail {
        id: rail
        objectName: "homeRail"
        visible: root.railShown && !root.dockOpen
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        width: 370
        model: home
    }

    FoldedRail {
        id: folded
        objectName: "foldedRail"
        visible: root.railShown && root.dockOpen
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right

        FoldedRailItem {
            iconName: "chevrons-left"
            label: "Expand quick access"
            onClicked: root.closeDock()
        }
        FoldedRailDivider {}
        FoldedRailItem {
            iconName: "calendar-days"
            label: "Meeting preferences"
            onClicked: { root.closeDock(); App.navigator.openTeamSettings("general") }
        }
        FoldedRailItem {
            iconName: "globe"
            label: "Transcription language"
            onClicked: { root.closeDock(); App.navigator.openTeamSettings("general") }
        }
        FoldedRailItem {
            iconName: "video"
            label: "Upcoming meetings"
            onClicked: root.closeDock()
        }
        FoldedRailItem {
            iconName: "list-todo"
            label: "Open action items"
            onClicked: root.closeDock()
        }
    }
}
