import Mivra.App
import Mivra.Settings

// The tray menu's settings window, shown while the program says so; closing it says it no more.
SettingsWindow {
    auth: App.auth
    detector: App.detector
    onClosing: App.settingsWindowShown = false
}
