import Mivra.App
import Mivra.Settings

// The workspace settings as the main window shows them.
TeamSettingsPage {
    api: App.api
    auth: App.auth
    navigator: App.navigator
}
