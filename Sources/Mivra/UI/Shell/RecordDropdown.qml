import QtQuick
import Mivra.App
import Mivra.Kit
import Mivra.Shell

// The record menu: add a live meeting, or schedule a new online meeting whose link opens in the
// browser. The scheduling rows need the matching calendar connection.
MenuPanel {
    id: root

    readonly property bool googleConnected: App.auth.passport.googleConnected
    readonly property bool microsoftConnected: App.auth.passport.microsoftConnected

    panelWidth: 264
    framed: false
    topPadding: 0
    bottomPadding: 0
    sidePadding: 0
    onDismissed: App.chrome.showRecordMenu = false

    // A menu opened again starts afresh, even while an earlier request still runs.
    onVisibleChanged: {
        if (!visible)
            App.meetingLinks.reset()
    }

    DropdownPanel {
        panelWidth: 264

        DropdownMenuRow {
            objectName: "addLiveMeetingRow"
            width: parent.width
            iconName: "notebook-pen"
            label: "Add live meeting"
            onClicked: {
                App.chrome.showRecordMenu = false
                App.chrome.showAddLiveMeeting = true
            }
        }
        DropdownMenuRow {
            objectName: "googleRow"
            width: parent.width
            brandIcon: "google-calendar"
            label: "Schedule in Google Calendar"
            enabled: root.googleConnected && !App.meetingLinks.scheduling
            restOpacity: root.googleConnected ? 1 : 0.45
            // The request is started before the menu goes away with its rows.
            onClicked: {
                App.meetingLinks.schedule(true)
                App.chrome.showRecordMenu = false
            }
        }
        DropdownMenuRow {
            objectName: "outlookRow"
            width: parent.width
            brandIcon: "microsoft"
            label: "Schedule in Outlook"
            enabled: root.microsoftConnected && !App.meetingLinks.scheduling
            restOpacity: root.microsoftConnected ? 1 : 0.45
            // The request is started before the menu goes away with its rows.
            onClicked: {
                App.meetingLinks.schedule(false)
                App.chrome.showRecordMenu = false
            }
        }
    }
}
