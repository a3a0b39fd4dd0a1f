import QtQuick
import Mivra.Shell

// The root view over stand-in state objects, for view tests and the page-switch benchmark.
Item {
    id: scene

    anchors.fill: parent

    readonly property alias app: app
    readonly property alias auth: auth
    readonly property alias recorder: recorder
    readonly property alias connectivity: connectivity

    FakeApp {
        id: app
        recorder: recorder
    }
    FakeAuth { id: auth }
    FakeRecorder { id: recorder }
    FakeConnectivity { id: connectivity }

    RootView {
        objectName: "rootView"
        anchors.fill: parent
        app: app
        auth: auth
        connectivity: connectivity
        recorder: recorder
    }
}
