import QtQuick
import Mivra.Kit
import Mivra.MeetingPage

// The row under the header: summary style, recording, summary version, action items, join,
// overlay, copy summary, meeting settings and the More menu. Controls wrap onto a second line
// when the pane is narrow.
Item {
    id: root

    required property MeetingPageModel page
    readonly property Item styleButton: style
    readonly property Item recordingButton: recording
    readonly property Item versionButton: version
    readonly property Item moreButton: more

    implicitHeight: flow.implicitHeight
    height: implicitHeight

    Flow {
        id: flow
        width: parent.width
        spacing: 12

        MeetingToolbarButton {
            id: style
            objectName: "styleButton"
            iconName: "star"
            label: root.page.currentStyleLabel
            enabled: root.page.canChangeStyle
            opacity: enabled ? 1 : 0.5
            z: root.page.showStyleMenu ? 100 : 0
            onClicked: root.page.toggleStyleMenu()
        }
        MeetingToolbarButton {
            id: recording
            objectName: "recordingButton"
            visible: root.page.showRecordingButton
            iconName: "audio-lines"
            label: "Recording"
            chevron: true
            tip: "Recording"
            z: root.page.showRecordingMenu ? 100 : 0
            onClicked: root.page.toggleRecordingMenu()
        }
        MeetingToolbarButton {
            id: version
            objectName: "versionButton"
            visible: root.page.showVersionButton
            iconName: "history"
            label: root.page.selectedVersionLabel
            dot: !root.page.model.viewingPinnedVersion
            chevron: true
            tip: "Summary versions"
            z: root.page.showVersionMenu ? 100 : 0
            onClicked: root.page.toggleVersionMenu()
        }
        MeetingToolbarButton {
            objectName: "actionItemsButton"
            iconName: "list-todo"
            label: "Action Items"
            onClicked: root.page.openActionItems()
        }
        MeetingToolbarButton {
            objectName: "joinButton"
            visible: root.page.showJoinButton
            iconName: "video"
            label: "Join"
            onClicked: root.page.join()
        }
        MeetingToolbarButton {
            objectName: "overlayButton"
            visible: root.page.showOverlayButton
            iconName: "app-window"
            label: "Overlay"
            tip: "Open the floating live overlay for this meeting"
            onClicked: root.page.overlayRequested()
        }
        Row {
            height: 36
            spacing: 12

            MeetingIconButton {
                objectName: "copySummaryButton"
                anchors.verticalCenter: parent.verticalCenter
                iconName: root.page.copied ? "check" : "copy"
                iconSize: 15
                inset: 7
                iconColor: root.page.copied ? MvPalette.blue600 : MvPalette.gray400
                tip: "Copy summary"
                onClicked: root.page.copySummary()
            }
            MeetingIconButton {
                objectName: "settingsButton"
                anchors.verticalCenter: parent.verticalCenter
                iconName: "settings"
                iconSize: 15
                inset: 7
                tip: "Meeting settings"
                onClicked: root.page.openMeetingSettings()
            }
            MeetingIconButton {
                id: more
                objectName: "moreButton"
                anchors.verticalCenter: parent.verticalCenter
                iconName: "ellipsis"
                iconSize: 15
                inset: 7
                onClicked: root.page.openMoreMenu()
            }
        }
    }
}
