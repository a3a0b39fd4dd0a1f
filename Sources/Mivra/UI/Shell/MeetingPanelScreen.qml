import Mivra.App
import Mivra.Contracts
import Mivra.MeetingPanel

// The meeting details panel as the main window's drawer shows it: a merged meeting opens in place
// of the one shown, and a recording set up here starts and shows the recorder.
MeetingDetailsPanel {
    id: screen

    // The drawer closes after the window let go of its target; the panel keeps what it opened with.
    property meetingPanelTarget closedTarget

    target: App.chrome.meetingPanel ?? screen.closedTarget
    api: App.api
    auth: App.auth
    recorder: App.recorder
    navigator: App.navigator
    chrome: App.chrome
    linkOpener: App.linkOpener
    onReplaceMeetingRequested: uriId => App.links.replaceOpenedMeeting(uriId)
    onStartRecordingRequested: App.startRecordingAndOpen()
}
