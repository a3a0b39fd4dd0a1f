import Mivra.App
import Mivra.Settings

// The account settings as the main window shows them.
AccountSettingsPage {
    api: App.api
    auth: App.auth
    navigator: App.navigator
    linkOpener: App.linkOpener
    detector: App.detector
    recorder: App.recorder
    saveKeeper: App.saveKeeper
}
