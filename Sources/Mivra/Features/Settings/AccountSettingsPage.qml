pragma ComponentBehavior: Bound

import QtQuick
import Mivra.App
import Mivra.Settings

// The signed-in user's own settings: five tabs, the selected one in the navigator. Each tab's view
// is made afresh when its tab is chosen; the API tokens' model belongs to the page, so a token
// created while another tab shows is still shown on coming back, and its secret is wiped when the
// page closes.
SettingsPageFrame {
    id: root

    readonly property ApiTokensModel tokensModel: tokens

    tabs: [{
            value: AccountSettingsTab.Details,
            title: "User details"
        }, {
            value: AccountSettingsTab.Integrations,
            title: "Integrations"
        }, {
            value: AccountSettingsTab.ApiTokens,
            title: "API tokens"
        }, {
            value: AccountSettingsTab.Security,
            title: "Security"
        }, {
            value: AccountSettingsTab.Desktop,
            title: "Desktop App"
        }]
    selection: App.navigator.accountTab
    scope: SettingsRoute.Account
    onTabChosen: value => App.navigator.openAccountSettings(value)

    ApiTokensModel {
        id: tokens
        api: App.api
        auth: App.auth
        links: App.linkOpener
    }

    Component.onDestruction: tokens.wipe()

    Repeater {
        model: App.navigator.accountTab === AccountSettingsTab.Details ? 1 : 0
        delegate: UserDetailsTab {}
    }
    Repeater {
        model: App.navigator.accountTab === AccountSettingsTab.Integrations ? 1 : 0
        delegate: IntegrationsTab {}
    }
    Repeater {
        model: App.navigator.accountTab === AccountSettingsTab.ApiTokens ? 1 : 0
        delegate: ApiTokensTab {
            tokensModel: tokens
        }
    }
    Repeater {
        model: App.navigator.accountTab === AccountSettingsTab.Security ? 1 : 0
        delegate: SecurityTab {}
    }
    Repeater {
        model: App.navigator.accountTab === AccountSettingsTab.Desktop ? 1 : 0
        delegate: DesktopSettingsTab {}
    }
}
