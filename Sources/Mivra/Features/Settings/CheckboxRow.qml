import QtQuick
import Mivra.Kit

// A checkbox with a title and an optional subtitle that wraps, inset by `indent`.
Item {
    id: root

    property string title
    property string subtitle
    property bool checked: false
    property real indent: 0

    signal toggled(bool on)

    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(box.height, label.height) + 14

    // A small kit-style box: blue with a white tick when on.
    Rectangle {
        id: box
        objectName: "checkbox"
        x: root.indent
        y: 8
        width: 16
        height: 16
        radius: 4
        color: root.checked ? MvPalette.blue600 : "white"
        border.width: root.checked ? 0 : 1
        border.color: hit.containsMouse ? MvPalette.slate400 : MvPalette.slate300
        Accessible.role: Accessible.CheckBox
        Accessible.name: root.title
        Accessible.checkable: true
        Accessible.checked: root.checked
        Accessible.onToggleAction: root.toggled(!root.checked)
        Accessible.onPressAction: root.toggled(!root.checked)

        SvgIcon {
            anchors.centerIn: parent
            width: 13
            height: 13
            visible: root.checked
            name: "check"
            color: "white"
        }
    }

    Column {
        id: label
        x: box.x + box.width + 8
        y: 7
        width: root.width - x
        spacing: 2

        MvText {
            width: parent.width
            text: root.title
            color: Pelto.text
            font.pixelSize: 14
            wrapMode: Text.Wrap
        }

        MvText {
            width: parent.width
            visible: root.subtitle !== ""
            text: root.subtitle
            color: Pelto.secondary
            font.pointSize: 12.5 * 0.75
            wrapMode: Text.Wrap
        }
    }

    // The box and its label toggle alike.
    MouseArea {
        id: hit
        x: box.x - 4
        y: 4
        width: root.width - x
        height: root.height - 8
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.toggled(!root.checked)
    }
}
