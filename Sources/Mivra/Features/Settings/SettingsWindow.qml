pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Window
import Mivra.Auth
import Mivra.Contracts
import Mivra.Kit
import Mivra.Settings

// The separate settings window (the desktop's "Settings" action of mivra): the account (and
// workspace), call detection and the service addresses for development. It works signed in or
// not. The program hands in its session and call detection, and learns of the closing from
// `closing`.
Window {
    id: window

    required property AuthManager auth
    required property CallDetection detector
    readonly property SettingsWindowModel settingsModel: settings

    width: 480
    height: 460
    minimumWidth: 480
    minimumHeight: 460
    maximumWidth: 480
    maximumHeight: 460
    visible: true
    title: "mivra Settings"
    color: Pelto.canvas

    SettingsWindowModel {
        id: settings
        auth: window.auth
    }

    component GroupTitle: MvText {
        color: Pelto.secondary
        font.pixelSize: 12
        font.weight: Font.DemiBold
        topPadding: 6
    }

    component Group: Rectangle {
        default property alias rows: groupColumn.data

        width: parent.width
        height: groupColumn.height + 20
        radius: 10
        color: "white"
        border.color: Pelto.border

        Column {
            id: groupColumn
            x: 14
            y: 10
            width: parent.width - 28
            spacing: 8
        }
    }

    component Labelled: Item {
        property string label
        property string value

        width: parent.width
        height: 22

        MvText {
            anchors.verticalCenter: parent.verticalCenter
            text: parent.label
            color: Pelto.text
            font.pixelSize: 13
        }

        MvText {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, parent.width - 140)
            horizontalAlignment: Text.AlignRight
            elide: Text.ElideMiddle
            text: parent.value
            color: Pelto.secondary
            font.pixelSize: 13
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: form.height + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: form
            x: 16
            y: 16
            width: window.width - 32
            spacing: 8

            GroupTitle {
                text: "Account"
            }

            Group {
                objectName: "accountGroup"

                Labelled {
                    visible: settings.signedIn
                    label: "Signed in as"
                    value: settings.displayName
                }

                Labelled {
                    visible: settings.signedIn
                    label: "Email"
                    value: settings.email
                }

                Item {
                    visible: settings.showTeamPicker
                    width: parent.width
                    height: teamPicker.height

                    MvText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Team"
                        color: Pelto.text
                        font.pixelSize: 13
                    }

                    SheetMenu {
                        id: teamPicker
                        objectName: "teamPicker"
                        anchors.right: parent.right
                        width: 220
                        topPadding: 7
                        bottomPadding: 7
                        shownText: settings.teamNames[settings.teamIndex] ?? ""
                        options: settings.teamOptions
                        current: String(settings.teamIndex)
                        onChosen: value => settings.selectTeam(Number(value))
                    }
                }

                MvSecondaryButton {
                    objectName: "signOutButton"
                    visible: settings.signedIn
                    title: "Sign out"
                    tint: Pelto.red
                    onClicked: settings.signOut()
                }

                MvPrimaryButton {
                    objectName: "signInButton"
                    visible: !settings.signedIn
                    title: settings.signInLabel
                    onClicked: settings.signIn()
                }
            }

            GroupTitle {
                text: "Recording"
            }

            Group {
                Item {
                    width: parent.width
                    height: detection.height

                    MvText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Detect active meetings (Meet, Teams, Zoom)"
                        color: Pelto.text
                        font.pixelSize: 13
                    }

                    MvSwitch {
                        id: detection
                        objectName: "detectionSwitch"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        isOn: window.detector.enabled
                        onFlipped: on => window.detector.enabled = on
                    }
                }

                MvSecondaryButton {
                    visible: !settings.screenAvailable
                    title: "Check for an X11 display again"
                    onClicked: settings.refreshScreen()
                }

                MvText {
                    visible: !settings.screenAvailable
                    width: parent.width
                    text: "Required for system-audio capture and meeting detection. mivra reads call windows and system audio through an X11 display (or XWayland); none is available now."
                    color: Pelto.secondary
                    font.pointSize: 11.5 * 0.75
                    wrapMode: Text.Wrap
                }
            }

            GroupTitle {
                text: "Advanced"
            }

            Group {
                PeltoTextField {
                    id: apiField
                    objectName: "apiUrlField"
                    width: parent.width
                    label: "API URL"
                    text: settings.apiUrl
                }

                MvText {
                    objectName: "apiWarning"
                    visible: settings.apiWarning !== ""
                    width: parent.width
                    text: settings.apiWarning
                    color: Pelto.amber
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                }

                PeltoTextField {
                    id: dashboardField
                    objectName: "dashboardUrlField"
                    width: parent.width
                    label: "Dashboard URL"
                    text: settings.dashboardUrl
                }

                MvText {
                    objectName: "dashboardWarning"
                    visible: settings.dashboardWarning !== ""
                    width: parent.width
                    text: settings.dashboardWarning
                    color: Pelto.amber
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                }

                MvText {
                    width: parent.width
                    text: settings.defaultsCaption
                    color: Pelto.secondary
                    font.pointSize: 11.5 * 0.75
                    wrapMode: Text.Wrap
                }

                Connections {
                    target: apiField.input
                    function onTextEdited() {
                        settings.apiUrl = apiField.text;
                    }
                    function onAccepted() {
                        settings.submitApiUrl();
                    }
                }

                Connections {
                    target: dashboardField.input
                    function onTextEdited() {
                        settings.dashboardUrl = dashboardField.text;
                    }
                    function onAccepted() {
                        settings.submitDashboardUrl();
                    }
                }
            }
        }
    }
}
