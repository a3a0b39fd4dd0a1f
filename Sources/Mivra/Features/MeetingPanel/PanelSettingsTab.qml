pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.MeetingPanel

// The Settings tab of a meeting: title, recording mode, language, summary style, visibility and
// the recording-variants row; of an event without a meeting, the preview of what it would get.
// Choosing only changes the draft; the footer's Save sends it.
Column {
    id: root

    required property MeetingDetailsPanelModel panel
    // "Link to another meeting": the panel opens its dialog.
    signal linkRecordingClicked
    readonly property bool meeting: root.panel.shown === MeetingDetailsPanelModel.Meeting

    spacing: 22

    component Locked: MvText {
        width: parent ? parent.width : 0
        wrapMode: Text.Wrap
        color: MvPalette.gray400
        font.pointSize: 11.5 * 0.75
    }

    Rectangle {
        visible: root.panel.unavailable
        width: parent.width
        height: unavailable.implicitHeight + 24
        radius: 10
        color: MvPalette.red50
        border.width: 1
        border.color: MvPalette.red200
        MvText {
            id: unavailable
            x: 12
            y: 12
            text: "Meeting settings are unavailable."
            color: MvPalette.red700
            font.pointSize: 13 * 0.75
        }
    }

    Column {
        visible: root.meeting
        width: parent.width
        spacing: 8
        PanelFieldLabel {
            text: "Title"
        }
        Rectangle {
            objectName: "titleBox"
            width: parent.width
            // Inset 11 above and below its line, as the pull-downs under it.
            height: titleInput.implicitHeight + 22
            radius: 12
            color: "white"
            border.width: titleInput.activeFocus ? 1.5 : 1
            border.color: titleInput.activeFocus ? MvPalette.blue500 : MvPalette.gray200
            TextInput {
                id: titleInput
                objectName: "titleInput"
                x: 14
                width: parent.width - 28
                anchors.verticalCenter: parent.verticalCenter
                text: root.panel.draft.title
                enabled: !root.panel.draft.titleLocked
                clip: true
                // Greyed while a save holds it, as the pull-downs under it.
                color: titleInput.enabled ? MvPalette.gray900 : MvPalette.gray400
                font.pointSize: 14 * 0.75
                selectByMouse: true
                onTextEdited: root.panel.draft.title = text
                MvText {
                    visible: titleInput.length === 0
                    text: "Meeting title"
                    color: MvPalette.gray400
                    font: titleInput.font
                }
            }
        }
    }
    Column {
        visible: root.meeting
        width: parent.width
        spacing: 8
        PanelFieldLabel {
            text: "Recording"
        }
        MvText {
            width: parent.width
            text: "Audio-only meetings still get transcripts, summaries and speaker detection, but no video playback."
            wrapMode: Text.Wrap
            color: MvPalette.gray500
            font.pointSize: 13 * 0.75
        }
        SheetMenu {
            objectName: "recordingMenu"
            fitsText: true
            width: parent.width
            enabled: !root.panel.draft.recordingLocked
            shownText: root.panel.draft.recordingLabel
            options: root.panel.draft.recordingOptions
            current: root.panel.draft.recordingMode
            onChosen: value => root.panel.draft.recordingMode = value
        }
        Locked {
            visible: !root.panel.draft.isScheduled
            text: "Recording mode is locked after the meeting starts."
        }
    }
    Column {
        visible: root.meeting
        width: parent.width
        spacing: 8
        PanelFieldLabel {
            text: "Transcription language"
        }
        SheetMenu {
            objectName: "languageMenu"
            fitsText: true
            width: parent.width
            enabled: !root.panel.draft.languageLocked
            shownText: root.panel.draft.languageLabel
            options: root.panel.draft.languageOptions
            current: root.panel.draft.language
            onChosen: value => root.panel.draft.language = value
        }
        Locked {
            visible: !root.panel.draft.isScheduled
            text: "Language is locked after the meeting starts."
        }
    }
    Column {
        visible: root.meeting
        width: parent.width
        spacing: 8
        PanelFieldLabel {
            text: "Summary style"
        }
        SheetMenu {
            objectName: "styleMenu"
            fitsText: true
            width: parent.width
            enabled: !root.panel.draft.styleLocked
            shownText: root.panel.draft.styleLabel
            options: root.panel.draft.styleOptions
            current: root.panel.draft.style
            onChosen: value => root.panel.draft.style = value
        }
        Locked {
            visible: !root.panel.draft.canChangeStyle
            text: "Summary style is unavailable while processing or after a failure."
        }
    }
    PanelVisibilityField {
        visible: root.meeting
        width: parent.width
        panel: root.panel
    }
    Item {
        visible: root.meeting
        width: parent.width
        height: Math.max(variantTexts.implicitHeight, linkButton.height) + 8
        // 12 to a flexible space of at least 12, then 12 to the button.
        MvFlexibleSpace { id: linkSpace; spacing: 12; minimum: 12 }
        Column {
            id: variantTexts
            y: 8
            width: linkSpace.room(parent.width, linkButton.width)
            spacing: 4
            PanelFieldLabel {
                text: "Recording variants"
            }
            MvText {
                width: parent.width
                text: "Link this recording to another meeting and keep that meeting as canonical."
                wrapMode: Text.Wrap
                color: MvPalette.gray500
                font.pointSize: 13 * 0.75
            }
        }
        MvPushButton {
            id: linkButton
            objectName: "linkRecordingButton"
            anchors.right: parent.right
            y: 8 + (variantTexts.implicitHeight - height) / 2
            title: "Link to another meeting"
            enabled: root.panel.draft.canLink
            restOpacity: enabled ? 1 : 0.5
            onClicked: root.linkRecordingClicked()
            HoverHandler {
                id: linkHover
            }
            MvToolTip {
                text: root.panel.draft.canLink ? "Link this meeting as a recording version"
                                               : root.panel.draft.linkBlockedReason
                visible: linkHover.hovered
            }
        }
    }

    Repeater {
        model: root.panel.shown === MeetingDetailsPanelModel.Event ? 1 : 0
        delegate: PanelEventSettings {
            width: root.width
            panel: root.panel
        }
    }
}
