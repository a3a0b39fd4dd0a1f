import QtQuick
import Mivra.App
import Mivra.Kit
import Mivra.Shell

// The docked Ask panel at the right of the page while the dock is open; no width while closed.
Item {
    id: root

    // The Ask dock view; until it exists a titled column of the dock's width stands in.
    property Component view: null

    readonly property bool open: !!App.askDock && App.askDock.isOpen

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
                item.width = Qt.binding(() => App.askDock && App.askDock.width > 0 ? App.askDock.width : 380)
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
