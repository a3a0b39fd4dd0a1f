import QtQuick

// Asks for more of a list shown a stretch at a time while the end of what is built (`target`'s
// bottom) lies less than a view's height below the part of `flickable` in view: a long list's
// delegates are made as the user scrolls toward them, a stretch at a time, never all at once.
Item {
    id: root

    required property Flickable flickable
    // What holds the delegates built so far.
    required property Item target
    // Rows are left to show.
    property bool more: false

    // The list's next stretch is wanted.
    signal reached

    visible: false

    function check() {
        if (!root.more || !root.target.visible || !root.flickable.visible)
            return
        // Rows made this turn are placed only when the window next lays out: the positioners
        // between the target and the flickable place them now, so rows made but not yet placed
        // never read as room left (which would ask for a stretch nobody scrolled to).
        for (let item = root.target; item && item !== root.flickable.contentItem;
             item = item.parent) {
            if (typeof item.forceLayout === "function")
                item.forceLayout()
        }
        const bottom = root.target.mapToItem(root.flickable.contentItem, 0, root.target.height).y
        if (bottom < root.flickable.contentY + 2 * root.flickable.height)
            root.reached()
    }

    // Looked at once the change that asks is over (a stretch shown changes what asked), once
    // for all the changes of one turn of the event loop.
    function checkSoon() {
        soon.restart()
    }
    Timer {
        id: soon
        interval: 0
        onTriggered: root.check()
    }
    onMoreChanged: root.checkSoon()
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
