import QtQuick

// Asks for more of a list shown a stretch at a time while the end of what is built (`target`'s
// bottom) lies less than a view's height below the part of `flickable` in view: a long list's
// delegates are made as the user scrolls toward them, a stretch at a time, never all at once.
// Without a flickable every stretch is asked for, one a frame.
Item {
    id: root

    // What scrolls the list; none when its host has nothing that does.
    property Flickable flickable: null
    // What holds the delegates built so far.
    required property Item target
    // Rows are left to show.
    property bool more: false

    // The list's next stretch is wanted.
    signal reached

    visible: false

    function check() {
        if (!root.more || !root.target.visible)
            return
        if (!root.flickable) {
            root.reached()
            root.checkSoon()
            return
        }
        if (!root.flickable.visible)
            return
        const bottom = root.target.mapToItem(root.flickable.contentItem, 0, root.target.height).y
        if (bottom < root.flickable.contentY + 2 * root.flickable.height)
            root.reached()
    }

    // Looked at once the change that asks is over and the window has laid out what it made
    // (rows made this turn are placed only at the window's next frame: read before, they would
    // leave room that asks for a stretch nobody scrolled to), once for all the changes of a frame.
    property bool awaitingFrame: false
    function checkSoon() {
        const window = root.Window.window
        if (!window) {
            soon.restart()
            return
        }
        if (!root.awaitingFrame) {
            root.awaitingFrame = true
            window.update()
        }
    }
    Connections {
        target: root.awaitingFrame ? root.Window.window : null
        // Emitted before the frame lays out: the check comes at the next turn, after it.
        function onAfterAnimating() {
            root.awaitingFrame = false
            soon.restart()
        }
    }
    Timer {
        id: soon
        interval: 0
        onTriggered: root.check()
    }
    onMoreChanged: root.checkSoon()
    onFlickableChanged: root.checkSoon()
    Component.onCompleted: root.checkSoon()
    Connections {
        target: root.flickable
        function onContentYChanged() { root.checkSoon() }
        function onHeightChanged() { root.checkSoon() }
        function onContentHeightChanged() { root.checkSoon() }
        function onVisibleChanged() { root.checkSoon() }
    }
    Connections {
        target: root.target
        function onVisibleChanged() { root.checkSoon() }
    }
}
