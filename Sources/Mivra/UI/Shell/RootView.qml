import QtQuick
import Mivra.Kit
import Mivra.Shell

// The main window's content: the offline screen, the sign-in screen or the signed-in window, by
// the network, the recorder and the session. A busy recording keeps the signed-in window even
// when the network drops.
Item {
    id: root

    required property var app
    required property var auth
    required property var connectivity
    // The recorder; until the application has one, an idle stand-in keeps every control at rest.
    required property var recorder
    readonly property var activeRecorder: root.recorder ? root.recorder : idleRecorder
    // The session screens come from their own module; these slots default to plain titles.
    property Component offlineScreen: offlineSlot
    property Component loginScreen: loginSlot
    // Passed on to the signed-in window: the page views and layers other areas provide
    // (`pages`, `searchOverlay`, `askDockView` ... see MainView).
    property var mainViewOptions: ({})
    // Emitted each time a root view appears, so the app can reopen a closed window through it.
    signal appeared()

    readonly property string screen: ShellLogic.rootScreen(root.connectivity.state,
                                                           root.activeRecorder.phase,
                                                           root.auth.isSignedIn)
    property string previousConnectivity: ""

    Rectangle {
        anchors.fill: parent
        color: Pelto.chrome
    }

    // Each switch builds the new screen afresh and drops the old one with its state.
    Loader {
        id: screenLoader
        objectName: "rootScreen"
        anchors.fill: parent
    }
    function showScreen() {
        if (root.screen === "main") {
            screenLoader.setSource(Qt.resolvedUrl("MainView.qml"), Object.assign({
                app: root.app, auth: root.auth, recorder: root.activeRecorder
            }, root.mainViewOptions))
        } else {
            screenLoader.sourceComponent = root.screen === "offline" ? root.offlineScreen
                                                                     : root.loginScreen
        }
    }
    // Change handlers start after creation: the first values are not changes.
    property bool ready: false
    onScreenChanged: {
        if (root.ready)
            root.showScreen()
    }
    // The session screens may be handed in after the window is built.
    onOfflineScreenChanged: {
        if (root.ready && root.screen === "offline")
            root.showScreen()
    }
    onLoginScreenChanged: {
        if (root.ready && root.screen === "login")
            root.showScreen()
    }
    Component {
        id: offlineSlot
        PageSlot {
            objectName: "offlineScreen"
            title: "You're offline"
        }
    }
    Component {
        id: loginSlot
        PageSlot {
            objectName: "loginScreen"
            title: "Sign in"
        }
    }

    // Only a real reconnect of a signed-out client revalidates the stored session; the first
    // value is not a change.
    readonly property string connectivityState: root.connectivity.state
    onConnectivityStateChanged: {
        if (!root.ready)
            return
        if (ShellLogic.restoreOnReconnect(root.previousConnectivity, root.connectivityState,
                                          root.auth.state))
            root.auth.restore()
        root.previousConnectivity = root.connectivityState
    }

    Component.onCompleted: {
        root.ready = true
        showScreen()
        root.previousConnectivity = root.connectivity.state
        // A shown window lets the next request to reopen one through at once.
        if (typeof root.app.mainWindowAppeared === "function")
            root.app.mainWindowAppeared()
        root.appeared()
    }

    QtObject {
        id: idleRecorder
        readonly property string phase: "idle"
        readonly property bool isPaused: false
        property string title: ""
        property string callUrl: ""
        property bool captureMic: true
        property bool captureSystemAudio: true
        readonly property var attachedMeetingTitle: null
        readonly property QtObject clock: QtObject { readonly property int elapsedSeconds: 0 }
        readonly property QtObject transfer: QtObject {
            readonly property real uploadedBytes: 0
            readonly property real recordedBytes: 0
        }
        function pause() {}
        function resume() {}
        function stop() {}
    }
}
