import QtQuick
import QtQuick.Controls
import Mivra.App
import Mivra.Ask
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

    RootView {
        objectName: "rootView"
        anchors.fill: parent
        // Each page, layer and sheet is named by the shell's file that hands it the program's
        // services, so its module's views are read and compiled when it first shows, not before
        // the window's first frame.
        mainViewOptions: ({
            pages: {
                [AppPage.Recorder]: "qrc:/Mivra/Shell/LiveRecorderScreen.qml",
                [AppPage.Today]: "qrc:/Mivra/Shell/TodayScreen.qml",
                [AppPage.Home]: "qrc:/Mivra/Shell/HomeScreen.qml",
                [AppPage.Calendar]: "qrc:/Mivra/Shell/CalendarScreen.qml",
                [AppPage.Meeting]: "qrc:/Mivra/Shell/MeetingScreen.qml",
                [AppPage.Uploading]: "qrc:/Mivra/Shell/UploadsScreen.qml",
                [AppPage.Status]: "qrc:/Mivra/Shell/StatusScreen.qml",
                [AppPage.AccountSettings]: "qrc:/Mivra/Shell/AccountSettingsScreen.qml",
                [AppPage.TeamSettings]: "qrc:/Mivra/Shell/TeamSettingsScreen.qml",
                [AppPage.ActionItems]: "qrc:/Mivra/Shell/ActionItemsScreen.qml"
            },
            addLiveMeetingSheet: "qrc:/Mivra/Shell/AddLiveMeetingScreen.qml",
            meetingDetailsPanel: "qrc:/Mivra/Shell/MeetingPanelScreen.qml",
            searchOverlay: "qrc:/Mivra/Shell/SearchScreen.qml",
            askDockView: (App.askDock as AskDockModel) ? "qrc:/Mivra/Ask/AskDockView.qml" : null,
            askDockLauncher: (App.askDock as AskDockModel) ? askDockLauncher : null
        })
    }

    // The program's Ask launcher (a stand-in dock of a test has none, nor a dock view).
    Component {
        id: askDockLauncher
        AskDockLauncher {
            dock: App.askDock as AskDockModel
        }
    }

    // A meeting asked for by its id (a link, a notification, a search hit) that cannot be opened.
    Repeater {
        model: App.links.unavailableShown ? 1 : 0
        delegate: MessageAlert {
            objectName: "meetingUnavailableAlert"
            // The window's content item, where the repeater places it.
            anchors.fill: parent
            message: App.links.unavailableMessage
            detail: App.links.unavailableDetail
            onDismissed: App.links.dismissUnavailable()
        }
    }

    // A profile file that could not be read at start, while the stored session still signed in.
    Repeater {
        model: App.auth.profileAlert !== "" && App.auth.isSignedIn ? 1 : 0
        delegate: MessageAlert {
            objectName: "profileAlert"
            anchors.fill: parent
            message: "Part of your profile could not be read"
            detail: App.auth.profileAlert
            onDismissed: App.auth.dismissProfileAlert()
        }
    }

    // Unsent notes or transcript edits kept by an earlier run in a file that could not be read.
    Repeater {
        model: App.unsentSaves.problem !== "" ? 1 : 0
        delegate: MessageAlert {
            objectName: "unsentSavesAlert"
            anchors.fill: parent
            message: "Your unsent notes could not be read"
            detail: App.unsentSaves.problem
            onDismissed: App.unsentSaves.dismissProblem()
        }
    }

    // A sign-in, switch or sign-out the account folder could not keep: it lasts until mivra
    // quits, and says why.
    Repeater {
        model: App.auth.notSaved !== "" ? 1 : 0
        delegate: MessageAlert {
            objectName: "notSavedAlert"
            anchors.fill: parent
            message: App.auth.notSavedTitle
            detail: App.auth.notSaved
            onDismissed: App.auth.dismissNotSaved()
        }
    }

    // The separate settings window (the desktop's "Settings" action of mivra); made while shown.
    Loader {
        objectName: "settingsWindowLoader"
        active: App.settingsWindowShown
        source: "qrc:/Mivra/Shell/SettingsWindowScreen.qml"
    }
}
