import QtQuick
import Mivra.Kit

// An on/off switch with "On" or "Off" in front of it. Only the switch is disabled by `disabled`.
Row {
    id: root

    property bool isOn: false
    property bool disabled: false
    // How the disabled switch is drawn (see MvSwitch).
    property alias disabledOpacity: control.disabledOpacity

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

    MvSwitch {
        id: control
        objectName: "toggleSwitch"
        anchors.verticalCenter: parent.verticalCenter
        isOn: root.isOn
        enabled: !root.disabled
        onFlipped: on => root.toggled(on)
    }
}
