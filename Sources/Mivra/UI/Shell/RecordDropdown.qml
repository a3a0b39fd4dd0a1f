import QtQuick
import Mivra.Kit
import Mivra.Shell

// The record menu: add a live meeting, or schedule a new online meeting whose link opens in the
// browser. The scheduling rows need the matching calendar connection.
MenuPanel {
    id: root

    required property var app
    required property var auth

    readonly property bool googleConnected: !!root.auth.passport
                                            && root.auth.passport.googleConnected === true
    readonly property bool microsoftConnected: !!root.auth.passport
                                               && root.auth.passport.microsoftConnected === true

    panelWidth: 264
    framed: false
    topPadding: 0
    bottomPadding: 0
    sidePadding: 0
    onDismissed: root.app.showRecordMenu = false

    MeetingLinkScheduler {
        id: scheduler
        auth: root.auth
    }
    // A menu opened again starts afresh, even while an earlier request still runs.
    onVisibleChanged: {
        if (!visible)
            scheduler.reset()
    }

    DropdownPanel {
        panelWidth: 264

        DropdownMenuRow {
            objectName: "addLiveMeetingRow"
            width: parent.width
            iconName: "notebook-pen"
            label: "Add live meeting"
            onClicked: {
                root.app.showRecordMenu = false
                root.app.showAddLiveMeeting = true
            }
        }
        DropdownMenuRow {
            objectName: "googleRow"
            width: parent.width
            brandIcon: "google-calendar"
            label: "Schedule in Google Calendar"
            enabled: root.googleConnected && !scheduler.scheduling
            opacity: root.googleConnected ? 1 : 0.45
            // The request is started before the menu goes away with its rows.
            onClicked: {
                scheduler.schedule(true)
                root.app.showRecordMenu = false
            }
        }
        DropdownMenuRow {
            objectName: "outlookRow"
            width: parent.width
            brandIcon: "microsoft"
            label: "Schedule in Outlook"
            enabled: root.microsoftConnected && !scheduler.scheduling
            opacity: root.microsoftConnected ? 1 : 0.45
            // The request is started before the menu goes away with its rows.
            onClicked: {
                scheduler.schedule(false)
                root.app.showRecordMenu = false
            }
        }
    }
}
