pragma ComponentBehavior: Bound

import QtQuick
import Mivra.App
import Mivra.Settings

// The active workspace's settings: four tabs, the selected one in the navigator; each tab's view
// and model are made afresh when its tab is chosen.
SettingsPageFrame {
    id: root

    tabs: [{
            value: TeamSettingsTab.General,
            title: "General"
        }, {
            value: TeamSettingsTab.Members,
            title: "Members"
        }, {
            value: TeamSettingsTab.Contacts,
            title: "Contacts"
        }, {
            value: TeamSettingsTab.Topics,
            title: "Topics"
        }]
    selection: App.navigator.teamTab
    scope: SettingsRoute.Team
    onTabChosen: value => App.navigator.openTeamSettings(value)

    Repeater {
        model: App.navigator.teamTab === TeamSettingsTab.General ? 1 : 0
        delegate: TeamGeneralTab {}
    }
    Repeater {
        model: App.navigator.teamTab === TeamSettingsTab.Members ? 1 : 0
        delegate: TeamMembersTab {}
    }
    Repeater {
        model: App.navigator.teamTab === TeamSettingsTab.Contacts ? 1 : 0
        delegate: TeamContactsTab {}
    }
    Repeater {
        model: App.navigator.teamTab === TeamSettingsTab.Topics ? 1 : 0
        delegate: TeamTopicsTab {}
    }
}
