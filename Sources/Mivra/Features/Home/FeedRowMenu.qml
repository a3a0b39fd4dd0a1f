import QtQuick
import QtQuick.Controls
import Mivra.Kit

// A feed row's menu under its "…" button: open, open on the web, copy the link. Each choice
// closes the menu first.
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
            iconName: "square-arrow-out-up-right"
            label: "Open meeting"
            onClicked: { menu.close(); menu.openRequested() }
        }
        DropdownMenuRow {
            width: parent.width
            iconName: "globe"
            label: "Open on web"
            onClicked: { menu.close(); menu.openOnWebRequested() }
        }
        DropdownMenuRow {
            width: parent.width
            iconName: "link-2"
            label: "Copy link"
            onClicked: { menu.close(); menu.copyLinkRequested() }
        }
    }
}
