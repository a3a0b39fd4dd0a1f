pragma ComponentBehavior: Bound
import QtQuick

// An entry of the now section: its row is made once it comes into view, the first at once.
// Whether it shows is read as the page scrolls and after each frame, never while rows are placed:
// they come with lists that move the sections above them.
Column {
    id: entry

    required property int index
    // Whether the entry's place shows in the page, and what scrolls the page.
    property bool inView: false
    property Flickable flickable: null
    // The row, made in the entry's place `inset` below its top (and as far above its bottom),
    // and what stands above it, if anything.
    property Component rowComponent: null
    property Component above: null
    property real inset: 0
    // The rows of a kind are all of a height: the first row's (made at once), kept in `section`'s
    // property `heightName`, is that of the rows not made yet.
    property Item section: null
    property string heightName

    property bool made: false
    // The row once made (a repeater makes it, in this context).
    property Item row: null

    onIndexChanged: if (entry.index === 0) entry.made = true
    Component.onCompleted: entry.made = entry.index === 0
    function look() {
        if (entry.inView)
            entry.made = true
    }
    Connections {
        target: entry.made ? null : entry.flickable
        function onContentYChanged() { entry.look() }
    }
    Connections {
        target: entry.made ? null : entry.Window.window
        function onFrameSwapped() { entry.look() }
    }
    Binding {
        when: entry.index === 0 && entry.row !== null && entry.section !== null
        target: entry.section
        property: entry.heightName
        value: entry.row ? entry.row.implicitHeight : 0
        restoreMode: Binding.RestoreNone
    }

    Repeater {
        model: entry.above ? 1 : 0
        delegate: entry.above
    }
    Item {
        width: entry.width
        height: (entry.row ? entry.row.implicitHeight
                           : entry.section ? entry.section[entry.heightName] : 0) + 2 * entry.inset
        Repeater {
            model: entry.made ? 1 : 0
            delegate: entry.rowComponent
            onItemAdded: (index, item) => entry.row = item
            onItemRemoved: entry.row = null
        }
    }
}
