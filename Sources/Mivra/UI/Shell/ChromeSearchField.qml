import QtQuick
import Mivra.App
import Mivra.Kit

// The toolbar's search capsule. It never takes typing itself: a click anywhere opens the search
// overlay, and the capsule shows the query that overlay left behind.
Item {
    id: root

    implicitWidth: 460
    implicitHeight: content.implicitHeight + 14

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: "white"
        border.width: 1
        border.color: Pelto.border
    }
    Row {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Lucide {
            anchors.verticalCenter: parent.verticalCenter
            name: "search"
            size: 14
            color: Pelto.muted
        }
        MvText {
            objectName: "searchText"
            anchors.verticalCenter: parent.verticalCenter
            width: content.width - 14 - shortcut.width - 16
            elide: Text.ElideRight
            text: App.chrome.searchQuery.length > 0 ? App.chrome.searchQuery : "Search or ask mivra"
            // The placeholder in the kit's placeholder grey, as every text field's.
            color: App.chrome.searchQuery.length > 0 ? Pelto.text : MvPalette.gray400
            font.pixelSize: 13
        }
        MvText {
            id: shortcut
            anchors.verticalCenter: parent.verticalCenter
            text: "Ctrl K"
            font.pixelSize: 11
            color: Pelto.muted
        }
    }
    // The capsule, not its bounding corners, takes the click and shows the pointing hand.
    MouseArea {
        objectName: "searchArea"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        containmentMask: ShapeMask {
            item: root
            radius: root.height / 2
        }
        onClicked: App.chrome.showSearch = true
    }
}
