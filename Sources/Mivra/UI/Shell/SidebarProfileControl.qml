pragma ComponentBehavior: Bound
import QtQuick
import Mivra.App
import Mivra.Kit

// The signed-in person at the foot of the sidebar: a click (or Space once reached with Tab) opens
// or closes the profile menu.
PointerButtonStyle {
    id: root
    required property bool collapsed
    // 0 expanded, 1 collapsed, eased between by the sidebar: the control takes the rail's height,
    // the avatar slides from its place to the rail's centre and the name fades with it.
    required property real fold

    readonly property SignedInUser user: App.auth.user
    readonly property TeamListModel teams: App.auth.teams
    readonly property string shownName: root.user.present ? root.user.shownName : "Account"

    implicitHeight: (Math.max(avatar.size, expanded.implicitHeight) + 16) * (1 - root.fold) + 40 * root.fold
    height: implicitHeight
    focusRadius: 11
    text: root.shownName
    onClicked: App.chrome.showProfileMenu = !App.chrome.showProfileMenu

    // Collapsed: the avatar on a white square while the menu is open. Each look's highlight fades
    // with the fold.
    Rectangle {
        objectName: "profileSquare"
        opacity: root.fold
        visible: opacity > 0
        anchors.horizontalCenter: parent.horizontalCenter
        width: 40
        height: 40
        radius: 10
        color: App.chrome.showProfileMenu ? "white" : "transparent"
    }
    // Expanded: a faint highlight while hovered or open; the card around it rounds it.
    Rectangle {
        objectName: "profileHighlight"
        opacity: 1 - root.fold
        visible: opacity > 0
        anchors.fill: parent
        anchors.margins: 1
        radius: 11
        color: App.chrome.showProfileMenu || root.hovering ? "#FAFAFB" : "transparent"
    }

    CircleAvatar {
        id: avatar
        objectName: "profileAvatar"
        x: 10 + ((root.width - width) / 2 - 10) * root.fold
        anchors.verticalCenter: parent.verticalCenter
        size: 32
        pictureUrl: root.user.pictureUrl
        initials: root.user.present ? KitLogic.initialsFor(root.user.firstName, root.user.lastName,
                                                          root.user.email)
                                    : "?"
    }

    Row {
        id: expanded
        // Fades with the fold.
        opacity: 1 - root.fold
        visible: opacity > 0
        anchors.left: avatar.right
        anchors.leftMargin: 9
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 9

        Column {
            // The texts leave the spacer's least width, with the spacing on both sides of it,
            // before the chevron.
            width: expanded.width - chevron.width - 2 * expanded.spacing - spacer.width
            spacing: 1
            MvText {
                objectName: "profileName"
                width: parent.width
                text: root.user.shownName
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pointSize: 12.5 * 0.75
                font.weight: Font.DemiBold
                color: MvPalette.gray700
            }
            MvText {
                objectName: "profileWorkspace"
                width: parent.width
                text: root.teams.hasActive ? root.teams.activeName : root.user.email
                elide: Text.ElideMiddle
                maximumLineCount: 1
                font.pixelSize: 11
                color: Pelto.muted
            }
        }
        Item {
            id: spacer
            width: 4
            height: 1
        }
        Lucide {
            id: chevron
            objectName: "profileChevron"
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron-up"
            size: 12
            color: Pelto.secondary
        }
    }

    // Made while it may show; a repeater makes items and the tooltip (a popup) rides on one.
    Repeater {
        model: root.collapsed && root.hovering ? 1 : 0
        delegate: Item {
            MvToolTip {
                parent: root
                beside: true
                visible: true
                text: root.shownName
                delay: 500
            }
        }
    }
}
