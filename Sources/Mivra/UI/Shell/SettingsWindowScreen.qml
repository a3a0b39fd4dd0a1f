import QtQuick
import Mivra.App
import Mivra.Kit
import Mivra.Settings

// The separate settings window, shown while the program says so and brought forward when asked
// for again; closing it says it no more.
SettingsWindow {
    id: settingsWindow

    auth: App.auth
    detector: App.detector
    onClosing: App.settingsWindowShown = false
    // A screen that shrinks or goes away leaves it inside the free area of a screen.
    Component.onCompleted: KitLogic.keepOnScreen(settingsWindow)

    Connections {
        target: App

        function onSettingsWindowRaiseRequested() {
            settingsWindow.raise()
            settingsWindow.requestActivate()
        }
    }
}
