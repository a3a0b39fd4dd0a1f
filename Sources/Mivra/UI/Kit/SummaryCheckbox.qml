import QtQuick
import Mivra.Kit

// The 16-point check box in front of an action bullet. It never changes its own look: the caller
// passes the new `isChecked` after handling `clicked`.
PointerButtonStyle {
    id: root

    property bool isChecked: false
    property bool isEnabled: true

    enabled: root.isEnabled
    implicitWidth: 16
    implicitHeight: 16
    restOpacity: root.isEnabled ? 1 : 0.5
    transform: Translate {
        y: 2
    }

    background: Rectangle {
        radius: 4
        color: root.isChecked ? MvPalette.blue500 : "transparent"
        border.width: 1
        border.color: root.isChecked ? MvPalette.blue500 : MvPalette.gray300
    }

    contentItem: Item {
        Lucide {
            anchors.centerIn: parent
            visible: root.isChecked
            name: "check"
            size: 11
            color: "white"
        }
    }

    MvToolTip {
        visible: root.hovering && root.isEnabled
        text: root.isChecked ? "Mark task open" : "Mark task completed"
        delay: 500
    }
}
