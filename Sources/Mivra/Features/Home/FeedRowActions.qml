import QtQuick
import Mivra.Kit

// A feed row's link icon (copies the meeting's web link) and its menu: open, open on the web,
// copy the link. The tooltip and the menu are made when first wanted, so a row that is only
// scrolled past (or made while the search narrows the feed) never builds them.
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
        Loader {
            // The tooltip stands on the button: the loader covers it.
            anchors.fill: parent
            active: linkButton.hovering
            sourceComponent: MvToolTip {
                text: "Copy meeting link"
                visible: true
            }
        }
    }
    PointerButtonStyle {
        id: menuButton
        objectName: "rowMenu"
        padding: 6
        onClicked: menuToggle.toggle()
        contentItem: Lucide {
            name: "ellipsis"
            size: 14.5
            color: MvPalette.gray400
        }
        PopupToggle {
            id: menuToggle
            button: menuButton
            shown: menuLoader.item ? (menuLoader.item as FeedRowMenu).visible : false
            onOpenRequested: {
                menuLoader.active = true;
                (menuLoader.item as FeedRowMenu).open();
            }
            onCloseRequested: (menuLoader.item as FeedRowMenu).close()
        }
        Loader {
            id: menuLoader
            anchors.fill: parent
            active: false
            // Its parent is the loader, which covers the button.
            sourceComponent: FeedRowMenu {
                y: parent.height + 4
                x: parent.width - 190
            }
            onLoaded: {
                const menu = menuLoader.item as FeedRowMenu;
                menu.openRequested.connect(root.openRequested);
                menu.openOnWebRequested.connect(root.openOnWebRequested);
                menu.copyLinkRequested.connect(root.copyLinkRequested);
            }
        }
    }
}
