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
    required property var recorder
    // The session screens come from their own module; these slots default to plain titles.
    property Component offlineScreen: offlineSlot
    property Component loginScreen: loginSlot
    // Passed on to the signed-in window (see MainView).
    property var pages: ({})
    property Component askDockView: null
    property Component askDockLauncher: null
    // Emitted each time a root view appears, so the app can reopen a closed window through it.
    signal appeared()

    readonly property string screen: ShellLogic.rootScreen(root.connectivity.state,
                                                           root.recorder.phase,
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
            screenLoader.setSource(Qt.resolvedUrl("MainView.qml"), {
                app: root.app, auth: root.auth, recorder: root.recorder,
                pages: root.pages, askDockView: root.askDockView,
                askDockLauncher: root.askDockLauncher })
        } else {
            screenLoader.sourceComponent = root.screen === "offline" ? root.offlineScreen
                                                                     : root.loginScreen
        }
    }
    onScreenChanged: showScreen()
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
    Connections {
        target: root.connectivity
        function onStateChanged() {
            const current = root.connectivity.state
            if (ShellLogic.restoreOnReconnect(root.previousConnectivity, current, root.auth.state))
                root.auth.restore()
            root.previousConnectivity = current
        }
    }

    Component.onCompleted: {
        showScreen()
        root.previousConnectivity = root.connectivity.state
        root.appeared()
    }
}
