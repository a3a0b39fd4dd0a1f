import QtQuick
import QtQuick.Controls
import Mivra.Kit

// A feed row's menu under its "…" button: open, open on the web, copy the link, as plain
// texts. Each choice closes the menu first.
Popup {
    id: menu

    signal openRequested()
    signal openOnWebRequested()
    signal copyLinkRequested()

    padding: 0
    background: Item {}

    DropdownPanel {
        panelWidth: 190
        DropdownMenuRow {
            width: parent.width
            label: "Open meeting"
            onClicked: { menu.close(); menu.openRequested() }
        }
        DropdownMenuRow {
            width: parent.width
            label: "Open on web"
            onClicked: { menu.close(); menu.openOnWebRequested() }
        }
        DropdownMenuRow {
            width: parent.width
            label: "Copy link"
            onClicked: { menu.close(); menu.copyLinkRequested() }
        }
    }
}
