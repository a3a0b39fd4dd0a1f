import QtQuick
import Mivra.App
import Mivra.Kit
import Mivra.Shell

// The docked Ask panel at the right of the page while the dock is open; no width while closed.
// The dock slides in from the trailing edge as it opens and out to it as it closes, the page
// beside it giving way; with reduced motion it comes and goes at once. It is as wide as stored,
// narrowed where the card would leave the page too little room (and the sidebar folds).
Item {
    id: root

    // The Ask dock view: a component, or the address of its file (read when the dock first
    // opens, its `dock` the program's). Until it exists a titled column of the dock's width
    // stands in.
    property var view: null

    readonly property bool open: !!App.askDock && App.askDock.isOpen
    // How far the dock is in: 0 beyond the trailing edge, 1 in place.
    property real shown: 0

    width: loader.item ? loader.width * root.shown : 0
    clip: true

    // Built while open, and while it slides out.
    Loader {
        id: loader
        objectName: "askDock"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        // The dock's width as stored, as far as the card leaves the page beside it its room.
        onLoaded: item.width = Qt.binding(() => App.chrome.askDockWidth(
                                              App.askDock && App.askDock.width > 0 ? App.askDock.width : 380,
                                              root.parent ? root.parent.width : 0))
    }
    // Timed as the side drawer's slides: in over 0.22 s easing out, out over 0.18 s easing in.
    MotionAnimation {
        id: slideIn
        target: root
        property: "shown"
        to: 1
        seconds: 0.22
        curve: Motion.EaseOut
    }
    MotionAnimation {
        id: slideOut
        target: root
        property: "shown"
        to: 0
        seconds: 0.18
        curve: Motion.EaseIn
        onFinished: {
            if (!root.open)
                root.unload()
        }
    }
    function unload() {
        loader.source = ""
        loader.sourceComponent = undefined
    }
    // Each opening builds the view afresh.
    function load() {
        if (typeof root.view === "string")
            loader.setSource(root.view, { dock: App.askDock })
        else
            loader.sourceComponent = root.view !== null ? root.view : placeholder
    }
    function place(animated: bool) {
        slideIn.stop()
        slideOut.stop()
        const moving = animated && !Motion.reduced
        if (root.open) {
            root.load()
            if (moving) {
                slideIn.start()
            } else {
                root.shown = 1
            }
        } else if (moving && loader.item && root.shown > 0) {
            slideOut.start()
        } else {
            root.shown = 0
            root.unload()
        }
    }
    onOpenChanged: root.place(true)
    onViewChanged: root.place(false)
    Component.onCompleted: root.place(false)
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
