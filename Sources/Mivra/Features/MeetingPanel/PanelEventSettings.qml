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

    readonly property PanelEventSettingsModel settings: root.panel.eventSettings

    spacing: 22

    // One setting a meeting of this event would get, as a read-only field.
    component PreviewField: Column {
        id: field
        property string label
        property string caption
        property string value
        width: root.width
        spacing: 8
        PanelFieldLabel {
            text: field.label
        }
        MvText {
            visible: field.caption !== ""
            width: parent.width
            text: field.caption
            wrapMode: Text.Wrap
            color: MvPalette.gray500
            font.pointSize: 13 * 0.75
        }
        // A pull-down's closed look that opens nothing; the preview dims it once, as a whole.
        Rectangle {
            width: parent.width
            // Inset 11 above and below its line, as the live pull-downs.
            height: previewValue.implicitHeight + 22
            radius: 12
            color: "white"
            border.width: 1
            border.color: MvPalette.gray200
            // The value, a flexible space with the default spacing on each side, the chevron.
            MvFlexibleSpace { id: chevronSpace; spacing: 8 }
            MvText {
                id: previewValue
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                width: chevronSpace.room(parent.width - 28, 14)
                text: field.value
                elide: Text.ElideRight
                color: MvPalette.gray900
                font.pixelSize: 14
            }
            Lucide {
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron-down"
                size: 14
                color: MvPalette.gray400
            }
        }
    }

    Rectangle {
        objectName: "recordStrip"
        width: parent.width
        // Inset 12 on every side, also when the text wraps.
        height: Math.max(stripText.implicitHeight, stripSwitch.height) + 24
        radius: 12
        color: Qt.rgba(Pelto.blueSoft.r, Pelto.blueSoft.g, Pelto.blueSoft.b, 0.6)
        // 12 to a flexible space of at least 8, then 12 to the switch.
        MvFlexibleSpace { id: switchSpace; spacing: 12; minimum: 8 }
        MvText {
            id: stripText
            x: 12
            width: switchSpace.room(parent.width - 24, stripSwitch.width)
            anchors.verticalCenter: parent.verticalCenter
            text: "Turn on recording to change these settings."
            wrapMode: Text.Wrap
            color: MvPalette.gray600
            font.pointSize: 12.5 * 0.75
        }
        RecordSwitch {
            id: stripSwitch
            objectName: "eventSettingsSwitch"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            enabled: root.settings.switchEnabled
            onClicked: root.panel.pressEventRecordSwitch()
        }
    }

    Column {
        objectName: "settingsPreview"
        width: parent.width
        spacing: 22
        opacity: 0.55
        enabled: false

        PreviewField {
            label: "Title"
            value: root.settings.eventTitle
        }
        PreviewField {
            label: "Recording"
            caption: "Audio-only meetings still get transcripts, summaries and speaker detection, but no video playback."
            value: root.settings.teamRecordingLabel
        }
        PreviewField {
            label: "Transcription language"
            value: root.settings.teamLanguageText
        }
        PreviewField {
            label: "Summary style"
            value: "General Summary"
        }
        // A series the service knows has its own live visibility field below instead.
        PreviewField {
            visible: !root.settings.hasSeries
            label: "Visibility"
            value: "Team — anyone in the team can view this meeting"
        }
    }

    Column {
        objectName: "eventVisibilityField"
        visible: root.settings.hasSeries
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
                    fitsText: true
                    width: parent.width
                    enabled: root.settings.loaded && !root.settings.saving
                    shownText: root.settings.visibilityLabel
                    options: root.settings.visibilityOptions
                    current: root.settings.visibility
                    onChosen: value => root.settings.chooseVisibility(value)
                }
                Item {
                    objectName: "eventVisibilityFailure"
                    visible: root.settings.failed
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
                        TapHandler { onTapped: root.settings.retry() }
                        HoverHandler { cursorShape: Qt.PointingHandCursor }
                    }
                }
                Column {
                    visible: root.settings.isPrivate
                    width: parent.width
                    spacing: 12
                    Column {
                        width: parent.width
                        spacing: 4
                        MvText {
                            text: "Also visible to"
                            color: MvPalette.gray400
                            font.pointSize: 11.5 * 0.75
                            font.weight: Font.DemiBold
                        }
                        MvText {
                            visible: root.settings.viewers.count === 0
                            text: "Nobody else has been added."
                            color: MvPalette.gray500
                            font.pointSize: 13 * 0.75
                        }
                        Repeater {
                            model: root.settings.viewers
                            delegate: Item {
                                id: viewer
                                required property string personId
                                required property string primary
                                width: eventBox.width
                                height: Math.max(22, viewerName.height)
                                // A flexible space, 8 from each, between the name and Remove.
                                MvFlexibleSpace { id: removeSpace; spacing: 8 }
                                MvText {
                                    id: viewerName
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: removeSpace.room(parent.width, removeViewer.width)
                                    wrapMode: Text.Wrap
                                    text: viewer.primary
                                    color: MvPalette.gray900
                                    font.pointSize: 13 * 0.75
                                }
                                PointerButtonStyle {
                                    id: removeViewer
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    enabled: !root.settings.saving
                                    onClicked: root.settings.removeViewer(viewer.personId)
                                    contentItem: MvText {
                                        text: "Remove"
                                        color: MvPalette.red600
                                        font.pointSize: 12.5 * 0.75
                                    }
                                }
                            }
                        }
                    }
                    SheetMenu {
                        objectName: "eventAddViewerMenu"
                        fitsText: true
                        visible: root.settings.selectableMembers.length > 0
                        width: parent.width
                        enabled: !root.settings.saving
                        checks: false
                        shownText: "Add someone from your team"
                        options: root.settings.selectableMembers
                        onChosen: value => root.settings.addViewer(value)
                    }
                }
            }
        }
    }
}
