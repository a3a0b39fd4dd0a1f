pragma ComponentBehavior: Bound
import QtQuick
import Mivra.MeetingPickers

// The rows of the recording or version dropdown (`rows` of a ListDropdownPicker): only the rows in
// view, and a few past it, are made. As tall as its rows up to `maximumHeight`, past which it
// scrolls. Tab and Shift+Tab go from row to row in their order, and the list keeps the row with
// the keyboard in view.
ListView {
    id: root

    // The rows' object names are this and their id.
    property string rowPrefix
    property real maximumHeight: Infinity

    // A row was clicked.
    signal chosen(string rowId)

    // Gives the keyboard to the next row that takes it `step` after `index` (a few rows on at
    // most); false past either end.
    function focusRow(index: int, step: int): bool {
        for (let to = index + step; to >= 0 && to < root.count && Math.abs(to - index) <= 32;
             to += step) {
            root.positionViewAtIndex(to, ListView.Contain)
            const next = root.itemAtIndex(to) as PickerRowDelegate
            if (next && next.button.enabled) {
                next.button.forceActiveFocus(step > 0 ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                return true
            }
        }
        return false
    }
    // Past the last row, the keyboard goes to what follows the list; before the first, to what
    // comes before it.
    function leave(step: int) {
        let item = root as Item
        for (let i = 0; i < root.count + 64; ++i) {
            item = item.nextItemInFocusChain(step > 0)
            if (!item || !root.holds(item))
                break
        }
        if (item && item !== root)
            item.forceActiveFocus(step > 0 ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }
    function holds(item: Item): bool {
        for (let at = item; at; at = at.parent)
            if (at === root)
                return true
        return false
    }

    implicitHeight: Math.min(root.contentHeight + root.topMargin + root.bottomMargin,
                             root.maximumHeight)
    height: root.implicitHeight
    topMargin: 6
    bottomMargin: 6
    spacing: 2
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    interactive: root.contentHeight + root.topMargin + root.bottomMargin > root.height
    delegate: PickerRowDelegate {
        width: root.width
        rowPrefix: root.rowPrefix
        onChosen: id => root.chosen(id)
        onStepped: (index, step) => {
            if (!root.focusRow(index, step))
                root.leave(step)
        }
        onFocused: index => root.positionViewAtIndex(index, ListView.Contain)
    }
}
