import QtQuick
import Mivra.Kit
import Mivra.Overlay

// An icon of the pill padded 4 px on every side, the padded square clickable.
PointerButtonStyle {
    id: button

    property string iconName
    property color iconColor: OverlayTheme.textSecondary
    property real iconRotation: 0
    property string tipText
    property OverlayToolTip tips

    padding: 4
    // Its tip is in a window of its own; the text names the button too.
    toolTipText: button.tipText
    onHoveredChanged: {
        if (!button.tips)
            return
        if (button.hovered)
            button.tips.point(button, button.tipText)
        else
            button.tips.leave(button)
    }
    onTipTextChanged: {
        if (button.tips && button.hovered)
            button.tips.point(button, button.tipText)
    }

    contentItem: Lucide {
        name: button.iconName
        size: 14
        color: button.iconColor
        rotation: button.iconRotation
    }
}
