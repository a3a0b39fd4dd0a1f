import QtQuick
import Mivra.Auth
import Mivra.Contracts
import Mivra.Models
import Mivra.Settings

// "Integrations": the calendars the user connected and the workspace's Slack; each row opens its
// page of the web dashboard.
Column {
    id: root

    // The window's services, from the page.
    required property APIClient api
    required property AuthManager auth
    required property LinkOpener linkOpener
    width: parent ? parent.width : implicitWidth
    spacing: 40

    IntegrationsModel {
        id: integrations
        api: root.api
        auth: root.auth
        links: root.linkOpener
        active: true
    }

    SettingsSection {
        width: root.width
        icon: "link-2"
        title: "User integrations"
        subtitle: "Connect your calendars so mivra can see and join your meetings. Connections are authorized in the browser."

        IntegrationRow {
            objectName: "googleRow"
            icon: "google-calendar"
            brandIcon: true
            name: "Google Calendar"
            description: "Sync events from Google Calendar so the notetaker can auto-join your meetings."
            connected: integrations.googleConnected
            divider: true
            onManage: integrations.openManage("dashboard/account/integrations")
        }

        IntegrationRow {
            objectName: "outlookRow"
            icon: "microsoft"
            brandIcon: true
            name: "Microsoft Outlook"
            description: "Sync events from Outlook Calendar so the notetaker can auto-join your meetings."
            connected: integrations.microsoftConnected
            onManage: integrations.openManage("dashboard/account/integrations")
        }
    }

    SettingsSection {
        width: root.width
        icon: "slack"
        title: "Team integrations"
        subtitle: "Workspace-level connections shared with your whole team. Connecting and channel routing are managed in the browser by team admins."

        IntegrationRow {
            objectName: "slackRow"
            icon: "slack"
            name: "Slack"
            description: integrations.slackDescription
            connected: integrations.slackConnected
            onManage: integrations.openManage("dashboard/team/integrations")
        }
    }
}
