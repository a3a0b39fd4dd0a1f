pragma ComponentBehavior: Bound

import QtQuick
import Mivra.Auth
import Mivra.Contracts
import Mivra.Models
import Mivra.Settings

// The signed-in user's own settings: five tabs, the selected one in the navigator. Each tab's view
// is made afresh when its tab is chosen; the API tokens' model belongs to the page, so a token
// created while another tab shows is still shown on coming back, and its secret is wiped when the
// page closes or another account signs in. The window hands in its services (`navigator` is the
// frame's).
SettingsPageFrame {
    id: root

    required property APIClient api
    required property AuthManager auth
    required property LinkOpener linkOpener
    required property CallDetection detector
    required property Recorder recorder
    // Holds the saves of a tab that closes while they run.
    required property SaveKeeper saveKeeper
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
    selection: root.navigator.accountTab
    scope: SettingsRoute.Account
    onTabChosen: value => root.navigator.openAccountSettings(value)

    ApiTokensModel {
        id: tokens
        api: root.api
        auth: root.auth
        links: root.linkOpener
    }

    Component.onDestruction: tokens.wipe()

    Repeater {
        model: root.navigator.accountTab === AccountSettingsTab.Details ? 1 : 0
        delegate: UserDetailsTab {
            api: root.api
            auth: root.auth
            saveKeeper: root.saveKeeper
        }
    }
    Repeater {
        model: root.navigator.accountTab === AccountSettingsTab.Integrations ? 1 : 0
        delegate: IntegrationsTab {
            api: root.api
            auth: root.auth
            linkOpener: root.linkOpener
        }
    }
    Repeater {
        model: root.navigator.accountTab === AccountSettingsTab.ApiTokens ? 1 : 0
        delegate: ApiTokensTab {
            tokensModel: tokens
        }
    }
    Repeater {
        model: root.navigator.accountTab === AccountSettingsTab.Security ? 1 : 0
        delegate: SecurityTab {
            api: root.api
            auth: root.auth
        }
    }
    Repeater {
        model: root.navigator.accountTab === AccountSettingsTab.Desktop ? 1 : 0
        delegate: DesktopSettingsTab {
            detector: root.detector
            recorder: root.recorder
        }
    }
}
