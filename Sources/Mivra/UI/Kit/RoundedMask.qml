import QtQuick
import Qt5Compat.GraphicalEffects

// Clips a layer to a rounded rectangle (pictures inside rounded avatars and tiles).
OpacityMask {
    id: root

    property real radius: 0

    maskSource: Rectangle {
        width: root.width
        height: root.height
        radius: root.radius
    }
}
