import QtQuick
import QtQuick.Controls
import Mivra.App
import Mivra.Home
import Mivra.MeetingPage
import Mivra.RecorderScreen
import Mivra.Search
import Mivra.Shell
import Mivra.Status
import Mivra.Uploads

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

    RootView {
        objectName: "rootView"
        anchors.fill: parent
        mainViewOptions: ({
            pages: {
                [AppPage.Recorder]: recorderPage,
                [AppPage.Home]: homePage,
                [AppPage.Meeting]: meetingPage,
                [AppPage.Uploading]: uploadsPage,
                [AppPage.Status]: statusPage
            },
            addLiveMeetingSheet: addLiveMeetingSheet,
            searchOverlay: searchOverlay
        })
    }
    Component {
        id: recorderPage
        RecorderScreen {}
    }
    Component {
        id: homePage
        MeetingsHomePage {}
    }
    Component {
        id: meetingPage
        MeetingPage {}
    }
    Component {
        id: uploadsPage
        UploadingView {}
    }
    Component {
        id: searchOverlay
        SearchOverlay {}
    }
    Component {
        id: statusPage
        StatusPage {}
    }
    Component {
        id: addLiveMeetingSheet
        AddLiveMeetingSheet {}
    }

    // The floating card offered when a call is detected.
    MeetingPromptPanel {
        id: meetingPrompt
        callPrompt: App.callPrompt
    }
    MeetingPromptWindow {
        objectName: "meetingPromptWindow"
        panel: meetingPrompt
    }
}
