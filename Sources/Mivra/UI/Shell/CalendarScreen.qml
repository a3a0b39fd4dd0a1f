import Mivra.App
import Mivra.Calendar

// The calendar page as the main window shows it; its rail starts a recording as the program does.
CalendarPage {
    api: App.api
    auth: App.auth
    recorder: App.recorder
    navigator: App.navigator
    chrome: App.chrome
    onStartRecordingRequested: App.startRecordingAndOpen()
}
