import QtQuick
import Mivra.Auth
import Mivra.Models
import Mivra.Kit
import Mivra.Settings

// "Security": a link to set or change the password, sent by e-mail.
Column {
    id: root

    // The window's services, from the page.
    required property APIClient api
    required property AuthManager auth
    width: parent ? parent.width : implicitWidth
    spacing: 40

    SecurityModel {
        id: security
        api: root.api
        auth: root.auth
        active: true
    }

    SettingsSection {
        width: root.width
        icon: "lock"
        title: "Password"
        subtitle: "We'll email you a secure link to set or change your password. The link expires after 24 hours."

        SettingRow {
            title: "Change password"
            description: security.resetLine

            Row {
                spacing: 12

                ConfirmationMark {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: security.sent
                    text: "Email sent"
                }

                MvPrimaryButton {
                    objectName: "sendResetButton"
                    title: security.sending ? "Sending…" : "Send reset link"
                    // One link at a time: the button rests while one is on its way.
                    enabled: !security.sending
                    restOpacity: enabled ? 1 : 0.6
                    onClicked: security.sendReset()
                }
            }
        }
    }

    MvText {
        objectName: "sendError"
        visible: security.sendError.length > 0
        width: root.width
        text: security.sendError
        color: Pelto.red
        font.pixelSize: 12
        wrapMode: Text.Wrap
    }
}
