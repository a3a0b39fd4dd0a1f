import QtQuick
import Mivra.Kit

// A white bordered card around its content, padded on all four sides.
Item {
    id: root

    property real padding: 16
    property real cornerRadius: 12
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width + 2 * root.padding
    implicitHeight: holder.childrenRect.height + 2 * root.padding

    Rectangle {
        anchors.fill: parent
        radius: root.cornerRadius
        color: "white"
        border.width: 1
        border.color: Pelto.border
    }

    Item {
        id: holder
        anchors.fill: parent
        anchors.margins: root.padding
    }
}
