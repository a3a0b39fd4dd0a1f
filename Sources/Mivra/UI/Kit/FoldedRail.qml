import QtQuick
import Mivra.Kit

// The narrow strip of icon buttons that stands where a folded side panel was; items gather at
// the top.
Rectangle {
    id: root

    default property alias content: items.data

    implicitWidth: 48
    width: 48
    color: Pelto.chrome

    Column {
        id: items
        y: 8
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 4
    }
}
