import QtQuick
import Mivra.Kit

// A clickable row as wide as it is laid out, tinted while the pointer is over it (unless
// `tinted` is off). Its children are the content, placed inside the padding; `clicked` runs the
// row's action and `hovering` follows the pointer.
Item {
    id: root

    default property alias content: holder.data
    property real leftPadding: 0
    property real rightPadding: 0
    property real topPadding: 0
    property real bottomPadding: 0
    property bool tinted: true
    readonly property real availableWidth: root.width - root.leftPadding - root.rightPadding
    readonly property bool hovering: area.containsMouse

    signal clicked()

    implicitWidth: holder.implicitWidth + root.leftPadding + root.rightPadding
    implicitHeight: holder.childrenRect.height + root.topPadding + root.bottomPadding
    opacity: area.pressed ? 0.7 : 1
    Accessible.role: Accessible.Button

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: root.tinted && root.hovering ? MvPalette.gray50 : "transparent"
    }
    Item {
        id: holder
        x: root.leftPadding
        y: root.topPadding
        width: root.availableWidth
        height: holder.childrenRect.height
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
