pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.MeetingPanel

// The Settings tab of an event without a meeting: the invitation to turn recording on, a dimmed
// preview of the settings a meeting of it would get, and, for an event of a series the service
// knows, the series visibility, sent at once on each change.
Column {
    id: root

    required property MeetingDetailsPanelModel panel

    spacing: 22

    // The settings a meeting of this event would get, as read-only fields. A series the service
    // knows has its own live visibility field below instead of the preview's.
    function previewFields(): var {
        return [
            { label: "Title", caption: "", value: root.panel.eventTitle, shown: true },
            { label: "Recording",
              caption: "Audio-only meetings still get transcripts, summaries and speaker detection, but no video playback.",
              value: root.panel.teamRecordingLabel, shown: true },
            { label: "Transcription language", caption: "", value: root.panel.teamLanguageText,
              shown: true },
            { label: "Summary style", caption: "", value: "General Summary", shown: true },
            { label: "Visibility", caption: "",
              value: "Team — anyone in the team can view this meeting",
              shown: !root.panel.eventHasSeries }
        ]
    }

    Rectangle {
        width: parent.width
        height: 48
        radius: 12
        color: Qt.rgba(Pelto.blueSoft.r, Pelto.blueSoft.g, Pelto.blueSoft.b, 0.6)
        MvText {
            x: 12
            width: parent.width - 80
            anchors.verticalCenter: parent.verticalCenter
            text: "Turn on recording to change these settings."
            wrapMode: Text.Wrap
            color: MvPalette.gray600
            font.pointSize: 12.5 * 0.75
        }
        RecordSwitch {
            objectName: "eventSettingsSwitch"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            enabled: root.panel.eventSwitchEnabled
            onClicked: root.panel.pressEventRecordSwitch()
        }
    }

    Column {
        objectName: "settingsPreview"
        width: parent.width
        spacing: 22
        opacity: 0.55
        enabled: false

        Repeater {
            model: root.previewFields()
            delegate: Column {
                id: field
                required property var modelData
                visible: field.modelData.shown
                width: root.width
                spacing: 8
                PanelFieldLabel {
                    text: field.modelData.label
                }
                MvText {
                    visible: field.modelData.caption !== ""
                    width: parent.width
                    text: field.modelData.caption
                    wrapMode: Text.Wrap
                    color: MvPalette.gray500
                    font.pointSize: 13 * 0.75
                }
                SheetMenu {
                    width: parent.width
                    shownText: field.modelData.value
                }
            }
        }
    }

    Column {
        objectName: "eventVisibilityField"
        visible: root.panel.eventHasSeries
        width: parent.width
        spacing: 8

        PanelFieldLabel {
            text: "Visibility"
        }
        MvText {
            width: parent.width
            text: "Applies to this meeting series, even before recording is turned on."
            wrapMode: Text.Wrap
            color: MvPalette.gray500
            font.pointSize: 13 * 0.75
        }
        Rectangle {
            width: parent.width
            height: eventBox.implicitHeight + 24
            radius: 12
            color: MvPalette.gray50
            Column {
                id: eventBox
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 12
                SheetMenu {
                    objectName: "eventVisibilityMenu"
                    width: parent.width
                    enabled: root.panel.eventVisibilityLoaded && !root.panel.savingEventVisibility
                    shownText: root.panel.eventVisibilityLabel
                    options: root.panel.visibilityOptions
                    current: root.panel.eventVisibility
                    onChosen: value => root.panel.chooseEventVisibility(value)
                }
                Item {
                    objectName: "eventVisibilityFailure"
                    visible: root.panel.eventVisibilityFailed
                    width: parent.width
                    height: visible ? Math.max(failureText.implicitHeight, retryVisibility.implicitHeight) : 0
                    MvText {
                        id: failureText
                        width: parent.width - retryVisibility.width - 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: "The visibility of this series could not be loaded."
                        wrapMode: Text.Wrap
                        color: Pelto.red
                        font.pointSize: 12.5 * 0.75
                    }
                    MvText {
                        id: retryVisibility
                        objectName: "eventVisibilityRetry"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Try again"
                        color: MvPalette.blue600
                        font.pointSize: 12.5 * 0.75
                        font.weight: Font.Medium
                        TapHandler { onTapped: root.panel.retryEventVisibility() }
                        HoverHandler { cursorShape: Qt.PointingHandCursor }
                    }
                }
                Column {
                    visible: root.panel.eventVisibility === "private"
                    width: parent.width
                    spacing: 4
                    MvText {
                        text: "Also visible to"
                        color: MvPalette.gray400
                        font.pointSize: 11.5 * 0.75
                        font.weight: Font.DemiBold
                    }
                    MvText {
                        visible: root.panel.eventViewers.count === 0
                        text: "Nobody else has been added."
                        color: MvPalette.gray500
                        font.pointSize: 13 * 0.75
                    }
                    Repeater {
                        model: root.panel.eventViewers
                        delegate: Item {
                            id: viewer
                            required property string personId
                            required property string primary
                            width: eventBox.width
                            height: 22
                            MvText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: viewer.primary
                                color: MvPalette.gray900
                                font.pointSize: 13 * 0.75
                            }
                            PointerButtonStyle {
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                enabled: !root.panel.savingEventVisibility
                                onClicked: root.panel.removeEventViewer(viewer.personId)
                                contentItem: MvText {
                                    text: "Remove"
                                    color: MvPalette.red600
                                    font.pointSize: 12.5 * 0.75
                                }
                            }
                        }
                    }
                    SheetMenu {
                        visible: root.panel.eventSelectableMembers.length > 0
                        width: parent.width
                        enabled: !root.panel.savingEventVisibility
                        checks: false
                        shownText: "Add someone from your team"
                        options: root.panel.eventSelectableMembers
                        onChosen: value => root.panel.addEventViewer(value)
                    }
                }
            }
        }
    }
}
