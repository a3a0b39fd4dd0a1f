import Mivra.App
import Mivra.Status

// The meeting status page as the main window shows it.
StatusPage {
    api: App.api
    auth: App.auth
    navigator: App.navigator
}
