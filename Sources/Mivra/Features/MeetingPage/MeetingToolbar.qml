import QtQuick
import Mivra.Kit
import Mivra.MeetingPage
import Mivra.MeetingPickers

// The row under the header: summary style, recording, summary version (the pickers, each with its
// dropdown over `overlayParent`), action items, join, overlay, copy summary, meeting settings and
// the More menu. One open dropdown or menu closes the others. The row stays one line: short of
// room, the style's name is elided; only a pane too narrow for that wraps onto a second line.
Item {
    id: root

    required property MeetingPageModel page
    // The area the dropdowns lie over (the page).
    property Item overlayParent

    implicitHeight: flow.implicitHeight
    height: implicitHeight

    // Closes every dropdown but `keep`'s, and the More menu unless it is the one kept.
    function closeOthers(keep) {
        for (const picker of [style, recording, version]) {
            if (picker !== keep)
                picker.close()
        }
        if (keep !== more)
            root.page.showMoreMenu = false
    }

    Flow {
        id: flow
        width: parent.width
        spacing: 12

        // What the controls after the style button take, with their gaps.
        readonly property real othersWidth: {
            let taken = 0
            for (const item of [recording, version, actionItems, join, overlay, icons]) {
                if (item.visible)
                    taken += item.width + flow.spacing
            }
            return taken
        }

        SummaryStylePicker {
            id: style
            // Room for the star and an ellipsis at least; below that the row wraps.
            maximumWidth: Math.max(72, flow.width - flow.othersWidth)
            detail: root.page.model
            overlayParent: root.overlayParent
            onOpened: root.closeOthers(style)
            onSummaryTabRequested: root.page.mainTab = "summary"
        }
        RecordingPicker {
            id: recording
            detail: root.page.model
            overlayParent: root.overlayParent
            onOpened: root.closeOthers(recording)
        }
        VersionPicker {
            id: version
            detail: root.page.model
            overlayParent: root.overlayParent
            onOpened: root.closeOthers(version)
        }
        ToolbarDropdownButton {
            id: actionItems
            objectName: "actionItemsButton"
            iconName: "list-todo"
            label: "Action Items"
            showChevron: false
            onClicked: root.page.openActionItems()
        }
        ToolbarDropdownButton {
            id: join
            objectName: "joinButton"
            visible: root.page.showJoinButton
            iconName: "video"
            label: "Join"
            showChevron: false
            onClicked: root.page.join()
        }
        ToolbarDropdownButton {
            id: overlay
            objectName: "overlayButton"
            visible: root.page.showOverlayButton
            iconName: "app-window"
            label: "Overlay"
            showChevron: false
            toolTip: "Open the floating live overlay for this meeting"
            onClicked: root.page.overlayRequested()
        }
        Row {
            id: icons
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
                onClicked: {
                root.closeOthers(null)
                root.page.openMeetingSettings()
            }
            }
            MeetingIconButton {
                id: more
                objectName: "moreButton"
                anchors.verticalCenter: parent.verticalCenter
                iconName: "ellipsis"
                iconSize: 15
                inset: 7
                onClicked: {
                    root.closeOthers(more)
                    root.page.openMoreMenu()
                }

                MeetingMoreMenu {
                    objectName: "moreMenu"
                    page: root.page
                }
            }
        }
    }
}
