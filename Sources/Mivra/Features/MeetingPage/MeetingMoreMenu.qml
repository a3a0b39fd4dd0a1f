import QtQuick
import Mivra.Kit
import Mivra.MeetingPage
import Mivra.MeetingPickers

// The More menu under its button (its parent): "Reprocess meeting" (only with --enable-reprocess)
// and "Delete meeting".
DropdownPopover {
    id: root

    required property MeetingPageModel page

    // Kept 8 inside the window where the button sits near its right edge.
    margins: 8
    presented: root.page.showMoreMenu
    onDismissed: root.page.showMoreMenu = false

    DropdownMenuRow {
        objectName: "reprocessRow"
        visible: root.page.reprocessEnabled
        width: root.availableWidth
        iconName: "refresh-cw"
        label: root.page.reprocessing ? "Reprocessing..." : "Reprocess meeting"
        tint: Pelto.text
        enabled: !root.page.reprocessing
        onClicked: {
            root.page.showMoreMenu = false
            root.page.reprocess()
        }
    }
    DropdownMenuRow {
        objectName: "deleteRow"
        width: root.availableWidth
        iconName: "trash-2"
        label: "Delete meeting"
        tint: MvPalette.red600
        enabled: !root.page.deleting
        onClicked: root.page.askToDelete()
    }
}
