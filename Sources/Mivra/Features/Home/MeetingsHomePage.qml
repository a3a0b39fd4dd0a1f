pragma ComponentBehavior: Bound
import QtQuick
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

    function closeDock() {
        if (App.askDock)
            App.askDock.isOpen = false
    }

    FeedListView {
        id: feed
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: root.railShown ? rule.left : parent.right
        home: home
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
            onClicked: { root.closeDock(); App.navigator.openTeamSettings(TeamSettingsTab.General) }
        }
        FoldedRailItem {
            iconName: "globe"
            label: "Transcription language"
            onClicked: { root.closeDock(); App.navigator.openTeamSettings(TeamSettingsTab.General) }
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
