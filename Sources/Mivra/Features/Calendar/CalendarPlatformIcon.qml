import QtQuick
import Mivra.Kit

// A calendar source's or meeting platform's mark: a brand logo ("brand:<logo>") in its own
// colours, or a line icon in the accent blue (the app's own calendar, any other video platform,
// drawn a little smaller). One picture item, as boards show many of them.
Item {
    id: root

    property string name
    property real size: 13

    readonly property bool isBrand: root.name.startsWith("brand:")
    readonly property real drawn: root.name === "video" ? root.size * 0.88 : root.size

    implicitWidth: root.size
    implicitHeight: root.size

    SvgIcon {
        anchors.centerIn: parent
        width: root.drawn
        height: root.drawn
        name: root.isBrand ? root.name.substring(6) : root.name
        brand: root.isBrand
        tinted: !root.isBrand
        color: Pelto.blue
    }
}
