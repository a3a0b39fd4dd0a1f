import QtQuick
import Mivra.Kit

// One line of the editor's pop-up menu: an entry, a section header or a separator.
Item {
    id: root

    // {title, kind, tooltip, index, current}
    property var entry: ({})

    readonly property bool choosable: root.entry.kind === "insert" || root.entry.kind === "item"
                                      || root.entry.kind === "ask"

    signal chosen(int index)

    height: root.entry.kind === "separator" ? 9 : 28

    Rectangle {
        anchors.fill: parent
        radius: 6
        visible: root.choosable && (hover.hovered || root.entry.current === true)
        color: Pelto.hover
    }

    Rectangle {
        visible: root.entry.kind === "separator"
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: 1
        color: Pelto.border
    }

    Text {
        textFormat: Text.PlainText
        visible: root.entry.kind !== "separator"
        anchors.verticalCenter: parent.verticalCenter
        x: root.entry.kind === "item" ? 22 : 10
        width: parent.width - x - 10
        text: root.entry.title || ""
        elide: Text.ElideRight
        color: root.entry.kind === "header" ? Pelto.muted : Pelto.text
        font.pointSize: 13 * 0.75
        font.weight: root.entry.kind === "header" ? Font.DemiBold : Font.Normal
    }

    HoverHandler {
        id: hover
        enabled: root.choosable
        cursorShape: Qt.PointingHandCursor
    }

    TapHandler {
        enabled: root.choosable
        onTapped: root.chosen(root.entry.index)
    }

    MvToolTip {
        visible: hover.hovered && root.entry.tooltip !== ""
        text: root.entry.tooltip || ""
        delay: 600
    }
}
