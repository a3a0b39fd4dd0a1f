import QtQuick

// A dropdown panel over the whole page, 4 points under its toolbar button (kept 8 points inside
// the page), with a layer under it that closes it on a click elsewhere. The panel is the slot
// its content goes in.
Item {
    id: root

    property bool open: false
    property Item anchorItem: null
    property real panelWidth: 320
    property string slotName
    default property alias content: panel.data
    readonly property Item panel: panel

    signal dismissed

    visible: root.open && root.anchorItem !== null && root.anchorItem.visible
    onVisibleChanged: if (visible) root.place()
    onWidthChanged: if (visible) root.place()

    function place() {
        const at = root.anchorItem.mapToItem(root, 0, root.anchorItem.height)
        panel.x = Math.max(8, Math.min(at.x, root.width - root.panelWidth - 8))
        panel.y = at.y + 4
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.dismissed()
        onWheel: wheel => wheel.accepted = true
    }
    Item {
        id: panel
        objectName: root.slotName
        width: root.panelWidth
        height: childrenRect.height
    }
}
