import QtQuick
import Mivra.Kit

// The keyboard focus mark of the kit's controls: a blue ring just outside the shape it is put on
// (its parent). A control makes it only while it has the focus the keyboard gave it (Tab,
// Backtab, a shortcut), never after a click. Made, it scrolls the shape into view in the lists
// and columns around it; where an item that clips (the shape itself, a list, a scrolling column,
// a card) would cut the ring outside, it is drawn just inside the shape.
Rectangle {
    id: ring

    // The corner radius of the shape the ring follows.
    property real shapeRadius: 6
    readonly property real gap: 3
    // Set once the ring is made: whether it goes inside the shape.
    property bool inside: false

    // The shape whole in each scrolling view around it, nearest first (a list in a page).
    function bringIntoView() {
        const shape = ring.parent;
        for (let item = shape ? shape.parent : null; item; item = item.parent) {
            if (item.contentItem === undefined || item.contentY === undefined
                    || item.originY === undefined)
                continue;
            const box = shape.mapToItem(item, -ring.gap, -ring.gap, shape.width + 2 * ring.gap,
                                        shape.height + 2 * ring.gap);
            const lowestY = item.originY - item.topMargin;
            const highestY = Math.max(lowestY, item.originY + item.contentHeight
                                      + item.bottomMargin - item.height);
            let y = item.contentY;
            if (box.y + box.height > item.height)
                y += box.y + box.height - item.height;
            if (box.y + (y - item.contentY) < 0)
                y = item.contentY + box.y;
            item.contentY = Math.max(lowestY, Math.min(highestY, y));
            const lowestX = item.originX - item.leftMargin;
            const highestX = Math.max(lowestX, item.originX + item.contentWidth
                                      + item.rightMargin - item.width);
            let x = item.contentX;
            if (box.x + box.width > item.width)
                x += box.x + box.width - item.width;
            if (box.x + (x - item.contentX) < 0)
                x = item.contentX + box.x;
            item.contentX = Math.max(lowestX, Math.min(highestX, x));
        }
    }

    function cutOutside(): bool {
        const shape = ring.parent;
        if (!shape)
            return false;
        for (let item = shape; item; item = item.parent) {
            if (!item.clip)
                continue;
            const box = shape.mapToItem(item, -ring.gap, -ring.gap, shape.width + 2 * ring.gap,
                                        shape.height + 2 * ring.gap);
            if (box.x < 0 || box.y < 0 || box.x + box.width > item.width
                    || box.y + box.height > item.height)
                return true;
        }
        return false;
    }

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: ring.inside ? 0 : -ring.gap
    radius: ring.inside ? ring.shapeRadius : ring.shapeRadius + ring.gap
    z: 100
    color: "transparent"
    border.width: 2
    border.color: MvPalette.blue500
    // Inside the shape, a white edge within the ring keeps it apart from a filled control.
    Rectangle {
        visible: ring.inside
        anchors.fill: parent
        anchors.margins: ring.border.width
        radius: Math.max(0, ring.radius - ring.border.width)
        color: "transparent"
        border.width: 1
        border.color: "white"
    }

    Component.onCompleted: {
        ring.bringIntoView();
        ring.inside = ring.cutOutside();
    }
}
