import QtQuick

// A flexible space between the items of a row. The row's spacing stands on both of its sides, so
// the items beside it are at least `gap` apart (spacing + minimum + spacing), in a narrow window
// too: an item beside it that may shrink (a text that wraps or is cut) takes its width from
// `room(…)`, never from the row's width less the other items alone.
//
// In a `Row` with a width of its own it spreads over what the row's other items leave, never
// narrower than `minimum`. In a `RowLayout` (given the layout's `spacing`) it is `minimum` wide
// and the item beside it that fills the width does the spreading. Beside items placed by anchors
// it only gives `gap` and `room(…)`.
Item {
    id: root

    // The least width. A space given no least width keeps the desktop's default, 8.
    property real minimum: 8
    // The spacing on each side: the row's own in a `Row`; in a `RowLayout` give the layout's (the
    // space does not name the layout's type: that would load the layouts module wherever a space
    // is used, the first window's rows included).
    property real spacing: root.row ? root.row.spacing : 0
    // The least distance between the items beside the space.
    readonly property real gap: root.spacing + root.minimum + root.spacing
    // The least distance from the item before the space to the row's end when nothing follows it.
    readonly property real end: root.spacing + root.minimum

    readonly property Row row: root.parent as Row

    // What a shrinking item may take of `width` when the other items (and the spacing between
    // them, other than the space's own) take `others`.
    function room(width: real, others: real): real {
        return Math.max(0, width - others - root.gap);
    }

    // The row's width less its other shown items and the spacing between them all.
    readonly property real spread: {
        const row = root.row;
        if (!row)
            return root.minimum;
        let taken = 0;
        let shown = 0;
        const items = row.children;
        for (let i = 0; i < items.length; ++i) {
            const item = items[i];
            // A row leaves out what is hidden or has no size (a Repeater).
            if (item === root || !item.visible || (item.width === 0 && item.height === 0))
                continue;
            taken += item.width;
            shown += 1;
        }
        return row.width - taken - shown * row.spacing;
    }

    implicitWidth: root.minimum
    width: Math.max(root.minimum, root.spread)
    // A row places no item without height.
    height: 1
}
