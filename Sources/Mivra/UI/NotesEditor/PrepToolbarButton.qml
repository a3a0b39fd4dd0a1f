import QtQuick
import Mivra.Kit

// One command of the notes toolbar: a short label in a capsule that lights up under the pointer.
PointerButtonStyle {
    id: root

    property string label
    property int weight: Font.Medium
    property bool italic: false
    property string help

    implicitHeight: 30
    // The capsule, not its bounding corners, takes clicks and hover; the keyboard ring follows it.
    clicksInShape: true
    focusRadius: height / 2
    leftPadding: 12
    rightPadding: 12
    // Dimmed while the toolbar is disabled.
    restOpacity: root.enabled ? 1 : 0.5

    contentItem: MvText {
        text: root.label
        font.pointSize: 13 * 0.75
        font.weight: root.weight
        font.italic: root.italic
        color: root.hovering ? "#020617" : "#475569"
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        radius: height / 2
        color: root.hovering ? "#F1F5F9" : "transparent"
    }

    MvToolTip {
        text: root.help
        visible: root.hovering
    }
}
