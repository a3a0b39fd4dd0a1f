import QtQuick
import QtQuick.Templates as T
import Mivra.App
import Mivra.Kit
import Mivra.Shell

// The main window's content: the offline screen, the sign-in screen or the signed-in window, by
// the network, the recorder and the session. A busy recording keeps the signed-in window even
// when the network drops. The offline screen covers the signed-in window without taking it down:
// when the service is back the window is as it was left (the open page with its tab, what was
// typed) and the text that had the keyboard has it again.
Item {
    id: root

    // The session screens; a test may hand in others. Without one, the screen's file is read
    // and compiled when it first shows, so a signed-in start never loads the sign-in screens.
    property Component offlineScreen: null
    property Component loginScreen: null
    // Passed on to the signed-in window: the page views and layers other areas provide
    // (`pages`, `searchOverlay`, `askDockView` ... see MainView).
    property var mainViewOptions: ({})

    // A `ShellLogic.Screen`.
    readonly property int screen: ShellLogic.rootScreen(App.connectivity.state, App.recorder.busy,
                                                        App.auth.isSignedIn)
    property string previousConnectivity: ""

    Rectangle {
        anchors.fill: parent
        color: Pelto.chrome
    }

    // The signed-in window: hidden while the offline screen shows, dropped with its state when
    // the sign-in screen does.
    Loader {
        id: mainLoader
        anchors.fill: parent
        visible: false
    }
    // The offline or the sign-in screen; each switch builds it afresh.
    Loader {
        id: screenLoader
        objectName: "rootScreen"
        anchors.fill: parent
    }
    // What had the keyboard in the signed-in window when the offline screen covered it.
    property Item keptFocus: null
    // The window's layer of menus and cards (as a plain object: typed as an item, Qt 6.4's
    // compiler fails on it).
    readonly property QtObject windowOverlay: T.Overlay.overlay
    function coverMainView() {
        if (!mainLoader.item || !mainLoader.visible)
            return
        const focused = root.Window.activeFocusItem
        const overlay = root.windowOverlay
        let inside = false
        for (let item = focused; item; item = item.parent) {
            if (item === mainLoader.item || (overlay && item === overlay))
                inside = true
        }
        root.keptFocus = inside ? focused : null
        mainLoader.visible = false
        // A hidden item keeps the keyboard in Qt: the covering screen takes it.
        screenLoader.forceActiveFocus()
        // Its open menus and cards wait, unseen and out of reach, under the offline screen.
        if (overlay) {
            overlay.opacity = 0
            overlay.enabled = false
        }
    }
    function showOverlay() {
        const overlay = root.windowOverlay
        if (overlay) {
            overlay.opacity = 1
            overlay.enabled = true
        }
    }
    function uncoverMainView() {
        root.showOverlay()
        mainLoader.visible = true
        if (root.keptFocus)
            root.keptFocus.forceActiveFocus()
        root.keptFocus = null
    }
    // While the stored session is checked, the signed-in window's files and its first page's are
    // read and compiled (nothing is built), so the window shows sooner once the check passes.
    property list<Component> prepared
    function prepareMainView() {
        root.prepared = [Qt.createComponent("MainView.qml", Component.Asynchronous)]
        const page = root.mainViewOptions.pages ? root.mainViewOptions.pages[App.navigator.page]
                                                : undefined
        if (typeof page === "string")
            root.prepared.push(Qt.createComponent(page, Component.Asynchronous))
    }
    function showScreen() {
        startupCheck.stop()
        if (root.screen === ShellLogic.Main) {
            screenLoader.sourceComponent = null
            screenLoader.source = ""
            if (mainLoader.item)
                root.uncoverMainView()
            else {
                // Shown before it is built: its items are made visible, rather than made hidden
                // and then turned visible one by one.
                mainLoader.visible = true
                mainLoader.setSource(Qt.resolvedUrl("MainView.qml"), root.mainViewOptions)
            }
        } else if (root.screen === ShellLogic.Offline) {
            root.coverMainView()
            if (root.offlineScreen)
                screenLoader.sourceComponent = root.offlineScreen
            else
                screenLoader.setSource("qrc:/Mivra/Session/OfflineView.qml",
                                       { objectName: "offlineScreen",
                                         problem: App.auth.profileProblem })
        } else {
            root.keptFocus = null
            root.showOverlay()
            mainLoader.source = ""
            mainLoader.visible = false
            if (root.loginScreen)
                screenLoader.sourceComponent = root.loginScreen
            else
                screenLoader.setSource("qrc:/Mivra/Session/LoginView.qml",
                                       { objectName: "loginScreen", auth: App.auth })
        }
        root.prepared = []
    }
    // Change handlers start after creation: the first values are not changes.
    property bool ready: false
    onScreenChanged: {
        if (root.ready)
            root.showScreen()
    }
    // The session screens may be handed in after the window is built.
    onOfflineScreenChanged: {
        if (root.ready && root.screen === ShellLogic.Offline)
            root.showScreen()
    }
    onLoginScreenChanged: {
        if (root.ready && root.screen === ShellLogic.Login)
            root.showScreen()
    }

    // Only a real reconnect of a signed-out client revalidates the stored session; the first
    // value is not a change.
    readonly property string connectivityState: App.connectivity.state
    onConnectivityStateChanged: {
        if (!root.ready)
            return
        if (ShellLogic.restoreOnReconnect(root.previousConnectivity, root.connectivityState,
                                          App.auth.state))
            App.auth.restore()
        root.previousConnectivity = root.connectivityState
    }

    // While the stored session is checked at start, the sign-in screen waits a moment: a session
    // that checks out goes straight to the signed-in window, without building the sign-in screen
    // and drawing it first. A slow check shows "Signing in…" after the pause.
    Timer {
        id: startupCheck
        interval: 600
        onTriggered: root.showScreen()
    }
    // A check that fails shows the sign-in screen at once.
    readonly property int authState: App.auth.state
    onAuthStateChanged: {
        if (startupCheck.running && root.authState !== AuthManager.Validating)
            root.showScreen()
    }
    Component.onCompleted: {
        root.ready = true
        if (root.screen === ShellLogic.Login && App.auth.state === AuthManager.Validating) {
            startupCheck.start()
            root.prepareMainView()
        } else
            showScreen()
        root.previousConnectivity = App.connectivity.state
        // A shown window lets the next request to reopen one through at once.
        App.focus.mainWindowAppeared()
    }
    // So does each later showing (after the window was closed to the tray).
    readonly property bool windowShown: root.Window.visibility !== Window.Hidden
    onWindowShownChanged: {
        if (root.windowShown)
            App.focus.mainWindowAppeared()
    }
}
