import QtQuick
import Mivra.Shell

// The root view over stand-in state objects, for view tests and the page-switch benchmark.
Item {
    id: scene

    anchors.fill: parent

    readonly property alias app: app
    // A real account manager replaces the stand-in when a test passes one in.
    property QtObject sessionAuth: null
    readonly property QtObject auth: sessionAuth ? sessionAuth : fakeAuth
    readonly property alias recorder: recorder
    readonly property alias connectivity: connectivity

    FakeApp {
        id: app
        recorder: recorder
    }
    FakeAuth { id: fakeAuth }
    FakeRecorder { id: recorder }
    FakeConnectivity { id: connectivity }

    RootView {
        objectName: "rootView"
        anchors.fill: parent
        app: app
        auth: scene.auth
        connectivity: connectivity
        recorder: recorder
    }
}
