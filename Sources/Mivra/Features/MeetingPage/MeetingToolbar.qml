import QtQuick
import Mivra.Kit
import Mivra.MeetingPage
import Mivra.NotesEditor
import Mivra.MeetingPickers

// The row under the header: summary style, recording, summary version (the pickers, each with its
// dropdown over `overlayParent`), action items, join, overlay, copy summary, meeting settings and
// the More menu. A press closes the dropdowns and menu `closeOnPress` names for its button (a
// click outside an open one closes it first anyway: the rule shows from the keyboard). The row
// stays one line: short of room, the style's name is elided down to `styleMinimum`, then the other
// labels give way to their icons (their names become tooltips) from the row's end: Overlay, Join,
// Action Items, Recording, the version; only a pane too narrow for the icons alone wraps onto a
// second line.
Item {
    id: root

    required property MeetingPageModel page
    // The area the dropdowns lie over (the page).
    property Item overlayParent
    // The style's name is shown at least this wide (or whole) while other labels can give way.
    readonly property real styleMinimum: 72
    // The More menu is open (the pickers keep their own dropdowns).
    property bool showMoreMenu: false

    // "Delete meeting" in the More menu.
    signal deleteRequested

    // The controls whose labels give way to their icons, in the order they do.
    readonly property list<ToolbarDropdownButton> giveWay: [
        overlay, join, actionItems, recording.toolbarButton, version.toolbarButton
    ]
    // The room left for the style's name with every label shown: everything but the labels (and
    // the gap before each), that is the buttons' chrome, the icons and the gaps between the row's
    // controls, is taken, less a pixel of slack against rounding.
    readonly property real styleRoom: {
        let taken = style.toolbarButton.chromeWidth + icons.width + flow.spacing
        let labels = 0
        for (let i = 0; i < root.giveWay.length; ++i) {
            const control = root.giveWay[i]
            if (control.visible) {
                taken += control.chromeWidth + flow.spacing
                labels += control.labelNaturalWidth + 8
            }
        }
        return flow.width - 1 - taken - labels - 8
    }
    // How many of the shown controls of `giveWay`, from its start, show their icons alone: as
    // many as the style's name needs to show `styleMinimum` of itself (or all of a shorter name).
    readonly property int iconsOnlyCount: {
        const wanted = Math.min(style.toolbarButton.labelNaturalWidth, root.styleMinimum)
        let room = root.styleRoom
        let count = 0
        for (let i = 0; i < root.giveWay.length && room < wanted; ++i) {
            const control = root.giveWay[i]
            if (control.visible) {
                count += 1
                room += control.labelNaturalWidth + 8
            }
        }
        return count
    }
    // The style name's widest: negative shows it whole, 0 the star alone.
    readonly property real styleWidth: {
        let room = root.styleRoom
        let left = root.iconsOnlyCount
        for (let i = 0; i < root.giveWay.length && left > 0; ++i) {
            const control = root.giveWay[i]
            if (control.visible) {
                left -= 1
                room += control.labelNaturalWidth + 8
            }
        }
        return room >= style.toolbarButton.labelNaturalWidth ? -1 : (room >= 24 ? room : 0)
    }
    function labelWidth(control: Item): real {
        let shownBefore = 0
        for (let i = 0; i < root.giveWay.length; ++i) {
            const other = root.giveWay[i]
            if (other === control)
                return control.visible && shownBefore < root.iconsOnlyCount ? 0 : -1
            if (other.visible)
                shownBefore += 1
        }
        return -1
    }

    implicitHeight: flow.implicitHeight
    height: implicitHeight

    // What pressing a button closes: the style leaves the recording and version dropdowns open,
    // the recording and version buttons close every other one, settings and More close the style
    // (settings the More menu too).
    function closeOnPress(button) {
        if (button !== more)
            root.showMoreMenu = false
        if (button !== style)
            style.close()
        if (button === recording)
            version.close()
        if (button === version)
            recording.close()
    }

    // The pickers' buttons, pressed open or closed.
    Connections {
        target: style.toolbarButton
        function onClicked() {
            root.closeOnPress(style)
        }
    }
    Connections {
        target: recording.toolbarButton
        function onClicked() {
            root.closeOnPress(recording)
        }
    }
    Connections {
        target: version.toolbarButton
        function onClicked() {
            root.closeOnPress(version)
        }
    }

    Flow {
        id: flow
        width: parent.width
        spacing: 12

        SummaryStylePicker {
            id: style
            labelMaximumWidth: root.styleWidth
            detail: root.page.model
            overlayParent: root.overlayParent
            onSummaryTabRequested: root.page.mainTab = MeetingTab.Summary
        }
        RecordingPicker {
            id: recording
            labelMaximumWidth: root.labelWidth(recording.toolbarButton)
            detail: root.page.model
            overlayParent: root.overlayParent
        }
        VersionPicker {
            id: version
            labelMaximumWidth: root.labelWidth(version.toolbarButton)
            detail: root.page.model
            overlayParent: root.overlayParent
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
            visible: root.page.header.showJoinButton
            iconName: "video"
            label: "Join"
            showChevron: false
            onClicked: root.page.join()
        }
        ToolbarDropdownButton {
            id: overlay
            labelMaximumWidth: root.labelWidth(overlay)
            objectName: "overlayButton"
            visible: root.page.header.showOverlayButton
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
                iconName: root.page.summaryCopied ? "check" : "copy"
                iconSize: 15
                inset: 7
                iconColor: root.page.summaryCopied ? MvPalette.blue600 : MvPalette.gray400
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
                    root.closeOnPress(null)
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
                    root.closeOnPress(more)
                    root.showMoreMenu = true
                }

                MeetingMoreMenu {
                    objectName: "moreMenu"
                    page: root.page
                    presented: root.showMoreMenu
                    onDismissed: root.showMoreMenu = false
                    onReprocessChosen: {
                        root.showMoreMenu = false
                        root.page.reprocess()
                    }
                    onDeleteChosen: {
                        root.showMoreMenu = false
                        root.deleteRequested()
                    }
                }
            }
        }
    }
}
