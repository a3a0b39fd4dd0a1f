import QtQuick
import Qt5Compat.GraphicalEffects
import Mivra.Kit

// The floating container of a drop-down menu: fixed width, rounded, bordered and shadowed, its
// rows stacked without gaps. It neither places nor closes itself.
Item {
    id: root

    property real panelWidth: 240
    default property alias content: rows.data

    width: root.panelWidth
    implicitWidth: root.panelWidth
    implicitHeight: rows.implicitHeight + 18

    DropShadow {
        anchors.fill: shape
        source: shape
        color: Qt.rgba(0, 0, 0, 0.14)
        radius: 26
        samples: 53
        verticalOffset: 10
        horizontalOffset: 0
    }

    Rectangle {
        id: shape
        anchors.fill: parent
        radius: 16
        color: "#F7F8FC"
        border.width: 1
        border.color: Pelto.borderLight
    }

    Column {
        id: rows
        x: 5
        y: 9
        width: root.width - 10
        spacing: 0
    }
}
