import QtQuick
import Mivra.App
import Mivra.Kit
import Mivra.Settings

// "User details": the names (filled from the signed-in user each time the tab shows), saved with
// the button, and signing out.
Column {
    id: root

    readonly property UserDetailsModel detailsModel: details

    width: parent ? parent.width : implicitWidth
    spacing: 40

    UserDetailsModel {
        id: details
        api: App.api
        auth: App.auth
        active: true
    }

    SettingsSection {
        width: root.width
        icon: "user"
        title: "Profile"

        Row {
            width: parent.width
            spacing: 16
            topPadding: 8

            PeltoTextField {
                id: firstField
                objectName: "firstNameField"
                width: (parent.width - 16) / 2
                label: "First Name"
                required: true
                text: details.firstName
            }

            PeltoTextField {
                id: lastField
                objectName: "lastNameField"
                width: (parent.width - 16) / 2
                label: "Last Name"
                text: details.lastName
            }

            Connections {
                target: firstField.input
                function onTextEdited() {
                    details.firstName = firstField.text;
                }
            }

            Connections {
                target: lastField.input
                function onTextEdited() {
                    details.lastName = lastField.text;
                }
            }
        }

        SaveRow {
            saving: details.saving
            saved: details.saved
            onSave: details.save()
        }
    }

    SettingsSection {
        width: root.width
        icon: "log-out"
        title: "Session"

        SettingRow {
            title: details.signedInAs
            description: "Signing out removes this device's session token."

            MvSecondaryButton {
                objectName: "logoutButton"
                title: "Logout"
                tint: Pelto.red
                onClicked: details.signOut()
            }
        }
    }

    MvText {
        objectName: "detailsError"
        visible: details.saveError !== ""
        width: root.width
        text: details.saveError
        color: Pelto.red
        font.pixelSize: 12
        wrapMode: Text.Wrap
    }
}
