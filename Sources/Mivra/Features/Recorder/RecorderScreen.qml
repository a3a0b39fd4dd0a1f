import QtQuick
import Mivra.App
import Mivra.RecorderScreen

// The recorder page as the main window shows it, over the program's recording engine.
RecorderPage {
    model: RecorderPageModel {
        recorder: App.recording
        navigator: App.navigator
        snapshots: App.snapshots
    }
}
