import QtQuick
import Mivra.Kit

// The administrator's switch between a workspace topic and a personal one; the label says which.
Row {
    id: root

    property bool isOn: false

    // The user flipped the switch; the holder stores the value into `isOn`.
    signal toggled(bool isOn)

    spacing: 8

    MvSwitch {
        id: control
        objectName: "scopeSwitch"
        anchors.verticalCenter: parent.verticalCenter
        isOn: root.isOn
        onFlipped: on => root.toggled(on)
    }

    MvText {
        objectName: "scopeLabel"
        anchors.verticalCenter: parent.verticalCenter
        text: root.isOn ? "Workspace topic" : "Just me"
        color: MvPalette.gray800
        font.pixelSize: 13
        font.weight: Font.Medium
    }
}
