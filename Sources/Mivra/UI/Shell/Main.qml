import QtQuick
import QtQuick.Controls
import Mivra.App
import Mivra.Shell

// The main window around the root view, which reads the application through the `App` singleton.
ApplicationWindow {
    id: window

    width: 1200
    height: 780
    minimumWidth: 980
    minimumHeight: 620
    visible: true
    title: "mivra"
    color: "#F5F6FD"

    // A feature's view, when the program carries its module (a window without it shows titles).
    function featureView(url) {
        const component = Qt.createComponent(url)
        return component.status === Component.Ready ? component : null
    }

    RootView {
        objectName: "rootView"
        anchors.fill: parent
        mainViewOptions: ({
            pages: { [AppPage.Home]: window.featureView("qrc:/Mivra/Home/MeetingsHomePage.qml") },
            addLiveMeetingSheet: window.featureView("qrc:/Mivra/Home/AddLiveMeetingSheet.qml")
        })
    }
}
