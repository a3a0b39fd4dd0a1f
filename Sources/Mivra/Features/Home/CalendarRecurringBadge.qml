import QtQuick
import Mivra.Kit

// Marks an event of a recurring series; compact shows the icon alone.
Row {
    id: root

    property bool compact: false

    spacing: 3
    Accessible.name: "Recurring meeting"

    Lucide {
        anchors.verticalCenter: parent.verticalCenter
        name: "rotate-cw"
        size: 12
        color: Pelto.muted
    }
    MvText {
        anchors.verticalCenter: parent.verticalCenter
        visible: !root.compact
        text: "Recurring"
        color: Pelto.muted
        font.pointSize: 11.5 * 0.75
    }
    HoverHandler {
        id: hover
    }
    MvToolTip {
        text: "Recurring meeting"
        visible: hover.hovered
    }
}
