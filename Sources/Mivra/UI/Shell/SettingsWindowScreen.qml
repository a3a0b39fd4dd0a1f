import QtQuick
import Mivra.App
import Mivra.Settings

// The separate settings window, shown while the program says so and brought forward when asked
// for again; closing it says it no more.
SettingsWindow {
    id: settingsWindow

    auth: App.auth
    detector: App.detector
    onClosing: App.settingsWindowShown = false

    Connections {
        target: App

        function onSettingsWindowRaiseRequested() {
            settingsWindow.raise()
            settingsWindow.requestActivate()
        }
    }
}
