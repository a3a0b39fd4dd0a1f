import QtQuick
import QtQuick.Controls

// The main window around the root view. The program passes the shared state objects in as
// initial properties; until it has them the window shows only its chrome.
ApplicationWindow {
    id: window

    property var app: null
    property var auth: null
    property var connectivity: null
    property var recorder: null
    // Screens and layers other areas provide (see RootView and MainView).
    property Component offlineScreen: null
    property Component loginScreen: null
    property var mainViewOptions: ({})
    property alias rootView: root.item

    width: 1200
    height: 780
    minimumWidth: 980
    minimumHeight: 620
    visible: true
    title: "mivra"
    color: "#F5F6FD"

    Loader {
        id: root
        anchors.fill: parent
    }
    Component.onCompleted: {
        if (!window.app || !window.auth || !window.connectivity)
            return
        const options = { objectName: "rootView", app: window.app, auth: window.auth,
                          connectivity: window.connectivity, recorder: window.recorder,
                          mainViewOptions: window.mainViewOptions }
        if (window.offlineScreen)
            options.offlineScreen = window.offlineScreen
        if (window.loginScreen)
            options.loginScreen = window.loginScreen
        root.setSource(Qt.resolvedUrl("RootView.qml"), options)
    }
}
