import QtQuick
import Mivra.App
import Mivra.RecorderScreen

// The recorder page as the main window shows it, over the application's recorder.
RecorderPage {
    model: RecorderPageModel {
        recorder: App.recorder
        api: App.api
        links: App.links
        snapshots: App.snapshots
    }
}
