import QtQuick
import Mivra.Kit

// A provider's coloured logo from the "Icons" folder, drawn in its own colours.
Item {
    id: root

    property string name
    property real size: 16
    // Drawn in greys.
    property bool greyed: false

    readonly property bool available: logo.available

    implicitWidth: logo.available ? root.size : Math.max(root.size - 3, 8)
    implicitHeight: implicitWidth

    SvgIcon {
        id: logo
        anchors.centerIn: parent
        width: root.size
        height: root.size
        visible: logo.available
        name: root.name
        brand: true
        tinted: false
        greyed: root.greyed
    }

    Lucide {
        anchors.centerIn: parent
        visible: !logo.available
        name: ""
        size: root.size
        color: Pelto.muted
    }
}
