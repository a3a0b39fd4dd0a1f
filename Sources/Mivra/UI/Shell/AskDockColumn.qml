import QtQuick
import Mivra.App
import Mivra.Kit
import Mivra.Shell

// The docked Ask panel at the right of the page while the dock is open; no width while closed.
Item {
    id: root

    // The Ask dock view: a component, or the address of its file (read when the dock first
    // opens, its `dock` the program's). Until it exists a titled column of the dock's width
    // stands in.
    property var view: null

    readonly property bool open: !!App.askDock && App.askDock.isOpen

    width: open ? loader.width : 0
    clip: true

    // Built while open.
    Loader {
        id: loader
        objectName: "askDock"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        onLoaded: {
            if (root.view === null)
                item.width = Qt.binding(() => App.askDock && App.askDock.width > 0 ? App.askDock.width : 380)
        }
    }
    function place() {
        if (!root.open) {
            loader.source = ""
            loader.sourceComponent = undefined
        } else if (typeof root.view === "string") {
            loader.setSource(root.view, { dock: App.askDock })
        } else {
            loader.sourceComponent = root.view !== null ? root.view : placeholder
        }
    }
    onOpenChanged: root.place()
    onViewChanged: root.place()
    Component.onCompleted: root.place()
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
