pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Auth
import Mivra.Contracts
import Mivra.Kit
import Mivra.Models
import Mivra.Home

// "Add live meeting": paste a meeting link, name it, pick when and how, and send the notetaker.
// Shown in the window's drawer, which hands in `dismiss`; Cancel, the close button and a success
// close it. While the request runs nothing but its answer closes it (neither Cancel, the close
// button, Escape nor the backdrop), so its outcome is always seen; nor can it be sent twice.
Rectangle {
    id: root

    objectName: "addLiveMeetingSheet"
    // The window's services.
    required property APIClient api
    required property AuthManager auth
    required property WindowChrome chrome
    property var dismiss: null
    property alias form: form
    // Read by the drawer: Escape and its backdrop leave it open while this is set.
    readonly property bool holdsOpen: form.submitting

    color: "white"

    function close() {
        const dismissDrawer = root.dismiss
        if (dismissDrawer)
            dismissDrawer()
        else
            root.chrome.showAddLiveMeeting = false
    }

    AddLiveMeetingModel {
        id: form
        api: root.api
        auth: root.auth
        onCloseRequested: root.close()
        Component.onCompleted: {
            form.start()
            nameInput.forceActiveFocus()
        }
    }

    component FieldBox: Rectangle {
        property bool focused: false
        radius: 12
        color: "white"
        border.width: focused ? 1.5 : 1
        border.color: focused ? MvPalette.blue500 : MvPalette.gray200
    }

    Flickable {
        anchors.fill: parent
        contentHeight: body.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: body
            x: 26
            width: Math.min(500, root.width) - 52
            topPadding: 26
            bottomPadding: 26
            spacing: 22

            Item {
                width: parent.width
                height: 30
                MvText {
                    text: "Add live meeting"
                    color: Pelto.text
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                }
                PeltoIconButton {
                    objectName: "closeSheet"
                    anchors.right: parent.right
                    iconName: "x"
                    enabled: !form.submitting
                    restOpacity: enabled ? 1 : 0.6
                    onClicked: root.close()
                }
            }

            Rectangle {
                objectName: "sheetError"
                visible: form.error !== ""
                width: parent.width
                height: errorText.implicitHeight + 24
                radius: 10
                color: MvPalette.red50
                border.width: 1
                border.color: MvPalette.red200
                MvText {
                    id: errorText
                    x: 12
                    y: 12
                    width: parent.width - 24
                    wrapMode: Text.WordWrap
                    text: form.error
                    color: MvPalette.red700
                    font.pixelSize: 13
                }
            }

            SheetSection {
                width: parent.width
                title: "Name your meeting"
                optional: true
                FieldBox {
                    objectName: "nameBox"
                    width: parent.width
                    height: nameInput.implicitHeight + 22
                    focused: nameInput.activeFocus
                    TextInput {
                        id: nameInput
                        objectName: "nameInput"
                        x: 14
                        width: parent.width - 28
                        anchors.verticalCenter: parent.verticalCenter
                        clip: true
                        text: form.name
                        // Holds what is being sent: the sheet closes with it.
                        readOnly: form.submitting
                        onTextEdited: form.name = text
                        color: MvPalette.gray900
                        font.pixelSize: 14
                        MvText {
                            visible: nameInput.text === ""
                            text: "E.g. Product team sync"
                            color: MvPalette.gray400
                            font.pixelSize: 14
                        }
                    }
                }
            }

            SheetSection {
                width: parent.width
                title: "Meeting link"
                caption: "Paste a Google Meet, Microsoft Teams, or Zoom link and mivra will join at the scheduled time."
                FieldBox {
                    objectName: "linkBox"
                    width: parent.width
                    height: linkInput.implicitHeight + 22
                    focused: linkInput.activeFocus
                    Lucide {
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        name: "link-2"
                        size: 15
                        color: MvPalette.gray400
                    }
                    TextInput {
                        id: linkInput
                        objectName: "linkInput"
                        x: 38
                        width: parent.width - 52
                        anchors.verticalCenter: parent.verticalCenter
                        clip: true
                        text: form.link
                        readOnly: form.submitting
                        onTextEdited: form.link = text
                        color: MvPalette.gray900
                        font.pixelSize: 14
                        MvText {
                            objectName: "linkPlaceholder"
                            visible: linkInput.text === ""
                            width: linkInput.width
                            elide: Text.ElideRight
                            text: form.linkPlaceholder
                            color: MvPalette.gray400
                            font.pixelSize: 14
                        }
                    }
                }
            }

            SheetSection {
                width: parent.width
                title: "Meeting date"
                optional: true
                caption: "Defaults to now \u2014 mivra joins immediately."
                CallAtField {
                    width: parent.width
                    form: form
                }
            }

            SheetSection {
                width: parent.width
                title: "Recording"
                caption: "Audio-only meetings still get transcripts, summaries and speaker detection, but no video playback."
                SheetMenu {
                    objectName: "recordingMenu"
                    width: parent.width
                    fitsText: true
                    wraps: true
                    shownText: form.recordingLabel
                    options: form.recordingOptions
                    current: form.recordingMode
                    onChosen: (value) => form.recordingMode = value
                }
            }

            SheetSection {
                width: parent.width
                title: "Summary type"
                SheetMenu {
                    objectName: "summaryTypeMenu"
                    width: parent.width
                    fitsText: true
                    enabled: !form.submitting
                    checks: false
                    shownText: form.styleLabel
                    options: form.styleOptions
                    current: form.summaryStyle
                    onChosen: (value) => form.summaryStyle = value
                }
            }

            SheetSection {
                width: parent.width
                title: "Transcription language"
                SheetMenu {
                    objectName: "languageMenu"
                    width: parent.width
                    fitsText: true
                    wraps: true
                    shownText: form.languageLabel
                    options: form.languageOptions
                    current: form.language
                    onChosen: (value) => form.language = value
                }
            }

            SheetSection {
                width: parent.width
                title: "Visibility"
                Rectangle {
                    width: parent.width
                    height: visibilityColumn.height + 24
                    radius: 12
                    color: MvPalette.gray50
                    Column {
                        id: visibilityColumn
                        x: 12
                        y: 12
                        width: parent.width - 24
                        spacing: 12
                        SheetMenu {
                            objectName: "visibilityMenu"
                            width: parent.width
                            fitsText: true
                            shownText: form.visibilityLabel
                            options: form.visibilityOptions
                            current: form.visibility
                            onChosen: (value) => form.visibility = value
                        }
                        ViewerDetails {
                            visible: form.isPrivate
                            width: parent.width
                            form: form
                        }
                    }
                }
            }

            Row {
                anchors.right: parent.right
                topPadding: 4
                spacing: 10
                MvSecondaryButton {
                    objectName: "cancelSheet"
                    title: "Cancel"
                    enabled: !form.submitting
                    restOpacity: enabled ? 1 : 0.6
                    onClicked: root.close()
                }
                MvPrimaryButton {
                    objectName: "startCapturing"
                    title: form.submitting ? "Starting..." : "Start Capturing"
                    enabled: !form.submitting
                    restOpacity: form.submitting ? 0.6 : 1
                    onClicked: form.submit()
                }
            }
        }
    }
}
