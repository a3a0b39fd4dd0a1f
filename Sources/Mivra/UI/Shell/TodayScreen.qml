import Mivra.App
import Mivra.Today

// The Today page as the main window shows it.
TodayPage {
    api: App.api
    auth: App.auth
    recorder: App.recorder
    navigator: App.navigator
    chrome: App.chrome
}
