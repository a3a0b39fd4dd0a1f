import QtQuick
import Mivra.Kit

// A calendar source's or meeting platform's mark: a brand logo ("brand:<logo>") in its own
// colours, or a line icon in the accent blue (the app's own calendar, any other video platform,
// drawn a little smaller).
Item {
    id: root

    property string name
    property real size: 13

    readonly property bool isBrand: root.name.startsWith("brand:")

    implicitWidth: root.size
    implicitHeight: root.size

    BrandIcon {
        anchors.centerIn: parent
        visible: root.isBrand
        name: root.isBrand ? root.name.substring(6) : ""
        size: root.size
    }
    Lucide {
        anchors.centerIn: parent
        visible: !root.isBrand
        name: root.isBrand ? "" : root.name
        size: root.name === "video" ? root.size * 0.88 : root.size
        color: Pelto.blue
    }
}
