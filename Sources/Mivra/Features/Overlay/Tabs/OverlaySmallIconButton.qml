import QtQuick
import Mivra.Kit
import Mivra.Overlay

// A small icon button of the overlay's tabs (the Ask sidebar's clear, close, copy, ask again, tag
// and send; a suggestion card's done and dismiss), with its tooltip; dimmed while it cannot act.
PointerButtonStyle {
    id: button

    property string iconName
    property color tint: OverlayTheme.textSecondary
    property string help
    property real iconSize: 11
    // Off while what the button opened stands where its tip would.
    property bool tipAllowed: true

    // Laid out as the icon alone, where icons stand a set distance from their neighbours; clicks
    // and the hover still reach `reach` around it, so the small icon stays easy to hit.
    property real reach: 4

    width: button.iconSize
    height: button.iconSize
    clickReach: button.reach
    restOpacity: enabled ? 1 : 0.45
    contentItem: Lucide {
        name: button.iconName
        size: button.iconSize
        color: button.tint
    }
    MvToolTip {
        text: button.help
        visible: button.hovering && button.help !== "" && button.tipAllowed
    }
}
