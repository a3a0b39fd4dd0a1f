import QtQuick
import Mivra.Kit
import Mivra.MeetingPage

// The More menu's rows: "Reprocess meeting" (only with --enable-reprocess) and "Delete meeting".
DropdownPanel {
    id: root

    required property MeetingPageModel page

    panelWidth: 176

    DropdownMenuRow {
        objectName: "reprocessRow"
        visible: root.page.reprocessEnabled
        width: parent.width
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
        width: parent.width
        iconName: "trash-2"
        label: "Delete meeting"
        tint: MvPalette.red600
        enabled: !root.page.deleting
        onClicked: root.page.askToDelete()
    }
}
