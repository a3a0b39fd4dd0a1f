import QtQuick
import Mivra.Kit

// The floating container of a drop-down menu: fixed width, rounded, bordered and shadowed, its
// rows stacked without gaps. It neither places nor closes itself.
Item {
    id: root

    property real panelWidth: 240
    // Opens over what lies under it.
    readonly property string overlaps: "what lies under the menu"
    default property alias content: rows.data

    width: root.panelWidth
    implicitWidth: root.panelWidth
    implicitHeight: rows.implicitHeight + 18

    SoftShadow {
        anchors.fill: shape
        radius: 16
        blur: 26
        offsetY: 10
        strength: 0.14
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
