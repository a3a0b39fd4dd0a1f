import QtQuick
import QtQuick.Controls.Basic
import Mivra.Kit

// An on/off switch with "On" or "Off" in front of it. Only the switch is disabled by `disabled`.
Row {
    id: root

    property bool isOn: false
    property bool disabled: false

    // The user flipped the switch; the caller stores the value into `isOn`.
    signal toggled(bool isOn)

    spacing: 8

    Text {
        objectName: "toggleState"
        textFormat: Text.PlainText
        anchors.verticalCenter: parent.verticalCenter
        text: root.isOn ? "On" : "Off"
        color: Pelto.secondary
        font.pointSize: 12.5 * 0.75
    }

    Switch {
        id: control
        objectName: "toggleSwitch"
        anchors.verticalCenter: parent.verticalCenter
        checked: root.isOn
        enabled: !root.disabled
        padding: 0

        // The value belongs to the caller: report the flip, then show the caller's value again.
        onToggled: {
            root.toggled(control.checked);
            control.checked = Qt.binding(() => root.isOn);
        }

        indicator: Rectangle {
            implicitWidth: 32
            implicitHeight: 18
            radius: 9
            color: control.checked ? Pelto.blue : MvPalette.gray300

            Rectangle {
                x: control.checked ? parent.width - width - 2 : 2
                y: 2
                width: 14
                height: 14
                radius: 7
                color: "white"
            }
        }

        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }
}
