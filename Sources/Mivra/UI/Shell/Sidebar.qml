import QtQuick
import Mivra.App
import Mivra.Kit
import Mivra.Shell

// The window's leading column: four section rows, a rule, the settings and topic tracker rows,
// and the profile control at the foot. Collapsed (by choice or a tight window) it is an icon rail.
Rectangle {
    id: root

    readonly property bool collapsed: App.chrome.sidebarShownCollapsed

    color: Pelto.chrome

    // Every change between the two looks blends over the sidebar's own 0.18 s.
    component Fold: NumberAnimation { duration: 180; easing.type: Easing.InOutQuad }

    Column {
        id: navGroup
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: root.collapsed ? 8 : 10
        Behavior on anchors.leftMargin { Fold {} }
        anchors.rightMargin: root.collapsed ? 8 : 10
        Behavior on anchors.rightMargin { Fold {} }
        y: 12
        spacing: 3

        SidebarNavRow {
            objectName: "navRow-today"
            width: parent.width
            section: Section.Today
            collapsed: root.collapsed
            isActive: App.navigator.activeRow === Section.Today
            onClicked: App.navigator.select(Section.Today)
        }
        SidebarNavRow {
            objectName: "navRow-home"
            width: parent.width
            section: Section.Home
            collapsed: root.collapsed
            isActive: App.navigator.activeRow === Section.Home
            onClicked: App.navigator.select(Section.Home)
        }
        SidebarNavRow {
            objectName: "navRow-calendar"
            width: parent.width
            section: Section.Calendar
            collapsed: root.collapsed
            isActive: App.navigator.activeRow === Section.Calendar
            onClicked: App.navigator.select(Section.Calendar)
        }
        SidebarNavRow {
            objectName: "navRow-actionItems"
            width: parent.width
            section: Section.ActionItems
            collapsed: root.collapsed
            isActive: App.navigator.activeRow === Section.ActionItems
            onClicked: App.navigator.select(Section.ActionItems)
        }
    }

    Rectangle {
        id: rule
        anchors.top: navGroup.bottom
        anchors.topMargin: root.collapsed ? 10 : 14
        Behavior on anchors.topMargin { Fold {} }
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: root.collapsed ? 14 : 18
        Behavior on anchors.leftMargin { Fold {} }
        anchors.rightMargin: root.collapsed ? 14 : 18
        Behavior on anchors.rightMargin { Fold {} }
        height: 1
        color: "#F0F1F3"
    }

    Column {
        id: actionGroup
        anchors.top: rule.bottom
        anchors.topMargin: root.collapsed ? 10 : 14
        Behavior on anchors.topMargin { Fold {} }
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: root.collapsed ? 8 : 10
        Behavior on anchors.leftMargin { Fold {} }
        anchors.rightMargin: root.collapsed ? 8 : 10
        Behavior on anchors.rightMargin { Fold {} }
        spacing: 3

        SidebarActionRow {
            objectName: "settingsRow"
            width: parent.width
            icon: "settings"
            title: "Settings"
            collapsed: root.collapsed
            isActive: App.navigator.settingsRowActive
            onClicked: App.navigator.openAccountSettings(AccountSettingsTab.Details)
        }
        SidebarActionRow {
            objectName: "topicTrackerRow"
            width: parent.width
            icon: "book-open"
            title: "Topic Tracker"
            collapsed: root.collapsed
            isActive: App.navigator.topicRowActive
            onClicked: App.navigator.openTeamSettings(TeamSettingsTab.Topics)
        }
    }

    // Expanded, the profile control sits in a white card.
    Rectangle {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: root.collapsed ? 8 : 10
        Behavior on anchors.leftMargin { Fold {} }
        anchors.rightMargin: root.collapsed ? 8 : 10
        Behavior on anchors.rightMargin { Fold {} }
        anchors.bottomMargin: 12
        height: profile.height
        radius: 12
        color: root.collapsed ? "transparent" : "white"
        Behavior on color { ColorAnimation { duration: 180; easing.type: Easing.InOutQuad } }
        border.width: root.collapsed ? 0 : 1
        border.color: "#E8EAED"

        SidebarProfileControl {
            id: profile
            objectName: "profileControl"
            width: parent.width
            collapsed: root.collapsed
        }
    }
}
