import QtQuick
import QtQuick.Shapes

// What lies outside a rounded card's corner, painted in the colour behind the card: laid over the
// card's content at a corner, it rounds that content off like the card's outline (a clip only
// cuts square). `rotation` picks the corner: 0 top-left, 90 top-right, 180 bottom-right, 270
// bottom-left.
Shape {
    id: root

    property real radius: 12
    property color color: "white"

    width: root.radius
    height: root.radius

    ShapePath {
        strokeWidth: -1
        fillColor: root.color
        startX: 0
        startY: 0
        PathLine { x: root.radius; y: 0 }
        PathArc {
            x: 0
            y: root.radius
            radiusX: root.radius
            radiusY: root.radius
            direction: PathArc.Counterclockwise
        }
        PathLine { x: 0; y: 0 }
    }
}
