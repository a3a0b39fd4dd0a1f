import Mivra.App
import Mivra.Calendar

// The calendar page as the main window shows it.
CalendarPage {
    api: App.api
    auth: App.auth
    recorder: App.recorder
    navigator: App.navigator
    chrome: App.chrome
}
