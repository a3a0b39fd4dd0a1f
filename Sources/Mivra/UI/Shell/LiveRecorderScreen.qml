pragma ComponentBehavior: Bound
import QtQuick
import Mivra.App
import Mivra.RecorderScreen
import Mivra.LiveMeeting

// The recorder page as the main window shows it, with the live meeting screen in its live area
// while a recording runs and is saved (built afresh for each recording).
RecorderPage {
    id: page

    model: RecorderPageModel {
        recorder: App.recording
        navigator: App.navigator
        snapshots: App.snapshots
    }

    Repeater {
        model: page.model.content === RecorderPageModel.Live ? 1 : 0
        delegate: LiveMeetingView {
            parent: page.liveArea
            width: page.liveArea.width
            height: page.liveArea.height
            recorder: page.model.recorder
            api: App.api
            auth: App.auth
            notesKeeper: App.notesKeeper
            callAssistant: App.callAssistant
        }
    }
}
