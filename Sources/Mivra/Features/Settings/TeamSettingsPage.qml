pragma ComponentBehavior: Bound

import QtQuick
import Mivra.Auth
import Mivra.Contracts
import Mivra.Models
import Mivra.Settings

// The active workspace's settings: four tabs, the selected one in the navigator; each tab's view
// and model are made afresh when its tab is chosen. The window hands in its services (`navigator`
// is the frame's).
SettingsPageFrame {
    id: root

    required property APIClient api
    required property AuthManager auth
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
    selection: root.navigator.teamTab
    scope: SettingsRoute.Team
    onTabChosen: value => root.navigator.openTeamSettings(value)

    Repeater {
        model: root.navigator.teamTab === TeamSettingsTab.General ? 1 : 0
        delegate: TeamGeneralTab {
            api: root.api
            auth: root.auth
        }
    }
    Repeater {
        model: root.navigator.teamTab === TeamSettingsTab.Members ? 1 : 0
        delegate: TeamMembersTab {
            api: root.api
            auth: root.auth
            flickable: root.scroller
        }
    }
    Repeater {
        model: root.navigator.teamTab === TeamSettingsTab.Contacts ? 1 : 0
        delegate: TeamContactsTab {
            api: root.api
            auth: root.auth
            flickable: root.scroller
        }
    }
    Repeater {
        model: root.navigator.teamTab === TeamSettingsTab.Topics ? 1 : 0
        delegate: TeamTopicsTab {
            api: root.api
            auth: root.auth
            flickable: root.scroller
        }
    }
}
