import QtQuick
import Mivra.Auth
import Mivra.Models
import Mivra.Kit
import Mivra.Settings

// "General": the active workspace's meeting preferences, saved by themselves half a second after
// the last change; the line under them says "Saving…", "Saved" or what failed.
Column {
    id: root

    // The window's services, from the page.
    required property APIClient api
    required property AuthManager auth
    readonly property TeamGeneralModel generalModel: general

    width: parent ? parent.width : implicitWidth
    spacing: 40

    TeamGeneralModel {
        id: general
        api: root.api
        auth: root.auth
        active: true
    }

    // The status line sits 20 under the section; the blocks are 40 apart.
    Column {
        width: root.width
        spacing: 20

        SettingsSection {
            width: root.width
            icon: "sparkles"
            title: "Meeting preferences"
            subtitle: "How the mivra notetaker joins and follows up on your team's meetings."

            SettingRow {
                title: "Workspace name"
                description: general.isAdmin ? "" : "Only team admins can rename the workspace."
                divider: true

                PeltoInput {
                    id: nameField
                    objectName: "workspaceNameField"
                    width: 240
                    enabled: general.isAdmin
                    opacity: general.isAdmin ? 1 : 0.6
                    text: general.teamName
                    onTextEdited: general.teamName = nameField.text
                }
            }

            Item {
                width: parent.width
                height: selector.height + 36

                AutoJoinSelector {
                    id: selector
                    y: 18
                    model: general
                }
            }

            Rectangle {
                width: parent.width
                height: 1
                color: Pelto.borderLight
            }

            SettingRow {
                title: "Meeting language"
                description: general.isAdmin ? "Language mivra uses for meeting transcription and summaries." : "Only team admins can change the meeting language."
                divider: true

                PillDropdown {
                    objectName: "languageDropdown"
                    enabled: general.isAdmin
                    restOpacity: general.isAdmin ? 1 : 0.6
                    label: general.languageLabel
                    options: general.languageOptions
                    onOptionSelected: value => general.selectLanguage(value)
                }
            }

            SettingRow {
                title: "Default recording mode"
                description: general.isAdmin ? "Audio-only meetings still get transcripts, summaries and speaker detection, but no video playback." : "Only team admins can change the default recording mode."
                divider: true

                PillDropdown {
                    objectName: "recordingDropdown"
                    enabled: general.isAdmin
                    restOpacity: general.isAdmin ? 1 : 0.6
                    label: general.recordingModeLabel
                    options: general.recordingOptions
                    onOptionSelected: value => general.selectRecordingMode(value)
                }
            }

            SettingRow {
                title: "Email recap"
                description: general.isAdmin ? "Send a summary email to the organizer after each meeting." : "Only team admins can change the email recap setting."

                PeltoToggle {
                    objectName: "emailRecapToggle"
                    // Dimmed once, as a whole: the switch does not dim itself again.
                    opacity: general.isAdmin ? 1 : 0.6
                    disabled: !general.isAdmin
                    disabledOpacity: 1
                    isOn: general.emailRecap
                    onToggled: on => general.emailRecap = on
                }
            }
        }

        Row {
            objectName: "saveStatus"
            height: 20
            spacing: 8

            MvSpinner {
                size: MvControlSize.smallSpinner
                anchors.verticalCenter: parent.verticalCenter
                visible: general.saving
                running: general.saving
            }

            Lucide {
                anchors.verticalCenter: parent.verticalCenter
                visible: !general.saving && general.saved
                name: "circle-check"
                size: 14
                color: Pelto.green
            }

            MvText {
                anchors.verticalCenter: parent.verticalCenter
                text: general.saving ? "Saving…" : (general.saved ? "Saved" : "")
                color: Pelto.secondary
                font.pointSize: 12.5 * 0.75
            }
        }
    }

    MvText {
        objectName: "saveError"
        visible: general.saveError !== ""
        width: root.width
        text: general.saveError
        color: Pelto.red
        font.pixelSize: 12
        wrapMode: Text.Wrap
    }
}
