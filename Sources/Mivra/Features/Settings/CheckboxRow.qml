import QtQuick
import QtQuick.Controls.Basic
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

    CheckBox {
        id: box
        objectName: "checkbox"
        x: root.indent
        y: 7
        padding: 0
        checked: root.checked
        Accessible.name: root.title
        onToggled: {
            root.toggled(box.checked);
            box.checked = Qt.binding(() => root.checked);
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

    // The label toggles too, as a checkbox's own label does.
    MouseArea {
        anchors.fill: label
        onClicked: root.toggled(!root.checked)
    }
}
