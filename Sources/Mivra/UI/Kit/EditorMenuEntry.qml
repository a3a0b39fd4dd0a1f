import QtQuick
import Mivra.Kit

// One line of the editor's pop-up menu: an entry, a section header or a separator.
Item {
    id: root

    property editorMenuEntry entry
    property int index: -1
    property bool current: false

    signal chosen(int index)
    // The pointer is over the entry at `at` (window coordinates).
    signal pointed(int index, point at)

    // The width that shows the whole title beside its indent.
    readonly property real naturalWidth: root.entry.separator ? 0 : title.x + title.implicitWidth + 10

    height: root.entry.separator ? 9 : 28

    // The menu's one highlight: the keyboard and the pointer move it alike.
    Rectangle {
        objectName: "menuHighlight"
        anchors.fill: parent
        radius: 6
        visible: root.entry.choosable && root.current
        color: Pelto.hover
    }

    Rectangle {
        visible: root.entry.separator
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: 1
        color: Pelto.border
    }

    Text {
        id: title
        objectName: "menuEntryTitle"
        textFormat: Text.PlainText
        visible: !root.entry.separator
        anchors.verticalCenter: parent.verticalCenter
        x: root.entry.indented ? 22 : 10
        width: parent.width - x - 10
        text: root.entry.title
        elide: Text.ElideRight
        color: root.entry.header ? Pelto.muted : Pelto.text
        font.pointSize: 13 * 0.75
    }

    HoverHandler {
        id: hover
        enabled: root.entry.choosable
        onPointChanged: {
            if (hover.hovered)
                root.pointed(root.index, hover.point.scenePosition);
        }
    }

    TapHandler {
        enabled: root.entry.choosable
        onTapped: root.chosen(root.index)
    }

    MvToolTip {
        visible: hover.hovered && root.entry.tooltip !== ""
        text: root.entry.tooltip
        delay: 600
    }
}
