pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Auth
import Mivra.Contracts
import Mivra.Kit
import Mivra.Models
import Mivra.Home

// The meetings home: the feed of the workspace's meetings by day on the left, the quick-access
// rail on the right (folded to icons while the Ask dock is open, hidden by the user or in a
// narrow window). The model loads on appearance and on a workspace switch and polls the rail.
Rectangle {
    id: root

    objectName: "meetingsHomePage"
    color: Pelto.canvas

    // The window's services (the Ask dock may be missing).
    required property APIClient api
    required property AuthManager auth
    required property Navigator navigator
    required property WindowChrome chrome
    required property AskDock askDock
    property alias homeModel: home

    MeetingsViewModel {
        id: home
        api: root.api
        auth: root.auth
        searchQuery: root.chrome.searchQuery
        active: true
    }

    // Room for the rail (or its expand button): a window that is not compact, and a page at least
    // as wide as such a window gives it with the sidebar open (the Ask dock open beside the page
    // leaves it less).
    readonly property bool roomForRail: !root.chrome.isCompactWindow && root.width >= 850
    readonly property bool railShown: !root.chrome.homeRailCollapsed && root.roomForRail
    readonly property bool dockOpen: root.askDock !== null && root.askDock.isOpen

    function closeDock() {
        if (root.askDock)
            root.askDock.isOpen = false
    }

    FeedListView {
        id: feed
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: root.railShown ? rule.left : parent.right
        home: home
        navigator: root.navigator
    }

    CollapseButton {
        objectName: "expandRail"
        visible: root.chrome.homeRailCollapsed && root.roomForRail
        anchors.top: parent.top
        anchors.right: feed.right
        anchors.topMargin: 16
        anchors.rightMargin: 16
        outlined: true
        tip: "Expand sidebar"
        onClicked: root.chrome.homeRailCollapsed = false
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
        navigator: root.navigator
        chrome: root.chrome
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
            onClicked: { root.closeDock(); root.navigator.openTeamSettings(TeamSettingsTab.General) }
        }
        FoldedRailItem {
            objectName: "foldedLanguage"
            iconName: "globe"
            label: "Transcription language"
            onClicked: { root.closeDock(); root.navigator.openTeamSettings(TeamSettingsTab.General) }
        }
        FoldedRailItem {
            objectName: "foldedUpcoming"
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
