import Mivra.App
import Mivra.MeetingPage

// The opened meeting's page as the main window shows it.
MeetingPage {
    api: App.api
    auth: App.auth
    navigator: App.navigator
    chrome: App.chrome
    snapshots: App.snapshots
    notesKeeper: App.notesKeeper
    transcriptKeeper: App.transcriptKeeper
    saveKeeper: App.saveKeeper
    linkOpener: App.linkOpener
    askDock: App.askDock
    overlay: App.overlay
}
