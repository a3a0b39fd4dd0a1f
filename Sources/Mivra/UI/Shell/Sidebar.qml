import QtQuick
import Mivra.App
import Mivra.Kit
import Mivra.Shell

// The window's leading column: four section rows, a rule, the settings and topic tracker rows,
// and the profile control at the foot. Collapsed (by choice or a tight window) it is an icon rail.
Rectangle {
    id: root

    readonly property bool collapsed: App.chrome.sidebarShownCollapsed
    // 0 expanded, 1 collapsed, eased between over the sidebar's own 0.18 s: every change between
    // the two looks (margins, row heights, the icons and avatar sliding, the titles fading) is
    // drawn from it, so they all blend together.
    property real fold: root.collapsed ? 1 : 0
    MotionBehavior on fold { seconds: 0.18; curve: Motion.EaseInOut }

    // A length from its expanded to its collapsed value with the fold.
    function folded(expanded: real, collapsed: real): real {
        return expanded + (collapsed - expanded) * root.fold
    }

    color: Pelto.chrome

    Column {
        id: navGroup
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: root.folded(10, 8)
        anchors.rightMargin: root.folded(10, 8)
        y: 12
        spacing: 3

        SidebarNavRow {
            objectName: "navRow-today"
            width: parent.width
            section: Section.Today
            collapsed: root.collapsed
            fold: root.fold
            isActive: App.navigator.activeRow === Section.Today
            onClicked: App.navigator.select(Section.Today)
        }
        SidebarNavRow {
            objectName: "navRow-home"
            width: parent.width
            section: Section.Home
            collapsed: root.collapsed
            fold: root.fold
            isActive: App.navigator.activeRow === Section.Home
            onClicked: App.navigator.select(Section.Home)
        }
        SidebarNavRow {
            objectName: "navRow-calendar"
            width: parent.width
            section: Section.Calendar
            collapsed: root.collapsed
            fold: root.fold
            isActive: App.navigator.activeRow === Section.Calendar
            onClicked: App.navigator.select(Section.Calendar)
        }
        SidebarNavRow {
            objectName: "navRow-actionItems"
            width: parent.width
            section: Section.ActionItems
            collapsed: root.collapsed
            fold: root.fold
            isActive: App.navigator.activeRow === Section.ActionItems
            onClicked: App.navigator.select(Section.ActionItems)
        }
    }

    Rectangle {
        id: rule
        anchors.top: navGroup.bottom
        anchors.topMargin: root.folded(14, 10)
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: root.folded(18, 14)
        anchors.rightMargin: root.folded(18, 14)
        height: 1
        color: "#F0F1F3"
    }

    Column {
        id: actionGroup
        anchors.top: rule.bottom
        anchors.topMargin: root.folded(14, 10)
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: root.folded(10, 8)
        anchors.rightMargin: root.folded(10, 8)
        spacing: 3

        SidebarActionRow {
            objectName: "settingsRow"
            width: parent.width
            iconName: "settings"
            title: "Settings"
            collapsed: root.collapsed
            fold: root.fold
            isActive: App.navigator.settingsRowActive
            onClicked: App.navigator.openAccountSettings(AccountSettingsTab.Details)
        }
        SidebarActionRow {
            objectName: "topicTrackerRow"
            width: parent.width
            iconName: "book-open"
            title: "Topic Tracker"
            collapsed: root.collapsed
            fold: root.fold
            isActive: App.navigator.topicRowActive
            onClicked: App.navigator.openTeamSettings(TeamSettingsTab.Topics)
        }
    }

    // Expanded, the profile control sits in a white card.
    Rectangle {
        id: footer
        objectName: "profileCard"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: root.folded(10, 8)
        anchors.rightMargin: root.folded(10, 8)
        anchors.bottomMargin: 12
        height: profile.height
        radius: 12
        // White fading to clear with the fold (towards clear black it would pass through grey),
        // and its outline with it.
        color: Qt.rgba(1, 1, 1, 1 - root.fold)
        border.width: 1
        border.color: Qt.rgba(232 / 255, 234 / 255, 237 / 255, 1 - root.fold)

        SidebarProfileControl {
            id: profile
            objectName: "profileControl"
            width: parent.width
            collapsed: root.collapsed
            fold: root.fold
        }
    }
}
