import QtQuick
import Mivra.Kit

// A white card of the home rail: the whole card is one button, its row the label; its whole
// rectangle takes clicks and the hover, the corners outside the rounding too. Hovering deepens
// its shadow.
PointerButtonStyle {
    id: root

    default property alias content: row.data

    leftPadding: 16
    rightPadding: 16
    topPadding: 14
    bottomPadding: 14
    focusRadius: 16

    background: Item {
        SoftShadow {
            anchors.fill: parent
            radius: 16
            blur: root.hovering ? 12 : 3
            offsetY: root.hovering ? 4 : 1
            strength: root.hovering ? 0.06 : 0.03
        }
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: "white"
            border.width: 1
            border.color: Qt.rgba(0, 0, 0, 0.04)
        }
    }
    // Made here, not in the deferred `contentItem`, so that the content can be aliased.
    readonly property Item face: Row {
        id: row
        spacing: 12
    }
    contentItem: root.face
    // Named by the words it shows (read from the face itself: through `contentItem` the name
    // would be read while the face is being placed).
    Accessible.name: root.faceWords(root.face)
}
