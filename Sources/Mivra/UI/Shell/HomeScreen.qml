import Mivra.App
import Mivra.Home

// The meetings home as the main window shows it.
MeetingsHomePage {
    api: App.api
    auth: App.auth
    navigator: App.navigator
    chrome: App.chrome
    askDock: App.askDock
}
