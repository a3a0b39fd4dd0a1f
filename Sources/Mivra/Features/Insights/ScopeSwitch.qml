import QtQuick
import QtQuick.Controls.Basic
import Mivra.Kit

// The administrator's switch between a workspace topic and a personal one; the label says which.
Row {
    id: root

    property bool isOn: false

    // The user flipped the switch; the holder stores the value into `isOn`.
    signal toggled(bool isOn)

    spacing: 8

    Switch {
        id: control
        objectName: "scopeSwitch"
        anchors.verticalCenter: parent.verticalCenter
        checked: root.isOn
        padding: 0

        // The value belongs to the holder: report the flip, then show the holder's value again.
        onToggled: {
            root.toggled(control.checked);
            control.checked = Qt.binding(() => root.isOn);
        }

        indicator: Rectangle {
            implicitWidth: 32
            implicitHeight: 18
            radius: 9
            color: control.checked ? MvPalette.blue600 : MvPalette.gray300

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

    MvText {
        objectName: "scopeLabel"
        anchors.verticalCenter: parent.verticalCenter
        text: root.isOn ? "Workspace topic" : "Just me"
        color: MvPalette.gray800
        font.pixelSize: 13
        font.weight: Font.Medium
    }
}
