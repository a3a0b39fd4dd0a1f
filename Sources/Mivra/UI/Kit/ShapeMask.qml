import QtQuick

// A rounded rectangle over the whole of `item` (a capsule or a circle when `radius` is half its
// height or side) as an item's `containmentMask`: only the drawn shape, not its bounding corners,
// takes clicks and the hover. `reach` grows the shape by as much on every side, for a small mark
// laid out at its own size whose padded square still takes the pointer.
QtObject {
    id: mask

    property Item item
    property real radius
    property real reach: 0

    function contains(point: point): bool {
        if (!mask.item)
            return false
        const w = mask.item.width + 2 * mask.reach
        const h = mask.item.height + 2 * mask.reach
        const x = point.x + mask.reach
        const y = point.y + mask.reach
        if (x < 0 || y < 0 || x > w || y > h)
            return false
        // The distance to the nearest point of the inner rectangle the corners are rounded around.
        const r = Math.max(0, Math.min(mask.radius, w / 2, h / 2))
        const dx = x - Math.min(Math.max(x, r), w - r)
        const dy = y - Math.min(Math.max(y, r), h - r)
        return dx * dx + dy * dy <= r * r
    }
}
