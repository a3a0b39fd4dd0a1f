import QtQuick

// A row's hover fill inside its card: within the card's border, and rounded like the card where
// the row is the card's first or last, so the fill never covers the card's corners.
Item {
    id: root

    property color color: "transparent"
    property bool firstInCard: false
    property bool lastInCard: false

    // The card's drawn border and its rounding less that border.
    readonly property real inset: 0.5
    readonly property real cornerRadius: 14 - root.inset

    clip: root.color.a > 0
    Rectangle {
        visible: root.color.a > 0
        x: root.inset
        width: parent.width - 2 * root.inset
        y: root.firstInCard ? root.inset : -root.cornerRadius
        height: parent.height - y + (root.lastInCard ? -root.inset : root.cornerRadius)
        radius: root.cornerRadius
        color: root.color
    }
}
