import QtQuick
import Mivra.Auth
import Mivra.Models
import Mivra.Kit
import Mivra.Settings

// "User details": the names (filled from the signed-in user each time the tab shows), saved with
// the button, and signing out.
Column {
    id: root

    // The window's services, from the page.
    required property APIClient api
    required property AuthManager auth
    required property SaveKeeper saveKeeper
    readonly property UserDetailsModel detailsModel: details

    width: parent ? parent.width : implicitWidth
    spacing: 40

    UserDetailsModel {
        id: details
        api: root.api
        auth: root.auth
        saveKeeper: root.saveKeeper
        active: true
    }

    SettingsSection {
        width: root.width
        icon: "user"
        title: "User details"

        // Who is signed in, as the account holds it (not as typed below).
        Row {
            objectName: "identityRow"
            width: parent.width
            height: Math.max(avatar.height, identityTexts.implicitHeight) + 24
            spacing: 14

            CircleAvatar {
                id: avatar
                anchors.verticalCenter: parent.verticalCenter
                size: 52
                pictureUrl: details.pictureUrl
                initials: details.initials
            }

            Column {
                id: identityTexts
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - avatar.width - 14
                spacing: 2

                MvText {
                    objectName: "identityName"
                    width: parent.width
                    text: details.displayName
                    elide: Text.ElideRight
                    color: Pelto.text
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                }

                MvText {
                    objectName: "identityEmail"
                    width: parent.width
                    text: details.email
                    elide: Text.ElideRight
                    color: Pelto.secondary
                    font.pointSize: 12.5 * 0.75
                }
            }
        }

        Row {
            objectName: "nameFields"
            width: Math.min(parent.width, 460)
            spacing: 12

            PeltoTextField {
                id: firstField
                objectName: "firstNameField"
                width: (parent.width - 12) / 2
                label: "First Name"
                required: true
                text: details.firstName
            }

            PeltoTextField {
                id: lastField
                objectName: "lastNameField"
                width: (parent.width - 12) / 2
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
