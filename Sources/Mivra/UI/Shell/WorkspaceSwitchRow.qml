import QtQuick
import Mivra.Kit

// One workspace of the profile menu's card: a check mark on the active one (its space is kept on
// the others so the names line up) and the name.
PointerButtonStyle {
    id: root

    required property string teamId
    required property string name
    required property bool active
    focusRadius: 6

    implicitHeight: label.implicitHeight + 10
    height: implicitHeight

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: root.hovering ? Pelto.hover : "transparent"
    }
    Lucide {
        id: check
        objectName: "checkMark"
        x: 6
        anchors.verticalCenter: parent.verticalCenter
        name: "check"
        size: 11
        color: Pelto.blue
        opacity: root.active ? 1 : 0
    }
    MvFlexibleSpace { id: nameSpace; spacing: 6 }
    MvText {
        id: label
        objectName: "teamName"
        anchors.left: check.right
        anchors.leftMargin: 6
        anchors.right: parent.right
        // The row's spacing, the flexible space's least width (8) and the padding.
        anchors.rightMargin: nameSpace.end + 6
        anchors.verticalCenter: parent.verticalCenter
        text: root.name
        elide: Text.ElideRight
        maximumLineCount: 1
        font.pointSize: 12.5 * 0.75
        font.weight: root.active ? Font.DemiBold : Font.Normal
        color: Pelto.text
    }
}
