import Mivra.App
import Mivra.Search

// The search overlay as the main window's search layer shows it.
SearchOverlay {
    api: App.api
    auth: App.auth
    chrome: App.chrome
    navigator: App.navigator
    askDock: App.askDock
}
