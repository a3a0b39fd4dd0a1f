import QtQuick

// A rounded rectangle over the whole of `item` (a capsule or a circle when `radius` is half its
// height or side) as an item's `containmentMask`: only the drawn shape, not its bounding corners,
// takes clicks and the hover.
QtObject {
    id: mask

    property Item item
    property real radius

    function contains(point: point): bool {
        if (!mask.item)
            return false
        const w = mask.item.width
        const h = mask.item.height
        if (point.x < 0 || point.y < 0 || point.x > w || point.y > h)
            return false
        // The distance to the nearest point of the inner rectangle the corners are rounded around.
        const r = Math.max(0, Math.min(mask.radius, w / 2, h / 2))
        const dx = point.x - Math.min(Math.max(point.x, r), w - r)
        const dy = point.y - Math.min(Math.max(point.y, r), h - r)
        return dx * dx + dy * dy <= r * r
    }
}
