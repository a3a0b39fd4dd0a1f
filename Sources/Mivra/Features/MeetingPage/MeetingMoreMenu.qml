import QtQuick
import Mivra.Kit
import Mivra.MeetingPage
import Mivra.MeetingPickers

// The More menu under its button (its parent): "Reprocess meeting" (only with --enable-reprocess)
// and "Delete meeting".
DropdownPopover {
    id: root

    required property MeetingPageModel page

    signal reprocessChosen
    signal deleteChosen

    // Its right edge under the button's (the button ends the toolbar), kept 8 inside the window.
    x: root.parent ? root.parent.width - root.width : 0
    margins: 8

    // The menu's own rows stand 2 apart inside the popover's stack.
    Column {
        objectName: "moreMenuRows"
        spacing: 2

        DropdownMenuRow {
            objectName: "reprocessRow"
            visible: root.page.reprocessEnabled
            width: root.availableWidth
            iconName: "refresh-cw"
            label: root.page.reprocessing ? "Reprocessing..." : "Reprocess meeting"
            tint: Pelto.text
            enabled: !root.page.reprocessing
            onClicked: root.reprocessChosen()
        }
        DropdownMenuRow {
            objectName: "deleteRow"
            width: root.availableWidth
            iconName: "trash-2"
            label: root.page.deleting ? "Deleting..." : "Delete meeting"
            tint: MvPalette.red600
            enabled: !root.page.deleting
            onClicked: root.deleteChosen()
        }
    }
}
