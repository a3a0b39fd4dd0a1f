import QtQuick

// Stands in for the application state in view tests: the published fields and navigation
// operations the window shell reads and calls, by the same names.
QtObject {
    id: app

    property string selection: "today"
    property var openedMeeting: null
    property bool showRecorder: false
    property string settingsRoute: ""
    property string accountTab: "details"
    property string teamTab: "general"
    property string searchQuery: ""
    property bool showSearch: false
    property bool showProfileMenu: false
    property bool showRecordMenu: false
    property bool showAddLiveMeeting: false
    property bool showPermissionsGate: false
    property var meetingPanel: null
    property bool sidebarCollapsed: false
    property real windowWidth: 0
    property int liveMeetingSnapshotCount: 0
    readonly property bool isTightWindow: windowWidth > 0 && windowWidth < 880
    readonly property bool inSubpage: showRecorder || settingsRoute !== "" || !!openedMeeting
    property QtObject askDock: QtObject {
        property bool isOpen: false
        property real width: 380
    }
    property QtObject uploads: QtObject {
        property var items: []
        property var retryingId: null
        property int refreshCount: 0
        function refresh() { refreshCount++ }
    }
    property QtObject recorder: null
    property int startRecordingCount: 0

    // The collapse state remembered on entering a meeting or the recorder.
    property var rememberedCollapse: null

    function restoreCollapse() {
        if (rememberedCollapse !== null) {
            sidebarCollapsed = rememberedCollapse
            rememberedCollapse = null
        }
    }
    function collapseForSubpage() {
        if (rememberedCollapse === null)
            rememberedCollapse = sidebarCollapsed
        sidebarCollapsed = true
    }
    function select(item) {
        const wasSubpage = showRecorder || !!openedMeeting
        openedMeeting = null
        showRecorder = false
        settingsRoute = ""
        selection = item
        if (wasSubpage)
            restoreCollapse()
    }
    function goBack() {
        const wasSubpage = showRecorder || !!openedMeeting
        if (showRecorder)
            showRecorder = false
        else if (settingsRoute !== "")
            settingsRoute = ""
        else
            openedMeeting = null
        if (wasSubpage)
            restoreCollapse()
    }
    function openMeeting(review) {
        openedMeeting = review
        collapseForSubpage()
    }
    function openRecorder() {
        openedMeeting = null
        settingsRoute = ""
        showRecorder = true
        collapseForSubpage()
    }
    function openAccountSettings(tab) {
        const wasSubpage = showRecorder || !!openedMeeting
        openedMeeting = null
        showRecorder = false
        accountTab = tab
        settingsRoute = "account"
        if (wasSubpage)
            restoreCollapse()
    }
    function openTeamSettings(tab) {
        const wasSubpage = showRecorder || !!openedMeeting
        openedMeeting = null
        showRecorder = false
        teamTab = tab
        settingsRoute = "team"
        if (wasSubpage)
            restoreCollapse()
    }
    function startRecordingAndOpen() {
        startRecordingCount++
        if (recorder)
            recorder.phase = "starting"
        openRecorder()
    }
}
