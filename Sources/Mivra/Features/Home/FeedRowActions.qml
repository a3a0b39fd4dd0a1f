import QtQuick
import QtQuick.Controls
import Mivra.Kit

// A feed row's link icon (copies the meeting's web link) and its menu: open, open on the web,
// copy the link.
Row {
    id: root

    signal copyLinkRequested()
    signal openRequested()
    signal openOnWebRequested()

    spacing: 2

    PointerButtonStyle {
        id: linkButton
        objectName: "copyLink"
        padding: 6
        onClicked: root.copyLinkRequested()
        contentItem: Lucide {
            name: "link-2"
            size: 14.5
            color: MvPalette.gray400
        }
        MvToolTip {
            text: "Copy meeting link"
            visible: linkButton.hovering
        }
    }
    PointerButtonStyle {
        id: menuButton
        objectName: "rowMenu"
        padding: 6
        onClicked: menu.open()
        contentItem: Lucide {
            name: "ellipsis"
            size: 14.5
            color: MvPalette.gray400
        }
        Popup {
            id: menu
            y: menuButton.height + 4
            x: menuButton.width - 190
            padding: 0
            background: Item {}
            DropdownPanel {
                panelWidth: 190
                DropdownMenuRow {
                    width: parent.width
                    iconName: "square-arrow-out-up-right"
                    label: "Open meeting"
                    onClicked: { menu.close(); root.openRequested() }
                }
                DropdownMenuRow {
                    width: parent.width
                    iconName: "globe"
                    label: "Open on web"
                    onClicked: { menu.close(); root.openOnWebRequested() }
                }
                DropdownMenuRow {
                    width: parent.width
                    iconName: "link-2"
                    label: "Copy link"
                    onClicked: { menu.close(); root.copyLinkRequested() }
                }
            }
        }
    }
}
