import QtQuick

// A row's hover fill inside its card: within the card's border, and rounded like the card where
// the row is the card's first or last, so the fill never covers the card's corners.
Item {
    id: root

    property color color: "transparent"
    property bool firstInCard: false
    property bool lastInCard: false

    // The card's own rounding (14) less its 1-pt border.
    readonly property real cornerRadius: 13

    clip: root.color.a > 0
    Rectangle {
        visible: root.color.a > 0
        x: 1
        width: parent.width - 2
        y: root.firstInCard ? 1 : -root.cornerRadius
        height: parent.height - y + (root.lastInCard ? -1 : root.cornerRadius)
        radius: root.cornerRadius
        color: root.color
    }
}
