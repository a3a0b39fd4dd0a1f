pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit

// A calendar source's or meeting platform's mark: a brand logo ("brand:<logo>") in its own
// colours, or a line icon in the accent blue (the app's own calendar, any other video platform,
// drawn a little smaller). One picture item, as boards show many of them. A logo file that is
// missing shows the dashed question mark of missing icons in the colour of the text beside it.
Item {
    id: root

    property string name
    property real size: 13
    // The colour of the text the mark stands beside (only a missing logo takes it).
    property color foreground: MvPalette.gray700

    readonly property bool isBrand: root.name.startsWith("brand:")
    readonly property string file: root.isBrand ? root.name.substring(6) : root.name
    readonly property real drawn: root.name === "video" ? root.size * 0.88 : root.size

    implicitWidth: root.size
    implicitHeight: root.size

    SvgIcon {
        id: mark
        anchors.centerIn: parent
        width: root.drawn
        height: root.drawn
        name: root.file
        brand: root.isBrand
        tinted: !root.isBrand
        color: Pelto.blue
    }
    // Made only while the file is missing: the icon looks the same file up, finds nothing and
    // shows its fallback (at least 8, else 3 under the square).
    Repeater {
        model: mark.available ? 0 : 1
        delegate: Lucide {
            objectName: "missingMark"
            anchors.centerIn: parent
            name: root.file
            size: root.size
            color: root.foreground
        }
    }
}
