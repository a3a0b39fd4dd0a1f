import QtQuick
import QtQuick.Controls.Basic
import Mivra.Kit

// The kit's on/off switch: a small blue pill with a white knob. The value belongs to the holder:
// bind `isOn`, answer `flipped` by storing the new value, and the switch shows it again.
Switch {
    id: control

    property bool isOn: false
    // How a disabled switch is drawn; a holder that dims the whole control itself sets 1.
    property real disabledOpacity: 0.5

    signal flipped(bool isOn)

    padding: 0
    checked: control.isOn
    Accessible.role: Accessible.CheckBox
    Accessible.checked: control.isOn

    onToggled: {
        control.flipped(control.checked);
        control.checked = Qt.binding(() => control.isOn);
    }

    // The small switch.
    indicator: Rectangle {
        implicitWidth: MvControlSize.smallSwitchWidth
        implicitHeight: MvControlSize.smallSwitchHeight
        radius: height / 2
        opacity: control.enabled ? 1 : control.disabledOpacity
        color: control.checked ? MvPalette.blue600 : MvPalette.gray300

        Rectangle {
            x: control.checked ? parent.width - width - 2 : 2
            y: (parent.height - height) / 2
            width: MvControlSize.smallSwitchKnob
            height: MvControlSize.smallSwitchKnob
            radius: height / 2
            color: "white"
        }

        // Reached with the keyboard: a ring around the pill.
        Repeater {
            model: control.visualFocus ? 1 : 0
            delegate: FocusRing {
                shapeRadius: MvControlSize.smallSwitchHeight / 2
            }
        }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
