import QtQuick
import Mivra.Kit
import Mivra.Shell

// The docked Ask panel at the right of the page while the dock is open; no width while closed.
Item {
    id: root

    required property var dock
    // The Ask dock view; until it exists a titled column of the dock's width stands in.
    property Component view: null

    readonly property bool open: !!root.dock && root.dock.isOpen === true

    width: open ? loader.width : 0
    clip: true

    Loader {
        id: loader
        objectName: "askDock"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        active: root.open
        sourceComponent: root.view !== null ? root.view : placeholder
        onLoaded: {
            if (root.view === null)
                item.width = Qt.binding(() => root.dock.width > 0 ? root.dock.width : 380)
        }
    }
    Component {
        id: placeholder
        Rectangle {
            color: "white"
            Rectangle {
                width: 1
                height: parent.height
                color: Pelto.border
            }
            PageSlot {
                anchors.fill: parent
                title: "Ask"
            }
        }
    }
}
