import QtQuick
import Mivra.Kit
import Mivra.Overlay

// A small icon button of the Ask sidebar (clear, close, copy, ask again, tag, send), 20 square,
// with its tooltip; dimmed while it cannot act.
PointerButtonStyle {
    id: button

    property string iconName
    property color tint: OverlayTheme.textSecondary
    property string help
    property real iconSize: 11
    // Off while what the button opened stands where its tip would.
    property bool tipAllowed: true

    width: 20
    height: 20
    restOpacity: enabled ? 1 : 0.45
    contentItem: Item {
        Lucide {
            anchors.centerIn: parent
            name: button.iconName
            size: button.iconSize
            color: button.tint
        }
    }
    MvToolTip {
        text: button.help
        visible: button.hovering && button.help !== "" && button.tipAllowed
    }
}
