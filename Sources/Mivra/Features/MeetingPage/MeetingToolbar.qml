import QtQuick
import Mivra.Kit
import Mivra.MeetingPage
import Mivra.Meeting
import Mivra.NotesEditor
import Mivra.MeetingPickers

// The row under the header: summary style, recording, summary version (the pickers, each with its
// dropdown over `overlayParent`), action items, join, overlay, copy summary, meeting settings and
// the More menu. One open dropdown or menu closes the others. The row stays one line: short of
// room, the style's name is elided down to `styleMinimum`, then the other labels give way to their
// icons (their names become tooltips) from the row's end: Overlay, Join, Action Items, Recording,
// the version; only a pane too narrow for the icons alone wraps onto a second line.
Item {
    id: root

    required property MeetingPageModel page
    // The area the dropdowns lie over (the page).
    property Item overlayParent
    // The style's name is shown at least this wide (or whole) while other labels can give way.
    readonly property real styleMinimum: 72

    // Which labels give way to their icons (by object name) and the style name's widest
    // (negative: whole; 0: the star alone).
    readonly property var labelFit: {
        const others = [overlay, join, actionItems, recording.toolbarButton, version.toolbarButton]
        const styleButton = style.toolbarButton
        // Everything but the labels (and the gap before each): the buttons' chrome, the icons and
        // the gaps between the row's controls.
        let taken = styleButton.chromeWidth + icons.width + flow.spacing
        let labels = 0
        for (const control of others) {
            if (control.visible) {
                taken += control.chromeWidth + flow.spacing
                labels += control.labelNaturalWidth + 8
            }
        }
        // A pixel of slack against rounding.
        let styleRoom = flow.width - 1 - taken - labels - 8
        const wanted = Math.min(styleButton.labelNaturalWidth, root.styleMinimum)
        const iconsOnly = []
        for (const control of others) {
            if (styleRoom >= wanted)
                break
            if (control.visible) {
                iconsOnly.push(control.objectName)
                styleRoom += control.labelNaturalWidth + 8
            }
        }
        return {
            iconsOnly: iconsOnly,
            styleWidth: styleRoom >= styleButton.labelNaturalWidth ? -1 : (styleRoom >= 24 ? styleRoom : 0)
        }
    }
    function labelWidth(control: Item): real {
        return root.labelFit.iconsOnly.indexOf(control.objectName) >= 0 ? 0 : -1
    }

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

        SummaryStylePicker {
            id: style
            labelMaximumWidth: root.labelFit.styleWidth
            detail: root.page.model
            overlayParent: root.overlayParent
            onOpened: root.closeOthers(style)
            onSummaryTabRequested: root.page.mainTab = MeetingTab.Summary
        }
        RecordingPicker {
            id: recording
            labelMaximumWidth: root.labelWidth(recording.toolbarButton)
            detail: root.page.model
            overlayParent: root.overlayParent
            onOpened: root.closeOthers(recording)
        }
        VersionPicker {
            id: version
            labelMaximumWidth: root.labelWidth(version.toolbarButton)
            detail: root.page.model
            overlayParent: root.overlayParent
            onOpened: root.closeOthers(version)
        }
        ToolbarDropdownButton {
            id: actionItems
            labelMaximumWidth: root.labelWidth(actionItems)
            objectName: "actionItemsButton"
            iconName: "list-todo"
            label: "Action Items"
            showChevron: false
            onClicked: root.page.openActionItems()
        }
        ToolbarDropdownButton {
            id: join
            labelMaximumWidth: root.labelWidth(join)
            objectName: "joinButton"
            visible: root.page.showJoinButton
            iconName: "video"
            label: "Join"
            showChevron: false
            onClicked: root.page.join()
        }
        ToolbarDropdownButton {
            id: overlay
            labelMaximumWidth: root.labelWidth(overlay)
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
